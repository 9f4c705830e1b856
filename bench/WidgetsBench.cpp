// The cost of one display tick of a VU needle meter: new values, the repaint
// requests, and painting the requested regions, as the editor's timer and the
// toolkit do it 50 times a second in every open window.

#include "COldVuMeter2.h"
#include "RepaintRequests.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

namespace
{
void BM_VuMeterTick (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;

    zyp::COldVuMeter2 meter (128.0f, 155.0f, 3.0f, 134.0f, 121.0f, 134.0f);
    meter.setBounds (0, 0, 250, 116);
    meter.setVisible (true);
    auto* collector = new zyp::bench::RepaintRequests();
    meter.setCachedComponentImage (collector); // the meter owns it

    juce::Image window (juce::Image::ARGB, 250, 116, true);
    int tick = 0;

    for (auto _ : state)
    {
        // A needle sweeping the scale and back, with the hold needle shown and
        // an over now and then.
        const float phase = static_cast<float> (tick % 200) / 100.0f;
        const float level = 1.5f * (phase < 1.0f ? phase : 2.0f - phase) - 0.05f;
        ++tick;

        collector->regions.clear();
        meter.setValues (level, 1.2f, 2.0f, level > 1.0f ? 1.0f : -1.0f);
        meter.repaintChanged();

        juce::Graphics g (window);
        g.reduceClipRegion (collector->regions);
        g.setColour (juce::Colour (230, 200, 140)); // the face under the needles
        for (const auto& r : collector->regions)
            g.fillRect (r);
        meter.paint (g);

        benchmark::DoNotOptimize (window.getPixelAt (128, 60));
    }
}
BENCHMARK (BM_VuMeterTick)->Unit (benchmark::kMicrosecond);
} // namespace
