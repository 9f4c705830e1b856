#pragma once

// What the full PPM meter's editor and its two pages share: the command ids
// the pages post to the editor, and what the front page's shared controls
// post and where they stand.

#include "DravikLayout.h"
#include "DravikSettings.h"
#include "FrontPage.h"

namespace zyp::dravik
{
// Command ids, posted by the pages' controls to the editor. The back page's
// knobs and switches post the index of the setting they set, 6 to 13
// (DravikSettings.h).
namespace command
{
    enum
    {
        hold = 0,
        lrms = 1,
        lagTime = 2,
        trim = 3,
        active = 4,
        signature = 14,
        trimText = 15,
        openBackPage = 16,
        saveAndReturn = 17
    };
} // namespace command

constexpr int pageWidth = layout::pageWidth;

inline constexpr FrontPageSpec frontPageSpec {
    zyp::layout::fullFrontControls,
    { command::lrms, command::hold, command::lagTime, command::trim, command::active, command::signature, command::trimText,
      command::openBackPage },
    false
};
} // namespace zyp::dravik
