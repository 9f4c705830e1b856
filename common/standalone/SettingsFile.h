#pragma once

// The Standalone's settings file (settingsOptions in SettingsFileCheck.h),
// saved whole or not at all. JUCE's properties file holds the values and
// reads the file, but never writes it: its writer takes a short write (a
// nearly full disk, a quota) for a whole one and puts the cut-off file in
// place of the good one, and where the rename fails it deletes the file
// before it copies the new one over. Here every save, the ones asked for and
// the ones JUCE's properties file would make on its own (a while after a
// change, and when it goes), writes the bytes that JUCE's would write
// through platform::replaceFileWhole. A save that fails leaves the file as
// it was, says so in one line on the notices' stream (once, while the saves
// fail for the same reason), and is made again at the next save.

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <iostream>
#include <string>

namespace zyp::standalone
{
class SettingsFile final : private juce::ChangeListener, private juce::Timer
{
public:
    // Reads the file the options name. A change is saved as many
    // milliseconds after it as the options' millisecondsBeforeSaving (JUCE's
    // 3000 by default): not on its own when that is negative, at once when 0.
    explicit SettingsFile (const juce::PropertiesFile::Options&, std::ostream& notices = std::cerr);

    // Saves what is not saved yet.
    ~SettingsFile() override;

    // The values, as JUCE's Standalone window and holder use them.
    juce::PropertiesFile& values() noexcept { return properties; }

    const juce::File& getFile() const noexcept { return properties.getFile(); }

    // Saves the file when a value changed since the last save that went
    // well. True when the file holds every value.
    bool saveIfNeeded();

    // The text that JUCE's PropertiesFile::save writes of these values (in
    // XML), byte for byte.
    static std::string textOf (const juce::StringPairArray& values);

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void timerCallback() override;

    static juce::PropertiesFile::Options withoutSavingOfItsOwn (juce::PropertiesFile::Options);

    const juce::String applicationName;
    const int millisecondsBeforeSaving;
    std::ostream& notices;
    juce::String lastNotice; // of the saves failing now
    juce::PropertiesFile properties;
};
} // namespace zyp::standalone
