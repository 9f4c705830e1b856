#include "TarsenProcessor.h"
#include "TarsenEditor.h"

#include <array>
#include <cmath>

using namespace zyp::tarsen;
namespace dsp = zyp::dsp;

namespace
{
constexpr const char* stateTag = "ZYPTARSENsettings";

constexpr zyp::HostParameterInfo hostParameterInfo[] = {
    { "lrms", "LR/MS", zyp::ParameterKind::lrms },
    { "hold", "Hold", zyp::ParameterKind::hold },
    { "lagTime", "LagTime", zyp::ParameterKind::lag },
    { "trim", "Trim", zyp::ParameterKind::trim },
    { "active", "Active", zyp::ParameterKind::active }
};

constexpr zyp::StateAttribute stateAttributes[] = {
    { "hold", ZypTarsenAudioProcessor::holdParameter },
    { "LRMS", ZypTarsenAudioProcessor::lrmsParameter },
    { "trim", ZypTarsenAudioProcessor::trimParameter },
    { "active", ZypTarsenAudioProcessor::activeParameter },
    { "signature", zyp::StateAttribute::signature },
    { "latency", ZypTarsenAudioProcessor::lagTimeParameter },
    { "size", zyp::StateAttribute::size }
};

constexpr int restoreOrder[] = {
    ZypTarsenAudioProcessor::activeParameter, ZypTarsenAudioProcessor::trimParameter, ZypTarsenAudioProcessor::lagTimeParameter,
    ZypTarsenAudioProcessor::holdParameter, ZypTarsenAudioProcessor::lrmsParameter
};

const zyp::MeterDescription description {
    "ZYP TARSEN",
    hostParameterInfo, ZypTarsenAudioProcessor::numHostParameters, " ", "LR", "MS",
    true, zyp::HoldRounding::doublePrecision,
    ZypTarsenAudioProcessor::channelConfigurations,
    stateTag, stateAttributes, (int) std::size (stateAttributes), restoreOrder,
    false
};
} // namespace

//==============================================================================
ZypTarsenAudioProcessor::ZypTarsenAudioProcessor()
    : VuMeterProcessor (description, 0.68, 0.55)
{
    // The first processor of the process loads the settings; any other
    // constructed meanwhile waits for them. A load that could not read them
    // keeps every later save from writing the defaults over them.
    settings().guard.loadOnce ([this]
    {
        return settingsKey.readAll (settingsOrder, (int) std::size (settingsOrder),
                                    [this] (int index, float value) { setMeterSetting (index, value); });
    });

    initialiseParameters();

    prepareToPlay (44100.0, 0);
    releaseResources();
}

ZypTarsenAudioProcessor::~ZypTarsenAudioProcessor()
{
    saveAllSettingsToRegistry();
}

void ZypTarsenAudioProcessor::initialiseParameters()
{
    parameters.reset();
    setSize (0);
    setSignature ("Master Track");
    metering.infiniteHold[0].set (0.0);
    metering.infiniteHold[1].set (0.0);
    inputStage.gain.current = 1.0f;
}

juce::AudioProcessorEditor* ZypTarsenAudioProcessor::createEditor()
{
    return new ZypTarsenAudioProcessorEditor (*this);
}

//==============================================================================
// Setting the hold mode clears both maxima, whatever the mode.
void ZypTarsenAudioProcessor::holdParameterChanged()
{
    metering.infiniteHold[0].clear();
    metering.infiniteHold[1].clear();
}

//==============================================================================
void ZypTarsenAudioProcessor::setMeterSetting (int index, float value)
{
    auto& s = settings();

    {
        // The setting and a new needle model in one writing section; the
        // instance takes them at its next block (at once when no block can
        // run meanwhile), every other instance at its own next block.
        const auto writing = s.guard.lock();

        if (s.store (index, value))
        {
            s.guard.noteChange (index);

            if (index == needleTypeSetting || index == integrationSetting)
            {
                handOverNewNeedleModel();
            }
            else if (index == oversamplingSetting)
            {
                // A new switch, and a needle model at the rate it gives.
                const int on = derive::oversamplingOn (value);
                if (on != s.oversamplingOn)
                {
                    s.oversamplingOn.set (on);
                    handOverNewNeedleModel();
                }
            }
        }
    }

    takeSettingChangesIfNoBlockRuns();

    editorNotifier.parameterChanged (index, value);
    s.changeCount.value.fetch_add (1, std::memory_order_relaxed);
}

float ZypTarsenAudioProcessor::getMeterSetting (int slot) const noexcept
{
    return settings().stored (slot + firstSetting);
}

juce::String ZypTarsenAudioProcessor::getMeterSettingText (int index) const
{
    const auto& s = settings();

    switch (index)
    {
        case 0:
            return parameters.get (zyp::ParameterKind::lrms) >= 0.5f ? " MS " : " LR ";
        case 1:
            return zyp::parameterSteps::holdModeText ((int) parameters.getHoldMode());
        default:
            return s.text (index);
    }
}

float ZypTarsenAudioProcessor::getEditorValue (int index) const noexcept
{
    if (isHostParameter (index))
        return parameters.get (kindOf (index));

    return settings().stored (index);
}

//==============================================================================
void ZypTarsenAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    takeSettingChanges();

    // Matrix and rectification: the metered levels.
    meterBlock (buffer, [this] (const Settings& s)
    {
        const bool midSide = parameters.get (zyp::ParameterKind::lrms) > 0.5f;
        return dsp::MatrixLevels<double> { midSide, dsp::midAttenuation (s.midAttenuation.get()), s.inverseReferenceGain };
    });
}

//==============================================================================
// The right needle restarts a maximum outside the needle's range.
float ZypTarsenAudioProcessor::shownHoldLevel (int n, float fraction) noexcept
{
    return metering.hold (n, fraction, parameters.getLagMs(), holdIsInfinite(), n == 1);
}
