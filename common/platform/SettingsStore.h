#pragma once

// Per-user text settings addressed by registry-style paths such as
//   HKEY_CURRENT_USER\Software\Zyp-werk\ZYPTARSEN\vuReference
// The key (here Zyp-werk\ZYPTARSEN) is one human-readable file,
//   $XDG_CONFIG_HOME/Zyp-werk/ZYPTARSEN.conf   (or ~/.config/... )
// holding one "name=text" line per value.
//
// Reads never fail: a missing, empty, unreadable or damaged file reads as no
// values. Writes replace the file atomically (temporary file and rename in
// the same folder) under an inter-process lock, so concurrent writers from
// several processes never lose each other's values; a write that fails
// leaves the old file as it was.

#include <juce_core/juce_core.h>

namespace zyp::platform
{
class SettingsStore
{
public:
    // The text stored under fullPath, or defaultValue when there is none.
    static juce::String getValue (const juce::String& fullPath, const juce::String& defaultValue);

    // Stores text under fullPath, creating the key when missing. Returns
    // false when the path is not a per-user path or the file could not be
    // written; the old value then stays.
    static bool setValue (const juce::String& fullPath, const juce::String& text);

    // Stores several values of one key (keyPath without a value name) in a
    // single write.
    static bool setValues (const juce::String& keyPath, const juce::StringPairArray& namesAndTexts);

    // All values of a key, in file order (empty when there are none).
    static juce::StringPairArray getValues (const juce::String& keyPath);

    // $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
    static juce::File getConfigFolder();

    // The file that holds a key, or an invalid File for a path that does not
    // name a per-user key.
    static juce::File getKeyFile (const juce::String& keyPath);
};
} // namespace zyp::platform
