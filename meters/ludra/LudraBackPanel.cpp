/*
 * Builds the compact PPM meter's back page from its back picture, cell table and return command.
 */
#include "LudraBackPanel.h"

#include "ZypResources.h"

namespace zyp::ludra
{
BackPanel::BackPanel (WindowSizeFlag& flag)
    : CompactBackPage (backPageSpec, res::dravikmonoback_png, res::dravikmonoback_pngSize, command::reloadAndReturn, flag)
{
}

BackPanel::~BackPanel() = default;
} // namespace zyp::ludra
