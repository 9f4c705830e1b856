#include "StandaloneInput.h"

namespace zyp::standalone
{
namespace
{
// The name under which the holder keeps its mute in the settings.
constexpr const char* muteInputKey = "shouldMuteInput";

// A value that is always false. An attempt to set it is turned down, and its
// listeners hear of that, so that a checkbox that tried takes its tick back.
class NeverMuted final : public juce::Value::ValueSource
{
public:
    juce::var getValue() const override { return false; }
    void setValue (const juce::var&) override { sendChangeMessage (false); }
};
} // namespace

void forgetStoredInputMute (juce::PropertySet& settings)
{
    settings.setValue (muteInputKey, false);
}

void keepInputOpen (juce::StandalonePluginHolder& holder)
{
    // The holder's own listener hears of the new value at once and opens
    // the input; on exit the holder stores it as false.
    holder.getMuteInputValue().referTo (juce::Value (new NeverMuted()));

    // JUCE sets the flag again when the user resets the plug-in to its
    // default state; its dialog then shows the checkbox, which cannot mute.
    holder.processorHasPotentialFeedbackLoop = false;
}
} // namespace zyp::standalone
