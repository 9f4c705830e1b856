#pragma once

// A meter's Standalone application meters the input the user selects, from
// its first start. JUCE's Standalone holder mutes that input by default, to
// keep a feedback loop away (whatever comes in would be played straight back
// out to the speakers); a meter run as a Standalone plays nothing (its
// processor silences the output there), so there is no loop to keep away and
// the mute would only keep the needles at rest. The application takes these
// two steps around the holder it makes, so that the input stays open.

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace zyp::standalone
{
// Before the holder reads its settings: a mute that an earlier run stored
// (the holder stores its mute on every exit) is forgotten, so the holder
// starts with the input open and shows no notice about it.
void forgetStoredInputMute (juce::PropertySet& settings);

// Once the holder is made: its input mute stays off whatever asks for it,
// and the holder's settings dialog offers none (it only offers the mute for
// a processor that may feed its output back into its input).
void keepInputOpen (juce::StandalonePluginHolder& holder);
} // namespace zyp::standalone
