#include "SettingsRefresher.h"

namespace zyp
{
SettingsRefresher::Seat::Seat (SettingsRefresher& r) noexcept
    : refresher (r),
      reloadsSeen (r.reloads)
{
}

SettingsRefresher::Seat::~Seat()
{
    // The next tick of any other open window takes the role.
    if (holdsRole())
        refresher.holder = nullptr;
}

void SettingsRefresher::Seat::claimIfFree() noexcept
{
    if (refresher.holder != nullptr)
        return;

    refresher.holder = this;
    tickCount = 0;
}

bool SettingsRefresher::Seat::tick() noexcept
{
    // A seat that takes the role in this tick starts counting in its next.
    const bool counts = holdsRole();
    claimIfFree();

    if (! counts)
        return false;

    if (tickCount < ticksPerReload - 1)
    {
        ++tickCount;
        return false;
    }

    tickCount = 0;
    return true;
}

void SettingsRefresher::Seat::noteReload() noexcept
{
    reloadsSeen = ++refresher.reloads;
}

bool SettingsRefresher::Seat::takeReloadNews() noexcept
{
    if (reloadsSeen == refresher.reloads)
        return false;

    reloadsSeen = refresher.reloads;
    return true;
}
} // namespace zyp
