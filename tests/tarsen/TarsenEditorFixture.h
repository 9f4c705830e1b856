#pragma once

// A Tarsen processor with its editor open, without a window (EditorTest).

#include "EditorTestSupport.h"
#include "TarsenEditor.h"

namespace zyp::test
{
class TarsenEditorTest : public EditorTest<ZypTarsenAudioProcessor, ZypTarsenAudioProcessorEditor>
{
protected:
    float setting (int index) const { return processor->getMeterSetting (index - tarsen::firstSetting); }
};
} // namespace zyp::test
