#pragma once

// Helpers the meter tests share: channel layouts, running signals through a
// processor, saved states, a stand-in editor and a session with every thread
// that touches a processor at once.

#include "MeterEditorLink.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

namespace zyp::test
{
constexpr double pi = 3.14159265358979323846;

using Signal = std::function<float (int channel, long sample)>;

inline Signal sine (double frequency, double rate, double peak)
{
    return [=] (int, long i) { return (float) (peak * std::sin (2.0 * pi * frequency * (double) i / rate)); };
}

// A square wave: its rectified value is the peak, apart from the edges.
inline Signal square (double frequency, double rate, double peak)
{
    return [=] (int, long i) { return std::fmod ((double) i * frequency / rate, 1.0) < 0.5 ? (float) peak : (float) -peak; };
}

// Mono or stereo in and out.
inline void setLayout (juce::AudioProcessor& p, int inputs, int outputs)
{
    const auto set = [] (int n) { return n == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo(); };
    auto layout = p.getBusesLayout();
    layout.inputBuses.getReference (0) = set (inputs);
    layout.outputBuses.getReference (0) = set (outputs);
    ASSERT_TRUE (p.setBusesLayout (layout));
}

// Runs seconds of a signal through processBlock in blocks of blockSize; the
// signal gives the sample of a channel at a time in samples.
inline void run (juce::AudioProcessor& p, double rate, double seconds, int channels, const Signal& signal,
                 long startSample = 0, int blockSize = 512)
{
    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::MidiBuffer midi;
    const long total = (long) (seconds * rate);
    for (long done = 0; done < total; done += blockSize)
    {
        const int n = (int) std::min<long> (blockSize, total - done);
        buffer.setSize (channels, n, false, false, true);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < n; ++i)
                buffer.setSample (ch, i, signal (ch, startSample + done + i));
        p.processBlock (buffer, midi);
    }
}

// One block of the given samples on channel 0 and a quiet level on the
// others (the same samples when others is not a number).
inline void block (juce::AudioProcessor& p, std::initializer_list<float> samples, int channels = 2, float others = 0.1f)
{
    juce::AudioBuffer<float> buffer (channels, (int) samples.size());
    juce::MidiBuffer midi;
    int i = 0;
    for (float s : samples)
    {
        buffer.setSample (0, i, s);
        for (int ch = 1; ch < channels; ++ch)
            buffer.setSample (ch, i, std::isnan (others) ? s : others);
        ++i;
    }
    p.processBlock (buffer, midi);
}

// One block played as JUCE's wrappers play it, under the processor's
// callback lock, which is tried first: true when the block found the lock
// taken (and waited for it).
inline bool playBlockFindingTheLockTaken (juce::AudioProcessor& p, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const auto& lock = p.getCallbackLock();
    const bool taken = ! lock.tryEnter();
    if (taken)
        lock.enter();

    p.processBlock (buffer, midi);
    lock.exit();
    return taken;
}

inline juce::MemoryBlock stateOf (juce::AudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

inline juce::MemoryBlock stateFrom (const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}

inline void restore (juce::AudioProcessor& p, const juce::MemoryBlock& block)
{
    p.setStateInformation (block.getData(), (int) block.getSize());
}

// Damaged copies of a good state: truncated, a wrong magic number, a length
// beyond the data, random bytes.
inline std::vector<juce::MemoryBlock> damagedCopiesOf (const juce::MemoryBlock& good)
{
    juce::MemoryBlock truncated (good.getData(), good.getSize() / 2);
    juce::MemoryBlock badMagic (good);
    static_cast<char*> (badMagic.getData())[0] ^= 0x55;
    juce::MemoryBlock hugeLength (good);
    static_cast<char*> (hugeLength.getData())[4] = (char) 0x7f;
    juce::MemoryBlock noise (4096);
    juce::Random random (42);
    random.fillBitsRandomly (noise.getData(), noise.getSize());
    return { truncated, badMagic, hugeLength, noise };
}

// The parameter changes the host hears, in order.
struct HostListener : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor* p, int index, float value) override
    {
        changes.push_back ({ index, value });
        texts.push_back (p->getParameters()[index]->getCurrentValueAsText());
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    std::vector<int> order() const
    {
        std::vector<int> indices;
        for (const auto& c : changes)
            indices.push_back (c.first);
        return indices;
    }

    std::vector<std::pair<int, float>> changes;
    std::vector<juce::String> texts;
};

// A stand-in for a meter's editor at its call point.
struct FakeEditor : zyp::MeterEditorLink
{
    void parameterChanged (int index, float value) override
    {
        EXPECT_TRUE (juce::MessageManager::existsAndIsCurrentThread());
        changes.push_back ({ index, value });
    }

    void setSignatureAndSize (const juce::String& signature, int size) override
    {
        EXPECT_TRUE (juce::MessageManager::existsAndIsCurrentThread());
        restored.push_back ({ signature, size });
    }

    // What the editor's timer does with the pending updates.
    template <typename Processor>
    void drain (Processor& p)
    {
        const auto pending = p.takePendingEditorUpdates();
        for (int i = 0; i < 31; ++i)
            if ((pending & (1u << i)) != 0)
                parameterChanged (i, p.getEditorValue (i));
        if ((pending & zyp::EditorNotifier::signatureAndSizeBit) != 0)
            setSignatureAndSize (p.getSignature(), p.getSize());
    }

    std::vector<std::pair<int, float>> changes;
    std::vector<std::pair<juce::String, int>> restored;
};

inline void onOtherThread (const std::function<void()>& f)
{
    std::thread t (f);
    t.join();
}

// A session with every thread that touches a processor at once: an audio
// thread (processBlock under the callback lock, as the wrappers call it), a
// host thread automating the parameters with values in and out of range, a
// display thread that ticks as the editor's timer does (without a lock),
// and this (message) thread running messageWork. Built with
// ThreadSanitizer in the test script, it shows that every value shared
// between threads is exchanged race-free. displayTick returns false when a
// value it read is not a number.
template <typename Processor>
void runThreadedSession (Processor& p, const std::function<bool()>& displayTick, const std::function<void (int)>& messageWork,
                         int blocks = 1500)
{
    std::atomic<bool> audioDone { false };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        for (int b = 0; b < blocks; ++b)
        {
            for (int i = 0; i < 256; ++i)
            {
                const float s = 0.3f * (float) std::sin ((b * 256 + i) * 0.05);
                buffer.setSample (0, i, s);
                buffer.setSample (1, i, -s);
            }
            const juce::ScopedLock lock (p.getCallbackLock());
            p.processBlock (buffer, midi);
        }
        audioDone = true;
    });

    std::thread host ([&]
    {
        juce::Random random (1);
        const float specials[] = { std::nanf (""), -1.0f, 2.0f, 0.0f, 1.0f };
        for (int n = 0; ! audioDone; ++n)
        {
            const int index = random.nextInt (p.getNumParameters());
            const float value = n % 7 == 0 ? specials[n % 5] : random.nextFloat();
            if (n % 2 == 0)
                p.setParameter (index, value);
            else
                p.setParameterNotifyingHost (index, value);
            p.getParameterText (index);
            std::this_thread::yield();
        }
    });

    std::thread display ([&]
    {
        bool valuesAreNumbers = true;
        while (! audioDone)
        {
            valuesAreNumbers = displayTick() && valuesAreNumbers;
            std::this_thread::yield();
        }
        EXPECT_TRUE (valuesAreNumbers);
    });

    for (int n = 0; ! audioDone; ++n)
    {
        messageWork (n);
        juce::MemoryBlock state;
        p.getStateInformation (state);
        if (n % 3 == 0)
            p.setStateInformation (state.getData(), (int) state.getSize());
        p.takePendingEditorUpdates();
        std::this_thread::yield();
    }

    audio.join();
    host.join();
    display.join();
}
} // namespace zyp::test
