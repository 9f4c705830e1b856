/*
 * Holds the compact meter's one process-wide settings set, reached only through settings().
 */
#include "LudraSettings.h"

namespace zyp::ludra
{
namespace
{
    dravik::Settings ludraSettings;
} // namespace

dravik::Settings& settings() noexcept { return ludraSettings; }
} // namespace zyp::ludra
