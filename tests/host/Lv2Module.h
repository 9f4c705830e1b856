#pragma once

// An LV2 module opened and driven through its descriptor alone, as a host
// does: one instance made with the features JUCE's LV2 wrapper asks for
// (URID map, bounded block length, and options that give the largest
// block, or the options of the host given), its ports connected and run.

#include <juce_core/juce_core.h>

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <vector>

namespace zyp::test
{
// An option a host passes as it makes an instance: its key and type (URIs),
// its size in bytes and its value, written at that size (an integer of 4 or
// 8 bytes, or a float of 4).
struct Lv2HostOption
{
    const char* key;
    const char* type;
    std::uint32_t size;
    double value;
};

// What a host states of its blocks: its options, and whether it declares a
// fixed block length beside the bounded one.
struct Lv2Host
{
    std::vector<Lv2HostOption> options;
    bool fixedBlockLength = false;
};

// The options of a host as it passes them to instantiate: each value
// written at its stated size, keys and types mapped through the host's map,
// the list closed by an empty option.
class Lv2Options
{
public:
    Lv2Options (const std::vector<Lv2HostOption>& host, LV2_URID_Map& map) : values (host.size())
    {
        for (std::size_t i = 0; i < host.size(); ++i)
        {
            const auto& o = host[i];
            const auto floating = std::strcmp (o.type, LV2_ATOM__Float) == 0;
            const auto f = (float) o.value;
            const auto i32 = (std::int32_t) o.value;
            const auto i64 = (std::int64_t) o.value;
            std::memcpy (values[i].data(), floating ? (const void*) &f : o.size == 4 ? (const void*) &i32 : (const void*) &i64, o.size);
            options.push_back ({ LV2_OPTIONS_INSTANCE, 0, map.map (map.handle, o.key), o.size, map.map (map.handle, o.type), values[i].data() });
        }
        options.push_back ({});
    }

    const LV2_Options_Option* list() const { return options.data(); }

private:
    std::vector<std::array<unsigned char, 8>> values;
    std::vector<LV2_Options_Option> options;

    JUCE_DECLARE_NON_COPYABLE (Lv2Options)
};

// The most samples an instance prepares for is 65536; a host whose largest
// block is missing or unusable gets that. A run beyond it, not a multiple of
// it, is run in pieces.
constexpr std::uint32_t lv2BeyondPrepared = 2 * 65536 + 77;

// A host that states its block lengths as GTK hosts do: the sequence size,
// the least, largest and nominal block (the largest for both) as atom:Int
// of a size, the rate, and a fixed block length.
inline Lv2Host fixedBlockHost (std::uint32_t intSize, double largest, double rate)
{
    return { { { LV2_BUF_SIZE__sequenceSize, LV2_ATOM__Int, 4, 8192 },
               { LV2_BUF_SIZE__minBlockLength, LV2_ATOM__Int, intSize, 1 },
               { LV2_BUF_SIZE__maxBlockLength, LV2_ATOM__Int, intSize, largest },
               { LV2_BUF_SIZE__nominalBlockLength, LV2_ATOM__Int, intSize, largest },
               { LV2_PARAMETERS__sampleRate, LV2_ATOM__Float, 4, rate } },
             true };
}

// Audacity 3.2.4's options, as it passes them to instantiate at a rate: a
// size_t stated as an atom:Int of 8 bytes for the block lengths, a maximum
// of a million samples.
inline Lv2Host audacity324Host (double rate) { return fixedBlockHost (8, 1048576, rate); }

// A meter's ports as JUCE's LV2 wrapper numbers them (the audio inputs, the
// audio outputs, then the atom sequence in and out, the latency,
// free-wheeling and enabled), with buffers for runs of up to a length.
class Lv2MeterPorts
{
public:
    static constexpr std::uint32_t channels = 2;

    Lv2MeterPorts (std::uint32_t longest, LV2_URID_Map& map)
        : in (channels, std::vector<float> (longest)), out (channels, std::vector<float> (longest)),
          chunk (map.map (map.handle, LV2_ATOM__Chunk))
    {
        auto* input = reinterpret_cast<LV2_Atom_Sequence*> (inSequence.data());
        input->atom = { sizeof (LV2_Atom_Sequence_Body), map.map (map.handle, LV2_ATOM__Sequence) };
    }

    // Connects every port through the host's call (port, data).
    template <typename Connect>
    void connect (Connect&& connectPort)
    {
        for (std::uint32_t ch = 0; ch < channels; ++ch)
        {
            connectPort (ch, in[ch].data());
            connectPort (channels + ch, out[ch].data());
        }
        connectPort (2 * channels, inSequence.data());
        connectPort (2 * channels + 1, outSequence.data());
        connectPort (2 * channels + 2, &latency);
        connectPort (2 * channels + 3, &freeWheeling);
        connectPort (2 * channels + 4, &enabled);
    }

    // Gives the plug-in the whole output sequence's space again, as a host
    // does before each run.
    void clearOutputSequence()
    {
        auto* output = reinterpret_cast<LV2_Atom*> (outSequence.data());
        output->size = sequenceBytes - sizeof (LV2_Atom);
        output->type = chunk;
    }

    std::vector<std::vector<float>> in, out;

private:
    static constexpr std::uint32_t sequenceBytes = 4096;
    std::vector<std::uint64_t> inSequence = std::vector<std::uint64_t> (sequenceBytes / 8),
                               outSequence = std::vector<std::uint64_t> (sequenceBytes / 8);
    LV2_URID chunk;
    float latency = 0.0f, freeWheeling = 0.0f, enabled = 1.0f;
};

class Lv2Module
{
public:
    static constexpr std::int32_t maxBlockLength = 512;

    // A host whose largest block is maxBlockLength, an atom:Int of 4 bytes.
    static Lv2Host plainHost() { return { { { LV2_BUF_SIZE__maxBlockLength, LV2_ATOM__Int, 4, maxBlockLength } }, false }; }

    explicit Lv2Module (const char* library, const Lv2Host& host = plainHost())
        : handle (::dlopen (library, RTLD_NOW | RTLD_LOCAL)),
          bundle (juce::File (library).getParentDirectory().getFullPathName() + "/"),
          options (host.options, urids)
    {
        if (auto* get = reinterpret_cast<const LV2_Descriptor* (*) (std::uint32_t)> (symbol ("lv2_descriptor")))
            descriptor = get (0);

        optionsFeature.data = const_cast<LV2_Options_Option*> (options.list());
        features = { &mapFeature, &boundedBlockLength, &optionsFeature };
        if (host.fixedBlockLength)
            features.push_back (&fixedBlockLength);
        features.push_back (nullptr);
    }

    ~Lv2Module()
    {
        if (instance != nullptr)
            descriptor->cleanup (instance);
        if (handle != nullptr)
            ::dlclose (handle);
    }

    void* symbol (const char* name) const { return handle != nullptr ? ::dlsym (handle, name) : nullptr; }

    // One instance at 48 kHz for the blocks the host stated; false when the
    // plug-in makes none.
    bool instantiate()
    {
        instance = descriptor->instantiate (descriptor, 48000.0, bundle.toRawUTF8(), features.data());
        return instance != nullptr;
    }

    // The instance's own calls (instantiated first).
    void connect (std::uint32_t port, void* data) { descriptor->connect_port (instance, port, data); }
    void activate() { descriptor->activate (instance); }
    void run (std::uint32_t samples) { descriptor->run (instance, samples); }
    void deactivate() { descriptor->deactivate (instance); }

    // The instance's saved state as the plug-in stores it under key (the
    // value's bytes), or empty.
    std::string savedState (const char* key)
    {
        const auto* state = static_cast<const LV2_State_Interface*> (descriptor->extension_data (LV2_STATE__interface));
        if (state == nullptr)
            return {};

        std::pair<LV2_URID, std::string> wanted { uridOf (key), {} };
        const auto store = [] (LV2_State_Handle h, std::uint32_t k, const void* value, std::size_t size, std::uint32_t, std::uint32_t)
        {
            auto& w = *static_cast<std::pair<LV2_URID, std::string>*> (h);
            if (k == w.first)
                w.second.assign (static_cast<const char*> (value), size);
            return LV2_STATE_SUCCESS;
        };
        state->save (instance, store, &wanted, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features.data());
        return wanted.second;
    }

    // The URID map the instance was given, and a URI's number in it (the
    // URIs the plug-in mapped as it was made are there already).
    LV2_URID_Map* uridMap() { return &urids; }
    LV2_URID uridOf (const char* uri) { return map (this, uri); }
    bool isMapped (const std::string& uri) const
    {
        for (const auto& u : uris)
            if (u == uri)
                return true;
        return false;
    }

    const LV2_Descriptor* descriptor = nullptr;

private:
    // Each URI's number is its place in the list, counted from 1.
    static LV2_URID map (LV2_URID_Map_Handle self, const char* uri)
    {
        auto& uris = static_cast<Lv2Module*> (self)->uris;
        for (std::size_t i = 0; i < uris.size(); ++i)
            if (uris[i] == uri)
                return (LV2_URID) i + 1;

        uris.emplace_back (uri);
        return (LV2_URID) uris.size();
    }

    void* handle = nullptr;
    juce::String bundle;
    LV2_Handle instance = nullptr;

    std::vector<std::string> uris;
    LV2_URID_Map urids { this, map };
    Lv2Options options;
    const LV2_Feature mapFeature { LV2_URID__map, &urids };
    const LV2_Feature boundedBlockLength { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    const LV2_Feature fixedBlockLength { LV2_BUF_SIZE__fixedBlockLength, nullptr };
    LV2_Feature optionsFeature { LV2_OPTIONS__options, nullptr };
    std::vector<const LV2_Feature*> features;

    JUCE_DECLARE_NON_COPYABLE (Lv2Module)
};
} // namespace zyp::test
