#pragma once

// What the compact VU meter's editor and its two pages share: the command ids
// the pages post to the editor, and the places of the front page's shared
// controls and of the back page's setting texts.

#include "CompactBackPage.h"
#include "FrontPage.h"
#include "KelvoLayout.h"
#include "KelvoSettings.h"

namespace zyp::kelvo
{
// Command ids, posted by the pages' controls to the editor.
namespace command
{
    enum
    {
        hold = 0,
        lagTime = 1,
        trim = 2,
        active = 3,
        signature = 13,
        trimText = 14,
        openBackPage = 15,
        reloadAndReturn = 16
    };
} // namespace command

constexpr int pageWidth = layout::pageWidth;

// The help button is added before the hold switch.
inline constexpr FrontPageSpec frontPageSpec {
    zyp::layout::compactFrontControls,
    { -1, command::hold, command::lagTime, command::trim, command::active, command::signature, command::trimText,
      command::openBackPage },
    true
};

// The settings the full VU meter stores, in their cells; the backlight shows
// on the front page instead.
inline constexpr CompactBackPageSpec backPageSpec {
    layout::versionText,
    { { { referenceSetting, layout::referenceText },
        { integrationSetting, layout::integrationText },
        { holdTimeSetting, layout::holdTimeText },
        { needleTypeSetting, layout::typeText },
        { overReferenceSetting, layout::overReferenceText },
        { overCountSetting, layout::overCountText },
        { oversamplingSetting, layout::overSamplingText } } }
};
} // namespace zyp::kelvo
