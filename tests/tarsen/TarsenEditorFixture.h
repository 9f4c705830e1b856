#pragma once

// A Tarsen processor with its editor open, without a window: the editor's own
// timer is stopped and the tests run its display tick themselves, and deliver
// the commands its controls post.

#include "TarsenEditor.h"
#include "MeterTraits.h"
#include "WidgetTestSupport.h"

#include <map>
#include <memory>

namespace zyp::test
{
// Counts what the host hears of each host parameter.
struct HostEar : juce::AudioProcessorParameter::Listener
{
    explicit HostEar (ZypTarsenAudioProcessor& p) : processor (p)
    {
        for (int i = 0; i < ZypTarsenAudioProcessor::numHostParameters; ++i)
            processor.getHostParameter (i)->addListener (this);
    }

    ~HostEar() override
    {
        for (int i = 0; i < ZypTarsenAudioProcessor::numHostParameters; ++i)
            processor.getHostParameter (i)->removeListener (this);
    }

    void parameterValueChanged (int index, float value) override { values[index].push_back (value); }
    void parameterGestureChanged (int index, bool starting) override { (starting ? gesturesStarted : gesturesEnded)[index]++; }

    int heard() const
    {
        int n = 0;
        for (const auto& [index, list] : values)
            n += (int) list.size();
        return n;
    }

    ZypTarsenAudioProcessor& processor;
    std::map<int, std::vector<float>> values;
    std::map<int, int> gesturesStarted, gesturesEnded;
};

class TarsenEditorTest : public TarsenTest
{
protected:
    void SetUp() override
    {
        TarsenTest::SetUp();
        openEditor();
    }

    void TearDown() override
    {
        editor.reset();
        TarsenTest::TearDown();
    }

    void openEditor()
    {
        editor.reset (dynamic_cast<ZypTarsenAudioProcessorEditor*> (processor->createEditorIfNeeded()));
        ASSERT_NE (editor, nullptr);
        editor->stopTimer();
    }

    // One display tick, then everything the controls posted.
    void tick()
    {
        editor->timerCallback();
        deliverPostedMessages();
    }

    tarsen::FrontPanel& front() { return editor->getFrontPanel(); }
    tarsen::BackPanel& back() { return editor->getBackPanel(); }

    float setting (int index) const { return processor->getMeterSetting (index - tarsen::firstSetting); }

    // Runs seconds of a sine of the given peak on both channels.
    void runSine (double seconds, double peak)
    {
        run (*processor, 48000.0, seconds, 2, sine (1000.0, 48000.0, peak), sampleClock);
        sampleClock += (long) (seconds * 48000.0);
    }

    static juce::MouseEvent clickAt (juce::Component& c, float x, float y) { return mouseAt (c, x, y); }

    // A press and release of the left button at a point of a control.
    static void press (juce::Component& c, float x, float y)
    {
        c.mouseDown (mouseAt (c, x, y));
        c.mouseUp (mouseAt (c, x, y));
    }

    std::unique_ptr<ZypTarsenAudioProcessorEditor> editor;
    long sampleClock = 0;
};
} // namespace zyp::test
