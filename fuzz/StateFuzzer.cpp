// Fuzz target: a saved state, as a host hands it back, restored into each of
// the four meters through its processor's setStateInformation.
//
// Every meter starts each input from the same state. A block it refuses must
// change nothing and tell neither the editor nor the host; a block it takes
// must leave every host parameter within 0..1 and a signature of valid UTF-8,
// tell the editor once, and write a state that a fresh instance reads back as
// the same values and writes as the same bytes.

#include "FuzzSupport.h"

#include "DravikProcessor.h"
#include "KelvoProcessor.h"
#include "LudraProcessor.h"
#include "StateReader.h"
#include "TarsenProcessor.h"
#include "Utf8Text.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
struct CountingEditor : zyp::MeterEditorLink
{
    void parameterChanged (int, float) override { ++changes; }
    void setSignatureAndSize (const juce::String&, int newSize) override
    {
        ++restores;
        size = newSize;
    }

    int changes = 0, restores = 0, size = 0;
};

struct HostCounter : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    int changes = 0;
};

// What a restore may change.
template <typename Processor>
struct Values
{
    explicit Values (Processor& p) : size (p.getSize()), signature (p.getSignature())
    {
        for (int i = 0; i < p.getNumParameters(); ++i)
            raw.push_back (p.getParameter (i));
    }

    bool operator== (const Values& o) const { return raw == o.raw && size == o.size && signature == o.signature; }

    std::vector<float> raw;
    int size;
    juce::String signature;
};

template <typename Processor>
class Meter
{
public:
    Meter()
    {
        // A start that differs from what a fresh instance holds.
        meter.setParameter (0, 0.3f);
        meter.setParameter (1, 0.7f);
        meter.setSize (1);
        meter.setSignature ("Fuzz");
        meter.getStateInformation (start);

        meter.setEditorLink (&editor);
        meter.addListener (&host);
    }

    void restore (const std::uint8_t* data, std::size_t size)
    {
        meter.setStateInformation (start.getData(), (int) start.getSize());
        editor = {};
        host.changes = 0;

        const Values<Processor> before (meter);
        meter.setStateInformation (data, (int) size);
        const Values<Processor> after (meter);

        if (editor.restores == 0)
        {
            ZYP_FUZZ_CHECK (after == before);
            ZYP_FUZZ_CHECK (editor.changes == 0 && host.changes == 0);
            return;
        }

        ZYP_FUZZ_CHECK (editor.restores == 1 && editor.size == after.size);
        ZYP_FUZZ_CHECK (host.changes == meter.getNumParameters());
        for (const float v : after.raw)
            ZYP_FUZZ_CHECK (v >= 0.0f && v <= 1.0f);

        const auto signature = after.signature.toRawUTF8();
        ZYP_FUZZ_CHECK (zyp::text::isValidUtf8 ({ signature, after.signature.getNumBytesAsUTF8() }));

        juce::MemoryBlock saved, savedAgain;
        meter.getStateInformation (saved);
        copy.setStateInformation (saved.getData(), (int) saved.getSize());
        ZYP_FUZZ_CHECK (Values<Processor> (copy) == after);
        copy.getStateInformation (savedAgain);
        ZYP_FUZZ_CHECK (savedAgain == saved);
    }

private:
    Processor meter, copy;
    juce::MemoryBlock start;
    CountingEditor editor;
    HostCounter host;
};

struct Meters
{
    Meter<ZypTarsenAudioProcessor> tarsen;
    Meter<ZypDravikAudioProcessor> dravik;
    Meter<ZypKelvoAudioProcessor> kelvo;
    Meter<ZypLudraAudioProcessor> ludra;
};

Meters* meters = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    zyp::fuzz::setUpProcess();
    meters = new Meters(); // lives as long as the process: hosts never see the end of a fuzz run
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // A host hands over an int's worth at most.
    if (size > 0x7fffffff)
        return -1;

    meters->tarsen.restore (data, size);
    meters->dravik.restore (data, size);
    meters->kelvo.restore (data, size);
    meters->ludra.restore (data, size);
    return 0;
}
