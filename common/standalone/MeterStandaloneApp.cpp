// The application of every meter's Standalone: JUCE's own Standalone window
// (its title, Options menu, audio and MIDI settings, saved state and window
// place) around the meter, with the input open from the first start
// (StandaloneInput.h). Everything else is as JUCE's default application has
// it: the same name, version and settings file, so that what an earlier run
// stored (the audio device, the window's place, the meter's state) carries
// over.

#include "StandaloneInput.h"

#include <memory>

namespace zyp
{
class MeterStandaloneApp final : public juce::JUCEApplication
{
public:
    MeterStandaloneApp()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = getApplicationName();
        options.filenameSuffix = ".settings";
        options.osxLibrarySubFolder = "Application Support";
        options.folderName = "~/.config";
        settings.setStorageParameters (options);
    }

    const juce::String getApplicationName() override { return juce::CharPointer_UTF8 (JucePlugin_Name); }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        auto& userSettings = *settings.getUserSettings();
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
    std::unique_ptr<juce::StandaloneFilterWindow> window;
};
} // namespace zyp

START_JUCE_APPLICATION (zyp::MeterStandaloneApp)
