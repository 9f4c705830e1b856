#include "SettingsKey.h"

namespace zyp::platform
{
SettingValue SettingsKey::value (int index) const noexcept
{
    for (int i = 0; i < numValues; ++i)
        if (values[i].index == index)
            return values[i];

    return { index, "", "", 0.0f };
}

float SettingsKey::read (int index) const
{
    const auto v = value (index);
    return (float) SettingsStore::getValue (getPath() + "\\" + v.name, v.defaultText).getDoubleValue();
}

void SettingsKey::write (int index, float v) const
{
    SettingsStore::setValue (getPath() + "\\" + value (index).name, juce::String (v));
}
} // namespace zyp::platform
