#include "KelvoEditor.h"

using namespace zyp::kelvo;
using P = ZypKelvoAudioProcessor;

namespace
{
constexpr zyp::EditorSpec editorSpec {
    ZypKelvoAudioProcessorEditor::tickMilliseconds,
    frontPageSpec,
    { -1, P::holdParameter, P::latencyParameter, P::trimParameter, P::activeParameter },
    zyp::HoldRounding::singlePrecision,
    command::reloadAndReturn,
    firstSetting,
    lastSetting,
    true, // a new hold mode repaints the page and the meter
    false
};

// The Kelvo windows of this plug-in file, one of which refreshes the settings.
zyp::SettingsRefresher refresher;
} // namespace

ZypKelvoAudioProcessorEditor::ZypKelvoAudioProcessorEditor (ZypKelvoAudioProcessor& p)
    : CompactMeterEditor (p, editorSpec, refresher)
{
    frontPanel->meter.setValues (0.0f, 0.0f, 0.0f, 0.0f);
    start();
}

ZypKelvoAudioProcessorEditor::~ZypKelvoAudioProcessorEditor() = default;

void ZypKelvoAudioProcessorEditor::showMeterValue (int index, float)
{
    // The face of the backlight as stored (the processor's, whatever the
    // value passed), frames 0 to 4.
    if (index == backlightSetting)
        frontPanel->showBacklight ((int) (P::getMeterSetting (backlightSetting - firstSetting) * 4.0f + 0.5f));
}
