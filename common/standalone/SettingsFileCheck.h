#pragma once

// The Standalone keeps its audio setup, window place and the meter's state in
// JUCE's properties file (an XML text that JUCE writes as
//
//     <?xml version="1.0" encoding="UTF-8"?>
//
//     <PROPERTIES>
//       <VALUE name="audioSetup">
//         <DEVICESETUP deviceType="ALSA" ... audioDeviceRate="48000.0"/>
//       </VALUE>
//       <VALUE name="filterState" val="190.VMjLgTK...."/>
//       <VALUE name="windowX" val="412"/>
//     </PROPERTIES>
//
// with a value that holds XML stored as the VALUE's child element). JUCE's own
// parser can loop for ever on a damaged file, and on XML held in a value when
// it reads that later (the audio setup) or writes the file again; its reader
// of the meter's state writes where no memory was given for a size that is
// out of range; and it would open a FIFO at the file's place and wait for
// ever. So the file is
// checked before JUCE opens it: read as the settings store reads its own (one
// non-blocking descriptor, a regular file of sane size), every byte read by
// the strict XML reader (StrictXml.h), and every value that JUCE would read
// as XML read by it too. A file that cannot be read or fails the check is
// moved aside under a name of its own, so that the user's data is kept, and
// the Standalone starts from its defaults.

#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>
#include <iterator>
#include <optional>
#include <string_view>

namespace zyp::standalone
{
// The values JUCE's Standalone keeps in the file itself (its holder and its
// window): the audio setup, the meter's state, the input's mute, the last
// state file chosen and the window's place. It adds them to the file when
// it saves it, so there is always room for them beside the other values.
inline constexpr std::string_view standaloneValueNames[] = { "audioSetup", "filterState", "lastStateFile",
                                                             "shouldMuteInput", "windowX", "windowY" };

// The limits apply to the file as JUCE writes it again, which is what the
// Standalone saves: a file the check keeps stays kept after the Standalone
// has read it, put in its own values and saved it, and every file the
// Standalone writes from any choice of its user is kept.
//
// More values, and longer names, than the Standalone keeps: JUCE keeps the
// values in a list that it searches, name by name, for every value it reads.
// The Standalone's own values come on top.
constexpr std::size_t maxSettingsValues = 256;
constexpr std::size_t maxSettingsNameLength = 64; // bytes
// The values other than the Standalone's own, in the file that JUCE writes
// of them (its declaration and outer element included).
constexpr std::size_t maxOtherValuesSize = 1 << 20;
// Each of the Standalone's own values as JUCE writes it: far more than any of
// them holds (a path, a window's place, a state with a label of thousands of
// characters, an audio setup with hundreds of MIDI inputs).
constexpr std::size_t maxStandaloneValueSize = 64 << 10;
// The most read of a file: every file JUCE writes within the limits above
// (the other values, the Standalone's own, and the 14 bytes by which the
// outer element of no values grows when it holds some).
constexpr std::size_t maxSettingsFileSize = 3 << 19;
static_assert (maxSettingsFileSize >= maxOtherValuesSize + 14 + std::size (standaloneValueNames) * maxStandaloneValueSize);
// Levels of elements in the file (PROPERTIES, VALUE, DEVICESETUP, MIDIINPUT
// make four) and in XML held in a value: JUCE's parser recurses per level.
constexpr int maxSettingsDepth = 16;

// The options of the settings file, as JUCE's own Standalone application
// has them: $HOME/.config/<application name>.settings, written as XML.
juce::PropertiesFile::Options settingsOptions (const juce::String& applicationName);

// True for the text of a settings file of the shape above: an optional XML
// declaration, the PROPERTIES element without attributes, and VALUE
// elements, each with a name of its own (not empty, at most
// maxSettingsNameLength bytes) and either a val attribute or one child
// element, nothing else; a val that JUCE would read as XML is checked as XML
// too, and the meter's state (filterState) must be a memory block as JUCE
// writes it into text. At most maxSettingsValues values besides the
// Standalone's own, at most maxOtherValuesSize bytes of them as JUCE writes
// them, and each of the Standalone's own of at most maxStandaloneValueSize
// bytes. Linear in the text's length.
bool isSoundSettingsText (std::string_view text);

// The size of the file that JUCE writes when it has read a sound text and
// saves it again unchanged (PropertiesFile::saveAsXml); nothing for a text
// that is not sound.
std::optional<std::size_t> rewrittenSize (std::string_view text);

// What was found at the settings file's place before JUCE opens it.
struct SettingsFileCheck
{
    enum class Outcome
    {
        noFile,      // nothing there (or a link to nothing): JUCE starts from the defaults
        kept,        // a sound file: JUCE reads it
        movedAside,  // damaged or unreadable, now at movedTo: JUCE starts from the defaults
        leftInPlace  // damaged or unreadable, and could not be moved: JUCE must not read it
    };

    Outcome outcome;
    juce::File movedTo;
    juce::String notice; // one line for the user when the file was not kept; empty otherwise
};

// Checks the settings file at a path and moves it aside when it is not sound:
// to "<name>.damaged", or "<name>.damaged-2" and on when that is taken (an
// older one is never replaced). Something at the path that is not a regular
// file (a FIFO, a device, a folder) is moved without being opened; a link is
// moved itself, and what it leads to stays as it is.
SettingsFileCheck checkSettingsFile (const juce::File& file);
} // namespace zyp::standalone
