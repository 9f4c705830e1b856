#include "LudraSettings.h"

namespace zyp::ludra
{
namespace
{
    dravik::Settings ludraSettings;
} // namespace

int dravikIndex (int index) noexcept
{
    switch (index)
    {
        case referenceSetting: return dravik::referenceSetting;
        case integrationSetting: return dravik::integrationSetting;
        case holdTimeSetting: return dravik::holdTimeSetting;
        case returnTimeSetting: return dravik::returnTimeSetting;
        case overCountSetting: return dravik::overCountSetting;
        case overReferenceSetting: return dravik::overReferenceSetting;
        case oversamplingSetting: return dravik::oversamplingSetting;
        default: return 0;
    }
}

float readMeterSetting (int index)
{
    return dravik::settingsKey().read (dravikIndex (index));
}

float settingFallback (int index) noexcept
{
    return dravik::settingFallback (dravikIndex (index));
}

dravik::Settings& settings() noexcept { return ludraSettings; }
} // namespace zyp::ludra
