#pragma once

// The compact VU meter's settings: the VU meter settings that the full VU
// meter stores (its value names, defaults and rules, TarsenSettings.h), read
// from the settings store and never written, into a process-wide set of the
// compact meter's own. Kelvo numbers them 5..12.

#include "TarsenSettings.h"

namespace zyp::kelvo
{
enum SettingIndex
{
    needleTypeSetting = 5,
    referenceSetting = 6,
    integrationSetting = 7,
    backlightSetting = 8,
    holdTimeSetting = 9,
    overCountSetting = 10,
    overReferenceSetting = 11,
    oversamplingSetting = 12
};

constexpr int firstSetting = 5;
constexpr int lastSetting = 12;

// Load order.
constexpr int settingsOrder[] = { 7, 6, 5, 8, 9, 10, 11, 12 };

// The full VU meter's key with Kelvo's indices (keyIndex gives the full VU
// meter's index of a setting, -1 for any other index); only read.
inline constexpr platform::IndexPair tarsenIndices[] = {
    { needleTypeSetting, tarsen::needleTypeSetting },
    { referenceSetting, tarsen::referenceSetting },
    { integrationSetting, tarsen::integrationSetting },
    { backlightSetting, tarsen::backlightSetting },
    { holdTimeSetting, tarsen::holdTimeSetting },
    { overCountSetting, tarsen::overCountSetting },
    { overReferenceSetting, tarsen::overReferenceSetting },
    { oversamplingSetting, tarsen::oversamplingSetting }
};

inline constexpr platform::SettingsKey settingsKey = tarsen::settingsKey.renumbered (tarsenIndices);

namespace derive
{
    // The hold-time knob: c = int(v x 80 + 0.5) x 0.0125 as stored.
    float steppedHold (float v) noexcept;
    float holdDecay (double effectiveRate, double integrationMs) noexcept;
} // namespace derive

// Kelvo's own process-wide set (the hold value stored is the stepped one).
tarsen::Settings& settings() noexcept;
} // namespace zyp::kelvo
