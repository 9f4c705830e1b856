// The Standalone's audio devices close only while they answer. A sound card
// of the test's own has an audio thread that calls back by itself, as a real
// one does, or waits, as one in I/O that never returns. When the user
// chooses another card, the one in use is closed if it answers (again) and
// is stopped and let go of, never closed, if it does not.

#include "StandaloneClose.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace
{
using namespace std::chrono_literals;

// A card, and what became of its devices after they went. Its audio thread
// calls back only while it answers, and holds the card's lock from asking
// to the end of the callback: once the test has set answers under that
// lock, no callback comes until it is set again.
struct Card
{
    void setAnswers (bool now)
    {
        const std::lock_guard<std::mutex> hold (calling);
        answers = now;
    }

    std::mutex calling;
    std::atomic<bool> answers { true };
    std::atomic<int> closes { 0 }, stops { 0 };
};

constexpr int block = 96;

class SelfPlayingDevice final : public juce::AudioIODevice
{
public:
    SelfPlayingDevice (const juce::String& deviceName, std::shared_ptr<Card> of) : AudioIODevice (deviceName, typeName), card (std::move (of)) {}

    ~SelfPlayingDevice() override
    {
        close();
        running = false;
        if (thread.joinable())
            thread.join();
    }

    static constexpr const char* typeName = "Zyp self-playing test device";

    juce::StringArray getOutputChannelNames() override { return { "Out 1", "Out 2" }; }
    juce::StringArray getInputChannelNames() override { return { "In 1", "In 2" }; }
    juce::Array<double> getAvailableSampleRates() override { return { 48000.0 }; }
    juce::Array<int> getAvailableBufferSizes() override { return { block }; }
    int getDefaultBufferSize() override { return block; }

    juce::String open (const juce::BigInteger&, const juce::BigInteger&, double, int) override
    {
        opened = true;
        return {};
    }

    void close() override
    {
        stop();
        if (std::exchange (opened, false))
            ++card->closes;
    }

    bool isOpen() override { return opened; }

    void start (juce::AudioIODeviceCallback* newCallback) override
    {
        if (! opened || newCallback == nullptr)
            return;

        newCallback->audioDeviceAboutToStart (this);
        {
            const std::lock_guard<std::mutex> hold (lock);
            callback = newCallback;
        }
        if (! thread.joinable())
            thread = std::thread ([this] { run(); });
    }

    // As a card's stop: the callback goes under the lock that the audio
    // thread holds only while it calls back.
    void stop() override
    {
        juce::AudioIODeviceCallback* old = nullptr;
        {
            const std::lock_guard<std::mutex> hold (lock);
            old = std::exchange (callback, nullptr);
        }
        if (old != nullptr)
        {
            old->audioDeviceStopped();
            ++card->stops;
        }
    }

    bool isPlaying() override
    {
        const std::lock_guard<std::mutex> hold (lock);
        return callback != nullptr;
    }

    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return block; }
    double getCurrentSampleRate() override { return 48000.0; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return 3; }
    juce::BigInteger getActiveInputChannels() const override { return 3; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

private:
    void run()
    {
        juce::AudioBuffer<float> input (2, block), output (2, block);
        input.clear();
        while (running)
        {
            {
                const std::lock_guard<std::mutex> asking (card->calling);
                const std::lock_guard<std::mutex> hold (lock);
                if (card->answers && callback != nullptr)
                    callback->audioDeviceIOCallbackWithContext (input.getArrayOfReadPointers(), 2, output.getArrayOfWritePointers(), 2,
                                                                block, {});
            }
            std::this_thread::sleep_for (2ms);
        }
    }

    const std::shared_ptr<Card> card;
    std::mutex lock;
    juce::AudioIODeviceCallback* callback = nullptr;
    std::atomic<bool> running { true };
    std::thread thread;
    bool opened = false;
};

class SelfPlayingType final : public juce::AudioIODeviceType
{
public:
    explicit SelfPlayingType (std::map<juce::String, std::shared_ptr<Card>> of)
        : AudioIODeviceType (SelfPlayingDevice::typeName), cards (std::move (of))
    {
    }

    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool) const override
    {
        juce::StringArray names;
        for (const auto& c : cards)
            names.add (c.first);
        return names;
    }
    int getDefaultDeviceIndex (bool) const override { return 0; }
    int getIndexOfDevice (juce::AudioIODevice* device, bool input) const override
    {
        return device != nullptr ? getDeviceNames (input).indexOf (device->getName()) : -1;
    }
    bool hasSeparateInputsAndOutputs() const override { return false; }
    juce::AudioIODevice* createDevice (const juce::String& outputName, const juce::String&) override
    {
        const auto found = cards.find (outputName);
        return found != cards.end() ? new SelfPlayingDevice (outputName, found->second) : nullptr;
    }

private:
    const std::map<juce::String, std::shared_ptr<Card>> cards;
};

// Counts the callbacks of whatever device is in use.
struct Listener final : juce::AudioIODeviceCallback
{
    void audioDeviceIOCallbackWithContext (const float* const*, int, float* const*, int, int,
                                           const juce::AudioIODeviceCallbackContext&) override
    {
        ++callbacks;
    }
    void audioDeviceAboutToStart (juce::AudioIODevice*) override {}
    void audioDeviceStopped() override {}

    std::atomic<int> callbacks { 0 };
};

// What the card in use does until the user chooses the other one.
struct Change
{
    const char* name;
    bool answersAtFirst, answersAtTheChange;
    bool closed; // else let go of
};

const Change changes[] = {
    { "Answers", true, true, true },
    { "StoppedAnswering", true, false, false },
    { "AnswersAgain", false, true, true },
};

class AnsweringDeviceTest : public ::testing::TestWithParam<Change>
{
protected:
    void SetUp() override
    {
        devices.addAudioDeviceType (zyp::standalone::closingOnlyAnsweringDevices (
            std::make_unique<SelfPlayingType> (std::map<juce::String, std::shared_ptr<Card>> { { "A", a }, { "B", b } }), stuckAfter));
        devices.addAudioCallback (&listener);
        ASSERT_EQ (choose ("A"), "");
    }

    void TearDown() override { devices.removeAudioCallback (&listener); }

    juce::String choose (const juce::String& name)
    {
        auto setup = devices.getAudioDeviceSetup();
        setup.inputDeviceName = setup.outputDeviceName = name;
        return devices.setAudioDeviceSetup (setup, true);
    }

    // Whether the device in use calls back, within a generous time.
    bool callsBack()
    {
        const int seen = listener.callbacks;
        for (const auto deadline = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < deadline;)
        {
            if (listener.callbacks != seen)
                return true;
            std::this_thread::sleep_for (1ms);
        }
        return false;
    }

    static constexpr std::chrono::milliseconds stuckAfter { 200 };

    const std::shared_ptr<Card> a = std::make_shared<Card>(), b = std::make_shared<Card>();
    Listener listener;
    juce::AudioDeviceManager devices;
};

TEST_P (AnsweringDeviceTest, TheCardInUseIsClosedOnlyWhenItAnswers)
{
    const auto& change = GetParam();
    ASSERT_TRUE (callsBack());

    if (! change.answersAtFirst)
    {
        // Long enough to be taken for stuck at a change, had one come.
        a->setAnswers (false);
        std::this_thread::sleep_for (2 * stuckAfter);
    }
    a->setAnswers (change.answersAtTheChange);

    const int letGo = zyp::standalone::devicesLetGo();
    EXPECT_EQ (choose ("B"), "");

    EXPECT_EQ (a->stops, 1);
    EXPECT_EQ (a->closes, change.closed ? 1 : 0);
    EXPECT_EQ (zyp::standalone::devicesLetGo(), letGo + (change.closed ? 0 : 1));

    ASSERT_NE (devices.getCurrentAudioDevice(), nullptr);
    EXPECT_EQ (devices.getCurrentAudioDevice()->getName(), "B");
    EXPECT_TRUE (callsBack());

    devices.closeAudioDevice();
    EXPECT_EQ (b->closes, 1);
}

INSTANTIATE_TEST_SUITE_P (Changes, AnsweringDeviceTest, ::testing::ValuesIn (changes),
                          [] (const ::testing::TestParamInfo<Change>& c) { return std::string (c.param.name); });

// A device that never started has no audio thread to wait for: it closes
// at once, as the card's own.
TEST (AnsweringDevice, ADeviceNeverStartedClosesAtOnce)
{
    const auto card = std::make_shared<Card>();
    card->setAnswers (false);
    const auto type = zyp::standalone::closingOnlyAnsweringDevices (
        std::make_unique<SelfPlayingType> (std::map<juce::String, std::shared_ptr<Card>> { { "A", card } }), 10s);
    std::unique_ptr<juce::AudioIODevice> device (type->createDevice ("A", "A"));
    ASSERT_NE (device, nullptr);
    EXPECT_EQ (device->getTypeName(), SelfPlayingDevice::typeName);
    EXPECT_EQ (type->getIndexOfDevice (device.get(), false), 0);
    ASSERT_EQ (device->open (3, 3, 48000.0, block), "");

    const int letGo = zyp::standalone::devicesLetGo();
    device->close();
    EXPECT_EQ (card->closes, 1);
    EXPECT_EQ (zyp::standalone::devicesLetGo(), letGo);
}
} // namespace
