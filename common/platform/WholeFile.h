#pragma once

// A file replaced whole or not at all: the new bytes go into a temporary
// file beside it (mkstemp, mode 0600), every write checked to its last byte
// (a short write is written on from where it stopped, and a failure after it
// is a failure), then fsync, close and rename over the file. Whatever the
// storage does at any of these steps (no room, a quota reached, an I/O
// error, a folder turned read-only), the file is then either the new one,
// whole, or still the one that was there before, byte for byte, and the
// temporary file is gone. The folder must exist.

#include <juce_core/juce_core.h>

#include <string_view>

namespace zyp::platform
{
// Replaces target with a file of exactly these bytes. On failure the file is
// as it was, and the result's message is the system's text for the error of
// the step that failed (strerror: "No space left on device").
juce::Result replaceFileWhole (const juce::File& target, std::string_view bytes);
} // namespace zyp::platform
