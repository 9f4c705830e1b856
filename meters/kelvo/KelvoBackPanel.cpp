/*
 * Builds the compact VU meter's back page from its back picture, cell table and return command.
 */
#include "KelvoBackPanel.h"

#include "ZypResources.h"

namespace zyp::kelvo
{
BackPanel::BackPanel (WindowSizeFlag& flag)
    : CompactBackPage (backPageSpec, res::tarsenmonoback_png, res::tarsenmonoback_pngSize, command::reloadAndReturn, flag)
{
}

BackPanel::~BackPanel() = default;
} // namespace zyp::kelvo
