#include "SettingsKey.h"
#include "NumberText.h"

namespace zyp::platform
{
SettingValue SettingsKey::value (int index) const noexcept
{
    const int k = keyIndex (index);
    if (k >= 0)
        for (int i = 0; i < numValues; ++i)
            if (values[i].index == k)
                return values[i];

    return { index, "", "", 0.0f };
}

float SettingsKey::read (int index) const
{
    return readFrom (SettingsStore::getValues (path), index);
}

float SettingsKey::readFrom (const juce::StringPairArray& texts, int index) const
{
    const auto v = value (index);
    const auto stored = texts.containsKey (v.name) ? texts[v.name] : juce::String (v.defaultText);

    // The standard library's bounded reading: a text from a file may hold
    // any number of digits and any exponent.
    return text::leadingFloat ({ stored.toRawUTF8(), stored.getNumBytesAsUTF8() });
}

bool SettingsKey::write (int index, float v) const
{
    return SettingsStore::setValue (getPath() + "\\" + value (index).name, juce::String (v));
}
} // namespace zyp::platform
