#pragma once

// One key of the settings store as a meter keeps its settings there: the
// value names, default texts and fallbacks of its settings, by the index the
// meter gives each setting. A meter that reads another meter's key numbers
// the same settings its own way: a renumbered key maps its indices to the
// key's.

#include "SettingsStore.h"

#include <cstddef>

namespace zyp::platform
{
struct SettingValue
{
    int index;
    const char* name;
    const char* defaultText;
    float fallback; // taken for a stored value outside 0..1
};

// A reading meter's index of a setting and the index the key gives it.
struct IndexPair
{
    int own;
    int keyIndex;
};

// A stored setting outside 0..1, or not a number, takes its fallback.
constexpr float settingOrFallback (float v, float fallback) noexcept
{
    return (v >= 0.0f && v <= 1.0f) ? v : fallback;
}

class SettingsKey
{
public:
    template <std::size_t count>
    constexpr SettingsKey (const char* keyPath, const SettingValue (&valuesToUse)[count]) noexcept
        : path (keyPath), values (valuesToUse), numValues ((int) count)
    {
    }

    // The same key with the indices of a meter that numbers its settings
    // otherwise; an index the pairs do not name is no setting.
    template <std::size_t count>
    constexpr SettingsKey renumbered (const IndexPair (&pairs)[count]) const noexcept
    {
        SettingsKey key (*this);
        key.indexPairs = pairs;
        key.numIndexPairs = (int) count;
        return key;
    }

    juce::String getPath() const { return path; }

    // The key's own index of an index (-1 for one a renumbered key lacks).
    constexpr int keyIndex (int index) const noexcept
    {
        if (indexPairs == nullptr)
            return index;

        for (int i = 0; i < numIndexPairs; ++i)
            if (indexPairs[i].own == index)
                return indexPairs[i].keyIndex;

        return -1;
    }

    // The value of an index; an empty name and default for any other.
    SettingValue value (int index) const noexcept;
    float fallback (int index) const noexcept { return value (index).fallback; }

    // The stored text as a number (the default text when there is none); a
    // text without a number reads as 0.
    float read (int index) const;

    // Every index of order with its stored value, from one read of the key:
    // the default text where there is none, the fallback where the value is
    // outside 0..1 or not a number.
    template <typename Apply>
    void readAll (const int* order, int count, Apply&& apply) const
    {
        const auto texts = SettingsStore::getValues (path);
        for (int i = 0; i < count; ++i)
            apply (order[i], settingOrFallback (readFrom (texts, order[i]), fallback (order[i])));
    }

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
    float readFrom (const juce::StringPairArray& texts, int index) const;

    const char* path;
    const SettingValue* values;
    int numValues;
    const IndexPair* indexPairs = nullptr;
    int numIndexPairs = 0;
};
} // namespace zyp::platform
