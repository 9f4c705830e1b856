#pragma once

// What the full VU meter's editor and its two pages share: the command ids
// the pages post to the editor, and what the front page's shared controls
// post and where they stand.

#include "FrontPage.h"
#include "TarsenLayout.h"

namespace zyp::tarsen
{
// Command ids, posted by the pages' controls to the editor.
namespace command
{
    enum
    {
        lrms = 0,
        hold = 1,
        lagTime = 2,
        trim = 3,
        active = 4,
        needleType = 6,
        midAttenuation = 7,
        reference = 8,
        integration = 9,
        backlight = 10,
        holdTime = 11,
        overCount = 12,
        overReference = 13,
        oversampling = 14,
        signature = 15,
        trimText = 16,
        openBackPage = 17,
        saveAndReturn = 18
    };
} // namespace command

constexpr int pageWidth = layout::pageWidth;

inline constexpr FrontPageSpec frontPageSpec {
    zyp::layout::fullFrontControls,
    { command::lrms, command::hold, command::lagTime, command::trim, command::active, command::signature, command::trimText,
      command::openBackPage },
    false
};
} // namespace zyp::tarsen
