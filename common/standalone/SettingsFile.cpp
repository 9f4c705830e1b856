#include "SettingsFile.h"

#include "WholeFile.h"

namespace zyp::standalone
{
SettingsFile::SettingsFile (const juce::PropertiesFile::Options& options, std::ostream& noticesTo)
    : applicationName (options.applicationName),
      millisecondsBeforeSaving (options.millisecondsBeforeSaving),
      notices (noticesTo),
      properties (withoutSavingOfItsOwn (options))
{
    properties.addChangeListener (this);
}

SettingsFile::~SettingsFile()
{
    properties.removeChangeListener (this);
    stopTimer();
    saveIfNeeded();
}

// JUCE's properties file then never writes: its save() returns false at
// once, which its timer and its destructor call.
juce::PropertiesFile::Options SettingsFile::withoutSavingOfItsOwn (juce::PropertiesFile::Options options)
{
    options.doNotSave = true;
    options.millisecondsBeforeSaving = -1;
    return options;
}

bool SettingsFile::saveIfNeeded()
{
    const juce::ScopedLock lock (properties.getLock());
    stopTimer();

    if (! properties.needsToBeSaved())
        return true;

    const auto& file = getFile();
    const bool wasThere = file.exists();
    auto result = file.getParentDirectory().createDirectory();
    if (result.wasOk())
        result = platform::replaceFileWhole (file, textOf (properties.getAllProperties()));

    if (result.wasOk())
    {
        properties.setNeedsToBeSaved (false);
        lastNotice.clear();
        return true;
    }

    const auto notice = applicationName + ": the settings could not be saved to " + file.getFullPathName().quoted() + " ("
                        + result.getErrorMessage() + ")" + (wasThere ? "; the file that was there is kept" : "");
    if (notice != lastNotice)
        notices << notice << std::endl;
    lastNotice = notice;
    return false;
}

// As PropertiesFile::saveAsXml: a PROPERTIES element of one VALUE per value,
// holding the value as its child element where the value parses as XML, and
// as its val attribute otherwise; written as XmlElement::writeTo writes it
// into a file.
std::string SettingsFile::textOf (const juce::StringPairArray& all)
{
    juce::XmlElement document ("PROPERTIES");

    for (int i = 0; i < all.size(); ++i)
    {
        auto* value = document.createNewChildElement ("VALUE");
        value->setAttribute ("name", all.getAllKeys()[i]);

        if (auto element = juce::parseXML (all.getAllValues()[i]))
            value->addChildElement (element.release());
        else
            value->setAttribute ("val", all.getAllValues()[i]);
    }

    juce::MemoryOutputStream out;
    document.writeTo (out, juce::XmlElement::TextFormat {});
    return { static_cast<const char*> (out.getData()), out.getDataSize() };
}

void SettingsFile::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (millisecondsBeforeSaving > 0)
        startTimer (millisecondsBeforeSaving);
    else if (millisecondsBeforeSaving == 0)
        saveIfNeeded();
}

void SettingsFile::timerCallback()
{
    saveIfNeeded();
}
} // namespace zyp::standalone
