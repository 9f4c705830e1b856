/*
 * Gives each of the four meters one traits struct, so typed tests can reach any meter's names,
 * parameter indices, parameter table, state attributes, setting indices, needle values and shared
 * settings under the same member names. The display-tick helpers and each meter's settingsWork act
 * as the display thread and the message-thread work of runThreadedSession, as its displayTick and
 * messageWork. MeterTest resets the process-wide settings before and after every test, around a
 * processor prepared at 48 kHz. The Types lists choose which meters a typed suite covers, and
 * MeterNames names each instance after its meter.
 */
#pragma once

// What the tests that every meter must pass need to know of each meter.

#include "DravikProcessor.h"
#include "KelvoProcessor.h"
#include "LudraProcessor.h"
#include "MeterTestSupport.h"
#include "SettingsStore.h"
#include "TarsenProcessor.h"

#include <memory>
#include <vector>

using zyp::test::pi;
using zyp::test::run;
using zyp::test::setLayout;
using zyp::test::sine;
using zyp::test::square;

namespace zyp::test
{
// One host parameter as a meter's table expects it. Each meter's parameters vector holds one entry
// per host parameter.
struct ParameterEntry
{
    const char* id;
    const char* name;
    float defaultValue; // after construction (and the fixed default, unless it is the current value)
};

// The editor's display tick on a full meter (two needles) and on a compact
// one, as a threaded test session runs it; false when a value is not a number.
template <typename P, typename Reset>
bool fullMeterDisplayTick (P& p, double overLimit, Reset&& resetPeakHold)
{
    // As the editor's tick: the values of a completed block, held still.
    if (! p.holdDisplayValues())
        return true;

    // The same fraction goes to every getter and to the peak-hold reset, so one tick reads all its
    // values at a single point of the block.
    const auto f = (float) p.getDisplayFraction (P::nowSeconds());
    // The latency read position is moved before any level of this tick is read.
    p.updateLatencyReadIndex();
    // Only the fraction, the left level and the right hold are checked for being numbers. The
    // right level and the left hold are still read below, so their reads take part in a threaded
    // session.
    const bool numbers = std::isfinite (f) && std::isfinite (p.getMeterLevelLeft (f)) && std::isfinite (p.getHoldLevelRight (f));
    p.getMeterLevelRight (f);
    p.getHoldLevelLeft (f);
    // The caller gives the limit: 3.0 for TARSEN, P::getOverCountLimit() for DRAVIK. With a limit
    // of 3.0, a count of 3.0 is set back to 0, and 2.9 stays as it is.
    if (p.getOverCountLeft() >= overLimit)
        p.setOverCountLeft (0.0);
    resetPeakHold (f);
    // This is reached only when holdDisplayValues returned true, so every release matches a hold;
    // the early return above skips both.
    p.letDisplayValuesGo();
    return numbers;
}

// The single-needle form of the tick, with one level, one hold and one over count. Its over limit
// always comes from P::getOverCountLimit().
template <typename P, typename Reset>
bool compactMeterDisplayTick (P& p, Reset&& resetPeakHold)
{
    if (! p.holdDisplayValues())
        return true;

    const auto f = (float) p.getDisplayFraction (P::nowSeconds());
    p.updateLatencyReadIndex();
    const bool numbers = std::isfinite (f) && std::isfinite (p.getMeterLevel (f)) && std::isfinite (p.getHoldLevel (f));
    if (p.getOverCount() >= P::getOverCountLimit())
        p.setOverCount (0.0);
    resetPeakHold (f);
    p.letDisplayValuesGo();
    return numbers;
}

// Declared and never defined, so using it with any processor that has no specialization below
// fails to compile.
template <typename Processor>
struct MeterTraits;

template <>
struct MeterTraits<ZypTarsenAudioProcessor>
{
    using P = ZypTarsenAudioProcessor;
    // MeterNames keeps the text after the first space, giving "TARSEN" as the test name.
    static constexpr const char* name = "ZYP TARSEN";
    static constexpr bool hasEditor = true;
    static constexpr const char* stateTag = "ZYPTARSENsettings";
    // The full meters expect "Master Track"; the compact ones expect "M Track".
    static constexpr const char* signature = "Master Track";
    static constexpr const char* otherText = " ";
    // This decides which reading of ParameterEntry::defaultValue's comment applies to this meter.
    static constexpr bool defaultIsCurrentValue = true;
    static constexpr int needles = 2;
    static constexpr float restLevel = -0.05f;
    // lag names TARSEN's lagTime parameter, while the other meters map it to their latency
    // parameter, so tests use one name for both.
    static constexpr int hold = P::holdParameter, lag = P::lagTimeParameter, trim = P::trimParameter, active = P::activeParameter;
    // The compact meters set this to -1, because they have no such parameter.
    static constexpr int lrms = P::lrmsParameter;
    static constexpr int oversamplingSetting = tarsen::oversamplingSetting;
    static constexpr int overReferenceSetting = tarsen::overReferenceSetting;
    static constexpr int overCountSetting = tarsen::overCountSetting;
    static constexpr int referenceSetting = tarsen::referenceSetting;
    static constexpr int integrationSetting = tarsen::integrationSetting;
    static constexpr int needleTypeSetting = tarsen::needleTypeSetting;
    static constexpr float referencePeak = 0.12589254f; // -18 dBFS
    // Order and names differ from DRAVIK: here lrms comes first and is named "LR/MS", whereas
    // DRAVIK lists hold first and pads " LR/MS " with spaces.
    static inline const std::vector<ParameterEntry> parameters { { "lrms", "LR/MS", 0.0f }, { "hold", "Hold", 0.0f },
                                                                 { "lagTime", "LagTime", 0.0f }, { "trim", "Trim", 0.5f },
                                                                 { "active", "Active", 0.0f } };
    // The compact meters' lists are the same without "LRMS".
    static inline const std::vector<const char*> stateAttributes { "hold", "LRMS", "trim", "active", "signature", "latency", "size" };
    // Each meter's list names every index of its five- or four-entry parameter table exactly once.
    // TARSEN runs from 4 down to 0; DRAVIK swaps the last two.
    static inline const std::vector<int> restoreOrder { 4, 3, 2, 1, 0 };
    static inline const std::vector<std::pair<int, int>> configurations { { 2, 2 }, { 1, 2 }, { 1, 1 } };

    // The key it keeps its settings in, and the order it saves them in.
    static constexpr const platform::SettingsKey& settingsKey = tarsen::settingsKey;
    static constexpr const auto& settingsOrder = tarsen::settingsOrder;

    // Writes each setting's fallback in the key's own order. The set is process-wide, so this also
    // changes what other live instances read.
    static void setDefaults (P& p)
    {
        for (const int index : tarsen::settingsOrder)
            p.setMeterSetting (index, tarsen::settingsKey.fallback (index));
    }

    // The process-wide set and its values that follow an instance's rate.
    static tarsen::Settings& settings() { return tarsen::settings(); }

    // Derives the rate-dependent values again from the stored times and compares them exactly. It
    // is true only when the set was derived by these same functions at effectiveRate.
    static bool rateValuesFollow (double effectiveRate)
    {
        const auto& s = settings();
        return s.holdSamples == tarsen::derive::holdSamples (s.holdMs, effectiveRate)
               && s.holdDecay == tarsen::derive::holdDecay (effectiveRate, s.integrationMs)
               && integrationValuesFollow (effectiveRate);
    }

    // The rate is ignored here: the needle frequency depends only on whether needleType is at
    // least 0.5 and on the integration time.
    static bool integrationValuesFollow (double)
    {
        const auto& s = settings();
        return s.needleFrequency == tarsen::derive::needleFrequency (s.needleType >= 0.5f, s.integrationMs);
    }

    // n picks a needle; the compact meters' accessors ignore it.
    static double level (P& p, int n) { return p.getNeedleLevel (n); }
    static double holdLevel (P& p, int n) { return p.getHoldLevel (n); }
    static double overCounter (P& p, int n) { return p.getOverCounter (n); }
    // On the full meters, only the left over count stands for what is shown.
    static double overShown (P& p) { return p.getOverCountLeft(); }
    static void setOverShown (P& p, double v) { p.setOverCountLeft (v); }

    static bool displayTick (P& p)
    {
        // TARSEN passes its fraction to the peak-hold reset on every tick and uses a fixed over
        // limit of 3.0.
        return fullMeterDisplayTick (p, 3.0, [&] (float f) { p.resetPeakHold (f); });
    }

    // What the message thread changes while the audio runs.
    static void settingsWork (P& p, int n)
    {
        // Six settings cycled against five values, 0 to 1 in steps of 0.25. Because 6 and 5 share
        // no factor, every setting receives every value within 30 calls; for example, n = 7 sets
        // the integration setting to 0.5.
        const int settings[] = { tarsen::oversamplingSetting, tarsen::integrationSetting, tarsen::needleTypeSetting,
                                 tarsen::holdTimeSetting, tarsen::referenceSetting, tarsen::overCountSetting };
        p.setMeterSetting (settings[n % 6], (float) (n % 5) * 0.25f);
    }
};

// A PPM meter's process-wide set and its values that follow an instance's
// rate.
template <dravik::Settings& (*set)() noexcept>
struct PpmSharedSettings
{
    // Templated on the function that returns the set, so DRAVIK and LUDRA share these checks, each
    // against its own settings.
    static dravik::Settings& settings() { return set(); }

    static bool rateValuesFollow (double effectiveRate)
    {
        const auto& s = settings();
        // The release coefficient follows from the return time, and the hold length in samples
        // follows from the hold time, both at the given rate.
        return integrationValuesFollow (effectiveRate) && s.releaseCoefficient == dsp::ppmReleaseCoefficient (effectiveRate, s.returnTime)
               && s.holdSamples == dsp::ppmHoldSamples (s.holdTime, effectiveRate);
    }

    static bool integrationValuesFollow (double effectiveRate)
    {
        // Exact float equality: the stored coefficient must come from the same call with the same
        // arguments.
        return settings().attackCoefficient == dsp::ppmAttackCoefficient (effectiveRate, settings().integrationTime);
    }
};

template <>
struct MeterTraits<ZypDravikAudioProcessor> : PpmSharedSettings<&dravik::settings>
{
    using P = ZypDravikAudioProcessor;
    static constexpr const char* name = "ZYP DRAVIK";
    static constexpr bool hasEditor = true;
    static constexpr const char* stateTag = "ZYPDRAVIKsettings";
    static constexpr const char* signature = "Master Track";
    static constexpr const char* otherText = "";
    // Unlike TARSEN, DRAVIK's defaults are compared as fixed defaults, not as current values.
    static constexpr bool defaultIsCurrentValue = false;
    static constexpr int needles = 2;
    static constexpr float restLevel = 0.0f;
    static constexpr int hold = P::holdParameter, lag = P::latencyParameter, trim = P::trimParameter, active = P::activeParameter;
    static constexpr int lrms = P::lrmsParameter;
    static constexpr int oversamplingSetting = dravik::oversamplingSetting;
    static constexpr int overReferenceSetting = dravik::overReferenceSetting;
    static constexpr int overCountSetting = dravik::overCountSetting;
    static constexpr int referenceSetting = dravik::referenceSetting;
    static constexpr int integrationSetting = dravik::integrationSetting;
    static constexpr int returnTimeSetting = dravik::returnTimeSetting;
    static constexpr float referencePeak = 0.25118864f; // -12 dBFS
    static inline const std::vector<ParameterEntry> parameters { { "hold", "Hold", 0.0f }, { "lrms", " LR/MS ", 0.0f },
                                                                 { "latency", "Latency Compensation", 0.0f }, { "trim", "Trim", 0.5f },
                                                                 { "active", "Active", 0.0f } };
    static inline const std::vector<const char*> stateAttributes { "hold", "LRMS", "trim", "active", "signature", "latency", "size" };
    static inline const std::vector<int> restoreOrder { 4, 3, 2, 0, 1 };
    static inline const std::vector<std::pair<int, int>> configurations { { 2, 2 }, { 1, 1 }, { 1, 2 } };

    static constexpr const platform::SettingsKey& settingsKey = dravik::settingsKey;
    static constexpr const auto& settingsOrder = dravik::settingsOrder;

    static void setDefaults (P& p)
    {
        for (const int index : dravik::settingsOrder)
            p.setMeterSetting (index, dravik::settingsKey.fallback (index));
    }

    static double level (P& p, int n) { return p.getEnvelope (n); }
    static double holdLevel (P& p, int n) { return p.getHoldLevel (n); }
    static double overCounter (P& p, int n) { return p.getOverCounter (n); }
    static double overShown (P& p) { return p.getOverCountLeft(); }
    static void setOverShown (P& p, double v) { p.setOverCountLeft (v); }

    static bool displayTick (P& p)
    {
        // The peak hold is reset only in the later half of the display fraction: 0.7 resets it,
        // 0.3 does not.
        return fullMeterDisplayTick (p, P::getOverCountLimit(), [&] (float f) { if (f > 0.5f) p.resetPeakHold(); });
    }

    static void settingsWork (P& p, int n)
    {
        const int settings[] = { dravik::oversamplingSetting, dravik::integrationSetting, dravik::returnTimeSetting,
                                 dravik::holdTimeSetting, dravik::referenceSetting, dravik::overCountSetting };
        p.setMeterSetting (settings[n % 6], (float) (n % 5) * 0.25f);
    }
};

// The compact meters' settings come from the store: the settings work of a
// test session writes the full meter's values there and reloads them.
template <>
struct MeterTraits<ZypKelvoAudioProcessor>
{
    using P = ZypKelvoAudioProcessor;
    static constexpr const char* name = "ZYP KELVO";
    static constexpr bool hasEditor = true;
    static constexpr const char* stateTag = "ZYPKELVOsettings";
    static constexpr const char* signature = "M Track";
    static constexpr const char* otherText = " ";
    static constexpr bool defaultIsCurrentValue = false;
    static constexpr int needles = 1;
    static constexpr float restLevel = -0.05f;
    static constexpr int hold = P::holdParameter, lag = P::latencyParameter, trim = P::trimParameter, active = P::activeParameter;
    static constexpr int lrms = -1;
    static constexpr int oversamplingSetting = kelvo::oversamplingSetting;
    static constexpr int overReferenceSetting = kelvo::overReferenceSetting;
    static constexpr int overCountSetting = kelvo::overCountSetting;
    static constexpr int referenceSetting = kelvo::referenceSetting;
    static constexpr int integrationSetting = kelvo::integrationSetting;
    static constexpr int needleTypeSetting = kelvo::needleTypeSetting;
    static constexpr float referencePeak = 0.12589254f; // -18 dBFS
    static inline const std::vector<ParameterEntry> parameters { { "hold", "Hold", 0.0f }, { "latency", "Latency Compensation", 0.0f },
                                                                 { "trim", "Trim", 0.5f }, { "active", "Active", 0.0f } };
    static inline const std::vector<const char*> stateAttributes { "hold", "trim", "active", "signature", "latency", "size" };
    static inline const std::vector<int> restoreOrder { 3, 2, 1, 0 };
    static inline const std::vector<std::pair<int, int>> configurations { { 2, 2 }, { 1, 1 }, { 1, 2 } };

    // The full meter's stored values gone, the defaults in place.
    static void setDefaults (P& p)
    {
        // The compact meter's settings come from the store, so the full meter's stored file is
        // deleted first; a reload then finds no written values. After that, the fallbacks are set
        // in KELVO's own order.
        platform::SettingsStore::getKeyFile (tarsen::settingsKey.getPath()).deleteFile();
        for (const int index : kelvo::settingsOrder)
            p.setMeterSetting (index, kelvo::settingsKey.fallback (index));
    }

    static double level (P& p, int) { return p.getNeedleLevel(); }
    static double holdLevel (P& p, int) { return p.getPeakHoldLevel(); }
    static double overCounter (P& p, int) { return p.getOverCounter(); }
    static double overShown (P& p) { return p.getOverCount(); }
    static void setOverShown (P& p, double v) { p.setOverCount (v); }

    static bool displayTick (P& p)
    {
        return compactMeterDisplayTick (p, [&] (float f) { p.resetPeakHold (f); });
    }

    static void settingsWork (P& p, int n)
    {
        // Writes one of TARSEN's stored settings and then makes KELVO reload, so the new value
        // reaches it on the message thread. For example, n = 12 writes settingsOrder[3] with the
        // value 0.5.
        tarsen::saveSettingToRegistry (tarsen::settingsOrder[n % 9], (float) (n % 5) * 0.25f);
        p.reloadSettings();
    }
};

template <>
struct MeterTraits<ZypLudraAudioProcessor> : PpmSharedSettings<&ludra::settings>
{
    using P = ZypLudraAudioProcessor;
    static constexpr const char* name = "ZYP LUDRA";
    static constexpr bool hasEditor = true;
    static constexpr const char* stateTag = "ZYPLUDRAsettings";
    static constexpr const char* signature = "M Track";
    static constexpr const char* otherText = "";
    static constexpr bool defaultIsCurrentValue = false;
    static constexpr int needles = 1;
    static constexpr float restLevel = 0.0f;
    static constexpr int hold = P::holdParameter, lag = P::latencyParameter, trim = P::trimParameter, active = P::activeParameter;
    static constexpr int lrms = -1;
    static constexpr int oversamplingSetting = ludra::oversamplingSetting;
    static constexpr int overReferenceSetting = ludra::overReferenceSetting;
    static constexpr int overCountSetting = ludra::overCountSetting;
    static constexpr int referenceSetting = ludra::referenceSetting;
    static constexpr int integrationSetting = ludra::integrationSetting;
    static constexpr int returnTimeSetting = ludra::returnTimeSetting;
    static constexpr float referencePeak = 0.25118864f; // -12 dBFS
    static inline const std::vector<ParameterEntry> parameters { { "hold", "Hold", 0.0f }, { "latency", "Latency Compensation", 0.0f },
                                                                 { "trim", "Trim", 0.5f }, { "active", "Active", 0.0f } };
    static inline const std::vector<const char*> stateAttributes { "hold", "trim", "active", "signature", "latency", "size" };
    static inline const std::vector<int> restoreOrder { 3, 2, 1, 0 };
    static inline const std::vector<std::pair<int, int>> configurations { { 2, 2 }, { 1, 1 }, { 1, 2 } };

    // The full meter's stored values gone, the defaults in place.
    static void setDefaults (P& p)
    {
        // The same as KELVO, but with DRAVIK's stored file, which LUDRA's settings come from.
        platform::SettingsStore::getKeyFile (dravik::settingsKey.getPath()).deleteFile();
        for (const int index : ludra::settingsOrder)
            p.setMeterSetting (index, ludra::settingsKey.fallback (index));
    }

    static double level (P& p, int) { return p.getEnvelope(); }
    static double holdLevel (P& p, int) { return p.getPeakHoldLevel(); }
    static double overCounter (P& p, int) { return p.getOverCounter(); }
    static double overShown (P& p) { return p.getOverCount(); }
    static void setOverShown (P& p, double v) { p.setOverCount (v); }

    static bool displayTick (P& p)
    {
        return compactMeterDisplayTick (p, [&] (float f) { if (f > 0.5f) p.resetPeakHold(); });
    }

    static void settingsWork (P& p, int n)
    {
        // As for KELVO, cycling through DRAVIK's order modulo 8 with the same five values.
        dravik::saveSettingToRegistry (dravik::settingsOrder[n % 8], (float) (n % 5) * 0.25f);
        p.reloadSettings();
    }
};

// A processor at 48 kHz with the settings at their defaults (they are
// process-wide, so every test starts from the same place whatever ran before).
template <typename Processor>
class MeterTest : public ::testing::Test
{
protected:
    // Defaults are set before prepareToPlay, so the processor is prepared with the default
    // settings already in place.
    void SetUp() override
    {
        processor = std::make_unique<Processor>();
        MeterTraits<Processor>::setDefaults (*processor);
        processor->prepareToPlay (48000.0, 512);
    }

    void TearDown() override
    {
        // The reset runs again while the processor still exists, because setDefaults needs it.
        // This way the next test, of any fixture, starts from the defaults.
        MeterTraits<Processor>::setDefaults (*processor);
        processor.reset();
    }

    std::unique_ptr<Processor> processor;
};

using TarsenTest = MeterTest<ZypTarsenAudioProcessor>;
using DravikTest = MeterTest<ZypDravikAudioProcessor>;
using KelvoTest = MeterTest<ZypKelvoAudioProcessor>;
using LudraTest = MeterTest<ZypLudraAudioProcessor>;

using AllMeters = ::testing::Types<ZypTarsenAudioProcessor, ZypDravikAudioProcessor, ZypKelvoAudioProcessor, ZypLudraAudioProcessor>;
using VuMeters = ::testing::Types<ZypTarsenAudioProcessor, ZypKelvoAudioProcessor>;
using PpmMeters = ::testing::Types<ZypDravikAudioProcessor, ZypLudraAudioProcessor>;
using CompactMeters = ::testing::Types<ZypKelvoAudioProcessor, ZypLudraAudioProcessor>;
using FullMeters = ::testing::Types<ZypTarsenAudioProcessor, ZypDravikAudioProcessor>;

// A setting's back-page text and stored value, for a table of settings.
struct SettingTextCase
{
    // A meter setting or another index that getMeterSettingText accepts.
    int index;
    float value;
    const char* text;
    // Only checked when the index lies within the range the caller passes.
    float stored; // when the index is a setting
};

// Sets the value, then compares its text. Inside [firstSetting, lastSetting], the callback gets
// the offset from firstSetting; for example, firstSetting 5 and index 7 call stored(2).
template <typename Processor, typename Stored>
void expectSettingText (Processor& p, const SettingTextCase& c, int firstSetting, int lastSetting, Stored&& stored)
{
    p.setMeterSetting (c.index, c.value);
    EXPECT_EQ (p.getMeterSettingText (c.index), c.text) << c.index << " = " << c.value;
    if (c.index >= firstSetting && c.index <= lastSetting)
    {
        EXPECT_EQ (stored (c.index - firstSetting), c.stored) << c.index << " = " << c.value;
    }
}

struct MeterNames
{
    // GoogleTest calls this for each typed-test instance. "ZYP LUDRA" becomes "LUDRA", and the int
    // argument is ignored.
    template <typename T>
    static std::string GetName (int) { return juce::String (MeterTraits<T>::name).fromFirstOccurrenceOf (" ", false, false).toStdString(); }
};
} // namespace zyp::test
