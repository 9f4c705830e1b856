#pragma once

// An LV2 module opened and driven through its descriptor alone, as a host
// does: one instance made with the features JUCE's LV2 wrapper asks for
// (URID map, bounded block length, and options that give the largest
// block), its ports connected and run.

#include <juce_core/juce_core.h>

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <dlfcn.h>
#include <string>
#include <vector>

namespace zyp::test
{
class Lv2Module
{
public:
    static constexpr std::int32_t maxBlockLength = 512;

    explicit Lv2Module (const char* library)
        : handle (::dlopen (library, RTLD_NOW | RTLD_LOCAL)),
          bundle (juce::File (library).getParentDirectory().getFullPathName() + "/")
    {
        if (auto* get = reinterpret_cast<const LV2_Descriptor* (*) (std::uint32_t)> (symbol ("lv2_descriptor")))
            descriptor = get (0);
    }

    ~Lv2Module()
    {
        if (instance != nullptr)
            descriptor->cleanup (instance);
        if (handle != nullptr)
            ::dlclose (handle);
    }

    void* symbol (const char* name) const { return handle != nullptr ? ::dlsym (handle, name) : nullptr; }

    // One instance at 48 kHz for blocks of up to maxBlockLength samples;
    // false when the plug-in makes none.
    bool instantiate()
    {
        instance = descriptor->instantiate (descriptor, 48000.0, bundle.toRawUTF8(), features);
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
        state->save (instance, store, &wanted, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features);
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
    std::int32_t blockLength = maxBlockLength;
    const LV2_Options_Option options[2] {
        { LV2_OPTIONS_INSTANCE, 0, map (this, LV2_BUF_SIZE__maxBlockLength), sizeof (blockLength), map (this, LV2_ATOM__Int), &blockLength },
        {}
    };
    const LV2_Feature mapFeature { LV2_URID__map, &urids };
    const LV2_Feature boundedBlockLength { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    const LV2_Feature optionsFeature { LV2_OPTIONS__options, const_cast<LV2_Options_Option*> (options) };
    const LV2_Feature* const features[4] { &mapFeature, &boundedBlockLength, &optionsFeature, nullptr };

    JUCE_DECLARE_NON_COPYABLE (Lv2Module)
};
} // namespace zyp::test
