#pragma once

// The part of every meter's editor that does not depend on the meter's types:
// the window and its two pages, the display tick's frame, the command
// dispatch and the value display of the controls that every front page has,
// the page flips, setSignatureAndSize and the over LEDs. MeterEditor.h (the
// header a meter includes) builds on it and says what a meter gives and gets.

#include "BackPage.h"
#include "FrontPage.h"
#include "MeterAudioProcessor.h"

#include <array>
#include <optional>

namespace zyp
{
// The indices of the host parameters behind the controls that every front
// page has (-1 where a meter has no such parameter).
struct FrontParameters
{
    int lrms, hold, lagTime, trim, active;
};

// A meter's editor as data: what differs between the four editors in the
// parts they share.
struct EditorSpec
{
    int tickMilliseconds;
    FrontPageSpec front;
    FrontParameters parameters;
    // How the hold switch steps a Hold value: as the meter's processor does.
    HoldRounding holdRounding;
    int returnToFront; // the command the back page posts

    // The meter settings (their indices, first to last) that the editor
    // shows when it opens and that the full meters' follow-up shows again.
    int firstSetting, lastSetting;

    // A new hold mode repaints the front page and its needle meters.
    bool repaintOnHoldChange;
    // The tick repaints the right needle meter before the left one.
    bool repaintRightMeterFirst;
};

// The over LED of one needle meter, across display ticks. The LED states are
// the needle meter's: 1 an over counted in this tick, 0 an earlier over not
// yet cleared, -1 dark.
class OverLatch
{
public:
    // The LED state for this tick: lit when the processor's over was
    // consumed in it; else held while latched. The latch clears once the
    // meter shows the LED dark (after a click).
    float update (bool overConsumed, float shownLedState) noexcept
    {
        if (overConsumed)
        {
            latched = true;
            return 1.0f;
        }

        if (shownLedState == -1.0f)
            latched = false;

        return latched ? 0.0f : -1.0f;
    }

    // A click on a meter turns a held LED dark; an over of this very tick
    // stays lit.
    static float afterClick (float ledState) noexcept { return ledState == 0.0f ? -1.0f : ledState; }

private:
    bool latched = false;
};

// The trim in dB that a text typed into the trim label asks for: its leading
// number (0 when it has none), limited to -20..20; a text that reads as "not
// a number" gives 0.
double trimDecibelsFromText (const juce::String& text);

class MeterEditorBase : public juce::AudioProcessorEditor,
                        public juce::Timer,
                        public MeterEditorLink
{
public:
    ~MeterEditorBase() override;

    void paint (juce::Graphics&) override {} // the opaque pages cover the window

    // A command posted by a page or a control.
    void handleCommandMessage (int commandId) final;

    // The display tick.
    void timerCallback() final;

    // A host parameter or a meter setting has a new normalised value: the
    // matching control follows, without notification. Indices the meter does
    // not show are ignored. Message thread only (the processor hands over
    // changes from other threads, which the next tick applies).
    void parameterChanged (int index, float value) final;

    // After a state restore: the signature box and the window size. Only
    // what differs from what the window shows changes.
    void setSignatureAndSize (const juce::String& signature, int size) final;

protected:
    MeterEditorBase (MeterAudioProcessor&, const EditorSpec&);

    // The pages, once made: the back page hidden, the front page over it.
    void adoptPages (FrontPage& front, BackPage& back);

    // The end of a meter editor's constructor: from here on every change
    // reaches the editor; the signature box and the window size, every
    // control and the settings firstSetting..lastSetting show the
    // processor's values as they are now (a state restored on another thread
    // while the editor was being built included); the tick starts.
    void start();

    // The beginning of the editor's destruction: no tick and no change
    // reaches it any more.
    void stop();

    // Sets a host parameter as one gesture of its own, so that hosts record it.
    void notifyHost (int parameterIndex, float value);

    //==============================================================================
    // What each meter does in its own way.

    // A command that is not one of the front page's shared controls'.
    virtual void handleMeterCommand (int commandId) = 0;
    // A value that is not one of the front page's shared parameters'.
    virtual void showMeterValue (int index, float value) = 0;
    // The LR/MS switch has been set (full meters): the front picture follows.
    virtual void showMode (bool midSide) {}
    // Every tick, whether or not it read new display values: the follow-up
    // of the meter settings changed elsewhere.
    virtual void followSettings() = 0;
    // The user leaves the back page, before the front page shows again.
    virtual void leaveBackPage() = 0;

    //==============================================================================
    // What a tick read for each needle of the front page, in their order, and
    // the hold mode.
    struct NeedleReading
    {
        float level, hold;
        bool overConsumed;
    };

    struct DisplayReading
    {
        std::array<NeedleReading, 2> needles;
        float holdMode;
    };

    // Given by MeterEditor for the meter's processor type.
    virtual float currentValue (int index) = 0;
    // The tick's reading: the display values of the last completed block
    // read and consumed (the hold reset of a click included), nothing else;
    // none while the audio thread is in a block.
    virtual std::optional<DisplayReading> readDisplayValues() = 0;

    // True when a click on any needle meter asked for a hold reset since the
    // last tick; the requests of all of them are cleared.
    bool takeHoldResetRequest() noexcept;

    const EditorSpec spec;
    WindowSizeFlag sizeFlag;

private:
    void openBackPage();
    void returnToFront();
    void showTrimText();
    void applyChangesFromOtherThreads();

    // The tick's part after its reading: the over LEDs, the clicks that
    // clear them, the values handed to the needle meters and their repaints.
    void showNeedles (const DisplayReading&);

    MeterAudioProcessor& meterProcessor;
    struct
    {
        FrontPage* front = nullptr;
        BackPage* back = nullptr;
    } pages;
    std::array<OverLatch, 2> overLatches;

    JUCE_DECLARE_NON_COPYABLE (MeterEditorBase)
};
} // namespace zyp
