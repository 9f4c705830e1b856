// Fuzz target: the Standalone's settings file with any bytes at all, checked
// as the application checks it before JUCE opens it, then read by JUCE's
// properties file as the application reads it.
//
// The check never fails, hangs or reads beyond the file. A file it refuses
// is moved aside whole, and nothing stays at its place. A file it keeps is
// read by JUCE with every value as the check read it; every value that JUCE
// would read as XML (the audio setup when the Standalone starts, any value
// when JUCE writes the file again) is read, so is the meter's state as the
// Standalone holder reads it, and the file JUCE then writes passes the check
// again.

#include "FuzzSupport.h"

#include "SettingsFileCheck.h"
#include "StrictXml.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace
{
juce::File settingsFile;

std::string bytesOf (const juce::File& f)
{
    juce::MemoryBlock data;
    ZYP_FUZZ_CHECK (f.loadFileAsData (data));
    return { static_cast<const char*> (data.getData()), data.getSize() };
}

// JUCE's values are those the check read: a val as decoded, a child element
// as XML of the same tag.
void expectJuceReadsTheSameValues (const std::string& text, juce::PropertiesFile& settings)
{
    const auto document = zyp::xml::parseDocument (text, zyp::xml::asJuceReadsIt (zyp::standalone::maxSettingsDepth));
    ZYP_FUZZ_CHECK (document.has_value());
    ZYP_FUZZ_CHECK (settings.getAllProperties().size() == (int) document->children.size());

    for (const auto& value : document->children)
    {
        const auto name = juce::String::fromUTF8 (value.find ("name")->data(), (int) value.find ("name")->size());

        if (const auto* val = value.find ("val"))
        {
            ZYP_FUZZ_CHECK (settings.getValue (name) == juce::String::fromUTF8 (val->data(), (int) val->size()));
        }
        else
        {
            const auto xml = settings.getXmlValue (name);
            ZYP_FUZZ_CHECK (xml != nullptr && xml->getTagName() == juce::String (value.children.front().tag));
        }
    }

    // As the Standalone holder reads the meter's state.
    juce::MemoryBlock state;
    juce::ignoreUnused (state.fromBase64Encoding (settings.getValue ("filterState")));

    // As JUCE does when it writes the file: every value read as XML.
    for (const auto& v : settings.getAllProperties().getAllValues())
        juce::ignoreUnused (juce::parseXML (v));
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    zyp::fuzz::setUpProcess();
    settingsFile = juce::File (juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {})).getChildFile ("ZYP TARSEN.settings");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const std::string input (reinterpret_cast<const char*> (data), size);

    auto* file = std::fopen (settingsFile.getFullPathName().toRawUTF8(), "wb");
    ZYP_FUZZ_CHECK (file != nullptr);
    ZYP_FUZZ_CHECK (std::fwrite (data, 1, size, file) == size);
    ZYP_FUZZ_CHECK (std::fclose (file) == 0);

    const auto check = zyp::standalone::checkSettingsFile (settingsFile);

    if (check.outcome != zyp::standalone::SettingsFileCheck::Outcome::kept)
    {
        ZYP_FUZZ_CHECK (check.outcome == zyp::standalone::SettingsFileCheck::Outcome::movedAside);
        ZYP_FUZZ_CHECK (! settingsFile.exists());
        ZYP_FUZZ_CHECK (bytesOf (check.movedTo) == input);
        ZYP_FUZZ_CHECK (check.movedTo.deleteFile());
        return 0;
    }

    ZYP_FUZZ_CHECK (bytesOf (settingsFile) == input);
    juce::PropertiesFile settings (settingsFile, zyp::standalone::settingsOptions ("ZYP TARSEN"));
    ZYP_FUZZ_CHECK (settings.isValidFile());
    expectJuceReadsTheSameValues (input, settings);

    ZYP_FUZZ_CHECK (settings.save());
    ZYP_FUZZ_CHECK (zyp::standalone::isSoundSettingsText (bytesOf (settingsFile)));
    return 0;
}
