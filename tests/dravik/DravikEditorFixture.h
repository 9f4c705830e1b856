#pragma once

// A Dravik processor with its editor open, without a window (EditorTest).

#include "DravikEditor.h"
#include "EditorTestSupport.h"

namespace zyp::test
{
class DravikEditorTest : public EditorTest<ZypDravikAudioProcessor, ZypDravikAudioProcessorEditor>
{
protected:
    static float setting (int index) { return ZypDravikAudioProcessor::getMeterSetting (index - dravik::firstSetting); }
};
} // namespace zyp::test
