#include "MeterEditorBase.h"

#include "NumberText.h"

#include <cmath>

namespace zyp
{
namespace
{
constexpr auto quietly = juce::dontSendNotification;

// Whether a command id or value index is the one of a shared control; -1
// stands for a control the meter does not have.
bool is (int idOrIndex, int shared) noexcept
{
    return shared >= 0 && idOrIndex == shared;
}

// Whether a click on any needle meter of the page has left a request since
// the last tick; the request is cleared on all of them.
bool takeRequest (FrontPage& page, bool NeedleMeter::*request) noexcept
{
    bool requested = false;

    for (int i = 0; i < page.getNumNeedleMeters(); ++i)
        requested = page.getNeedleMeter (i).*request || requested;

    if (requested)
        for (int i = 0; i < page.getNumNeedleMeters(); ++i)
            page.getNeedleMeter (i).*request = false;

    return requested;
}
} // namespace

double trimDecibelsFromText (const juce::String& text)
{
    const double db = text::leadingNumber ({ text.toRawUTF8(), text.getNumBytesAsUTF8() });
    return std::isnan (db) ? 0.0 : juce::jlimit (-20.0, 20.0, db);
}

MeterEditorBase::MeterEditorBase (MeterAudioProcessor& p, const EditorSpec& specToUse)
    : juce::AudioProcessorEditor (p),
      spec (specToUse),
      sizeFlag { [&p] { return p.getSize(); }, [&p] (int s) { p.setSize (s); } },
      meterProcessor (p)
{
    setSize (spec.front.places.pageWidth, pageHeightFor (p.getSize()));
}

MeterEditorBase::~MeterEditorBase()
{
    stop();
}

void MeterEditorBase::stop()
{
    stopTimer();
    meterProcessor.clearEditorLink (this);
}

void MeterEditorBase::adoptPages (FrontPage& frontPage, BackPage& backPage)
{
    pages = { &frontPage, &backPage };

    addAndMakeVisible (backPage);
    backPage.setTopLeftPosition (0, 0);
    backPage.setVisible (false);

    addAndMakeVisible (frontPage);
    frontPage.setTopLeftPosition (0, 0);
}

void MeterEditorBase::start()
{
    // From here on every change reaches this editor: at once on the message
    // thread, through the next tick from any other.
    meterProcessor.setEditorLink (this);

    // What the constructors read may predate a state restored on another
    // thread since: the window shows what the processor holds now.
    setSignatureAndSize (meterProcessor.getSignature(), meterProcessor.getSize());

    for (int i = 0; i < meterProcessor.getNumParameters(); ++i)
        parameterChanged (i, meterProcessor.getParameter (i));

    for (int i = spec.firstSetting; i <= spec.lastSetting; ++i)
        parameterChanged (i, currentValue (i));

    pages.front->repaint();
    startTimer (spec.tickMilliseconds);
}

//==============================================================================
// Controls to processor.

void MeterEditorBase::notifyHost (int parameterIndex, float value)
{
    auto* parameter = meterProcessor.getHostParameter (parameterIndex);
    if (parameter == nullptr)
        return;

    parameter->beginChangeGesture();
    meterProcessor.setParameterNotifyingHost (parameterIndex, value);
    parameter->endChangeGesture();
}

// Every host parameter change echoes back through parameterChanged, which
// gives the control the parameter's stepped value (and the LR/MS switch its
// picture).
void MeterEditorBase::handleCommandMessage (int commandId)
{
    const auto& command = spec.front.commands;
    const auto& parameter = spec.parameters;
    auto& f = *pages.front;

    if (is (commandId, command.lrms))
    {
        notifyHost (parameter.lrms, f.lrmsSwitch.getToggleState() ? 1.0f : 0.0f);
    }
    else if (is (commandId, command.hold))
    {
        notifyHost (parameter.hold, (float) (f.holdSwitch.getValue() * 0.5));
    }
    else if (is (commandId, command.lagTime))
    {
        const int ms = f.latencyControl.getValue();
        notifyHost (parameter.lagTime, ms > 999 ? 1.0f : (float) ms / 1000.0f);
    }
    else if (is (commandId, command.trim))
    {
        // The factor is the meters' single-precision constant.
        notifyHost (parameter.trim, (float) ((f.trimSlider.getValue() + 20.0) * (double) 0.025f));
    }
    else if (is (commandId, command.active))
    {
        notifyHost (parameter.active, f.activeSwitch.getToggleState() ? 1.0f : 0.0f);
    }
    else if (is (commandId, command.signature))
    {
        meterProcessor.setSignature (f.signatureBox.getText()); // the host is not told
    }
    else if (is (commandId, command.trimText))
    {
        // The echo then shows the parameter's own text.
        const auto db = (float) trimDecibelsFromText (f.trimLabel.getText());
        notifyHost (parameter.trim, (float) ((double) (db + 20.0f) * 0.025));
    }
    else if (is (commandId, command.openBackPage))
    {
        openBackPage();
    }
    else if (is (commandId, spec.returnToFront))
    {
        returnToFront();
    }
    else
    {
        handleMeterCommand (commandId);
    }
}

void MeterEditorBase::openBackPage()
{
    pages.back->setSize (spec.front.places.pageWidth, pageHeightFor (sizeFlag.get()));
    pages.front->toBack();
    pages.front->setVisible (false);
    pages.back->setVisible (true);
    pages.back->toFront (true); // shown first, so that it can take the keyboard focus
}

void MeterEditorBase::returnToFront()
{
    leaveBackPage();

    pages.front->setVisible (true);
    pages.front->repaint();
    pages.back->setVisible (false);
    pages.front->toFront (true);
    pages.back->toBack();
    repaint();
}

//==============================================================================
// Processor to controls.

void MeterEditorBase::showTrimText()
{
    // The parameter's own text: it depends on Active as well.
    pages.front->trimLabel.setText (meterProcessor.getParameterText (spec.parameters.trim), quietly);
}

void MeterEditorBase::parameterChanged (int index, float value)
{
    const auto& parameter = spec.parameters;
    auto& f = *pages.front;

    if (is (index, parameter.hold))
    {
        f.holdSwitch.setValue (parameterSteps::holdMode (value, spec.holdRounding), quietly);

        if (spec.repaintOnHoldChange)
        {
            f.repaint();
            for (int i = 0; i < f.getNumNeedleMeters(); ++i)
                f.getNeedleMeter (i).repaint();
        }
    }
    else if (is (index, parameter.lagTime))
    {
        f.latencyControl.setValue ((float) parameterSteps::lagMs (value), 0);
    }
    else if (is (index, parameter.trim))
    {
        f.trimSlider.setValue (parameterSteps::trimDb (value), quietly);
        showTrimText();
    }
    else if (is (index, parameter.active))
    {
        const bool on = value > 0.5f;
        f.activeSwitch.setToggleState (on, quietly);
        f.trimLook.active = on;
        f.trimSlider.repaint();
        showTrimText();
    }
    else if (is (index, parameter.lrms))
    {
        const bool ms = (int) (value + 0.5f) != 0;
        f.lrmsSwitch.setToggleState (ms, quietly);
        showMode (ms);
    }
    else
    {
        showMeterValue (index, value);
    }
}

void MeterEditorBase::setSignatureAndSize (const juce::String& signature, int size)
{
    // Only what differs from what the window shows changes, so that a window
    // that opens or a state restored as it was neither repaints nor resizes.
    auto& f = *pages.front;
    auto& box = f.signatureBox;

    if (box.getText() != signature)
    {
        const auto shown = box.getText();
        box.setText (signature); // may cut a text too wide for the box

        if (box.getText() != shown)
            box.repaint();
    }

    // The processor has stored the size flag already. A component given the
    // size it has does nothing.
    const int width = spec.front.places.pageWidth;
    const int height = pageHeightFor (size);
    setSize (width, height);
    f.setSize (width, height);
    pages.back->setSize (width, height);

    if (f.sizeLook.showPlus != (size == 0))
    {
        f.sizeLook.showPlus = size == 0;
        f.sizeButton.repaint();
    }
}

//==============================================================================
// The display tick.

void MeterEditorBase::timerCallback()
{
    applyChangesFromOtherThreads();

    // Only a tick that finds a completed block shows new values. No lock is
    // taken: the audio thread never waits for the tick, the needle meters,
    // their repaints or the settings, which are followed in every tick.
    const auto reading = readDisplayValues();

    if (reading)
        showNeedles (*reading);

    followSettings();
}

void MeterEditorBase::applyChangesFromOtherThreads()
{
    const auto pending = meterProcessor.takePendingEditorUpdates();

    for (int i = 0; i < 31; ++i)
        if ((pending & (1u << i)) != 0)
            parameterChanged (i, currentValue (i));

    if ((pending & EditorNotifier::signatureAndSizeBit) != 0)
        setSignatureAndSize (meterProcessor.getSignature(), meterProcessor.getSize());
}

bool MeterEditorBase::takeHoldResetRequest() noexcept
{
    return takeRequest (*pages.front, &NeedleMeter::holdResetRequested);
}

void MeterEditorBase::showNeedles (const DisplayReading& reading)
{
    auto& f = *pages.front;
    const int count = f.getNumNeedleMeters();
    const auto& readings = reading.needles;
    std::array<float, 2> leds {};

    for (int i = 0; i < count; ++i)
        leds[(size_t) i] = overLatches[(size_t) i].update (readings[(size_t) i].overConsumed, f.getNeedleMeter (i).getLedState());

    // A click on any meter turns the held LEDs of all of them dark.
    if (takeRequest (f, &NeedleMeter::overResetRequested))
        for (int i = 0; i < count; ++i)
            leds[(size_t) i] = OverLatch::afterClick (leds[(size_t) i]);

    for (int i = 0; i < count; ++i)
        f.getNeedleMeter (i).setDisplayValues (readings[(size_t) i].level, readings[(size_t) i].hold, reading.holdMode, leds[(size_t) i]);

    for (int i = 0; i < count; ++i)
        f.getNeedleMeter (spec.repaintRightMeterFirst ? count - 1 - i : i).repaintChanged();
}
} // namespace zyp
