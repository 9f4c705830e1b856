/*
 * Gives the shared PPM processor Dravik's identity: host parameters, saved-state attributes and
 * their restore order, and channel configurations, all in one description. Construction loads the
 * process-wide settings once, resets the parameters and both infinite holds, and runs one prepare
 * and release at 44.1 kHz. Setting changes go through setMeterSetting, which stores and derives
 * them, tells the open editor and bumps a process-wide counter that each editor compares with its
 * own seen count. processBlock first takes pending setting changes, then meters the block through
 * an LR or MS matrix built from the current settings.
 */
#include "DravikProcessor.h"
#include "DravikEditor.h"

#include <array>
#include <cmath>

using namespace zyp::dravik;
namespace dsp = zyp::dsp;
using P = ZypDravikAudioProcessor;

namespace
{
constexpr const char* stateTag = "ZYPDRAVIKsettings";

constexpr zyp::HostParameterInfo hostParameterInfo[] = {
    { "hold", "Hold", zyp::ParameterKind::hold },
    { "lrms", " LR/MS ", zyp::ParameterKind::lrms },
    { "latency", "Latency Compensation", zyp::ParameterKind::lag },
    { "trim", "Trim", zyp::ParameterKind::trim },
    { "active", "Active", zyp::ParameterKind::active }
};

constexpr zyp::StateAttribute stateAttributes[] = {
    { "hold", P::holdParameter },
    { "LRMS", P::lrmsParameter },
    { "trim", P::trimParameter },
    { "active", P::activeParameter },
    { "signature", zyp::StateAttribute::signature },
    { "latency", P::latencyParameter },
    { "size", zyp::StateAttribute::size }
};

// Parameters are restored in this order, not in index order: active first, LR/MS last.
constexpr int restoreOrder[] = { P::activeParameter, P::trimParameter, P::latencyParameter, P::holdParameter, P::lrmsParameter };

// The hold rounding here is the same doublePrecision the editor's spec uses.
const zyp::MeterDescription description {
    "ZYP DRAVIK",
    hostParameterInfo, P::numHostParameters, "", " LR ", " MS ",
    false, zyp::HoldRounding::doublePrecision,
    P::channelConfigurations,
    stateTag, stateAttributes, (int) std::size (stateAttributes), restoreOrder,
    true
};

// The MS flag of a raw LR/MS value: int(raw + 0.5) in double precision.
double msFlagOf (float raw) noexcept { return (double) (int) ((double) raw + 0.5); }
} // namespace

//==============================================================================
ZypDravikAudioProcessor::ZypDravikAudioProcessor()
    : PpmMeterProcessor (description)
{
    // The first processor of the process loads the settings; any other
    // constructed meanwhile waits for them. A load that could not read them
    // keeps every later save from writing the defaults over them.
    settings().guard.loadOnce ([this]
    {
        // readAll walks settingsOrder (6 to 13) and hands each value to setMeterSetting, so loaded
        // values are derived, noted by the guard and counted like a user change.
        return settingsKey.readAll (settingsOrder, (int) std::size (settingsOrder),
                                    [this] (int index, float value) { setMeterSetting (index, value); });
    });

    // The parameters and the holds of both channels start cleared, with the signature "Master
    // Track".
    parameters.reset();
    metering.infiniteHold[0].clear();
    metering.infiniteHold[1].clear();
    setSignature ("Master Track");

    // One prepare and release at 44.1 kHz with block size 0, before any host call.
    prepareToPlay (44100.0, 0);
    releaseResources();
}

ZypDravikAudioProcessor::~ZypDravikAudioProcessor()
{
    // Every processor saves on destruction, not only the last one; the guard decides which values
    // each save may write.
    saveAllSettingsToRegistry();
}

juce::AudioProcessorEditor* ZypDravikAudioProcessor::createEditor()
{
    return new ZypDravikAudioProcessorEditor (*this);
}

//==============================================================================
double ZypDravikAudioProcessor::getMsFlag() const noexcept
{
    // The raw host value rounds to the nearest whole number: 0.4 gives 0 (LR), 0.5 gives 1 (MS),
    // so the >= 0.5 test in getMeterSettingText only ever sees 0 or 1.
    return msFlagOf (parameters.get (zyp::ParameterKind::lrms));
}

//==============================================================================
void ZypDravikAudioProcessor::setMeterSetting (int index, float value)
{
    // Order matters: store and derive first, then note the change for the guard so that a save
    // after a failed load writes it, then tell the editor and bump the shared counter.
    storeSetting (index, value);
    settings().guard.noteChange (index);

    editorNotifier.parameterChanged (index, value);
    settings().settingsChangeCount.value.fetch_add (1, std::memory_order_relaxed);
}

float ZypDravikAudioProcessor::getMeterSetting (int slot) noexcept
{
    // Static, so it works without an instance. Slot 0 is the reference (6) and slot 7 the
    // oversampling (13); a slot outside 0..7 gives 0.
    return slot >= 0 && slot <= lastSetting - firstSetting ? settings().stored (slot + firstSetting) : 0.0f;
}

juce::String ZypDravikAudioProcessor::getMeterSettingText (int index) const
{
    // 0 and 1 are the hold and LR/MS host parameters; any other index goes to Settings::text,
    // which is empty for 2..5 and 13.
    switch (index)
    {
        case 0:
            return zyp::parameterSteps::holdModeText ((int) parameters.getHoldMode());
        case 1:
            return getMsFlag() >= 0.5 ? " MS " : " LR ";
        default:
            return settings().text (index);
    }
}

float ZypDravikAudioProcessor::getEditorValue (int index) const noexcept
{
    // Any non-host index goes to the settings, which give 0 for an index that is not a setting.
    if (isHostParameter (index))
        return parameters.get (kindOf (index));

    return settings().stored (index);
}

//==============================================================================
void ZypDravikAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Runs before meterBlock, so whatever it takes applies to this block.
    takeSettingChanges();

    // Matrix and rectification: the levels of the two meters.
    meterBlock (buffer, [this] (const Settings& s)
    {
        // A strict test: a raw value of exactly 0.5 meters as LR.
        const bool midSide = parameters.get (zyp::ParameterKind::lrms) > 0.5f;
        // The matrix gets the mid attenuation as converted by dsp::midAttenuation and the
        // reference scale, which store keeps at 1/gain.
        return dsp::MatrixLevels<float> { midSide, dsp::midAttenuation (s.midAttenuationValue.get()), s.referenceScale };
    });
}
