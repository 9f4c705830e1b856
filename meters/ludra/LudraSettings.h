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

// The full PPM meter's index of a setting (0 for any other index).
int dravikIndex (int index) noexcept;

// The stored text of a setting under the full PPM meter's key as a number
// (its default text when there is none); nothing is written.
float readMeterSetting (int index);
float settingFallback (int index) noexcept;

// Ludra's own process-wide set.
dravik::Settings& settings() noexcept;
} // namespace zyp::ludra
