// Every meter's Standalone as its application starts it: JUCE's Standalone
// holder with the application's settings, the input kept open and its
// device types, which close a device only while it answers. An audio device of the test's own stands in for the
// sound card: the test hands the holder's audio callback the buffers a
// device would. Whatever an earlier run stored and whatever asks for the
// mute later, the needle follows the input and nothing comes out. At the
// end, what the user set is stored before the device is closed, and a
// device that answers is told from one that has stopped, on whichever
// device the user chose. A device that stopped answering is let go of, not
// closed, when the user chooses another, which the meter then meters.

#include "MeterTraits.h"
#include "StandaloneClose.h"
#include "StandaloneInput.h"
#include "StandaloneTestSupport.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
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
    int lagParameter, holdParameter;
    const char* stateTag;
    float referencePeak;
    // What the window's (first) needle shows, read as the display tick
    // reads it: through the display delay when one is set.
    std::function<float (juce::AudioProcessor&)> shownLevel;
};

template <typename P>
Meter meter (const char* name)
{
    using T = MeterTraits<P>;
    return { name, [] { return new P(); }, T::lag, T::hold, T::stateTag, T::referencePeak, [] (juce::AudioProcessor& processor)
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

// A meter's Standalone as the application starts it, on the test's sound
// card (the user's choice) with the given inputs.
struct Standalone
{
    Standalone (const Meter& meter, juce::PropertySet& settings, int inputs)
    {
        makeMeter = meter.make;

        // A device name that no sound card has keeps the holder from opening
        // one of the machine's.
        juce::AudioDeviceManager::AudioDeviceSetup nowhere;
        nowhere.inputDeviceName = nowhere.outputDeviceName = "nowhere";

        zyp::standalone::forgetStoredInputMute (settings);
        holder = std::make_unique<juce::StandalonePluginHolder> (&settings, false, juce::String(), &nowhere);
        zyp::standalone::keepInputOpen (*holder);

        // The test's card through the application's device types. It calls
        // back only when the test plays it, so one still playing when the
        // holder goes is let go of (after stuckAfter), never closed.
        auto& devices = holder->deviceManager;
        EXPECT_EQ (machineDevicesSeenBy (devices), "") << "the holder sees a device of the machine's";
        zyp::standalone::closeOnlyAnsweringDevices (
            devices, [inputs] (juce::OwnedArray<juce::AudioIODeviceType>& types) { types.add (new TestDeviceType (inputs)); },
            stuckAfter);
        devices.setCurrentAudioDeviceType (TestDevice::typeName, true);
        device = dynamic_cast<TestDevice*> (zyp::standalone::deviceInside (devices.getCurrentAudioDevice()));

        // What the application's message loop would deliver by now.
        deliverPostedMessages();
    }

    // Whether the device in use answers, as the application asks at the end.
    bool deviceAnswers (std::chrono::milliseconds wait) { return zyp::standalone::deviceAnswers (holder->deviceManager, wait); }

    // How long the test's devices may go without a callback before they are
    // taken for stuck when they stop.
    static constexpr std::chrono::milliseconds stuckAfter { 100 };

    std::unique_ptr<juce::StandalonePluginHolder> holder;
    TestDevice* device = nullptr;
};

// A second of a 1 kHz sine at the meter's reference level through the
// device: the largest output sample (in size).
float playASecond (TestDevice& device, const Meter& meter)
{
    const auto signal = sine (1000.0, deviceRate, meter.referencePeak);
    float loudestOutput = 0.0f;
    for (long start = 0; start < (long) deviceRate; start += deviceBlock)
        loudestOutput = std::max (loudestOutput, device.play (signal, start));
    return loudestOutput;
}

class StandaloneTest : public ::testing::TestWithParam<Case>
{
protected:
    const Meter& meter() const { return *std::get<0> (GetParam()); }
    const Situation& situation() const { return *std::get<1> (GetParam()); }

    void SetUp() override
    {
        if (situation().storedMute)
            settings.setValue ("shouldMuteInput", true);
        standalone = std::make_unique<Standalone> (meter(), settings, situation().inputs);
        holder = standalone->holder.get();
        device = standalone->device;
    }

    void TearDown() override { standalone = nullptr; }

    juce::PropertySet settings;
    std::unique_ptr<Standalone> standalone;
    juce::StandalonePluginHolder* holder = nullptr;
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

    EXPECT_EQ (playASecond (*device, meter()), 0.0f);
    EXPECT_GT (meter().shownLevel (processor), 0.5f) << "the needle does not follow the input";
}

INSTANTIATE_TEST_SUITE_P (Meters, StandaloneTest,
                          ::testing::Combine (::testing::Values (&meters[0], &meters[1], &meters[2], &meters[3]),
                                              ::testing::Values (&situations[0], &situations[1], &situations[2], &situations[3],
                                                                 &situations[4])),
                          caseName);

//==============================================================================
// At the end: what the user set is stored before the device is closed, and
// the application learns whether the device still answers.
class StandaloneCloseTest : public ::testing::TestWithParam<const Meter*>
{
protected:
    const Meter& meter() const { return *GetParam(); }

    void SetUp() override
    {
        standalone = std::make_unique<Standalone> (meter(), settings, 2);
        ASSERT_NE (standalone->device, nullptr);
    }

    void TearDown() override { standalone = nullptr; }

    // Whether the device is found to answer while a thread of the test plays
    // blocks into it, one every few milliseconds, for as long as the
    // question waits.
    bool answersWhilePlaying (TestDevice& device)
    {
        std::atomic<bool> asking { true };
        std::thread audio ([this, &device, &asking]
        {
            const auto signal = sine (1000.0, deviceRate, meter().referencePeak);
            for (long start = 0; asking; start += deviceBlock)
            {
                device.play (signal, start);
                std::this_thread::sleep_for (std::chrono::milliseconds (2));
            }
        });
        const bool answers = standalone->deviceAnswers (patientWait);
        asking = false;
        audio.join();
        return answers;
    }

    // Long enough for any machine to call back; a question that finds no
    // answer within it fails the test instead of hanging it.
    static constexpr std::chrono::milliseconds patientWait { 10000 };

    juce::PropertySet settings;
    std::unique_ptr<Standalone> standalone;
};

TEST_P (StandaloneCloseTest, StoresWhatTheUserSetBeforeTheDeviceCloses)
{
    auto& holder = *standalone->holder;
    holder.processor->getParameters()[meter().holdParameter]->setValue (1.0f);
    zyp::standalone::storeWhatTheUserSet (holder, { 123, 45 });

    juce::MemoryBlock state;
    ASSERT_TRUE (state.fromBase64Encoding (settings.getValue ("filterState")));
    const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    ASSERT_NE (xml, nullptr) << "no meter state";
    EXPECT_EQ (xml->getTagName(), meter().stateTag);
    EXPECT_EQ (xml->getDoubleAttribute ("hold", -1.0), 1.0);

    EXPECT_EQ (settings.getIntValue ("windowX"), 123);
    EXPECT_EQ (settings.getIntValue ("windowY"), 45);

    const auto setup = settings.getXmlValue ("audioSetup");
    ASSERT_NE (setup, nullptr) << "no audio setup";
    EXPECT_EQ (setup->getStringAttribute ("deviceType"), TestDevice::typeName);
    EXPECT_EQ (setup->getStringAttribute ("audioInputDeviceName"), "Test");
}

TEST_P (StandaloneCloseTest, ADeviceThatCallsBackAnswers)
{
    EXPECT_TRUE (answersWhilePlaying (*standalone->device));
}

// A device that stops calling back (its audio thread waits in I/O) does not
// answer; once it calls back again, it answers and the meter meters as
// before, silent at the output.
TEST_P (StandaloneCloseTest, ADeviceThatFallsSilentAnswersAgainWhenItCallsBack)
{
    auto& device = *standalone->device;
    playASecond (device, meter());
    EXPECT_FALSE (standalone->deviceAnswers (std::chrono::milliseconds (50)));

    EXPECT_TRUE (answersWhilePlaying (device));
    EXPECT_EQ (playASecond (device, meter()), 0.0f);
    EXPECT_GT (meter().shownLevel (*standalone->holder->processor), 0.5f) << "the needle does not follow the input";
}

// Without an open device there is nothing to wait for.
TEST_P (StandaloneCloseTest, NoOpenDeviceNeedsNoAnswer)
{
    standalone->holder->deviceManager.closeAudioDevice();
    EXPECT_TRUE (standalone->deviceAnswers (patientWait));
}

// The user chooses another sound card: the meter meters it, silent at the
// output, and whether it answers is known as of the first.
TEST_P (StandaloneCloseTest, AnotherDeviceChosenMetersAndAnswers)
{
    auto& devices = standalone->holder->deviceManager;
    const juce::String otherType = "Zyp other test device";
    devices.addAudioDeviceType (zyp::standalone::closingOnlyAnsweringDevices (
        std::make_unique<TestDeviceType> (2, juce::StringArray { "Other" }, otherType), Standalone::stuckAfter));
    devices.setCurrentAudioDeviceType (otherType, true);
    deliverPostedMessages();
    auto* other = dynamic_cast<TestDevice*> (zyp::standalone::deviceInside (devices.getCurrentAudioDevice()));
    ASSERT_NE (other, nullptr);
    ASSERT_EQ (other->getTypeName(), otherType);

    EXPECT_EQ (playASecond (*other, meter()), 0.0f);
    EXPECT_GT (meter().shownLevel (*standalone->holder->processor), 0.5f) << "the needle does not follow the input";
    EXPECT_TRUE (answersWhilePlaying (*other));
}

INSTANTIATE_TEST_SUITE_P (Meters, StandaloneCloseTest, ::testing::Values (&meters[0], &meters[1], &meters[2], &meters[3]),
                          [] (const ::testing::TestParamInfo<const Meter*>& c) { return std::string (c.param->name); });

//==============================================================================
// The application's devices, which close only while they answer: two sound
// cards of one kind, "Test" (in use) and "Other", between which the user
// chooses as Options does.
class StandaloneDeviceChangeTest : public StandaloneCloseTest
{
protected:
    void SetUp() override
    {
        StandaloneCloseTest::SetUp();
        stateBefore = devices().createStateXml();
        setupBefore = devices().getAudioDeviceSetup();

        zyp::standalone::closeOnlyAnsweringDevices (
            devices(), [] (juce::OwnedArray<juce::AudioIODeviceType>& types)
            { types.add (new TestDeviceType (2, { "Test", "Other" })); },
            Standalone::stuckAfter);
        deliverPostedMessages();
        device = dynamic_cast<TestDevice*> (zyp::standalone::deviceInside (devices().getCurrentAudioDevice()));
        ASSERT_NE (device, nullptr);
    }

    juce::AudioDeviceManager& devices() { return standalone->holder->deviceManager; }

    // The user picks another sound card of the kind in Options.
    juce::String choose (const juce::String& name)
    {
        auto setup = devices().getAudioDeviceSetup();
        setup.inputDeviceName = setup.outputDeviceName = name;
        const auto error = devices().setAudioDeviceSetup (setup, true);
        deliverPostedMessages();
        return error;
    }

    // The device in use, which meters a second of the input, silent at the
    // output.
    void expectMetersWith (const juce::String& name)
    {
        auto* current = dynamic_cast<TestDevice*> (zyp::standalone::deviceInside (devices().getCurrentAudioDevice()));
        ASSERT_NE (current, nullptr);
        EXPECT_EQ (current->getName(), name);
        EXPECT_EQ (playASecond (*current, meter()), 0.0f);
        EXPECT_GT (meter().shownLevel (*standalone->holder->processor), 0.5f) << "the needle does not follow the input";
        EXPECT_TRUE (answersWhilePlaying (*current));
    }

    std::unique_ptr<juce::XmlElement> stateBefore;
    juce::AudioDeviceManager::AudioDeviceSetup setupBefore;
    TestDevice* device = nullptr;
};

// The device in use opens again as it was, with what was stored of it.
TEST_P (StandaloneDeviceChangeTest, TheSetupStaysAndTheMeterMeters)
{
    ASSERT_NE (stateBefore, nullptr);
    const auto stateAfter = devices().createStateXml();
    ASSERT_NE (stateAfter, nullptr);
    EXPECT_TRUE (stateAfter->isEquivalentTo (stateBefore.get(), false)) << stateAfter->toString();
    EXPECT_TRUE (devices().getAudioDeviceSetup() == setupBefore);
    EXPECT_EQ (devices().getCurrentAudioDeviceType(), TestDevice::typeName);
    EXPECT_EQ (devices().getCurrentDeviceTypeObject()->getIndexOfDevice (devices().getCurrentAudioDevice(), false), 0);
    expectMetersWith ("Test");
}

// The card stops calling back (its audio thread waits in I/O); the user
// chooses the other one. The first is stopped but stays open; the other
// meters.
TEST_P (StandaloneDeviceChangeTest, AStuckDeviceIsLetGoOfAndTheOneChosenNextMeters)
{
    playASecond (*device, meter());
    const int letGo = zyp::standalone::devicesLetGo();

    EXPECT_EQ (choose ("Other"), "");
    EXPECT_EQ (zyp::standalone::devicesLetGo(), letGo + 1);
    EXPECT_TRUE (device->isOpen()) << "closed under its audio thread";
    EXPECT_FALSE (device->isPlaying()) << "still calls the meter";
    expectMetersWith ("Other");

    const auto state = devices().createStateXml();
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getStringAttribute ("audioOutputDeviceName"), "Other");
}

// The user changes the settings of the card that stopped: a new device of
// that card takes its place and meters.
TEST_P (StandaloneDeviceChangeTest, AStuckDeviceOpenedAgainIsReplaced)
{
    playASecond (*device, meter());
    const int letGo = zyp::standalone::devicesLetGo();

    auto setup = devices().getAudioDeviceSetup();
    setup.useDefaultInputChannels = false;
    setup.inputChannels.clear();
    setup.inputChannels.setBit (0);
    EXPECT_EQ (devices().setAudioDeviceSetup (setup, true), "");
    deliverPostedMessages();

    EXPECT_EQ (zyp::standalone::devicesLetGo(), letGo + 1);
    EXPECT_TRUE (device->isOpen()) << "closed under its audio thread";
    auto* current = zyp::standalone::deviceInside (devices().getCurrentAudioDevice());
    EXPECT_NE (current, device);
    ASSERT_NE (current, nullptr);
    EXPECT_EQ (current->getActiveInputChannels().countNumberOfSetBits(), 1);
    expectMetersWith ("Test");
}

INSTANTIATE_TEST_SUITE_P (Meters, StandaloneDeviceChangeTest, ::testing::Values (&meters[0], &meters[1], &meters[2], &meters[3]),
                          [] (const ::testing::TestParamInfo<const Meter*>& c) { return std::string (c.param->name); });
} // namespace
