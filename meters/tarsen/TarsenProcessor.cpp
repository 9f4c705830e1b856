#include "TarsenProcessor.h"
#include "TarsenEditor.h"

#include <cmath>
#include <mutex>

using namespace zyp::tarsen;
namespace dsp = zyp::dsp;

namespace
{
constexpr const char* stateTag = "ZYPTARSENsettings";

// "+8VU": 8 dB above the reference level, in reference units.
constexpr double plusEightVu = 2.51188643150958;

constexpr double needleInputScale = 1.56;

struct HostParameterInfo
{
    const char* id;
    const char* name;
};

// The IDs are what hosts store automation by: never change them.
constexpr HostParameterInfo hostParameterInfo[] = {
    { "lrms", "LR/MS" },
    { "hold", "Hold" },
    { "lagTime", "LagTime" },
    { "trim", "Trim" },
    { "active", "Active" }
};

bool isHostParameter (int index) noexcept { return index >= 0 && index < ZypTarsenAudioProcessor::numHostParameters; }

int holdModeFor (float v) noexcept { return (int) ((double) (v * 2.0f) + 0.5); }
int lagMsFor (float v) noexcept { return (int) (v * 1000.0f + 0.5f); }
float trimDbFor (float v) noexcept { return (float) (int) ((double) (v * 400.0f) + 0.5) * 0.1f - 20.0f; }
float gainFor (float trimDb) noexcept { return (float) std::pow (10.0, (double) (trimDb * 0.05f)); }
int activeFor (float v) noexcept { return (int) (v + 0.5f); }

juce::String holdModeText (int mode)
{
    return mode == 2 ? "On" : (mode == 1 ? "Infinity" : "Off");
}

bool tagMatches (const juce::String& tag) noexcept
{
    const juce::String wanted (stateTag);
    if (tag.length() != wanted.length())
        return false;

    const auto lower = [] (juce::juce_wchar c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; };
    for (int i = 0; i < tag.length(); ++i)
        if (lower (tag[i]) != lower (wanted[i]))
            return false;

    return true;
}

std::mutex settingsLoadMutex;
} // namespace

// What a block reads once at its start, so that no change from another
// thread can alter it half-way.
struct ZypTarsenAudioProcessor::BlockSettings
{
    float targetGain;
    bool trim;
    bool midSide;
    double attenuation;
    double inverseReference;
    double overThreshold;
    double overLimit;
    float holdSamples;
    double holdDecay;
    bool lag;
};

//==============================================================================
ZypTarsenAudioProcessor::ZypTarsenAudioProcessor()
    : AudioProcessor (BusesProperties().withInput ("Input", juce::AudioChannelSet::stereo())
                                       .withOutput ("Output", juce::AudioChannelSet::stereo())),
      dcFilters { dsp::FilterSection (dsp::FilterSection::highPass2, 0.5, 0.0, 44100.0, 2.0),
                  dsp::FilterSection (dsp::FilterSection::highPass2, 0.5, 0.0, 44100.0, 2.0) }
{
    for (int i = 0; i < numHostParameters; ++i)
    {
        auto param = std::make_unique<zyp::ForwardingParameter<ZypTarsenAudioProcessor>> (
            *this, i, hostParameterInfo[i].id, hostParameterInfo[i].name);
        hostParameters[(size_t) i] = param.get();
        addParameter (param.release());
    }

    rings.clear (restLevel, restLevel);

    for (auto& bank : needleBanks)
        bank = std::make_unique<dsp::NeedleFilterBank> (0.68, 0.55, 16);

    {
        // The first processor of the process loads the settings; any other
        // constructed meanwhile waits for them.
        const std::lock_guard<std::mutex> lock (settingsLoadMutex);

        if (! settings().loaded.load())
        {
            for (const int index : settingsOrder)
            {
                float v = loadSettingFromRegistry (index);
                if (! (v >= 0.0f && v <= 1.0f))
                    v = settingFallback (index);
                setMeterSetting (index, v);
            }

            settings().loaded.store (true);
        }
    }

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
    rawLrms = 0.0f;
    rawHold = 0.0f;
    holdMode = 0.0f;
    rawLag = 0.0f;
    lagMs = 0;
    size = 0;
    setSignature ("Master Track");
    infiniteHold[0].set (0.0);
    infiniteHold[1].set (0.0);
    rawTrim = 0.5f;
    trimDb = 0.0f;
    targetGain = 1.0f;
    gainSmoother.current = 1.0f;
    gainSmoother.coefficient = 0.0005f;
    rawActive = 0.0f;
    trimActive = 0;
    needleLevel = { restLevel, restLevel };
    for (auto& h : peakHold)
        h = {};
}

juce::AudioProcessorEditor* ZypTarsenAudioProcessor::createEditor()
{
    return new ZypTarsenAudioProcessorEditor (*this);
}

bool ZypTarsenAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();

    return (in == stereo && out == stereo) || (in == mono && out == stereo) || (in == mono && out == mono);
}

//==============================================================================
float ZypTarsenAudioProcessor::sanitiseRaw (float value, float current) noexcept
{
    if (std::isnan (value))
        return current;

    return juce::jlimit (0.0f, 1.0f, value);
}

float ZypTarsenAudioProcessor::getParameter (int index)
{
    switch (index)
    {
        case lrmsParameter: return rawLrms;
        case holdParameter: return rawHold;
        case lagTimeParameter: return rawLag;
        case trimParameter: return rawTrim;
        case activeParameter: return rawActive;
        default: return 0.0f;
    }
}

void ZypTarsenAudioProcessor::setParameter (int index, float value)
{
    if (isHostParameter (index))
    {
        value = sanitiseRaw (value, getParameter (index));
        applyParameter (index, value);
    }

    editorNotifier.parameterChanged (index, value);
}

void ZypTarsenAudioProcessor::applyParameter (int index, float v) noexcept
{
    switch (index)
    {
        case lrmsParameter:
            rawLrms = v;
            break;
        case holdParameter:
            rawHold = v;
            holdMode = (float) holdModeFor (v);
            infiniteHold[0].clear();
            infiniteHold[1].clear();
            break;
        case lagTimeParameter:
            rawLag = v;
            lagMs = lagMsFor (v);
            break;
        case trimParameter:
        {
            rawTrim = v;
            const float db = trimDbFor (v);
            trimDb = db;
            targetGain = gainFor (db);
            break;
        }
        case activeParameter:
            rawActive = v;
            trimActive = activeFor (v);
            break;
        default:
            break;
    }
}

void ZypTarsenAudioProcessor::setParameterNotifyingHost (int index, float value)
{
    if (auto* param = getHostParameter (index))
        param->setValueNotifyingHost (sanitiseRaw (value, getParameter (index)));
    else
        setParameter (index, value);
}

juce::AudioProcessorParameter* ZypTarsenAudioProcessor::getHostParameter (int index) const noexcept
{
    return isHostParameter (index) ? hostParameters[(size_t) index] : nullptr;
}

const juce::String ZypTarsenAudioProcessor::getParameterName (int index)
{
    return isHostParameter (index) ? hostParameterInfo[index].name : " ";
}

const juce::String ZypTarsenAudioProcessor::getParameterText (int index)
{
    return getParameterTextForValue (index, getParameter (index));
}

float ZypTarsenAudioProcessor::getParameterDefaultValue (int index)
{
    // A host that resets a parameter to its default leaves it as it is.
    return getParameter (index);
}

juce::String ZypTarsenAudioProcessor::getParameterTextForValue (int index, float value) const
{
    if (! isHostParameter (index))
        return " ";

    const float v = sanitiseRaw (value, 0.0f);

    switch (index)
    {
        case lrmsParameter:
            return v >= 0.5f ? "MS" : "LR";
        case holdParameter:
            return holdModeText (holdModeFor (v));
        case lagTimeParameter:
            return juce::String (lagMsFor (v)) + " ms";
        case trimParameter:
        {
            if (trimActive.load (std::memory_order_relaxed) == 0)
                return "-";

            const float db = juce::Decibels::gainToDecibels (gainFor (trimDbFor (v)), -100.0f);
            return juce::Decibels::toString (db, 1, -100.0f).trimCharactersAtStart ("+");
        }
        case activeParameter:
        default:
            return activeFor (v) == 1 ? "Active" : "Inactive";
    }
}

float ZypTarsenAudioProcessor::getParameterValueForText (int index, const juce::String& text) const
{
    const auto t = text.trim();

    switch (index)
    {
        case lrmsParameter:
            return t.equalsIgnoreCase ("MS") ? 1.0f : 0.0f;
        case holdParameter:
            return t.equalsIgnoreCase ("On") ? 1.0f : (t.equalsIgnoreCase ("Infinity") ? 0.5f : 0.0f);
        case lagTimeParameter:
            return juce::jlimit (0.0f, 1.0f, t.getFloatValue() / 1000.0f);
        case trimParameter:
            return juce::jlimit (0.0f, 1.0f, (t.getFloatValue() + 20.0f) / 40.0f);
        case activeParameter:
            return t.equalsIgnoreCase ("Active") ? 1.0f : 0.0f;
        default:
            return 0.0f;
    }
}

//==============================================================================
void ZypTarsenAudioProcessor::setMeterSetting (int index, float value)
{
    auto& s = settings();

    if (s.store (index, value))
    {
        switch (index)
        {
            case needleTypeSetting:
            case integrationSetting:
                updateNeedleModel();
                break;
            case holdTimeSetting:
            {
                const juce::ScopedLock sl (getCallbackLock());
                s.holdSamples.set (derive::holdSamples (s.holdMs, effectiveRate));
                break;
            }
            case oversamplingSetting:
            {
                const int on = derive::oversamplingOn (value);
                if (on != s.oversamplingOn)
                {
                    s.oversamplingOn.set (on);
                    updateRateDependentState();
                }
                break;
            }
            default:
                break;
        }
    }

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
            return rawLrms.load (std::memory_order_relaxed) >= 0.5f ? " MS " : " LR ";
        case 1:
            return holdModeText ((int) holdMode.load (std::memory_order_relaxed));
        case needleTypeSetting:
            return s.needleType >= 0.5f ? " B " : " A ";
        case midAttenuationSetting:
            return s.midAttenuation >= 0.6f ? " M6 " : (s.midAttenuation >= 0.3f ? " M3 " : " M0 ");
        case referenceSetting:
        {
            const double db = juce::Decibels::gainToDecibels (s.referenceGain.get(), -100.0);
            return juce::Decibels::toString (db, 1, -100.0).trimCharactersAtStart ("+").upToLastOccurrenceOf (" dB", false, false)
                   + "dBFS";
        }
        case integrationSetting:
            return juce::String ((int) (s.integrationMs * 0.85689802913 + 0.5)) + "ms";
        case backlightSetting:
            return juce::String (s.backlightFrame.get());
        case holdTimeSetting:
            return juce::Decibels::toString (s.holdMs * (double) 0.001f, 2).trimCharactersAtStart ("+").upToLastOccurrenceOf (" dB", false, false)
                   + "s";
        case overCountSetting:
            return juce::String (s.overCountLimit.get());
        case overReferenceSetting:
        {
            const float step = s.overReferenceStep;
            return step < 0.25f ? "+8VU" : (step < 0.5f ? "-3dBFS" : (step < 0.75f ? "-1dBFS" : "0dBFS"));
        }
        default:
            return " ";
    }
}

float ZypTarsenAudioProcessor::getEditorValue (int index) const noexcept
{
    if (isHostParameter (index))
        return const_cast<ZypTarsenAudioProcessor*> (this)->getParameter (index);

    return settings().stored (index);
}

juce::String ZypTarsenAudioProcessor::getSignature() const
{
    const juce::ScopedLock sl (signatureLock);
    return signature;
}

void ZypTarsenAudioProcessor::setSignature (const juce::String& text)
{
    const juce::ScopedLock sl (signatureLock);
    signature = text;
}

//==============================================================================
void ZypTarsenAudioProcessor::prepareToPlay (double sampleRate, int)
{
    const juce::ScopedLock sl (getCallbackLock());
    prepareLocked (sampleRate);
}

void ZypTarsenAudioProcessor::prepareLocked (double sampleRate)
{
    // A host rate that is not a positive number is taken as 44100 Hz.
    hostRate = (std::isfinite (sampleRate) && sampleRate > 0.0) ? sampleRate : 44100.0;
    baseRate = dsp::clampMeterRate (hostRate);

    updateRateDependentStateLocked();

    for (auto& dc : dcFilters)
        dc.setSampleRate (hostRate);

    rings.clear (restLevel, 0.0f);

    gainSmoother.coefficient = dsp::GainSmoother::coefficientFor (hostRate);
    gainSmoother.current = targetGain;
}

void ZypTarsenAudioProcessor::releaseResources()
{
    const juce::ScopedLock sl (getCallbackLock());

    for (auto& bank : needleBanks)
    {
        bank->reset();
        bank->updateQs();
    }

    for (auto& dc : dcFilters)
    {
        dc.reset();
        dc.calculateCoefficients();
    }

    needleLevel = needleAtBlockStart = { restLevel, restLevel };
    holdAtBlockStart = { restLevel, restLevel };
    for (auto& h : peakHold)
        h = { restLevel, 0.0f };
    for (auto& o : overCounter)
        o.count = 0.0;

    gainSmoother.current = targetGain;

    updateRateDependentStateLocked();
}

void ZypTarsenAudioProcessor::updateRateDependentState()
{
    const juce::ScopedLock sl (getCallbackLock());
    updateRateDependentStateLocked();
}

void ZypTarsenAudioProcessor::updateRateDependentStateLocked()
{
    auto& s = settings();
    const int on = s.oversamplingOn;
    const auto choice = dsp::OversamplingChoice::choose (on != 0, baseRate);

    if (choice.factor != 0)
    {
        for (auto& interpolator : interpolators)
        {
            interpolator.clearHistory();
            if (choice.factor == 4)
                interpolator.newest = 0.0f;
        }
    }

    oversamplingFactor = choice.factor;
    effectiveRate = choice.effectiveRate;
    appliedOversampling = on;

    for (auto& bank : needleBanks)
        bank->setSampleRate (effectiveRate);

    updateNeedleModelLocked();

    s.holdSamples.set (derive::holdSamples (s.holdMs, effectiveRate));
    s.holdDecay.set (derive::holdDecay (effectiveRate, s.integrationMs));

    rings.clear (0.0f, 0.0f);
    rings.samplesPerMs = derive::samplesPerMs (effectiveRate);
}

void ZypTarsenAudioProcessor::updateNeedleModel()
{
    const juce::ScopedLock sl (getCallbackLock());
    updateNeedleModelLocked();
}

void ZypTarsenAudioProcessor::updateNeedleModelLocked()
{
    auto& s = settings();
    const bool typeB = s.needleType >= 0.5f;
    const double t = s.integrationMs;
    const double frequency = derive::needleFrequency (typeB, t);
    s.needleFrequency.set (frequency);

    for (auto& bank : needleBanks)
    {
        bank->setQMax (typeB ? 0.85 : 0.68);
        bank->setQMin (typeB ? 0.43 : 0.55);
        bank->setFrequency (frequency);
        bank->updateQs();
    }

    appliedTypeB = typeB;
    appliedIntegrationMs = t;
}

// A setting changed through another instance reaches this one at its next
// block: its own rates and needle model follow the process-wide values.
void ZypTarsenAudioProcessor::applySettingChangesFromOtherInstances()
{
    const auto& s = settings();

    if (s.oversamplingOn != appliedOversampling)
        updateRateDependentStateLocked();
    else if ((s.needleType >= 0.5f) != appliedTypeB || s.integrationMs != appliedIntegrationMs)
        updateNeedleModelLocked();
}

//==============================================================================
double ZypTarsenAudioProcessor::nowSeconds() noexcept
{
    return juce::Time::getMillisecondCounterHiRes() * 0.001;
}

double ZypTarsenAudioProcessor::getDisplayFraction (double now) const noexcept
{
    return dsp::displayFraction (now, blockTime.load (std::memory_order_relaxed),
                                 blockDuration.load (std::memory_order_relaxed));
}

void ZypTarsenAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    applySettingChangesFromOtherInstances();

    const int numSamples = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();
    const int numIn = juce::jmin (getTotalNumInputChannels(), numChannels);
    const int numOut = juce::jmin (getTotalNumOutputChannels(), numChannels);

    const auto routing = dsp::routeChannels (buffer.getArrayOfWritePointers(), numIn, numOut, numSamples);

    for (int ch = 0; ch < 2; ++ch)
    {
        needleAtBlockStart[(size_t) ch] = needleLevel[(size_t) ch];
        holdAtBlockStart[(size_t) ch] = peakHold[(size_t) ch].level;
    }

    blockTime.store (nowSeconds(), std::memory_order_relaxed);
    blockDuration.store (numSamples / hostRate, std::memory_order_relaxed);

    if (! routing.hasInput() || numSamples == 0)
        return;

    const auto& s = settings();
    const float vuM = s.midAttenuation;
    const double inverseReference = s.inverseReferenceGain;

    const BlockSettings block {
        targetGain.load (std::memory_order_relaxed),
        trimActive.load (std::memory_order_relaxed) == 1,
        rawLrms.load (std::memory_order_relaxed) > 0.5f,
        vuM >= 0.6f ? 0.5 : (vuM >= 0.3f ? 0.708 : 1.0),
        inverseReference,
        dsp::overThreshold (s.overReferenceStep.get(), inverseReference, plusEightVu),
        (double) s.overCountLimit.get(),
        s.holdSamples,
        s.holdDecay,
        lagMs.load (std::memory_order_relaxed) > 0
    };

    const auto run = [&] (auto stereoTag)
    {
        constexpr bool stereo = decltype (stereoTag)::value;
        switch (oversamplingFactor)
        {
            case 2: meterBlock<stereo, 2> (routing, numSamples, block); break;
            case 4: meterBlock<stereo, 4> (routing, numSamples, block); break;
            default: meterBlock<stereo, 1> (routing, numSamples, block); break;
        }
    };

    if (routing.stereo)
        run (std::true_type {});
    else
        run (std::false_type {});
}

template <bool stereo, int factor>
void ZypTarsenAudioProcessor::meterBlock (const dsp::ChannelRouting& routing, int numSamples, const BlockSettings& s) noexcept
{
    // The block runs in chunks, each in short passes (input stage, metered
    // values, needles, holds and overs): every pass is a short loop whose
    // iterations the processor can overlap, instead of one long chain of
    // dependent steps per sample.
    constexpr int chunk = 64;
    float* const left = routing.left;
    float* const right = routing.right;

    // Local copies: the compiler cannot keep members in registers across
    // writes to the audio buffer.
    auto gain = gainSmoother;
    auto dcLeft = dcFilters[0].getRecursion();
    auto dcPair = dsp::pairOf (dcFilters[0].getRecursion(), dcFilters[1].getRecursion());
    auto interpLeft = interpolators[0];
    auto interpRight = interpolators[1];
    auto& bankLeft = *needleBanks[0];
    auto& bankRight = *needleBanks[1];
    auto needleCursor = dsp::NeedleFilterBank::beginPair (bankLeft, bankRight);
    auto overLeft = overCounter[0];
    auto overRight = overCounter[1];
    auto holdLeft = peakHold[0];
    auto holdRight = peakHold[1];

    std::array<float, chunk> filteredLeft, filteredRight;
    std::array<double, chunk * factor> levelLeft, levelRight, needleInputLeft, needleInputRight;
    std::array<float, chunk * factor> needlesLeft, needlesRight;

    for (int start = 0; start < numSamples; start += chunk)
    {
        const int count = juce::jmin (chunk, numSamples - start);
        const int metered = count * factor;

        // Trim smoothing, trim and DC high-pass, once per input sample.
        for (int i = 0; i < count; ++i)
        {
            const float g = gain.next (s.targetGain);
            float l = left[start + i];
            float r = stereo ? right[start + i] : 0.0f;

            if (s.trim)
            {
                l *= g;
                left[start + i] = l;

                if (right != nullptr)
                {
                    r = right[start + i] * g;
                    right[start + i] = r;
                }
            }

            if constexpr (stereo)
            {
                const auto y = dcPair.process (dsp::DoublePair { l, r });
                filteredLeft[(size_t) i] = (float) y[0];
                filteredRight[(size_t) i] = (float) y[1];
            }
            else
            {
                filteredLeft[(size_t) i] = (float) dcLeft.process (l);
            }
        }

        // Oversampling, matrix and rectification: the metered levels.
        const auto matrix = [&] (int j, float a, float b)
        {
            if (s.midSide)
            {
                const float mid = (float) ((double) (a + b) * s.attenuation);
                const float side = a - b;
                a = mid;
                b = side;
            }

            levelLeft[(size_t) j] = std::fabs ((double) a) * s.inverseReference;
            levelRight[(size_t) j] = std::fabs ((double) b) * s.inverseReference;
            needleInputLeft[(size_t) j] = levelLeft[(size_t) j] * needleInputScale;
            needleInputRight[(size_t) j] = levelRight[(size_t) j] * needleInputScale;
        };

        for (int i = 0; i < count; ++i)
        {
            const int j = i * factor;
            const float a = interpLeft.template first<factor> (filteredLeft[(size_t) i]);

            if constexpr (stereo)
            {
                matrix (j, a, interpRight.template first<factor> (filteredRight[(size_t) i]));
                for (int phase = 1; phase < factor; ++phase)
                    matrix (j + phase, interpLeft.template later<factor> (phase), interpRight.template later<factor> (phase));
            }
            else
            {
                matrix (j, a, a);
                for (int phase = 1; phase < factor; ++phase)
                {
                    const float later = interpLeft.template later<factor> (phase);
                    matrix (j + phase, later, later);
                }
            }
        }

        // Needle ballistics: the two needles side by side, in a loop of their
        // own so that the recursion stays in registers.
        dsp::NeedleFilterBank::processPairs (bankLeft, bankRight, needleCursor, needleInputLeft.data(), needleInputRight.data(),
                                             needlesLeft.data(), needlesRight.data(), metered);

        // Over counting, peak hold and the delay rings.
        for (int j = 0; j < metered; ++j)
        {
            const float needleLeft = needlesLeft[(size_t) j];
            const float needleRight = needlesRight[(size_t) j];

            overLeft.update (levelLeft[(size_t) j] >= s.overThreshold, s.overLimit);
            overRight.update (levelRight[(size_t) j] >= s.overThreshold, s.overLimit);

            holdLeft.update (needleLeft, s.holdSamples, s.holdDecay);
            holdRight.update (needleRight, s.holdSamples, s.holdDecay);

            if (s.lag && rings.tick())
            {
                rings.write (0, needleLeft, holdLeft.level, overLeft.takeForRing (s.overLimit));
                rings.write (1, needleRight, holdRight.level, overRight.takeForRing (s.overLimit));
            }
        }

        needleLevel[0] = needlesLeft[(size_t) metered - 1];
        needleLevel[1] = needlesRight[(size_t) metered - 1];
    }

    dsp::NeedleFilterBank::commitPair (bankLeft, bankRight, needleCursor);
    gainSmoother = gain;
    if constexpr (stereo)
    {
        dcFilters[0].setRecursion (dsp::laneOf (dcPair, 0));
        dcFilters[1].setRecursion (dsp::laneOf (dcPair, 1));
    }
    else
    {
        dcFilters[0].setRecursion (dcLeft);
    }
    interpolators[0] = interpLeft;
    interpolators[1] = interpRight;
    overCounter[0] = overLeft;
    overCounter[1] = overRight;
    peakHold[0] = holdLeft;
    peakHold[1] = holdRight;
}

//==============================================================================
void ZypTarsenAudioProcessor::updateLatencyReadIndex() noexcept
{
    rings.updateReadIndex (lagMs.load (std::memory_order_relaxed));
}

float ZypTarsenAudioProcessor::displayedLevel (int ch, bool hold, float fraction) noexcept
{
    if (! std::isfinite (fraction) || fraction < 0.0f)
        fraction = 0.0f;

    float current, previous;

    if (lagMs.load (std::memory_order_relaxed) > 0)
    {
        const auto& ring = hold ? rings.hold[(size_t) ch] : rings.needle[(size_t) ch];
        current = ring[(size_t) rings.readIndex];
        previous = ring[(size_t) rings.previousIndex()];
    }
    else
    {
        current = hold ? peakHold[(size_t) ch].level : needleLevel[(size_t) ch];
        previous = hold ? holdAtBlockStart[(size_t) ch] : needleAtBlockStart[(size_t) ch];
    }

    return dsp::followDisplay (current, previous, fraction);
}

float ZypTarsenAudioProcessor::getMeterLevelLeft (float fraction) noexcept
{
    return displayedNeedle[0] = displayedLevel (0, false, fraction);
}

float ZypTarsenAudioProcessor::getMeterLevelRight (float fraction) noexcept
{
    return displayedNeedle[1] = displayedLevel (1, false, fraction);
}

float ZypTarsenAudioProcessor::infiniteHoldLevel (int ch, float displayed) noexcept
{
    auto& infinite = infiniteHold[(size_t) ch];

    // The right channel restarts a maximum outside the needle's range.
    if (ch == 1 && lagMs.load (std::memory_order_relaxed) == 0)
    {
        const double v = infinite.get();
        if (! (v > dsp::InfinityHold::cleared && v < 3.0))
            infinite.clear();
    }

    return displayedHold[(size_t) ch] = infinite.apply (displayed);
}

float ZypTarsenAudioProcessor::getHoldLevelLeft (float fraction) noexcept
{
    displayedHold[0] = displayedLevel (0, true, fraction);
    return holdMode.load (std::memory_order_relaxed) == 1.0f ? infiniteHoldLevel (0, displayedHold[0]) : displayedHold[0];
}

float ZypTarsenAudioProcessor::getHoldLevelRight (float fraction) noexcept
{
    displayedHold[1] = displayedLevel (1, true, fraction);
    return holdMode.load (std::memory_order_relaxed) == 1.0f ? infiniteHoldLevel (1, displayedHold[1]) : displayedHold[1];
}

double ZypTarsenAudioProcessor::getOverCountLeft() const noexcept
{
    return lagMs.load (std::memory_order_relaxed) > 0 ? rings.over[0][(size_t) rings.readIndex] : overCounter[0].count;
}

double ZypTarsenAudioProcessor::getOverCountRight() const noexcept
{
    return lagMs.load (std::memory_order_relaxed) > 0 ? rings.over[1][(size_t) rings.readIndex] : overCounter[1].count;
}

void ZypTarsenAudioProcessor::setOverCountLeft (double value) noexcept
{
    if (lagMs.load (std::memory_order_relaxed) > 0)
        rings.over[0][(size_t) rings.readIndex] = (float) value;
    else
        overCounter[0].count = value;
}

void ZypTarsenAudioProcessor::setOverCountRight (double value) noexcept
{
    if (lagMs.load (std::memory_order_relaxed) > 0)
        rings.over[1][(size_t) rings.readIndex] = (float) value;
    else
        overCounter[1].count = value;
}

void ZypTarsenAudioProcessor::resetPeakHold (float fraction) noexcept
{
    if (holdMode.load (std::memory_order_relaxed) != 1.0f)
        return;

    if (infiniteHold[1].get() != dsp::InfinityHold::cleared)
        infiniteHold[1].set (getMeterLevelRight (fraction));
    if (infiniteHold[0].get() != dsp::InfinityHold::cleared)
        infiniteHold[0].set (getMeterLevelLeft (fraction));

    peakHold[1] = { (float) infiniteHold[1].get(), 0.0f };
    peakHold[0] = { (float) infiniteHold[0].get(), 0.0f };

    // What the display reads next must start from the restart as well, or
    // the old maximum would come straight back through it: the fall from the
    // hold at the start of the block, and with a display delay the hold
    // entries not yet shown, which become the needle's own from here on.
    for (int ch = 0; ch < 2; ++ch)
        holdAtBlockStart[(size_t) ch] = peakHold[(size_t) ch].level;

    if (lagMs.load (std::memory_order_relaxed) > 0)
    {
        for (int i = rings.previousIndex();; i = (i + 1) % dsp::DisplayDelayRings<2>::size)
        {
            for (int ch = 0; ch < 2; ++ch)
                rings.hold[(size_t) ch][(size_t) i] = rings.needle[(size_t) ch][(size_t) i];

            if (i == rings.writeIndex)
                break;
        }
    }
}

//==============================================================================
void ZypTarsenAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::XmlElement xml (stateTag);
    xml.setAttribute ("hold", (double) rawHold.load());
    xml.setAttribute ("LRMS", (double) rawLrms.load());
    xml.setAttribute ("trim", (double) rawTrim.load());
    xml.setAttribute ("active", (double) rawActive.load());
    xml.setAttribute ("signature", getSignature());
    xml.setAttribute ("latency", (double) rawLag.load());
    xml.setAttribute ("size", getSize());
    copyXmlToBinary (xml, destData);
}

void ZypTarsenAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return;

    const auto xml = getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr || ! tagMatches (xml->getTagName()))
        return;

    const auto read = [&] (const char* name, int index)
    {
        return (float) xml->getDoubleAttribute (name, (double) getParameter (index));
    };

    const float hold = read ("hold", holdParameter);
    const float lrms = read ("LRMS", lrmsParameter);
    const float trim = read ("trim", trimParameter);
    const float active = read ("active", activeParameter);
    const float lag = read ("latency", lagTimeParameter);
    const int newSize = xml->getIntAttribute ("size", getSize());
    const auto newSignature = xml->getStringAttribute ("signature", getSignature());

    setSize (newSize);
    setSignature (newSignature);

    const std::pair<int, float> order[] = {
        { activeParameter, active }, { trimParameter, trim }, { lagTimeParameter, lag },
        { holdParameter, hold }, { lrmsParameter, lrms }
    };

    for (const auto& [index, value] : order)
    {
        setParameter (index, value);
        hostParameters[(size_t) index]->sendValueChangedMessageToListeners (getParameter (index));
    }

    editorNotifier.signatureAndSizeChanged (newSignature, newSize);
}
