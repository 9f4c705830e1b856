// A host built on JUCE's hosting classes loads every meter's VST3 and LV2
// plug-in from the build tree and drives it as a DAW would.

#include "BuiltMeters.h"
#include "HostedTarsen.h"
#include "TestSupport.h"
#include "Vst3Module.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <tuple>
#include <vector>

namespace
{
using zyp::test::Format;
using zyp::test::Vst3Module;

using Meter = zyp::test::BuiltMeter;
const auto& meters = zyp::test::builtMeters;

constexpr const char* makersAddress = "https://zypwerk.com";

using HostCase = std::tuple<const Meter*, Format>;

std::string caseName (const ::testing::TestParamInfo<HostCase>& info)
{
    const auto [meter, format] = info.param;
    return juce::String (meter->name).fromFirstOccurrenceOf (" ", false, false).toStdString() + (format == Format::vst3 ? "_VST3" : "_LV2");
}

class MeterHostTest : public ::testing::TestWithParam<HostCase>
{
protected:
    void SetUp() override
    {
        // The LV2 host also looks in ~/.lv2: give it an empty home, so that an
        // installed copy of the meter can never stand in for the built one.
        home = zyp::test::makeTemporaryFolder ("home");
        previousHome = juce::SystemStats::getEnvironmentVariable ("HOME", {});
        ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

        format = zyp::test::findPlugin (std::get<1> (GetParam()), meter().vst3, meter().lv2, meter().lv2Uri, types);
    }

    void TearDown() override
    {
        format.reset();
        ::setenv ("HOME", previousHome.toRawUTF8(), 1);
        home.deleteRecursively();
    }

    const Meter& meter() const { return *std::get<0> (GetParam()); }
    bool isVst3() const { return std::get<1> (GetParam()) == Format::vst3; }

    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        juce::String error;
        auto instance = format->createInstanceFromDescription (*types[0], 48000.0, 512, error);
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    static juce::AudioProcessorParameter* parameter (juce::AudioPluginInstance& p, const juce::String& name)
    {
        for (auto* param : p.getParameters())
            if (param->getName (100) == name)
                return param;
        ADD_FAILURE() << "no parameter " << name;
        return nullptr;
    }

    // Runs blocks of a 1 kHz sine through the plug-in; returns the ratio of
    // output to input at the last sample of the last block.
    static float run (juce::AudioPluginInstance& p, int blocks)
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        float in = 0.0f;
        for (int b = 0; b < blocks; ++b)
        {
            for (int i = 0; i < 512; ++i)
                for (int ch = 0; ch < 2; ++ch)
                    buffer.setSample (ch, i, 0.25f * (float) std::sin (2.0 * 3.141592653589793 * 1000.0 * (b * 512 + i) / 48000.0 + 0.3));
            in = buffer.getSample (0, 511);
            p.processBlock (buffer, midi);
            EXPECT_EQ (buffer.getSample (0, 511), buffer.getSample (1, 511));
        }
        return buffer.getSample (0, 511) / in;
    }

    juce::File home;
    juce::String previousHome;
    std::unique_ptr<juce::AudioPluginFormat> format;
    juce::OwnedArray<juce::PluginDescription> types;
};
} // namespace

TEST_P (MeterHostTest, ReportsItsIdentity)
{
    ASSERT_EQ (types.size(), 1);
    const auto& d = *types[0];
    EXPECT_EQ (d.name, meter().name);
    EXPECT_EQ (d.manufacturerName, "Zypwerk");
    // JUCE's LV2 host reads no version: the bundle's description carries it.
    if (isVst3())
        EXPECT_EQ (d.version, "2.1.0");
    else
        EXPECT_TRUE (juce::File (meter().lv2).getChildFile ("dsp.ttl").loadFileAsString().contains ("doap:revision \"2.1.0\""));
    EXPECT_EQ (d.numInputChannels, 2);
    EXPECT_EQ (d.numOutputChannels, 2);
    EXPECT_FALSE (d.isInstrument);
    if (! isVst3())
    {
        EXPECT_EQ (d.fileOrIdentifier, meter().lv2Uri);
    }
}

TEST_P (MeterHostTest, PublishesItsParameters)
{
    ASSERT_EQ (types.size(), 1);
    auto p = load();
    ASSERT_NE (p, nullptr);

    // VST3 hosts see the IDs hashed into numbers, LV2 hosts see them as they are.
    for (const auto& [name, id] : meter().parameters)
    {
        auto* param = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter (*p, name));
        ASSERT_NE (param, nullptr) << name;
        const auto hostedId = ! isVst3()
                                  ? juce::String (id)
                                  : juce::String ((juce::uint32) juce::String (id).hashCode() & 0x7fffffffu);
        EXPECT_TRUE (param->getParameterID().endsWith (hostedId)) << name << ": " << param->getParameterID();
    }

    EXPECT_FLOAT_EQ (parameter (*p, "Trim")->getValue(), 0.5f);

    // Only VST3 asks the plug-in for its texts.
    if (isVst3())
    {
        parameter (*p, "Hold")->setValueNotifyingHost (1.0f);
        EXPECT_EQ (parameter (*p, "Hold")->getCurrentValueAsText(), "On");
    }
}

TEST_P (MeterHostTest, PassesAudioAndTrimsItWhenActive)
{
    ASSERT_EQ (types.size(), 1);
    auto p = load();
    ASSERT_NE (p, nullptr);
    p->enableAllBuses();
    p->prepareToPlay (48000.0, 512);

    // Inactive: untouched, even with a trim set.
    parameter (*p, "Trim")->setValueNotifyingHost (0.0f);
    EXPECT_EQ (run (*p, 20), 1.0f);

    // Active at -20 dB: the gain glides from 0 dB to 0.1 rather than jumping.
    parameter (*p, "Trim")->setValueNotifyingHost (0.5f);
    EXPECT_EQ (run (*p, 40), 1.0f);
    parameter (*p, "Active")->setValueNotifyingHost (1.0f);
    parameter (*p, "Trim")->setValueNotifyingHost (0.0f);
    const float first = run (*p, 1);
    EXPECT_LT (first, 0.99f);
    EXPECT_GT (first, 0.2f);
    EXPECT_NEAR (run (*p, 60), 0.1f, 1.0e-3f);

    p->releaseResources();
}

TEST_P (MeterHostTest, StateMovesBetweenInstances)
{
    ASSERT_EQ (types.size(), 1);
    auto a = load();
    auto b = load();
    ASSERT_TRUE (a != nullptr && b != nullptr);

    parameter (*a, "Trim")->setValueNotifyingHost (0.8125f);
    if (meter().lrms != nullptr)
        parameter (*a, meter().lrms)->setValueNotifyingHost (1.0f);
    parameter (*a, meter().latency)->setValueNotifyingHost (0.25f);
    parameter (*a, "Active")->setValueNotifyingHost (1.0f);

    // Both inserts are running, as in a session that loads a project. (JUCE's
    // LV2 host sends its initial parameter values with the first block, which
    // would overwrite a state restored before it.)
    for (auto* p : { a.get(), b.get() })
    {
        p->enableAllBuses();
        p->prepareToPlay (48000.0, 512);
        run (*p, 1);
    }

    juce::MemoryBlock state;
    a->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);
    b->setStateInformation (state.getData(), (int) state.getSize());

    // The restored instance trims by +12.5 dB.
    EXPECT_NEAR (run (*b, 60), std::pow (10.0f, 12.5f / 20.0f), 1.0e-3f);

    // And the host sees the restored values.
    EXPECT_FLOAT_EQ (parameter (*b, "Trim")->getValue(), 0.8125f);
    if (meter().lrms != nullptr)
    {
        EXPECT_FLOAT_EQ (parameter (*b, meter().lrms)->getValue(), 1.0f);
    }
    EXPECT_FLOAT_EQ (parameter (*b, meter().latency)->getValue(), 0.25f);
    EXPECT_FLOAT_EQ (parameter (*b, "Active")->getValue(), 1.0f);
}

// Every program a host can list has a name: the meter's own. (The VST3
// validator failed "Scan Programs" on the one program JUCE needs, whose name
// was empty; the LV2 bundle carried it as an empty preset label.)
TEST_P (MeterHostTest, EveryProgramHasAName)
{
    ASSERT_EQ (types.size(), 1);
    auto p = load();
    ASSERT_NE (p, nullptr);

    juce::StringArray names;
    for (int i = 0; i < p->getNumPrograms(); ++i)
        names.add (p->getProgramName (i));

    if (isVst3())
    {
        Vst3Module module (Vst3Module::libraryOf (juce::File (meter().vst3)));
        ASSERT_TRUE (module.isLoaded());
        ASSERT_TRUE (module.createAndConnect());
        names.addArray (module.programNames());
    }

    ASSERT_FALSE (names.isEmpty());
    for (const auto& name : names)
        EXPECT_EQ (name, juce::String (meter().name));
}

// The maker's address where a format has a field for it, and no field
// left empty: no e-mail is given rather than an invented one.
TEST_P (MeterHostTest, NamesTheMakersAddressAndLeavesNoFieldEmpty)
{
    if (isVst3())
    {
        Vst3Module module (Vst3Module::libraryOf (juce::File (meter().vst3)));
        ASSERT_TRUE (module.isLoaded());
        const auto info = module.factoryInfo();
        EXPECT_STREQ (info.vendor, "Zypwerk");
        EXPECT_STREQ (info.url, makersAddress);
        EXPECT_STREQ (info.email, "");
        return;
    }

    const auto files = juce::File (meter().lv2).findChildFiles (juce::File::findFiles, false, "*.ttl");
    ASSERT_FALSE (files.isEmpty());
    juce::String all;
    for (const auto& file : files)
    {
        const auto text = file.loadFileAsString();
        EXPECT_FALSE (text.contains ("<>")) << file.getFileName() << " has an empty IRI";
        all += text;
    }

    EXPECT_TRUE (all.contains (juce::String ("foaf:homepage <") + makersAddress + ">"));
    EXPECT_FALSE (all.contains ("foaf:mbox"));
}

INSTANTIATE_TEST_SUITE_P (Meters, MeterHostTest,
                          ::testing::Combine (::testing::Values (&meters[0], &meters[1], &meters[2], &meters[3]),
                                              ::testing::Values (Format::vst3, Format::lv2)),
                          caseName);
