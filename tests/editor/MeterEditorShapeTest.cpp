// The editors' shared shape with the tables of the meters that Tarsen's own
// tests do not cover: one needle (the compact meters' pages, over Kelvo's and
// Ludra's processors) and two PPM needles with the full PPM meter's ids
// (over Dravik's processor). The test editors carry the shared front-page
// controls, VU needle meters as stand-ins and a bare back page, and record
// what the shape leaves to each meter. Last, the compact meters' layer with
// the compact PPM meter's settings, beside a Kelvo window.

#include "MeterEditor.h"

#include "COldVuMeter2.h"
#include "CompactMeterEditor.h"
#include "CompactEditorTestSupport.h"
#include "KelvoEditor.h"
#include "LudraEditor.h"
#include "LudraLayout.h"
#include "SettingsStore.h"
#include "ZypResources.h"

#include <cmath>
#include <functional>

using namespace zyp;
using namespace zyp::test;

namespace
{
constexpr auto notify = juce::sendNotificationSync;

// A press and release of the left button on a control.
void press (juce::Component& c)
{
    c.mouseDown (mouseAt (c, 5.0f, 5.0f));
    c.mouseUp (mouseAt (c, 5.0f, 5.0f));
}

COldVuMeter2 makeNeedleMeter()
{
    return COldVuMeter2 (128.0f, 155.0f, 3.0f, 134.0f, 121.0f, 134.0f);
}

// A compact front page: Kelvo's ids and order (the help button before the
// hold switch), one needle meter.
constexpr FrontPageSpec compactPage { layout::compactFrontControls, { -1, 0, 1, 2, 3, 13, 14, 15 }, true };

struct CompactFront final : FrontPage
{
    CompactFront (const juce::String& signature, WindowSizeFlag& flag)
        : FrontPage (compactPage, signature, flag), meter (makeNeedleMeter())
    {
        background = juce::Image (juce::Image::RGB, 320, 205, true);
        addNeedleMeter (meter, { 12, 16, 250, 116 });
    }

    std::vector<juce::Component*> expectedChildren()
    {
        return { &meter, &helpButton, &holdSwitch, &sizeButton, &trimSlider, &trimLabel, &activeSwitch, &latencyControl, &signatureBox };
    }

    COldVuMeter2 meter;
};

// A full front page: Dravik's ids (hold 0, LR/MS 1), two needle meters.
constexpr FrontPageSpec fullPage { layout::fullFrontControls, { 1, 0, 2, 3, 4, 14, 15, 16 }, false };

struct FullFront final : FrontPage
{
    FullFront (const juce::String& signature, WindowSizeFlag& flag)
        : FrontPage (fullPage, signature, flag), leftMeter (makeNeedleMeter()), rightMeter (makeNeedleMeter())
    {
        background = juce::Image (juce::Image::RGB, 586, 205, true);
        addNeedleMeter (leftMeter, { 12, 16, 250, 115 });
        addNeedleMeter (rightMeter, { 277, 16, 250, 115 });
    }

    std::vector<juce::Component*> expectedChildren()
    {
        return { &leftMeter,  &rightMeter,   &lrmsSwitch, &holdSwitch,     &helpButton,  &sizeButton,
                 &trimSlider, &trimLabel,    &activeSwitch, &latencyControl, &signatureBox };
    }

    COldVuMeter2 leftMeter, rightMeter;
};

template <int width, int returnCommand>
struct BareBack final : BackPage
{
    explicit BareBack (WindowSizeFlag& flag)
        : BackPage (width, res::tarsenmonoback_png, res::tarsenmonoback_pngSize, returnCommand, flag)
    {
    }
};

// An editor that records what the shape leaves to the meter.
template <typename Processor, typename Front, typename Back>
class ShapeEditor final : public MeterEditor<Processor, Front, Back>
{
public:
    // beforeStart runs once the editor is built, before it starts.
    ShapeEditor (Processor& p, const EditorSpec& table, const std::function<void (ShapeEditor&)>& beforeStart = {})
        : MeterEditor<Processor, Front, Back> (p, table)
    {
        if (beforeStart)
            beforeStart (*this);
        this->start();
    }

    std::vector<int> meterCommands;
    std::vector<std::pair<int, float>> meterValues;
    std::vector<bool> modes;
    int followUps = 0, backPageLeft = 0;
    bool backStillShownWhenLeft = false;
    bool followedWithTheLockHeld = false;

private:
    void handleMeterCommand (int commandId) override { meterCommands.push_back (commandId); }
    void showMeterValue (int index, float value) override { meterValues.push_back ({ index, value }); }
    void showMode (bool midSide) override { modes.push_back (midSide); }

    void followSettings() override
    {
        ++followUps;
        followedWithTheLockHeld = followedWithTheLockHeld || ! isFreeForOtherThreads (this->processor.getCallbackLock());
        if constexpr (Processor::numNeedles == 2)
            this->followChangedSettings();
    }

    void leaveBackPage() override
    {
        ++backPageLeft;
        backStillShownWhenLeft = this->getBackPanel().isVisible() && ! this->getFrontPanel().isVisible();
    }
};

// The meters' tables.
template <typename ProcessorType, typename FrontType, typename BackType, const EditorSpec& table>
struct Table
{
    using Processor = ProcessorType;
    using Front = FrontType;
    using Back = BackType;
    static constexpr const EditorSpec& spec = table;
};

constexpr EditorSpec kelvoSpec { 20, compactPage, { -1, 0, 1, 2, 3 }, HoldRounding::singlePrecision, 16, 1, 0, true, false };
constexpr EditorSpec ludraSpec { 30, compactPage, { -1, 0, 1, 2, 3 }, HoldRounding::doublePrecision, 16, 1, 0, false, false };
constexpr EditorSpec dravikSpec { 30, fullPage, { 1, 0, 2, 3, 4 }, HoldRounding::doublePrecision, 17, 6, 13, false, true };

using KelvoTable = Table<ZypKelvoAudioProcessor, CompactFront, BareBack<320, 16>, kelvoSpec>;
using LudraTable = Table<ZypLudraAudioProcessor, CompactFront, BareBack<320, 16>, ludraSpec>;
using DravikTable = Table<ZypDravikAudioProcessor, FullFront, BareBack<586, 17>, dravikSpec>;

// The over value each needle shows (the live counter without a delay).
template <typename Processor>
double overOf (Processor& p, int n)
{
    if constexpr (Processor::numNeedles == 2)
        return n == 0 ? p.getOverCountLeft() : p.getOverCountRight();
    else
        return p.getOverCount();
}

template <typename Processor>
void setOver (Processor& p, int n, double value)
{
    if constexpr (Processor::numNeedles == 2)
    {
        if (n == 0)
            p.setOverCountLeft (value);
        else
            p.setOverCountRight (value);
    }
    else
    {
        p.setOverCount (value);
    }
}

template <typename Table>
class MeterEditorShape : public MeterTest<typename Table::Processor>
{
protected:
    using Processor = typename Table::Processor;
    using Editor = ShapeEditor<Processor, typename Table::Front, typename Table::Back>;

    void SetUp() override
    {
        MeterTest<Processor>::SetUp();
        editor = std::make_unique<Editor> (*this->processor, Table::spec);
        editor->stopTimer();
    }

    void TearDown() override
    {
        editor.reset();
        MeterTest<Processor>::TearDown();
    }

    void tick()
    {
        editor->timerCallback();
        deliverPostedMessages();
    }

    auto& front() { return editor->getFrontPanel(); }
    NeedleMeter& meter (int n) { return front().getNeedleMeter (n); }
    int needles() { return front().getNumNeedleMeters(); }
    const FrontParameters& parameters() const { return Table::spec.parameters; }

    void runSine (double seconds, double peak)
    {
        run (*this->processor, 48000.0, seconds, 2, sine (1000.0, 48000.0, peak), sampleClock);
        sampleClock += (long) (seconds * 48000.0);
    }

    std::unique_ptr<Editor> editor;
    long sampleClock = 0;
};

using Tables = ::testing::Types<KelvoTable, LudraTable, DravikTable>;

struct TableNames
{
    template <typename T>
    static std::string GetName (int)
    {
        return std::is_same_v<T, KelvoTable> ? "Kelvo" : std::is_same_v<T, LudraTable> ? "Ludra" : "Dravik";
    }
};

TYPED_TEST_SUITE (MeterEditorShape, Tables, TableNames);
} // namespace

TYPED_TEST (MeterEditorShape, PagePlacesTheSharedControlsInTheMetersOrderAndPlaces)
{
    auto& f = this->front();
    const auto& places = TypeParam::spec.front.places;

    EXPECT_EQ (this->editor->getBounds(), juce::Rectangle<int> (0, 0, places.pageWidth, 167));
    EXPECT_EQ (f.getBounds(), this->editor->getLocalBounds());

    std::vector<juce::Component*> children;
    for (auto* child : f.getChildren())
        children.push_back (child);
    EXPECT_EQ (children, f.expectedChildren()) << "the controls in the order they are added (later ones lie above)";

    const std::pair<juce::Component*, layout::Box> placed[] = {
        { &f.holdSwitch, places.holdSwitch },   { &f.helpButton, places.helpButton },     { &f.sizeButton, places.sizeButton },
        { &f.trimSlider, places.trimSlider },   { &f.trimLabel, places.trimLabel },       { &f.activeSwitch, places.activeSwitch },
        { &f.signatureBox, places.signatureBox }, { &f.lrmsSwitch, places.lrmsSwitch },
    };
    for (const auto& [control, box] : placed)
    {
        if (control->getParentComponent() != nullptr)
        {
            EXPECT_EQ (control->getBounds(), boundsOf (box)) << f.getIndexOfChildComponent (control);
        }
    }
    EXPECT_EQ (f.latencyControl.getPosition(), juce::Point<int> (places.latencyControl.x, places.latencyControl.y));
}

TYPED_TEST (MeterEditorShape, ControlsReachTheHostParametersOfTheMetersTable)
{
    auto& p = *this->processor;
    const auto& index = this->parameters();

    struct Row
    {
        const char* what;
        std::function<void (FrontPage&)> act;
        int parameter;
        float expected;
    };

    std::vector<Row> rows = {
        { "hold On", [] (FrontPage& f) { f.holdSwitch.setValue (2.0, notify); }, index.hold, 1.0f },
        { "delay 250 ms", [] (FrontPage& f) { f.latencyControl.setValue (250.0f, 1); }, index.lagTime, 0.25f },
        { "trim +3.2 dB", [] (FrontPage& f) { f.trimSlider.setValue (3.2, notify); }, index.trim, 0.58f },
        { "Active", [] (FrontPage& f) { f.activeSwitch.setToggleState (true, notify); }, index.active, 1.0f },
        { "trim text 25", [] (FrontPage& f) { f.trimLabel.setText ("25", notify); }, index.trim, 1.0f },
        { "trim text -30", [] (FrontPage& f) { f.trimLabel.setText ("-30", notify); }, index.trim, 0.0f },
        { "trim text abc", [] (FrontPage& f) { f.trimLabel.setText ("abc", notify); }, index.trim, 0.5f },
    };
    if (index.lrms >= 0)
        rows.push_back ({ "MS", [] (FrontPage& f) { f.lrmsSwitch.setToggleState (true, notify); }, index.lrms, 1.0f });

    for (const auto& row : rows)
    {
        HostEar host (p);
        row.act (this->front());
        deliverPostedMessages();

        EXPECT_EQ (p.getParameter (row.parameter), row.expected) << row.what;
        ASSERT_EQ (host.values[row.parameter].size(), 1u) << row.what;
        EXPECT_EQ (host.gesturesStarted[row.parameter], 1) << row.what;
        EXPECT_EQ (host.gesturesEnded[row.parameter], 1) << row.what;
    }

    // The signature is the processor's; the host is not told.
    HostEar host (p);
    this->front().signatureBox.setText ("Bass");
    this->editor->handleCommandMessage (TypeParam::spec.front.commands.signature);
    EXPECT_EQ (p.getSignature(), "Bass");
    EXPECT_EQ (host.heard(), 0);

    // Every other id is the meter's, an id of a control the meter lacks too.
    EXPECT_TRUE (this->editor->meterCommands.empty());
    for (const int id : { 5, 99, -1 })
        this->editor->handleCommandMessage (id);
    EXPECT_EQ (this->editor->meterCommands, (std::vector<int> { 5, 99, -1 }));
}

TYPED_TEST (MeterEditorShape, HostValuesMoveTheSharedControlsAndTheRestIsTheMeters)
{
    auto& p = *this->processor;
    auto& f = this->front();
    const auto& index = this->parameters();
    this->editor->meterValues.clear();

    p.setParameter (index.hold, 0.26f);
    p.setParameter (index.lagTime, 1.0f);
    p.setParameter (index.active, 1.0f);
    onOtherThread ([&] { p.getHostParameter (index.trim)->setValue (0.75f); });
    EXPECT_EQ (f.trimSlider.getValue(), 0.0) << "a host thread's change waits for the tick";
    this->tick();

    EXPECT_EQ (f.holdSwitch.getValue(), 1.0);
    EXPECT_EQ (f.latencyControl.getValue(), 999);
    EXPECT_TRUE (f.activeSwitch.getToggleState());
    EXPECT_TRUE (f.trimLook.active);
    EXPECT_EQ (f.trimSlider.getValue(), 10.0);
    EXPECT_EQ (f.trimLabel.getText(), "10.0 dB");

    if (index.lrms >= 0)
    {
        p.setParameter (index.lrms, 1.0f);
        EXPECT_TRUE (f.lrmsSwitch.getToggleState());
        EXPECT_EQ (this->editor->modes, (std::vector<bool> { false, true })) << "the opening value, then MS";
    }

    // Just below a step the switch stands where the processor's hold mode
    // does, whichever precision the meter steps it in.
    for (const float v : { std::nextafter (0.25f, 0.0f), std::nextafter (0.75f, 0.0f) })
    {
        p.setParameter (index.hold, v);
        EXPECT_EQ (f.holdSwitch.getValue(), (double) p.getHoldMode()) << v;
    }

    // What is no shared parameter goes to the meter.
    this->editor->parameterChanged (8, 0.5f);
    ASSERT_FALSE (this->editor->meterValues.empty());
    EXPECT_EQ (this->editor->meterValues.back(), (std::pair<int, float> { 8, 0.5f }));
}

TYPED_TEST (MeterEditorShape, EveryTickFollowsTheSettingsAndOnlyATickWithTheLockMovesTheNeedles)
{
    this->tick(); // caught up with every setting so far
    this->editor->meterValues.clear();
    this->runSine (0.5, MeterTraits<typename TypeParam::Processor>::referencePeak);

    auto block = std::make_unique<BlockInProgress> (*this->processor); // the audio thread amid a block

    // A setting changed through another full meter reaches this one anyway.
    if constexpr (std::is_same_v<TypeParam, DravikTable>)
    {
        ZypDravikAudioProcessor other;
        other.setMeterSetting (dravik::referenceSetting, 0.5f);
    }

    const float levelBefore = this->meter (0).getLevel();
    this->editor->timerCallback();
    EXPECT_EQ (this->editor->followUps, 2);
    EXPECT_EQ (this->meter (0).getLevel(), levelBefore);
    if constexpr (std::is_same_v<TypeParam, DravikTable>)
    {
        EXPECT_EQ (this->editor->meterValues.size(), 8u) << "settings 6 to 13";
    }

    block.reset();

    this->editor->timerCallback();
    EXPECT_EQ (this->editor->followUps, 3);
    for (int n = 0; n < this->needles(); ++n)
        EXPECT_GT (this->meter (n).getLevel(), 0.5f) << n;
}

// The audio thread never waits for the settings a window follows: a tick
// that took the callback lock lets it go before it follows them.
TYPED_TEST (MeterEditorShape, TheSettingsAreFollowedWithTheCallbackLockFree)
{
    for (int tick = 0; tick < 3; ++tick)
    {
        this->runSine (0.1, MeterTraits<typename TypeParam::Processor>::referencePeak);
        this->tick();
    }

    EXPECT_EQ (this->editor->followUps, 3);
    EXPECT_FALSE (this->editor->followedWithTheLockHeld);
}

TYPED_TEST (MeterEditorShape, EachOverLedLatchesUntilAClickOnAnyMeter)
{
    auto& p = *this->processor;
    const double limit = TypeParam::Processor::getOverCountLimit();
    const int last = this->needles() - 1;
    this->tick(); // the first tick clears whatever was latched

    for (int n = 0; n <= last; ++n)
    {
        setOver (p, n, limit);
        this->tick();
        for (int m = 0; m <= last; ++m)
            EXPECT_EQ (this->meter (m).getLedState(), m == n ? 1.0f : -1.0f) << n;
        EXPECT_EQ (overOf (p, n), 0.0) << "the over is consumed";

        this->tick();
        EXPECT_EQ (this->meter (n).getLedState(), 0.0f) << n << ": latched";

        // A click on the last meter clears them all; the latch one tick later.
        auto& clicked = this->meter (last);
        clicked.mouseDown (mouseAt (clicked, 10.0f, 10.0f));
        this->tick();
        for (int m = 0; m <= last; ++m)
            EXPECT_EQ (this->meter (m).getLedState(), -1.0f) << n;
        this->tick();
        EXPECT_EQ (this->meter (n).getLedState(), -1.0f) << n;
    }

    // A count below the limit lights nothing and is left for the audio thread.
    setOver (p, 0, limit - 1.0);
    this->tick();
    EXPECT_EQ (this->meter (0).getLedState(), -1.0f);
    EXPECT_EQ (overOf (p, 0), limit - 1.0);
}

TYPED_TEST (MeterEditorShape, AClickOnAnyMeterRestartsTheHoldsOnce)
{
    const double peak = MeterTraits<typename TypeParam::Processor>::referencePeak;
    this->processor->setParameter (this->parameters().hold, 0.5f); // Infinity

    this->runSine (1.0, 2.0 * peak);
    this->tick();
    this->runSine (0.5, 0.25 * peak);
    this->tick();
    const float held = this->meter (0).getHold();
    ASSERT_GT (held, 1.5f * this->meter (0).getLevel());

    for (int n = 0; n < this->needles(); ++n)
        this->meter (n).mouseDown (mouseAt (this->meter (n), 100.0f, 50.0f));
    this->tick();

    for (int n = 0; n < this->needles(); ++n)
    {
        EXPECT_FALSE (this->meter (n).holdResetRequested) << n;
        EXPECT_LT (this->meter (n).getHold(), 0.8f * held) << n << ": restarted";
    }
}

TYPED_TEST (MeterEditorShape, TheBackPageTurnsRoundThroughTheMetersStep)
{
    auto& e = *this->editor;
    auto& f = this->front();
    auto& b = e.getBackPanel();

    // The size button acts on the press, at the page's width.
    press (f.sizeButton);
    const int width = TypeParam::spec.front.places.pageWidth;
    EXPECT_EQ (e.getBounds(), juce::Rectangle<int> (0, 0, width, 205));
    EXPECT_EQ (b.getHeight(), 167) << "the hidden back page keeps its size until it is opened";

    // A press in the page's flip area.
    const auto& flip = TypeParam::spec.front.places.flipArea;
    f.mouseDown (mouseAt (f, (float) flip.minXExclusive + 1.0f, (float) flip.minY));
    deliverPostedMessages();
    EXPECT_TRUE (b.isVisible());
    EXPECT_FALSE (f.isVisible());
    EXPECT_EQ (b.getBounds(), juce::Rectangle<int> (0, 0, width, 205));

    // A click anywhere on the back: the meter's step first, then the front.
    b.mouseDown (mouseAt (b, 10.0f, 10.0f));
    deliverPostedMessages();
    EXPECT_EQ (e.backPageLeft, 1);
    EXPECT_TRUE (e.backStillShownWhenLeft);
    EXPECT_TRUE (f.isVisible());
    EXPECT_FALSE (b.isVisible());

    // A restored state sizes all three at the page's width.
    e.setSignatureAndSize ("Keys", 0);
    for (auto* c : { static_cast<juce::Component*> (&e), static_cast<juce::Component*> (&f), static_cast<juce::Component*> (&b) })
        EXPECT_EQ (c->getBounds(), juce::Rectangle<int> (0, 0, width, 167));
    EXPECT_TRUE (f.sizeLook.showPlus);
    EXPECT_EQ (f.signatureBox.getText(), "Keys");
}

// A state restored after the editor has read the processor's signature and
// size but before it starts, on a host thread or on the message thread: the
// window shows it from its first tick. The window resizes only when the size
// has changed.
TYPED_TEST (MeterEditorShape, AStateRestoredBeforeTheEditorStartsIsShown)
{
    struct Case
    {
        int sizeBefore;
        const char* signature; // nullptr: the one the processor has
        int size;
        bool fromHostThread;
    };
    const Case cases[] = {
        { 0, "Keys", 1, true },    { 1, "Keys", 0, true },  { 0, "Keys", 0, true },
        { 0, nullptr, 1, true },   { 1, nullptr, 1, true }, { 0, "Keys", 1, false },
    };

    struct Resizes final : juce::ComponentListener
    {
        void componentMovedOrResized (juce::Component&, bool, bool wasResized) override { count += wasResized ? 1 : 0; }
        int count = 0;
    };

    auto& p = *this->processor;
    const auto signatureBefore = p.getSignature();
    const int width = TypeParam::spec.front.places.pageWidth;

    for (const auto& c : cases)
    {
        const std::string what = std::string (c.signature != nullptr ? c.signature : "same") + ", size " + std::to_string (c.sizeBefore)
                                 + " to " + std::to_string (c.size) + (c.fromHostThread ? ", host thread" : ", message thread");
        this->editor.reset();
        p.setSignature (signatureBefore);
        p.setSize (c.sizeBefore);

        juce::XmlElement xml (MeterTraits<typename TypeParam::Processor>::stateTag);
        if (c.signature != nullptr)
            xml.setAttribute ("signature", c.signature);
        xml.setAttribute ("size", c.size);
        const auto state = stateFrom (xml);

        Resizes resizes;
        juce::String boxBeforeStart;
        this->editor = std::make_unique<typename TestFixture::Editor> (p, TypeParam::spec, [&] (auto& e)
        {
            e.addComponentListener (&resizes);
            boxBeforeStart = e.getFrontPanel().signatureBox.getText();
            if (c.fromHostThread)
                onOtherThread ([&] { restore (p, state); });
            else
                restore (p, state);
        });
        this->editor->stopTimer();
        this->tick();
        this->editor->removeComponentListener (&resizes);

        auto& e = *this->editor;
        auto& f = this->front();
        EXPECT_EQ (boxBeforeStart, signatureBefore) << what;
        EXPECT_EQ (f.signatureBox.getText(), p.getSignature()) << what;
        EXPECT_EQ (p.getSignature(), c.signature != nullptr ? juce::String (c.signature) : signatureBefore) << what;
        for (auto* page : { static_cast<juce::Component*> (&e), static_cast<juce::Component*> (&f),
                            static_cast<juce::Component*> (&e.getBackPanel()) })
            EXPECT_EQ (page->getBounds(), juce::Rectangle<int> (0, 0, width, pageHeightFor (c.size))) << what;
        EXPECT_EQ (f.sizeLook.showPlus, c.size == 0) << what;
        EXPECT_EQ (resizes.count, c.size != c.sizeBefore ? 1 : 0) << what;
    }
}

//==============================================================================
namespace
{
// The compact PPM meter's back page: its settings in its cells.
constexpr CompactBackPageSpec ludraBackPage {
    ludra::layout::versionText,
    { { { ludra::referenceSetting, ludra::layout::referenceText },
        { ludra::integrationSetting, ludra::layout::integrationText },
        { ludra::holdTimeSetting, ludra::layout::holdTimeText },
        { ludra::returnTimeSetting, ludra::layout::returnText },
        { ludra::overReferenceSetting, ludra::layout::overReferenceText },
        { ludra::overCountSetting, ludra::layout::overCountText },
        { ludra::oversamplingSetting, ludra::layout::overSamplingText } } }
};

struct LudraBack final : CompactBackPage
{
    explicit LudraBack (WindowSizeFlag& flag)
        : CompactBackPage (ludraBackPage, res::dravikmonoback_png, res::dravikmonoback_pngSize, ludraSpec.returnToFront, flag)
    {
    }
};

SettingsRefresher ludraRefresher;

template <typename Processor>
struct CompactEditorOf final : CompactMeterEditor<Processor, CompactFront, LudraBack>
{
    explicit CompactEditorOf (Processor& p) : CompactMeterEditor<Processor, CompactFront, LudraBack> (p, ludraSpec, ludraRefresher)
    {
        this->start();
        this->stopTimer(); // the test ticks
    }

    void tick (int times)
    {
        for (int i = 0; i < times; ++i)
            this->timerCallback();
        deliverPostedMessages();
    }

private:
    void handleMeterCommand (int) override {}
    void showMeterValue (int, float) override {}
};

using LudraCompactEditor = CompactEditorOf<ZypLudraAudioProcessor>;

// A compact PPM meter whose settings reload runs whileReloading first, as a
// read from a slow disk would take its time.
struct SlowReloadLudra : ZypLudraAudioProcessor
{
    bool reloadSettings()
    {
        if (whileReloading)
            whileReloading();

        return ZypLudraAudioProcessor::reloadSettings();
    }

    std::function<void()> whileReloading;
};
} // namespace

class CompactMeterEditorTest : public MeterTest<ZypLudraAudioProcessor>
{
protected:
    juce::String text (int setting) const { return processor->getMeterSettingText (setting); }

    static void store (const char* name, const char* value)
    {
        ASSERT_TRUE (platform::SettingsStore::setValue (dravik::settingsKey.getPath() + "\\" + name, value));
    }
};

TEST_F (CompactMeterEditorTest, ShowsTheFullMetersSettingsAndReloadsThemOnLeavingTheBack)
{
    store ("dravikReference", "1.0");
    LudraCompactEditor editor (*processor);
    auto& back = editor.getBackPanel();

    EXPECT_EQ (back.getBounds(), juce::Rectangle<int> (0, 0, 320, 167));
    for (int k = 0; k < CompactBackPage::numTexts; ++k)
        EXPECT_EQ (back.getText (k), text (ludraBackPage.cells[(size_t) k].setting)) << k;
    const auto reference = text (ludra::referenceSetting);

    store ("dravikReference", "0.0");
    editor.handleCommandMessage (ludraSpec.front.commands.openBackPage);
    back.mouseDown (mouseAt (back, 10.0f, 10.0f));
    deliverPostedMessages();
    EXPECT_TRUE (editor.getFrontPanel().isVisible());
    EXPECT_NE (text (ludra::referenceSetting), reference);
    EXPECT_EQ (back.getTextOfSetting (ludra::referenceSetting), text (ludra::referenceSetting));
}

// A window that reloads the settings from the disk in its tick never keeps
// the audio thread waiting for them, however long the reading takes.
TEST_F (CompactMeterEditorTest, TheAudioPlaysOnWhileAWindowReloadsTheSettings)
{
    SlowReloadLudra p;
    CompactEditorOf<SlowReloadLudra> editor (p);
    editor.tick (SettingsRefresher::ticksPerReload - 1); // the next tick reloads
    ASSERT_TRUE (editor.isSettingsRefresher());

    PlayingThread audio (p);
    int reloads = 0;
    bool playedOn = false;
    p.whileReloading = [&]
    {
        ++reloads;
        playedOn = audio.playsMore (20);
    };

    editor.tick (1);
    EXPECT_EQ (reloads, 1);
    EXPECT_TRUE (playedOn) << "the audio thread waited for the window's reload";
}

// Each compact meter's windows have a refresher of their own, even in one
// process.
TEST_F (CompactMeterEditorTest, KelvoAndLudraWindowsHoldTheirRolesApart)
{
    auto kelvo = std::make_unique<OtherWindow<ZypKelvoAudioProcessor, ZypKelvoAudioProcessorEditor>>();
    OtherWindow<ZypLudraAudioProcessor, ZypLudraAudioProcessorEditor> ludraWindow;
    auto& ludra = *ludraWindow.editor;

    EXPECT_TRUE (kelvo->editor->isSettingsRefresher());
    EXPECT_TRUE (ludra.isSettingsRefresher());

    kelvo.reset();
    ludraWindow.tick (1);
    EXPECT_TRUE (ludra.isSettingsRefresher());

    // The Ludra window reloads on its own 501st tick.
    const auto reference = text (ludra::referenceSetting);
    store ("dravikReference", "0.0");
    ludraWindow.tick (SettingsRefresher::ticksPerReload - 2);
    EXPECT_EQ (text (ludra::referenceSetting), reference);
    ludraWindow.tick (1);
    EXPECT_NE (text (ludra::referenceSetting), reference);
}

// Every meter's own editor: a trim value being typed shows in the label's
// grey, on the page.
template <typename Processor>
class TrimTyping : public MeterTest<Processor>
{
};

TYPED_TEST_SUITE (TrimTyping, AllMeters, MeterNames);

TYPED_TEST (TrimTyping, TypedValueShowsInTheLabelsGrey)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (this->processor->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    FrontPage* front = nullptr;
    for (auto* child : editor->getChildren())
        if (auto* page = dynamic_cast<FrontPage*> (child))
            front = page;
    ASSERT_NE (front, nullptr);

    auto& label = front->trimLabel;
    label.showEditor();
    auto* typing = label.getCurrentTextEditor();
    ASSERT_NE (typing, nullptr);

    const juce::Colour grey (170, 170, 170);
    EXPECT_EQ (typing->findColour (juce::TextEditor::textColourId), grey);
    EXPECT_EQ (typing->findColour (juce::TextEditor::highlightColourId), grey.withAlpha (static_cast<juce::uint8> (150)));
    EXPECT_EQ (typing->findColour (juce::TextEditor::focusedOutlineColourId), juce::Colours::transparentBlack);
    EXPECT_EQ (typing->findColour (juce::TextEditor::backgroundColourId), juce::Colours::transparentBlack) << "the page shows through";

    // What is typed is drawn in the grey: its ink at full cover, never whiter
    // (the caret is coloured, so only pixels bright in every channel count).
    typing->insertTextAtCaret ("-12");
    juce::Image shot (juce::Image::RGB, label.getWidth(), label.getHeight(), true);
    {
        juce::Graphics g (shot);
        label.paintEntireComponent (g, false);
    }
    int white = 0, ink = 0;
    for (int y = 0; y < shot.getHeight(); ++y)
        for (int x = 0; x < shot.getWidth(); ++x)
        {
            const auto c = shot.getPixelAt (x, y);
            const int low = juce::jmin (c.getRed(), c.getGreen(), c.getBlue());
            const int high = juce::jmax (c.getRed(), c.getGreen(), c.getBlue());
            white += low > 190 ? 1 : 0;
            ink += low >= 150 && high <= 190 ? 1 : 0;
        }
    EXPECT_EQ (white, 0);
    EXPECT_GT (ink, 0);

    label.hideEditor (true);
}
