// The application of every meter's Standalone: JUCE's own Standalone window
// (its title, Options menu, audio and MIDI settings, saved state and window
// place) around the meter, with the input open from the first start
// (StandaloneInput.h). Everything else is as JUCE's default application has
// it: the same name, version and settings file, so that what an earlier run
// stored (the audio device, the window's place, the meter's state) carries
// over. Before JUCE reads that file, it is checked (SettingsFileCheck.h); a
// damaged one is moved aside, with a line on the standard error, and the
// Standalone starts from its defaults. Every save writes the file whole or
// not at all (SettingsFile.h). A device that no longer answers is never
// closed: at the end, what the user set is written to the file before the
// audio device is closed, and while it runs, such a device is let go of
// when the user chooses another (StandaloneClose.h).

#include "SettingsFile.h"
#include "SettingsFileCheck.h"
#include "StandaloneClose.h"
#include "StandaloneInput.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>

namespace zyp
{
class MeterStandaloneApp final : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return juce::CharPointer_UTF8 (JucePlugin_Name); }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        const auto options = standalone::settingsOptions (getApplicationName());
        const auto check = standalone::checkSettingsFile (options.getDefaultFile());
        if (check.notice.isNotEmpty())
            std::cerr << getApplicationName() << ": " << check.notice << std::endl;

        // A file that could not be moved aside is never read: the settings
        // of this run are kept in memory only.
        if (check.outcome != standalone::SettingsFileCheck::Outcome::leftInPlace)
            settings.emplace (options);
        auto& userSettings = settings ? settings->values() : unsavedSettings;
        standalone::forgetStoredInputMute (userSettings);

        const auto background = juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
        window = std::make_unique<juce::StandaloneFilterWindow> (getApplicationName(), background, &userSettings, false);
        standalone::closeOnlyAnsweringDevices (window->getPluginHolder()->deviceManager);
        standalone::keepInputOpen (*window->getPluginHolder());
        window->setVisible (true);
    }

    void shutdown() override
    {
        if (window != nullptr)
        {
            // Everything is in the file before the device is closed, which
            // may hang or fail.
            standalone::storeWhatTheUserSet (*window->getPluginHolder(), window->getPosition());
            saveSettings();

            auto& devices = window->getPluginHolder()->deviceManager;
            const bool answers = standalone::deviceAnswers (devices);

            // A device that was let go of earlier may still be in I/O as
            // well: the one open now, which answers, is closed as JUCE
            // closes it, and the program ends the same way.
            if (answers && standalone::devicesLetGo() > 0)
                devices.closeAudioDevice();

            if (! answers || standalone::devicesLetGo() > 0)
                endWithoutClosingTheDevice();
        }

        // As JUCE closes it: the window, the meter, then the device.
        window = nullptr;
        settings.reset(); // saved, if anything is not saved yet
    }

    // The meter's state is kept for the next start; open dialogs are closed
    // first, and the request comes again once they are gone.
    void systemRequestedQuit() override
    {
        if (window != nullptr)
            window->getPluginHolder()->savePluginState();

        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
        {
            juce::Timer::callAfterDelay (100, []
            {
                if (auto* app = juce::JUCEApplicationBase::getInstance())
                    app->systemRequestedQuit();
            });
        }
        else
        {
            quit();
        }
    }

private:
    // A device's audio thread waits in I/O that does not return: closing
    // the device under it (as JUCE does) would hang or crash, and so would
    // the exit steps of JUCE and the libraries, which meet the thread as
    // well. The meter goes as JUCE lets it go before it closes the device
    // (its editor, then the processor, which saves its own settings on the
    // way), the settings file is written once more, and the program ends
    // here with success; the system lets go of the device with the process.
    [[noreturn]] void endWithoutClosingTheDevice()
    {
        auto* holder = window->getPluginHolder();
        holder->stopPlaying();
        window->clearContentComponent();
        holder->deletePlugin();
        saveSettings();

        std::cout.flush();
        std::cerr.flush();
        std::fflush (nullptr);
        std::_Exit (0);
    }

    void saveSettings()
    {
        if (settings)
            settings->saveIfNeeded();
    }

    std::optional<standalone::SettingsFile> settings;
    juce::PropertySet unsavedSettings;
    std::unique_ptr<juce::StandaloneFilterWindow> window;
};
} // namespace zyp

START_JUCE_APPLICATION (zyp::MeterStandaloneApp)
