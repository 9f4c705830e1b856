#pragma once

// The user manual that the help button of every meter opens. Its location is
// not built in: it is one per-user value shared by the whole family,
//   HKEY_CURRENT_USER\Software\Zyp-werk\ZYPSUITE21\manualpath
// (see SettingsStore), read each time a front page is built.

#include <juce_core/juce_core.h>

namespace zyp::platform
{
// The stored path of the manual, as stored; empty when there is none.
juce::String getManualPath();

// The manual as a file: the stored path when it is absolute (or starts with
// "~"), else an invalid juce::File.
juce::File getManualFile();

// Opens a file with the desktop's default application for its type:
// xdg-open, found on PATH and given the file's full path as its one argument,
// started directly (no shell, so no character of the path has any meaning to
// anything but xdg-open). The file itself is never run, even when it is
// executable. Does nothing and returns false for an invalid file, anything
// but an existing regular file (after following links), or when xdg-open
// cannot be started; returns without waiting for the application.
bool openWithDefaultApplication (const juce::File&);
} // namespace zyp::platform
