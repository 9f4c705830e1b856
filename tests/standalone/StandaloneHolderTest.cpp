// Every meter's Standalone as its application starts it: JUCE's Standalone
// holder with the application's settings, and the input kept open. An audio
// device of the test's own stands in for the sound card: the test hands the
// holder's audio callback the buffers a device would. Whatever an earlier run
// stored and whatever asks for the mute later, the needle follows the input
// and nothing comes out.

#include "MeterTraits.h"
#include "StandaloneInput.h"
#include "StandaloneTestSupport.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

using namespace zyp::test;

namespace
{
//==============================================================================
// What the test needs to know of each meter.
struct Meter
{
    const char* name;
    std::function<juce::AudioProcessor*()> make;
    int lagParameter;
    float referencePeak;
    // What the window's (first) needle shows, read as the display tick
    // reads it: through the display delay when one is set.
    std::function<float (juce::AudioProcessor&)> shownLevel;
};

template <typename P>
Meter meter (const char* name)
{
    using T = MeterTraits<P>;
    return { name, [] { return new P(); }, T::lag, T::referencePeak, [] (juce::AudioProcessor& processor)
    {
        auto& p = dynamic_cast<P&> (processor);
        const juce::ScopedLock lock (p.getCallbackLock());
        p.updateLatencyReadIndex();
        if constexpr (P::numNeedles == 2)
            return p.getMeterLevelLeft (1.0f);
        else
            return p.getMeterLevel (1.0f);
    } };
}

const Meter meters[] = { meter<ZypTarsenAudioProcessor> ("Tarsen"), meter<ZypDravikAudioProcessor> ("Dravik"),
                         meter<ZypKelvoAudioProcessor> ("Kelvo"), meter<ZypLudraAudioProcessor> ("Ludra") };

// How the Standalone is started and used.
struct Situation
{
    const char* name;
    bool storedMute;       // an earlier run stored the input as muted
    int inputs;            // the sound card's input channels
    int lagMs;             // display delay
    bool muteAskedForLater; // once it runs, something sets the holder's mute (its old checkbox did)
};

const Situation situations[] = {
    { "FirstStart", false, 2, 0, false },
    { "EarlierRunStoredTheMute", true, 2, 0, false },
    { "MonoInput", true, 1, 0, false },
    { "DisplayDelay", true, 2, 300, false },
    { "MuteAskedForLater", false, 2, 0, true },
};

using Case = std::tuple<const Meter*, const Situation*>;

std::string caseName (const ::testing::TestParamInfo<Case>& info)
{
    return std::string (std::get<0> (info.param)->name) + "_" + std::get<1> (info.param)->name;
}

class StandaloneTest : public ::testing::TestWithParam<Case>
{
protected:
    const Meter& meter() const { return *std::get<0> (GetParam()); }
    const Situation& situation() const { return *std::get<1> (GetParam()); }

    void SetUp() override
    {
        makeMeter = meter().make;

        if (situation().storedMute)
            settings.setValue ("shouldMuteInput", true);

        // As the application starts it; a device name that no sound card
        // has keeps the holder from opening one of the machine's.
        juce::AudioDeviceManager::AudioDeviceSetup nowhere;
        nowhere.inputDeviceName = nowhere.outputDeviceName = "nowhere";

        zyp::standalone::forgetStoredInputMute (settings);
        holder = std::make_unique<juce::StandalonePluginHolder> (&settings, false, juce::String(), &nowhere);
        zyp::standalone::keepInputOpen (*holder);

        auto& devices = holder->deviceManager;
        ASSERT_EQ (machineDevicesSeenBy (devices), "") << "the holder sees a device of the machine's";
        devices.addAudioDeviceType (std::make_unique<TestDeviceType> (situation().inputs));
        devices.setCurrentAudioDeviceType (TestDevice::typeName, true);
        device = dynamic_cast<TestDevice*> (devices.getCurrentAudioDevice());

        // What the application's message loop would deliver by now.
        deliverPostedMessages();
    }

    void TearDown() override { holder = nullptr; }

    juce::PropertySet settings;
    std::unique_ptr<juce::StandalonePluginHolder> holder;
    TestDevice* device = nullptr;
};

TEST_P (StandaloneTest, MetersItsInputAndPlaysNothing)
{
    ASSERT_NE (device, nullptr);
    ASSERT_EQ (device->getActiveInputChannels().countNumberOfSetBits(), situation().inputs);
    auto& processor = *holder->processor;
    ASSERT_EQ (processor.wrapperType, juce::AudioProcessor::wrapperType_Standalone);

    if (situation().lagMs > 0)
        processor.getParameters()[meter().lagParameter]->setValue ((float) situation().lagMs * 0.001f);

    if (situation().muteAskedForLater)
    {
        holder->getMuteInputValue() = true;
        deliverPostedMessages();
    }

    // The settings dialog offers the mute only for a processor that may feed
    // its output back into its input.
    EXPECT_FALSE (holder->getProcessorHasPotentialFeedbackLoop());

    // A second of a 1 kHz sine at the reference level.
    const auto signal = sine (1000.0, deviceRate, meter().referencePeak);
    float loudestOutput = 0.0f;
    for (long start = 0; start < (long) deviceRate; start += deviceBlock)
        loudestOutput = std::max (loudestOutput, device->play (signal, start));

    EXPECT_EQ (loudestOutput, 0.0f);
    EXPECT_GT (meter().shownLevel (processor), 0.5f) << "the needle does not follow the input";
}

INSTANTIATE_TEST_SUITE_P (Meters, StandaloneTest,
                          ::testing::Combine (::testing::Values (&meters[0], &meters[1], &meters[2], &meters[3]),
                                              ::testing::Values (&situations[0], &situations[1], &situations[2], &situations[3],
                                                                 &situations[4])),
                          caseName);
} // namespace
