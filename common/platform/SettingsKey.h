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
    // outside 0..1 or not a number. Returns false when the key's file is
    // there but could not be read: every index then has its default, as
    // with no file, but the values stored are unknown, not absent.
    template <typename Apply>
    bool readAll (const int* order, int count, Apply&& apply) const
    {
        SettingsStore::ReadResult result;
        const auto texts = SettingsStore::getValues (path, result);
        for (int i = 0; i < count; ++i)
            apply (order[i], settingOrFallback (readFrom (texts, order[i]), fallback (order[i])));

        return result != SettingsStore::ReadResult::unreadable;
    }

    // Writes one value as the text of a single-precision number; false when
    // the store did not take it.
    bool write (int index, float v) const;

    // Writes the values of the indices of order that include (index) picks,
    // each as the text of a single-precision number, in one go; nothing at
    // all when it picks none. False when the store did not take them.
    template <typename Stored, typename Include>
    bool writeAll (const int* order, int count, Stored&& stored, Include&& include) const
    {
        juce::StringPairArray texts;
        for (int i = 0; i < count; ++i)
            if (include (order[i]))
                texts.set (value (order[i]).name, juce::String ((float) stored (order[i])));

        return texts.size() == 0 || SettingsStore::setValues (path, texts);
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
