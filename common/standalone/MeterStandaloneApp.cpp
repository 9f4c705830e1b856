// The application of every meter's Standalone: JUCE's own Standalone window
// (its title, Options menu, audio and MIDI settings, saved state and window
// place) around the meter, with the input open from the first start
// (StandaloneInput.h). Everything else is as JUCE's default application has
// it: the same name, version and settings file, so that what an earlier run
// stored (the audio device, the window's place, the meter's state) carries
// over. Before JUCE reads that file, it is checked (SettingsFileCheck.h); a
// damaged one is moved aside, with a line on the standard error, and the
// Standalone starts from its defaults.

#include "SettingsFileCheck.h"
#include "StandaloneInput.h"

#include <iostream>
#include <memory>

namespace zyp
{
class MeterStandaloneApp final : public juce::JUCEApplication
{
public:
    MeterStandaloneApp() { settings.setStorageParameters (standalone::settingsOptions (getApplicationName())); }

    const juce::String getApplicationName() override { return juce::CharPointer_UTF8 (JucePlugin_Name); }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        const auto check = standalone::checkSettingsFile (settings.getStorageParameters().getDefaultFile());
        if (check.notice.isNotEmpty())
            std::cerr << getApplicationName() << ": " << check.notice << std::endl;

        // A file that could not be moved aside is never read: the settings
        // of this run are kept in memory only.
        auto& userSettings = check.outcome == standalone::SettingsFileCheck::Outcome::leftInPlace ? unsavedSettings
                                                                                                  : *settings.getUserSettings();
        standalone::forgetStoredInputMute (userSettings);

        const auto background = juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
        window = std::make_unique<juce::StandaloneFilterWindow> (getApplicationName(), background, &userSettings, false);
        standalone::keepInputOpen (*window->getPluginHolder());
        window->setVisible (true);
    }

    void shutdown() override
    {
        window = nullptr;
        settings.saveIfNeeded();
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
    juce::ApplicationProperties settings;
    juce::PropertySet unsavedSettings;
    std::unique_ptr<juce::StandaloneFilterWindow> window;
};
} // namespace zyp

START_JUCE_APPLICATION (zyp::MeterStandaloneApp)
