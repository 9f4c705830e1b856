#pragma once

// The compact PPM meter's settings: the PPM meter settings that the full PPM
// meter stores (its value names, defaults and rules, DravikSettings.h), read
// from the settings store and never written, into a process-wide set of the
// compact meter's own. Ludra numbers them 5..11.

#include "DravikSettings.h"

namespace zyp::ludra
{
enum SettingIndex
{
    referenceSetting = 5,
    integrationSetting = 6,
    holdTimeSetting = 7,
    returnTimeSetting = 8,
    overCountSetting = 9,
    overReferenceSetting = 10,
    oversamplingSetting = 11
};

constexpr int firstSetting = 5;
constexpr int lastSetting = 11;

// Load order.
constexpr int settingsOrder[] = { 5, 6, 7, 8, 9, 10, 11 };

// The full PPM meter's key with Ludra's indices (keyIndex gives the full PPM
// meter's index of a setting, -1 for any other index); only read.
inline constexpr platform::IndexPair dravikIndices[] = {
    { referenceSetting, dravik::referenceSetting },
    { integrationSetting, dravik::integrationSetting },
    { holdTimeSetting, dravik::holdTimeSetting },
    { returnTimeSetting, dravik::returnTimeSetting },
    { overCountSetting, dravik::overCountSetting },
    { overReferenceSetting, dravik::overReferenceSetting },
    { oversamplingSetting, dravik::oversamplingSetting }
};

inline constexpr platform::SettingsKey settingsKey = dravik::settingsKey.renumbered (dravikIndices);

// Ludra's own process-wide set.
dravik::Settings& settings() noexcept;
} // namespace zyp::ludra
