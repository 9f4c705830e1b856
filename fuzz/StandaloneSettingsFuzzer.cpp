// Fuzz target: the Standalone's settings file with any bytes at all, checked
// as the application checks it before JUCE opens it, then read by JUCE's
// properties file as the application reads it; and the same bytes as the
// choices a user and the sound cards make, which JUCE's writer puts into the
// values the Standalone keeps.
//
// The check never fails, hangs or reads beyond the file. A file it refuses
// is moved aside whole, and nothing stays at its place. A file it keeps is
// read by JUCE with every value as the check read it; every value that JUCE
// would read as XML (the audio setup when the Standalone starts, any value
// when JUCE writes the file again) is read, so is the meter's state as the
// Standalone holder reads it, and the file JUCE then writes is of the size
// the check gave and passes the check again, also with the Standalone's
// own values put in. Every file that JUCE writes of the Standalone's own
// values, whatever the names of the sound cards, the MIDI devices, the
// channels, the meter's state and the window's place, passes the check. And
// every file that JUCE writes is, byte for byte, the one the Standalone's own
// writer (SettingsFile) writes of the same values.

#include "FuzzSupport.h"

#include "SettingsFile.h"
#include "SettingsFileCheck.h"
#include "StrictXml.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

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

// Characters in a name: more than the names of sound cards and MIDI
// devices hold. JUCE writes each in at most ten bytes (&#4194303;), so that
// an audio setup of the most strings here stays within the size kept of
// each of the Standalone's own values.
constexpr std::size_t longest = 256;
constexpr int maxMidiInputs = 8;
static_assert ((3 + 2 * maxMidiInputs + 2) * (longest * 10 + 64) + 1024 <= zyp::standalone::maxStandaloneValueSize);

// A string as a user or a device may give it, as JUCE's strings hold it: any
// juce_wchar at all, or bytes (UTF-8 or not) decoded as JUCE decodes UTF-8.
juce::String anyString (FuzzedDataProvider& choices)
{
    std::vector<juce::juce_wchar> chars;

    if (choices.ConsumeBool())
    {
        for (auto n = choices.ConsumeIntegralInRange<std::size_t> (0, longest); n > 0 && choices.remaining_bytes() > 0; --n)
            if (const auto c = choices.ConsumeIntegral<juce::juce_wchar>(); c != 0)
                chars.push_back (c);
    }
    else
    {
        const auto bytes = choices.ConsumeRandomLengthString (longest);
        for (juce::CharPointer_UTF8 p (bytes.c_str()); ! p.isEmpty();)
            if (const auto c = p.getAndAdvance(); c != 0)
                chars.push_back (c);
    }

    chars.push_back (0);
    return juce::String (juce::CharPointer_UTF32 (chars.data()));
}

// The values that JUCE's Standalone holder and window keep, each as they
// keep it: the audio setup as JUCE's device manager writes it, the meter's
// state as a memory block, the last state file's path, the mute and the
// window's place.
void putStandaloneValues (FuzzedDataProvider& choices, juce::PropertySet& settings)
{
    juce::XmlElement setup ("DEVICESETUP");
    setup.setAttribute ("deviceType", anyString (choices));
    setup.setAttribute ("audioOutputDeviceName", anyString (choices));
    setup.setAttribute ("audioInputDeviceName", anyString (choices));
    setup.setAttribute ("audioDeviceRate", choices.ConsumeFloatingPoint<double>());
    if (choices.ConsumeBool())
        setup.setAttribute ("audioDeviceBufferSize", choices.ConsumeIntegral<int>());
    for (const auto* name : { "audioDeviceInChans", "audioDeviceOutChans" })
    {
        if (choices.ConsumeBool())
        {
            juce::BigInteger channels;
            channels.setRange (0, choices.ConsumeIntegralInRange (0, 256), true);
            for (auto n = choices.ConsumeIntegralInRange (0, 8); n > 0; --n)
                channels.clearBit (choices.ConsumeIntegralInRange (0, 255));
            setup.setAttribute (name, channels.toString (2));
        }
    }
    for (auto n = choices.ConsumeIntegralInRange (0, maxMidiInputs); n > 0; --n)
    {
        auto* input = setup.createNewChildElement ("MIDIINPUT");
        input->setAttribute ("name", anyString (choices));
        input->setAttribute ("identifier", anyString (choices));
    }
    if (choices.ConsumeBool())
    {
        setup.setAttribute ("defaultMidiOutput", anyString (choices));
        setup.setAttribute ("defaultMidiOutputDevice", anyString (choices));
    }
    settings.setValue ("audioSetup", &setup);

    const auto state = choices.ConsumeBytes<char> (choices.ConsumeIntegralInRange<std::size_t> (0, 4096));
    settings.setValue ("filterState", juce::MemoryBlock (state.data(), state.size()).toBase64Encoding());
    settings.setValue ("lastStateFile", juce::File ("/" + anyString (choices)).getFullPathName());
    settings.setValue ("shouldMuteInput", choices.ConsumeBool());
    settings.setValue ("windowX", choices.ConsumeIntegral<int>());
    settings.setValue ("windowY", choices.ConsumeIntegral<int>());
}

// The file JUCE wrote of the values passes the check, which knows its size,
// and is what the Standalone writes of them.
void expectWrittenFilePasses (juce::PropertiesFile& settings)
{
    const auto written = bytesOf (settingsFile);
    ZYP_FUZZ_CHECK (zyp::standalone::rewrittenSize (written) == written.size());
    ZYP_FUZZ_CHECK (zyp::standalone::SettingsFile::textOf (settings.getAllProperties()) == written);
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

    const auto options = zyp::standalone::settingsOptions ("ZYP TARSEN");
    const auto check = zyp::standalone::checkSettingsFile (settingsFile);
    FuzzedDataProvider choices (data, size);

    if (check.outcome != zyp::standalone::SettingsFileCheck::Outcome::kept)
    {
        ZYP_FUZZ_CHECK (check.outcome == zyp::standalone::SettingsFileCheck::Outcome::movedAside);
        ZYP_FUZZ_CHECK (! settingsFile.exists());
        ZYP_FUZZ_CHECK (bytesOf (check.movedTo) == input);
        ZYP_FUZZ_CHECK (check.movedTo.deleteFile());

        // The bytes as choices: what JUCE writes of them passes.
        juce::PropertiesFile settings (settingsFile, options);
        putStandaloneValues (choices, settings);
        ZYP_FUZZ_CHECK (settings.save());
        expectWrittenFilePasses (settings);
        ZYP_FUZZ_CHECK (settingsFile.deleteFile());
        return 0;
    }

    ZYP_FUZZ_CHECK (bytesOf (settingsFile) == input);
    juce::PropertiesFile settings (settingsFile, options);
    ZYP_FUZZ_CHECK (settings.isValidFile());
    expectJuceReadsTheSameValues (input, settings);

    const auto expectedSize = zyp::standalone::rewrittenSize (input);
    ZYP_FUZZ_CHECK (settings.save());
    ZYP_FUZZ_CHECK (expectedSize == bytesOf (settingsFile).size());
    expectWrittenFilePasses (settings);

    // The Standalone's own values put in, as the bytes choose them.
    putStandaloneValues (choices, settings);
    ZYP_FUZZ_CHECK (settings.save());
    expectWrittenFilePasses (settings);
    return 0;
}
