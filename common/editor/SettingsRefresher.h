#pragma once

// The compact meters' settings refresher. A compact meter has no settings
// page of its own: it shows the settings that its full meter stores. Of all
// the open windows of one compact meter in a process, one at a time holds the
// refresher role and re-reads those settings from the store on every 501st
// display tick, so that a change made in a full meter's window reaches the
// compact meters without a window being opened or closed.
//
// The role belongs to a SettingsRefresher, one per compact meter and plug-in
// file (each meter defines its own in its editor's source, so that two
// meters, or two plug-in files of one meter, never share it). Each window
// takes a seat at it. The seat is the only thing that ever holds the role,
// and a seat gives the role up when it goes, so the role is never held by a
// window that no longer exists, nor by two windows at once.
//
// A reload through any window changes the settings of every instance of the
// meter in the process; each seat learns of it (takeReloadNews) so that its
// window can show the reloaded settings too.
//
// Message thread only.

#include <juce_core/juce_core.h>

namespace zyp
{
class SettingsRefresher
{
public:
    SettingsRefresher() = default;

    // The refresher reloads on every ticksPerReload-th tick after it took
    // the role (its count runs 0..ticksPerReload - 1).
    static constexpr int ticksPerReload = 501;

    // One window's place at the refresher.
    class Seat
    {
    public:
        explicit Seat (SettingsRefresher&) noexcept;
        ~Seat();

        // Takes the role when no window holds it; the count starts at 0.
        void claimIfFree() noexcept;
        bool holdsRole() const noexcept { return refresher.holder == this; }

        // One display tick. A seat that finds the role free takes it and
        // counts from its next tick. Returns true on the tick on which the
        // refresher is to reload: then the count starts again.
        bool tick() noexcept;

        // This window has reloaded the settings.
        void noteReload() noexcept;
        // True once after another window has reloaded the settings.
        bool takeReloadNews() noexcept;

    private:
        SettingsRefresher& refresher;
        int tickCount = 0;
        juce::uint32 reloadsSeen;

        JUCE_DECLARE_NON_COPYABLE (Seat)
    };

    bool isHeld() const noexcept { return holder != nullptr; }

private:
    const Seat* holder = nullptr;
    juce::uint32 reloads = 0; // reloads through any window, counted round

    JUCE_DECLARE_NON_COPYABLE (SettingsRefresher)
};
} // namespace zyp
