#include "LudraEditor.h"

using namespace zyp::ludra;
using P = ZypLudraAudioProcessor;

namespace
{
constexpr zyp::EditorSpec editorSpec {
    ZypLudraAudioProcessorEditor::tickMilliseconds,
    frontPageSpec,
    { -1, P::holdParameter, P::latencyParameter, P::trimParameter, P::activeParameter },
    zyp::HoldRounding::doublePrecision,
    command::reloadAndReturn,
    firstSetting,
    lastSetting,
    false, // a new hold mode shows with the next tick
    false
};

// The Ludra windows of this plug-in file, one of which refreshes the
// settings (apart from the compact VU meter's).
zyp::SettingsRefresher refresher;
} // namespace

ZypLudraAudioProcessorEditor::ZypLudraAudioProcessorEditor (ZypLudraAudioProcessor& p)
    : CompactMeterEditor (p, editorSpec, refresher)
{
    start();
}

ZypLudraAudioProcessorEditor::~ZypLudraAudioProcessorEditor() = default;
