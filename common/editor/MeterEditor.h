#pragma once

// The shape of every meter's editor. A meter's editor is
//
//     class ZypXxxAudioProcessorEditor
//         : public zyp::MeterEditor<ZypXxxAudioProcessor, xxx::FrontPanel, xxx::BackPanel>
//
// What the meter gives:
// - An EditorSpec (MeterEditorBase.h), its tables as data: the tick period,
//   the front page's FrontPageSpec (the places of its shared controls,
//   layout::fullFrontControls or compactFrontControls, the command ids they
//   post, the order of the hold switch and the help button), the host
//   parameter indices behind those controls and how its processor steps the
//   Hold value, the back page's return command, the settings shown when the
//   window opens, and two repaint choices.
// - Its pages: a FrontPanel derived from zyp::FrontPage, constructed as
//   (signature, WindowSizeFlag&), which adds its needle meters with
//   addNeedleMeter (in their order, the left first) and fills `background`;
//   a BackPanel derived from zyp::BackPage, constructed as (WindowSizeFlag&).
// - Its needle meters: each NeedleMeter kind takes the tick's values in its
//   own way (NeedleMeter::setDisplayValues: the VU meter as its setValues,
//   the PPM meter with its clamp and hold switch).
// - Its constructor: whatever the meter does before the controls show (the
//   VU meters put their needle meters at rest, the compact meters reload the
//   settings), then start(), which shows every value through the overrides
//   (a base constructor could not reach them) and starts the tick.
// - The overrides: handleMeterCommand (its own commands: the settings of a
//   full meter's back page), showMeterValue (a setting in its control, the
//   backlight of the VU faces), showMode (the full meters' LR/MS picture),
//   followSettings (every tick, lock or no lock: the full meters call
//   followChangedSettings, the compact meters count their refresher ticks),
//   leaveBackPage (before the front page returns: the full meters save the
//   settings, the compact meters reload them), and paint where the window
//   shows more than its pages.
//
// What it gets (one implementation for all four):
// - The window at its page width and the height of the processor's size flag,
//   the back page hidden under the front page, both owned (frontPanel,
//   backPanel) and destroyed after the timer has stopped.
// - The display tick (timerCallback): changes that arrived on other threads
//   applied; the display's copy of the display values brought up to date
//   with the last completed block (none while the audio thread is in a
//   block: the tick then shows nothing new) and held still while the display
//   values of every needle are read and consumed (the fraction of the block,
//   the delay ring's read index, the hold reset on a click on any meter,
//   level and hold, the over); what was read handed to the needle meters
//   (the over LED with its latch and the click that clears it), which
//   repaint what their needles crossed; then the meter's followSettings.
//   The tick takes no lock: what the audio thread must follow of it reaches
//   it at the start of its next block.
// - The commands of the shared controls (hold, display delay, trim, trim
//   label, Active, LR/MS, signature) as host parameter changes, each one
//   gesture; the page flips (openBackPage, and the return through
//   leaveBackPage).
// - parameterChanged for the shared controls, without notification, on the
//   message thread (host threads' changes wait in the processor for the next
//   tick); setSignatureAndSize.
// - For a full meter's back page: switchSetting (an on/off setting that
//   changes only when the switch really differs from it); BackPage's value
//   texts under the knobs (showTexts, setText) and the version.
//
// What both compact meters do alike (the refresher role, the reload on the
// way back from the back page) belongs in one layer between MeterEditor and
// their editors. Tests: tests/support/EditorTestSupport.h (an editor open
// without a window, the open-and-close session) and
// tests/window/WindowTestSupport.h (the real window under Xvfb).

#include "MeterEditorBase.h"

#include <memory>
#include <optional>
#include <type_traits>

namespace zyp
{
template <typename Processor, typename FrontPanel, typename BackPanel>
class MeterEditor : public MeterEditorBase
{
public:
    ~MeterEditor() override
    {
        stop();
        frontPanel.reset();
        backPanel.reset();
    }

    FrontPanel& getFrontPanel() noexcept { return *frontPanel; }
    BackPanel& getBackPanel() noexcept { return *backPanel; }

protected:
    MeterEditor (Processor& p, const EditorSpec& specToUse)
        : MeterEditorBase (p, specToUse),
          processor (p),
          backPanel (std::make_unique<BackPanel> (sizeFlag)),
          frontPanel (std::make_unique<FrontPanel> (p.getSignature(), sizeFlag))
    {
        adoptPages (*frontPanel, *backPanel);
    }

    // The full meters' follow-up: when a setting has changed through any
    // instance since this processor's editor last looked, every setting
    // firstSetting..lastSetting shows its stored value again.
    void followChangedSettings()
    {
        const int count = processor.getSettingsChangeCount();
        if (count <= processor.getSeenSettingsChangeCount())
            return;

        for (int i = spec.firstSetting; i <= spec.lastSetting; ++i)
            parameterChanged (i, processor.getEditorValue (i));

        processor.setSeenSettingsChangeCount (count);
    }

    // A back-page switch that sets a meter setting to 0 or 1. A command that
    // finds the switch where the stored setting already is (two clicks
    // handled after both have happened) changes nothing; a real change goes
    // to the processor, which works out what depends on it under its
    // callback lock, between two blocks.
    void switchSetting (int index, const juce::Button& toggle)
    {
        const float on = toggle.getToggleState() ? 1.0f : 0.0f;
        if (on != processor.getEditorValue (index))
            processor.setMeterSetting (index, on);
    }

    Processor& processor;
    std::unique_ptr<BackPanel> backPanel;
    std::unique_ptr<FrontPanel> frontPanel;

private:
    static constexpr int numNeedles = Processor::numNeedles;

    float currentValue (int index) override { return processor.getEditorValue (index); }

    std::optional<DisplayReading> readDisplayValues() override
    {
        // Only the values of a completed block; the copy is held still while
        // the tick reads and consumes.
        if (! processor.holdDisplayValues())
            return std::nullopt;

        const auto reading = readHeldDisplayValues();
        processor.letDisplayValuesGo();
        return reading;
    }

    DisplayReading readHeldDisplayValues()
    {
        const auto fraction = (float) processor.getDisplayFraction (Processor::nowSeconds());
        processor.updateLatencyReadIndex();

        // A click on any meter restarts the holds, once.
        if (takeHoldResetRequest())
            resetPeakHold (fraction);

        DisplayReading reading {};
        auto& readings = reading.needles;

        for (int n = 0; n < numNeedles; ++n)
            readings[(size_t) n].level = levelOf (n, fraction);

        for (int n = 0; n < numNeedles; ++n)
            readings[(size_t) n].hold = holdOf (n, fraction);

        const double overLimit = Processor::getOverCountLimit();
        for (int n = 0; n < numNeedles; ++n)
            readings[(size_t) n].overConsumed = consumeOver (n, overLimit);

        reading.holdMode = processor.getHoldMode();
        return reading;
    }

    // The processor's display getters, by needle: a full meter's two as Left
    // and Right, a compact meter's one without a side.
    float levelOf (int n, float fraction)
    {
        if constexpr (numNeedles == 2)
            return n == 0 ? processor.getMeterLevelLeft (fraction) : processor.getMeterLevelRight (fraction);
        else
            return processor.getMeterLevel (fraction);
    }

    float holdOf (int n, float fraction)
    {
        if constexpr (numNeedles == 2)
            return n == 0 ? processor.getHoldLevelLeft (fraction) : processor.getHoldLevelRight (fraction);
        else
            return processor.getHoldLevel (fraction);
    }

    // The over handshake: an over value (the ring entry at the read index
    // while a display delay is set, else the live counter) at the limit is
    // consumed by setting it to 0.
    bool consumeOver (int n, double overLimit)
    {
        if constexpr (numNeedles == 2)
        {
            if ((n == 0 ? processor.getOverCountLeft() : processor.getOverCountRight()) < overLimit)
                return false;

            if (n == 0)
                processor.setOverCountLeft (0.0);
            else
                processor.setOverCountRight (0.0);
        }
        else
        {
            if (processor.getOverCount() < overLimit)
                return false;

            processor.setOverCount (0.0);
        }

        return true;
    }

    // The VU meters restart their Infinity maxima at the needles of the
    // moment; the PPM meters restart their holds at the envelopes.
    void resetPeakHold (float fraction)
    {
        if constexpr (std::is_invocable_v<decltype (&Processor::resetPeakHold), Processor&, float>)
            processor.resetPeakHold (fraction);
        else
            processor.resetPeakHold();
    }
};
} // namespace zyp
