#pragma once

// One key of the settings store as a meter keeps its settings there: the
// value names, default texts and fallbacks of its settings, by the index the
// meter gives each setting.

#include "SettingsStore.h"

namespace zyp::platform
{
struct SettingValue
{
    int index;
    const char* name;
    const char* defaultText;
    float fallback; // taken for a stored value outside 0..1
};

class SettingsKey
{
public:
    template <size_t count>
    constexpr SettingsKey (const char* keyPath, const SettingValue (&valuesToUse)[count]) noexcept
        : path (keyPath), values (valuesToUse), numValues ((int) count)
    {
    }

    juce::String getPath() const { return path; }

    // The value of an index; an empty name and default for any other.
    SettingValue value (int index) const noexcept;

    // The stored text as a number (the default text when there is none); a
    // text without a number reads as 0.
    float read (int index) const;

    void write (int index, float v) const;

    // Writes the values of several indices in one go, each as the text of a
    // single-precision number.
    template <typename Stored>
    void writeAll (const int* order, int count, Stored&& stored) const
    {
        juce::StringPairArray texts;
        for (int i = 0; i < count; ++i)
            texts.set (value (order[i]).name, juce::String ((float) stored (order[i])));

        SettingsStore::setValues (path, texts);
    }

private:
    const char* path;
    const SettingValue* values;
    int numValues;
};
} // namespace zyp::platform
