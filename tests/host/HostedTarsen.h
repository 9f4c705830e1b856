#pragma once

// The built plug-ins as JUCE's hosting classes find them: the VST3 bundle
// and the LV2 bundle of the build tree (for Tarsen, ZYP_TARSEN_VST3,
// ZYP_TARSEN_LV2 and ZYP_TARSEN_LV2_URI name them).

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <string>

namespace zyp::test
{
enum class Format { vst3, lv2 };

inline std::string formatName (const ::testing::TestParamInfo<Format>& info)
{
    return info.param == Format::vst3 ? "VST3" : "LV2";
}

// The plug-in format, with the descriptions of a built plug-in (its VST3
// bundle, or its LV2 bundle and URI) added to types (one when all is well).
inline std::unique_ptr<juce::AudioPluginFormat> findPlugin (Format format, const char* vst3, const char* lv2, const char* lv2Uri,
                                                             juce::OwnedArray<juce::PluginDescription>& types)
{
    std::unique_ptr<juce::AudioPluginFormat> result;

    if (format == Format::vst3)
    {
        result = std::make_unique<juce::VST3PluginFormat>();
        result->findAllTypesForFile (types, vst3);
    }
    else
    {
        result = std::make_unique<juce::LV2PluginFormat>();
        result->searchPathsForPlugins (juce::FileSearchPath (juce::File (lv2).getParentDirectory().getFullPathName()), true, false);
        result->findAllTypesForFile (types, lv2Uri);
    }

    return result;
}

// The built Tarsen.
inline std::unique_ptr<juce::AudioPluginFormat> findTarsen (Format format, juce::OwnedArray<juce::PluginDescription>& types)
{
    return findPlugin (format, ZYP_TARSEN_VST3, ZYP_TARSEN_LV2, ZYP_TARSEN_LV2_URI, types);
}
} // namespace zyp::test
