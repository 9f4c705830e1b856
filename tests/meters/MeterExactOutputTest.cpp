// The metering results of every meter, pinned bit for bit: a deterministic
// signal with bursts, DC, noise, near-silence and silence runs through each
// meter in stereo and mono, with and without oversampling and display delay,
// the trim Active and moving; every block's needles, holds, over counters,
// ring write index and output samples, and the delay rings at the end, are
// hashed and compared with the hashes the metering produced when they were
// recorded. A faster metering loop must leave every one of them as it is.

#include "MeterTraits.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

using namespace zyp::test;

namespace
{
// FNV-1a over the bytes of the values.
struct Hash
{
    std::uint64_t value = 14695981039346656037ull;

    template <typename T>
    void add (T x)
    {
        static_assert (std::is_arithmetic_v<T>);
        unsigned char bytes[sizeof (T)];
        std::memcpy (bytes, &x, sizeof (T));
        for (const auto b : bytes)
            value = (value ^ b) * 1099511628211ull;
    }
};

// A sample of the test signal, from integer arithmetic and single-precision
// scaling only (no library functions whose last bit might differ). Segments
// of 3000 samples: silence, DC with noise, a loud triangle burst, quiet
// noise, a loud square, near-silence, loud noise, silence; each pass of the
// eight is quieter than the one before, so that the holds fall in between.
float testSignal (int channel, long i)
{
    std::uint32_t x = (std::uint32_t) i * 2654435761u ^ (std::uint32_t) (channel + 1) * 0x9e3779b9u;
    x ^= x >> 15;
    x *= 0x2c1b3c6du;
    x ^= x >> 12;
    const float noise = (float) (x >> 8) * (1.0f / 8388608.0f) - 1.0f; // -1 .. 1

    const long t = i + channel * 777;
    const float scale = 1.0f / (float) (1 + i / 24000);
    const float triangle = (float) std::abs ((int) (t % 48) - 24) * (1.0f / 12.0f) - 1.0f;
    const float square = (t / 50) % 2 == 0 ? 1.0f : -1.0f;

    switch ((i / 3000) % 8)
    {
        case 1: return 0.3f + 0.02f * noise;
        case 2: return 0.95f * scale * triangle;
        case 3: return 0.01f * noise;
        case 4: return 0.7f * scale * square;
        case 5: return 1.0e-20f * noise;
        case 6: return 0.8f * scale * noise;
        default: return 0.0f;
    }
}

struct Case
{
    const char* name;
    double rate;
    int inputs, outputs;
    bool oversampling;
    float lag;     // display delay parameter (0.02 = 20 ms)
    bool midSide;  // full meters only
    std::uint64_t expected[4]; // Tarsen, Dravik, Kelvo, Ludra
};

template <typename P>
constexpr int meterIndex()
{
    if constexpr (std::is_same_v<P, ZypTarsenAudioProcessor>)
        return 0;
    else if constexpr (std::is_same_v<P, ZypDravikAudioProcessor>)
        return 1;
    else if constexpr (std::is_same_v<P, ZypKelvoAudioProcessor>)
        return 2;
    else
        return 3;
}

const Case cases[] = {
    { "stereo", 48000.0, 2, 2, false, 0.0f, false,
      { 0x88b9e092c078ec47ull, 0xc16beef8851f72b3ull, 0xdc3819ca795d57e2ull, 0x1fb3fdca980e36e6ull } },
    { "stereo, delay, MS", 48000.0, 2, 2, false, 0.02f, true,
      { 0x223d9bc2f46e1810ull, 0x58fb596ea59155f6ull, 0xe9f861ebf1cf1976ull, 0x61e456c878c0f359ull } },
    { "stereo, 4x, delay", 48000.0, 2, 2, true, 0.02f, false,
      { 0x69874ba7e893ae4aull, 0x13089a6233cda743ull, 0x99037bcf85aa1b3ull, 0xe748f61baa145b4full } },
    { "stereo, 2x, delay", 96000.0, 2, 2, true, 0.005f, false,
      { 0x946cef030cf2db42ull, 0xb6e0c6f91bc87e2dull, 0xac108c82f99d93d9ull, 0xa01a40440d71bf73ull } },
    { "mono, delay", 48000.0, 1, 1, false, 0.02f, false,
      { 0x7279f6432513bf04ull, 0xdec32021645108a8ull, 0xbe376ba0ff9fa29aull, 0x282479c0b4f63a9dull } },
    { "mono to stereo, 4x, MS", 44100.0, 1, 2, true, 0.0f, true,
      { 0x148a845d0dd98815ull, 0xceb408122d19513dull, 0x59fc0d3ad5751c64ull, 0xcf49ee827368e34aull } },
    { "mono, 2x, delay", 96000.0, 1, 1, true, 0.02f, false,
      { 0x136772437a81a2c9ull, 0x35ed2a8cf8e7eec9ull, 0x704573455f372920ull, 0x825ce95c91eff1a5ull } },
};

// Block sizes that cross the metering's internal chunks in every way.
constexpr int blockSizes[] = { 512, 100, 37, 1, 64, 300, 129, 512 };

template <typename P>
std::uint64_t hashOfRun (P& p, const Case& c)
{
    using Traits = MeterTraits<P>;
    Hash hash;

    setLayout (p, c.inputs, c.outputs);
    p.setMeterSetting (Traits::oversamplingSetting, c.oversampling ? 1.0f : 0.0f);
    p.setParameter (Traits::active, 1.0f);
    p.setParameter (Traits::trim, 0.6f); // +4 dB, the gain at its target from the start
    p.setParameter (Traits::lag, c.lag);
    if constexpr (Traits::lrms >= 0)
        p.setParameter (Traits::lrms, c.midSide ? 1.0f : 0.0f);
    p.prepareToPlay (c.rate, 512);

    const int channels = std::max (c.inputs, c.outputs);
    juce::AudioBuffer<float> buffer (channels, 512);
    juce::MidiBuffer midi;
    const long total = (long) (1.6 * c.rate);
    long done = 0;

    for (int block = 0; done < total; ++block)
    {
        // The gain moves to -3 dB and back again.
        if (block == 40)
            p.setParameter (Traits::trim, 0.425f);
        if (block == 200)
            p.setParameter (Traits::trim, 0.6f);

        const int n = (int) std::min<long> (blockSizes[block % (int) std::size (blockSizes)], total - done);
        buffer.setSize (channels, n, false, false, true);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < n; ++i)
                buffer.setSample (ch, i, ch < c.inputs ? testSignal (ch, done + i) : 0.5f);

        p.processBlock (buffer, midi);
        done += n;

        for (int n2 = 0; n2 < Traits::needles; ++n2)
        {
            hash.add (Traits::level (p, n2));
            hash.add (Traits::holdLevel (p, n2));
            hash.add (Traits::overCounter (p, n2));
        }
        const auto& rings = p.getRings();
        const auto w = (size_t) p.getWriteIndex();
        hash.add (w);
        for (int n2 = 0; n2 < Traits::needles; ++n2)
        {
            hash.add (rings.needle[(size_t) n2][w]);
            hash.add (rings.hold[(size_t) n2][w]);
            hash.add (rings.over[(size_t) n2][w]);
        }
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < n; ++i)
                hash.add (buffer.getSample (ch, i));
    }

    const auto& rings = p.getRings();
    for (int n2 = 0; n2 < Traits::needles; ++n2)
        for (const auto* ring : { &rings.needle[(size_t) n2], &rings.hold[(size_t) n2], &rings.over[(size_t) n2] })
            for (const float v : *ring)
                hash.add (v);

    return hash.value;
}
} // namespace

template <typename Processor>
class MeterExactOutput : public MeterTest<Processor>
{
};

TYPED_TEST_SUITE (MeterExactOutput, AllMeters, MeterNames);

TYPED_TEST (MeterExactOutput, MeteringResultsAreUnchangedBitForBit)
{
    for (const auto& c : cases)
    {
        // A fresh processor for every case: nothing carries over.
        TypeParam p;
        MeterTraits<TypeParam>::setDefaults (p);
        const auto actual = hashOfRun (p, c);
        EXPECT_EQ (actual, c.expected[meterIndex<TypeParam>()]) << c.name << ": 0x" << std::hex << actual << "ull";
    }
}
