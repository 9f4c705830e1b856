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

class Lv2Module
{
public:
    static constexpr std::int32_t maxBlockLength = 512;

    // A host whose largest block is maxBlockLength, an atom:Int of 4 bytes.
    static Lv2Host plainHost() { return { { { LV2_BUF_SIZE__maxBlockLength, LV2_ATOM__Int, 4, maxBlockLength } }, false }; }

    explicit Lv2Module (const char* library, const Lv2Host& host = plainHost())
        : handle (::dlopen (library, RTLD_NOW | RTLD_LOCAL)),
          bundle (juce::File (library).getParentDirectory().getFullPathName() + "/"),
          values (host.options.size())
    {
        if (auto* get = reinterpret_cast<const LV2_Descriptor* (*) (std::uint32_t)> (symbol ("lv2_descriptor")))
            descriptor = get (0);

        for (std::size_t i = 0; i < host.options.size(); ++i)
        {
            const auto& o = host.options[i];
            const auto floating = std::strcmp (o.type, LV2_ATOM__Float) == 0;
            const auto f = (float) o.value;
            const auto i32 = (std::int32_t) o.value;
            const auto i64 = (std::int64_t) o.value;
            std::memcpy (values[i].data(), floating ? (const void*) &f : o.size == 4 ? (const void*) &i32 : (const void*) &i64, o.size);
            options.push_back ({ LV2_OPTIONS_INSTANCE, 0, map (this, o.key), o.size, map (this, o.type), values[i].data() });
        }
        options.push_back ({});
        optionsFeature.data = options.data();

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
    std::vector<std::array<unsigned char, 8>> values;
    std::vector<LV2_Options_Option> options;
    const LV2_Feature mapFeature { LV2_URID__map, &urids };
    const LV2_Feature boundedBlockLength { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    const LV2_Feature fixedBlockLength { LV2_BUF_SIZE__fixedBlockLength, nullptr };
    LV2_Feature optionsFeature { LV2_OPTIONS__options, nullptr };
    std::vector<const LV2_Feature*> features;

    JUCE_DECLARE_NON_COPYABLE (Lv2Module)
};
} // namespace zyp::test
