#pragma once

// Per-user text settings addressed by registry-style paths such as
//   HKEY_CURRENT_USER\Software\Zyp-werk\ZYPTARSEN\vuReference
// The key (here Zyp-werk\ZYPTARSEN) is one human-readable file,
//   $XDG_CONFIG_HOME/Zyp-werk/ZYPTARSEN.conf   (or ~/.config/... )
// holding one "name=text" line per value.
//
// Reads never block and never fail the caller: a missing, empty or damaged
// file reads as no values, and so does anything at the file's place that
// cannot be read (not a regular file, larger than any settings file could
// be, not permitted). A reader tells "no file" from "could not read" by
// the overload of getValues that reports what it found. A write never makes
// a file that a read would not take whole (too large, or of more names than
// a read keeps): it fails instead. A full meter's write into any file of up
// to 1 MiB and 1024 names fits, its own values added. Writes replace the
// file atomically (temporary file and rename in the same folder) under an
// inter-process lock, so concurrent writers from several processes never lose
// each other's values; a write that fails leaves the old file as it was, and
// a file that is there but cannot be read is never replaced. A key file that
// is a symbolic link (dotfiles kept elsewhere) is read through the link, and
// a write replaces the file it points to, keeping the link.

#include "RegularFile.h"

#include <juce_core/juce_core.h>

namespace zyp::platform
{
class SettingsStore
{
public:
    // What a read of a key found: its file was read (it may hold no
    // values), there is no file (every value has its default), or something
    // is there that could not be read (its values are unknown).
    using ReadResult = FileRead;

    // The text stored under fullPath, or defaultValue when there is none.
    static juce::String getValue (const juce::String& fullPath, const juce::String& defaultValue);

    // Stores text under fullPath, creating the key when missing. Returns
    // false when the path is not a per-user path, the key's file is there but
    // cannot be read, the file would then be more than a read takes whole,
    // or it could not be written; the old file then stays as it was.
    static bool setValue (const juce::String& fullPath, const juce::String& text);

    // Stores several values of one key (keyPath without a value name) in a
    // single write; fails as setValue does.
    static bool setValues (const juce::String& keyPath, const juce::StringPairArray& namesAndTexts);

    // All values of a key, in file order (empty when there are none, or when
    // the file could not be read).
    static juce::StringPairArray getValues (const juce::String& keyPath);

    // The same, telling in result whether the file was read, is not there
    // (a path that names no per-user key counts as no file), or could not be
    // read.
    static juce::StringPairArray getValues (const juce::String& keyPath, ReadResult& result);

    // $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
    static juce::File getConfigFolder();

    // The file that holds a key, or an invalid File for a path that does not
    // name a per-user key.
    static juce::File getKeyFile (const juce::String& keyPath);
};
} // namespace zyp::platform
