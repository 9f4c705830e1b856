#pragma once

// What the compact PPM meter's editor and its two pages share: the command
// ids the pages post to the editor, and the places of the front page's shared
// controls and of the back page's setting texts.

#include "CompactBackPage.h"
#include "FrontPage.h"
#include "LudraLayout.h"
#include "LudraSettings.h"

namespace zyp::ludra
{
// Command ids, posted by the pages' controls to the editor: the compact VU
// meter's, one lower from the signature on.
namespace command
{
    enum
    {
        hold = 0,
        lagTime = 1,
        trim = 2,
        active = 3,
        signature = 12,
        trimText = 13,
        openBackPage = 14,
        reloadAndReturn = 15
    };
} // namespace command

constexpr int pageWidth = layout::pageWidth;

// The hold switch is added before the help button.
inline constexpr FrontPageSpec frontPageSpec {
    zyp::layout::compactFrontControls,
    { -1, command::hold, command::lagTime, command::trim, command::active, command::signature, command::trimText,
      command::openBackPage },
    false
};

// The settings the full PPM meter stores (all but its mid attenuation), in
// their cells, in the order the editor reads them.
inline constexpr CompactBackPageSpec backPageSpec {
    layout::versionText,
    { { { referenceSetting, layout::referenceText },
        { integrationSetting, layout::integrationText },
        { holdTimeSetting, layout::holdTimeText },
        { returnTimeSetting, layout::returnText },
        { overReferenceSetting, layout::overReferenceText },
        { overCountSetting, layout::overCountText },
        { oversamplingSetting, layout::overSamplingText } } }
};
} // namespace zyp::ludra
