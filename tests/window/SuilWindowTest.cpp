// Every meter's LV2 window in a GTK 3 host that embeds it through suil, as
// Audacity 3.2 does: the host finds the meter's UI through lilv, asks suil
// whether it can show it in a GTK 3 window, makes the plug-in's instance and
// then the UI with suil_instance_new (container ui:Gtk3UI, the UI's own type,
// the host's features with ui:parent and instance-access), and packs the
// widget suil gives it into a window of its own. Audacity 3.2 also sets
// SUIL_MODULE_DIR to an empty folder before it loads any plug-in; other GTK
// hosts leave it unset. Either way the meter's face shows, at its own size,
// and the window closes and opens again. And a host that states its block
// lengths as that Audacity does (a million samples, an atom:Int of 8 bytes),
// or states no largest block, runs the instance in runs of its length (or
// longer than the instance prepared for) of a sine at the meter's reference
// level while the window is open: the audio passes whole and the window's
// needles stand on the reference mark of the face.

#include "Lv2Module.h"
#include "MeterPages.h"
#include "PageGeometry.h"
#include "PictureProbe.h"
#include "XServer.h"

#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <gtk/gtkx.h>
#include <lilv/lilv.h>
#include <suil/suil.h>

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/data-access/data-access.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

namespace zyp::test
{
namespace
{
XServer* server = nullptr;

class SuilEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        server = new XServer (outputDirectory ("suil-window"));
        ASSERT_TRUE (server->isRunning()) << "no X server";

        // GTK takes the X errors to itself as it opens its display; the
        // server's own handler, which fails the test that is running, is put
        // back (and again after each UI is made: JUCE sets one of its own).
        testErrorHandler = ::XSetErrorHandler (nullptr);
        ASSERT_TRUE (gtk_init_check (nullptr, nullptr)) << "GTK cannot open " << server->getDisplayName();
        ::XSetErrorHandler (testErrorHandler);
    }

    static XErrorHandler testErrorHandler;
};

XErrorHandler SuilEnvironment::testErrorHandler = nullptr;
[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment (new SuilEnvironment());

struct Meter
{
    const char* name;
    const char* bundle;
    const char* uri;
    int width; // the page's, as in every host; the window opens small
    layout::FlipArea flip; // the name plate
    MeterWindow (*pages)(); // its front page, needles and reference mark
};

const Meter meters[] = {
    { "Tarsen", ZYP_TARSEN_LV2, ZYP_TARSEN_LV2_URI, layout::fullFront::pageWidth, layout::fullFront::flipArea, tarsenWindow },
    { "Dravik", ZYP_DRAVIK_LV2, ZYP_DRAVIK_LV2_URI, layout::fullFront::pageWidth, layout::fullFront::flipArea, dravikWindow },
    { "Kelvo", ZYP_KELVO_LV2, ZYP_KELVO_LV2_URI, layout::compactFront::pageWidth, layout::compactFront::flipArea, kelvoWindow },
    { "Ludra", ZYP_LUDRA_LV2, ZYP_LUDRA_LV2_URI, layout::compactFront::pageWidth, layout::compactFront::flipArea, ludraWindow },
};

// Whether the host sets SUIL_MODULE_DIR to an empty folder (Audacity 3.2)
// or leaves it unset (any other GTK host).
struct Case
{
    const Meter* meter;
    bool emptyModuleFolder;
};

void PrintTo (const Case& c, std::ostream* out)
{
    *out << c.meter->name << (c.emptyModuleFolder ? ", SUIL_MODULE_DIR empty" : ", SUIL_MODULE_DIR unset");
}

std::vector<Case> cases()
{
    std::vector<Case> all;
    for (const auto& meter : meters)
        for (const bool empty : { true, false })
            all.push_back ({ &meter, empty });
    return all;
}

// Runs GTK's main loop until the condition holds or the time is up.
bool runUntil (const std::function<bool()>& condition, std::chrono::seconds patience = std::chrono::seconds (20))
{
    const auto end = std::chrono::steady_clock::now() + patience;
    while (! condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        while (g_main_context_iteration (nullptr, FALSE))
            ;
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
    return true;
}

// The host side of the test: URIDs, the plug-in's options and features, and
// what suil needs of a host.
class GtkHost
{
public:
    // A host whose blocks are at most 4096 samples, stated as atom:Int of 4
    // bytes, of a fixed length.
    static Lv2Host plainBlocks (double rate) { return fixedBlockHost (4, 4096, rate); }

    explicit GtkHost (const Lv2Host& blocks) : options (blocks.options, urids)
    {
        optionsFeature.data = const_cast<LV2_Options_Option*> (options.list());
        for (auto* f : { &mapFeature, &unmapFeature, &optionsFeature, &bounded })
            pluginFeatures.push_back (f);
        if (blocks.fixedBlockLength)
            pluginFeatures.push_back (&fixed);
        pluginFeatures.push_back (nullptr);
    }

    LV2_URID_Map& uridMap() { return urids; }

    const LV2_Feature* const* forPlugin() const { return pluginFeatures.data(); }

    // The UI's features as Audacity gives them: the plug-in's and its own.
    std::vector<const LV2_Feature*> forUi (LilvInstance* instance, GtkWidget* parent)
    {
        extensionData.data_access = lilv_instance_get_descriptor (instance)->extension_data;
        instanceAccess = { LV2_INSTANCE_ACCESS_URI, lilv_instance_get_handle (instance) };
        parentFeature = { LV2_UI__parent, parent };
        std::vector<const LV2_Feature*> features (pluginFeatures.begin(), pluginFeatures.end() - 1);
        for (auto* f : { &noUserResize, &fixedSize, &idle, &resizeFeature, &dataAccess, &instanceAccess, &parentFeature })
            features.push_back (f);
        features.push_back (nullptr);
        return features;
    }

    SuilHost* const suil = suil_host_new ([] (SuilController, uint32_t, uint32_t, uint32_t, const void*) {},
                                          [] (SuilController, const char*) { return (uint32_t) LV2UI_INVALID_PORT_INDEX; },
                                          nullptr, nullptr);
    ~GtkHost() { suil_host_free (suil); }

private:
    // A URI's number is one more than the count of URIs numbered before it.
    static LV2_URID map (LV2_URID_Map_Handle self, const char* uri)
    {
        auto& host = *static_cast<GtkHost*> (self);
        const auto [place, added] = host.numbers.try_emplace (uri, (LV2_URID) host.numbers.size() + 1);
        if (added)
            host.names.push_back (&place->first);
        return place->second;
    }

    static const char* unmap (LV2_URID_Unmap_Handle self, LV2_URID urid)
    {
        const auto& names = static_cast<GtkHost*> (self)->names;
        return urid > 0 && urid <= names.size() ? names[urid - 1]->c_str() : nullptr;
    }

    std::map<std::string, LV2_URID> numbers;
    std::vector<const std::string*> names; // by number
    LV2_URID_Map urids { this, map };
    LV2_URID_Unmap unurids { this, unmap };
    Lv2Options options;
    LV2UI_Resize resize { nullptr, [] (LV2UI_Feature_Handle, int, int) { return 0; } };
    LV2_Extension_Data_Feature extensionData {};

    LV2_Feature mapFeature { LV2_URID__map, &urids }, unmapFeature { LV2_URID__unmap, &unurids },
        optionsFeature { LV2_OPTIONS__options, nullptr },
        bounded { LV2_BUF_SIZE__boundedBlockLength, nullptr }, fixed { LV2_BUF_SIZE__fixedBlockLength, nullptr },
        noUserResize { LV2_UI__noUserResize, nullptr }, fixedSize { LV2_UI__fixedSize, nullptr },
        idle { LV2_UI__idleInterface, nullptr }, resizeFeature { LV2_UI__resize, &resize },
        dataAccess { LV2_DATA_ACCESS_URI, &extensionData }, instanceAccess {}, parentFeature {};
    std::vector<const LV2_Feature*> pluginFeatures;
};

// The meter's own X window: the one child of the plug suil puts into its
// GTK socket.
::Window meterWindow (GtkWidget* socket)
{
    auto* plug = gtk_socket_get_plug_window (GTK_SOCKET (socket));
    if (plug == nullptr)
        return 0;
    auto* d = GDK_WINDOW_XDISPLAY (plug);
    ::Window root = 0, parent = 0, *children = nullptr, found = 0;
    unsigned int count = 0;
    if (::XQueryTree (d, GDK_WINDOW_XID (plug), &root, &parent, &children, &count) != 0 && count == 1)
        found = children[0];
    if (children != nullptr)
        ::XFree (children);
    return found;
}

std::optional<juce::Rectangle<int>> areaOf (::Window window)
{
    auto* d = gdk_x11_get_default_xdisplay();
    XWindowAttributes a {};
    ::Window child = 0;
    int x = 0, y = 0;
    if (window == 0 || ::XGetWindowAttributes (d, window, &a) == 0
        || ! ::XTranslateCoordinates (d, window, DefaultRootWindow (d), 0, 0, &x, &y, &child))
        return std::nullopt;
    return juce::Rectangle<int> (x, y, a.width, a.height);
}

// How many colours an area shows: the black a window starts with, or a
// host's plain background, is one; the meter's face, with its pictures,
// needles and writing, thousands.
std::size_t coloursIn (const juce::Image& shot)
{
    std::unordered_set<juce::uint32> colours;
    for (int y = 0; y < shot.getHeight(); ++y)
        for (int x = 0; x < shot.getWidth(); ++x)
            colours.insert (shot.getPixelAt (x, y).getARGB());
    return colours.size();
}

double differingShare (const juce::Image& a, const juce::Image& b)
{
    int differing = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                ++differing;
    return (double) differing / std::max (1, a.getWidth() * a.getHeight());
}

// A GTK host of a meter's LV2 module: the host's lilv world with the
// meter's bundle, the plug-in's instance, and its window opened through
// suil into a GTK window of the host's own.
class SuilHost
{
public:
    // Sets SUIL_MODULE_DIR empty (as Audacity 3.2 does) or leaves it unset,
    // and makes the instance at the rate for the blocks the host states.
    void load (const Meter& meter, bool emptyModuleFolder, const Lv2Host& blocks, double rate)
    {
        if (emptyModuleFolder)
            ::setenv ("SUIL_MODULE_DIR", "", 1);
        else
            ::unsetenv ("SUIL_MODULE_DIR");

        host = std::make_unique<GtkHost> (blocks);
        world = lilv_world_new();
        auto* bundle = lilv_new_file_uri (world, nullptr, (std::string (meter.bundle) + "/").c_str());
        lilv_world_load_bundle (world, bundle);
        lilv_node_free (bundle);
        auto* uri = lilv_new_uri (world, meter.uri);
        plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uri);
        lilv_node_free (uri);
        ASSERT_NE (plugin, nullptr) << meter.bundle << " describes no " << meter.uri;

        instance = lilv_plugin_instantiate (plugin, rate, host->forPlugin());
        ASSERT_NE (instance, nullptr);
        // The module is loaded now: the empty folder is gone from the
        // environment, an unset one stays unset.
        EXPECT_EQ (std::getenv ("SUIL_MODULE_DIR"), nullptr) << "SUIL_MODULE_DIR is still set";
    }

    ~SuilHost()
    {
        close();
        if (uis != nullptr)
            lilv_uis_free (uis);
        if (instance != nullptr)
            lilv_instance_free (instance);
        if (world != nullptr)
            lilv_world_free (world);
        lilv_free (uiBundle);
        lilv_free (uiBinary);
        ::unsetenv ("SUIL_MODULE_DIR");
    }

    // Picks the one UI the host shows, as Audacity does: the first that suil
    // can show in a GTK 3 window. Returns its type, or nothing.
    const LilvNode* pickUi()
    {
        auto* gtk3 = lilv_new_uri (world, LV2_UI__Gtk3UI);
        uis = lilv_plugin_get_uis (plugin);
        const LilvNode* type = nullptr;
        LILV_FOREACH (uis, i, uis)
            if (lilv_ui_is_supported (lilv_uis_get (uis, i), suil_ui_supported, gtk3, &type))
            {
                picked = lilv_uis_get (uis, i);
                break;
            }
        lilv_node_free (gtk3);
        if (picked == nullptr)
            return nullptr;

        lilv_world_load_resource (world, lilv_ui_get_uri (picked));
        uiBundle = lilv_file_uri_parse (lilv_node_as_uri (lilv_ui_get_bundle_uri (picked)), nullptr);
        uiBinary = lilv_file_uri_parse (lilv_node_as_uri (lilv_ui_get_binary_uri (picked)), nullptr);
        uiType = type;
        return type;
    }

    // The picked UI made by suil in a new GTK window of the host's, which is
    // shown once the UI gives a socket; the UI's widget, or none when suil
    // made no UI (the window stays until close).
    GtkWidget* open (const Meter& meter)
    {
        ui.window = gtk_window_new (GTK_WINDOW_TOPLEVEL);
        auto* box = gtk_box_new (GTK_ORIENTATION_VERTICAL, 0);
        gtk_container_add (GTK_CONTAINER (ui.window), box);
        gtk_widget_realize (box);

        const auto features = host->forUi (instance, box);
        ui.suil = suil_instance_new (host->suil, nullptr, LV2_UI__Gtk3UI, meter.uri, lilv_node_as_uri (lilv_ui_get_uri (picked)),
                                     lilv_node_as_uri (uiType), uiBundle, uiBinary, features.data());
        ::XSetErrorHandler (SuilEnvironment::testErrorHandler);
        if (ui.suil == nullptr)
            return nullptr;

        ui.widget = static_cast<GtkWidget*> (suil_instance_get_widget (ui.suil));
        if (GTK_IS_SOCKET (ui.widget))
        {
            gtk_box_pack_start (GTK_BOX (box), ui.widget, FALSE, FALSE, 0);
            gtk_widget_show_all (ui.window);
        }
        return ui.widget;
    }

    void close()
    {
        if (ui.suil != nullptr)
            suil_instance_free (ui.suil);
        if (ui.window != nullptr)
            gtk_widget_destroy (ui.window);
        ui = {};
    }

    // The meter's X window once it is shown and the host's widget has been
    // given a size (GTK may lay the window out a little after the meter's
    // window is mapped), or 0.
    ::Window waitUntilShown (GtkAllocation& given)
    {
        ::Window shown = 0;
        const bool ok = runUntil ([&]
        {
            shown = meterWindow (ui.widget);
            gtk_widget_get_allocation (ui.widget, &given);
            return shown != 0 && server->isViewable (shown) && given.width > 1;
        });
        return ok ? shown : 0;
    }

    std::unique_ptr<GtkHost> host;
    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;
    LilvInstance* instance = nullptr;

private:
    LilvUIs* uis = nullptr;
    const LilvUI* picked = nullptr;
    const LilvNode* uiType = nullptr;
    char* uiBundle = nullptr;
    char* uiBinary = nullptr;
    struct
    {
        GtkWidget* window = nullptr;
        SuilInstance* suil = nullptr;
        GtkWidget* widget = nullptr;
    } ui;
};

class SuilWindowTest : public ::testing::TestWithParam<Case>
{
protected:
    void SetUp() override { suil.load (*GetParam().meter, GetParam().emptyModuleFolder, GtkHost::plainBlocks (44100.0), 44100.0); }

    SuilHost suil;
};

TEST_P (SuilWindowTest, ShowsTheMetersFaceAtItsSizeAndClosesAndOpensAgain)
{
    ASSERT_NE (suil.instance, nullptr);
    const auto& meter = *GetParam().meter;

    const auto* type = suil.pickUi();
    ASSERT_NE (type, nullptr) << "no UI that suil can show in a GTK 3 window";
    EXPECT_STREQ (lilv_node_as_uri (type), LV2_UI__X11UI);

    for (int opening = 1; opening <= 2; ++opening)
    {
        SCOPED_TRACE ("opening " + std::to_string (opening));
        auto* widget = suil.open (meter);
        if (widget == nullptr)
        {
            ADD_FAILURE() << "suil made no UI";
            suil.close();
            break;
        }
        ASSERT_TRUE (GTK_IS_SOCKET (widget)) << "suil gave no socket for the meter's X11 window";

        GtkAllocation given {};
        const ::Window shown = suil.waitUntilShown (given);
        EXPECT_NE (shown, 0u) << "the meter's window is not shown";

        // The window manager may still move the window: its place is asked
        // for anew each time.
        std::optional<juce::Rectangle<int>> area;
        std::size_t colours = 0;
        const bool drawn = runUntil ([&]
        {
            area = areaOf (shown);
            colours = area.has_value() ? coloursIn (server->snapshot (*area)) : 0;
            return colours > 500;
        });
        ASSERT_TRUE (area.has_value());
        EXPECT_TRUE (drawn) << "the window shows " << colours << " colours, not the meter's face";
        if (! drawn)
            writePng (server->snapshot (*area), outputDirectory ("suil-window").getChildFile (juce::String (meter.name) + ".png"));
        EXPECT_EQ (area->getWidth(), meter.width);
        EXPECT_EQ (area->getHeight(), layout::smallHeight);
        EXPECT_EQ (given.width, meter.width) << "the host's widget is not the window's size";
        EXPECT_EQ (given.height, layout::smallHeight) << "the host's widget is not the window's size";

        // The name plate turns the meter round (last, as the page stays
        // turned in the instance).
        if (drawn && opening == 2)
        {
            area = areaOf (shown);
            const auto front = server->snapshot (*area);
            const auto& plate = meter.flip;
            server->click (area->getPosition() + juce::Point<int> ((plate.minXExclusive + plate.maxXExclusive) / 2, plate.minY + 12));
            EXPECT_TRUE (runUntil ([&] { return differingShare (front, server->snapshot (*area)) > 0.3; }))
                << "a click on the name plate does not turn the meter round";
        }

        suil.close();
        EXPECT_TRUE (runUntil ([&] { return ! server->isViewable (shown); })) << "the meter's window stays after closing";
    }
}

INSTANTIATE_TEST_SUITE_P (Meters, SuilWindowTest, ::testing::ValuesIn (cases()), [] (const auto& test)
{
    return std::string (test.param.meter->name) + (test.param.emptyModuleFolder ? "_EmptySuilModuleFolder" : "_NoSuilModuleFolder");
});

//==============================================================================
// A host's block lengths and the runs it makes: Audacity 3.2.4's (its
// largest block a million samples, an atom:Int of 8 bytes, SUIL_MODULE_DIR
// empty), and a host that states no largest block, whose runs are longer
// than the instance prepared for.
constexpr double meteringRate = 48000.0;

struct MeteringCase
{
    const Meter* meter;
    const char* hostName;
    Lv2Host blocks;
    bool emptyModuleFolder;
    std::uint32_t run;
};

void PrintTo (const MeteringCase& c, std::ostream* out)
{
    *out << c.meter->name << ", " << c.hostName << ", runs of " << c.run;
}

// gcc 12 takes the nested lists for ones it may destroy unmade.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wmaybe-uninitialized")
std::vector<MeteringCase> meteringCases()
{
    const Lv2Host noMaximum { { { LV2_PARAMETERS__sampleRate, LV2_ATOM__Float, 4, meteringRate } }, false };
    std::vector<MeteringCase> all;
    for (const auto& meter : meters)
    {
        all.push_back ({ &meter, "Audacity324", audacity324Host (meteringRate), true, 1048576 });
        all.push_back ({ &meter, "NoMaximum", noMaximum, false, lv2BeyondPrepared });
    }
    return all;
}
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

class SuilMeteringTest : public ::testing::TestWithParam<MeteringCase>
{
protected:
    void SetUp() override { suil.load (*GetParam().meter, GetParam().emptyModuleFolder, GetParam().blocks, meteringRate); }

    SuilHost suil;
};

TEST_P (SuilMeteringTest, LongRunsPassWholeAndTheNeedlesStandOnTheReferenceMark)
{
    ASSERT_NE (suil.instance, nullptr);
    const auto& c = GetParam();
    const auto pages = c.meter->pages();

    Lv2MeterPorts ports (c.run, suil.host->uridMap());
    ports.connect ([this] (std::uint32_t port, void* data) { lilv_instance_connect_port (suil.instance, port, data); });
    lilv_instance_activate (suil.instance);

    // A 1 kHz sine at the reference level on both channels, going on from
    // run to run (a period is 48 samples); each run's output compared with
    // its input.
    long position = 0;
    std::uint64_t differing = 0;
    int runs = 0;
    const auto runOnce = [&]
    {
        for (std::uint32_t i = 0; i < c.run; ++i)
        {
            const auto s = (float) (pages.referencePeak
                                    * std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * (double) ((position + i) % 48) / meteringRate));
            for (auto& channel : ports.in)
                channel[i] = s;
        }
        ports.clearOutputSequence();
        lilv_instance_run (suil.instance, c.run);
        position += c.run;
        ++runs;
        for (std::size_t ch = 0; ch < ports.in.size(); ++ch)
            for (std::uint32_t i = 0; i < c.run; ++i)
                differing += ports.out[ch][i] != ports.in[ch][i] ? 1 : 0;
    };
    runOnce();

    ASSERT_NE (suil.pickUi(), nullptr) << "no UI that suil can show in a GTK 3 window";
    auto* widget = suil.open (*c.meter);
    ASSERT_NE (widget, nullptr) << "suil made no UI";
    ASSERT_TRUE (GTK_IS_SOCKET (widget)) << "suil gave no socket for the meter's X11 window";
    GtkAllocation given {};
    const ::Window shown = suil.waitUntilShown (given);
    ASSERT_NE (shown, 0u) << "the meter's window is not shown";

    // The audio goes on while the window is read, a run between two
    // snapshots (the needles fall back when no audio comes); every needle's
    // tip within two pixels of the reference mark on two snapshots in a
    // row, as a needle on its way through does not count.
    const auto atReference = [&pages] (const PageNeedle& n) { return referenceMarkAngle (pages, n); };
    std::optional<juce::Image> page;
    std::vector<std::optional<double>> tips;
    bool wasInPlace = false;
    const bool inPlace = runUntil ([&]
    {
        runOnce();
        const auto area = areaOf (shown);
        if (! area.has_value() || area->getWidth() != pages.pageWidth)
            return false;
        page = server->snapshot (*area);
        tips = needleTips (*page, pages, pages.needles, atReference);
        const bool now = std::all_of (tips.begin(), tips.end(), [] (const auto& tip) { return tip && std::abs (*tip) <= 2.0; });
        return std::exchange (wasInPlace, now) && now;
    }, std::chrono::seconds (60));

    if (! inPlace && page.has_value())
        writePng (*page, outputDirectory ("suil-window").getChildFile (juce::String (c.meter->name) + "-" + c.hostName + "-reference.png"));
    ASSERT_TRUE (page.has_value()) << "the meter's window is not on the screen";
    ASSERT_EQ (tips.size(), pages.needles.size());
    for (const auto& tip : tips)
    {
        EXPECT_TRUE (tip.has_value()) << "no needle near the reference mark";
        if (tip)
        {
            EXPECT_NEAR (*tip, 0.0, 2.0) << "the needle's tip, in pixels from the reference mark";
        }
    }
    EXPECT_EQ (differing, 0u) << "samples that did not pass through unchanged, in " << runs << " runs of " << c.run;

    suil.close();
    lilv_instance_deactivate (suil.instance);
}

INSTANTIATE_TEST_SUITE_P (Meters, SuilMeteringTest, ::testing::ValuesIn (meteringCases()), [] (const auto& test)
{
    return std::string (test.param.meter->name) + "_" + test.param.hostName;
});
} // namespace
} // namespace zyp::test
