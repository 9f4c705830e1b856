// Every meter's built LV2 module made by hosts that state their block
// lengths each their own way, as Audacity 3.2 does (its lengths an atom:Int
// of 8 bytes, a maximum of a million samples and a fixed block length),
// with atom:Int of 4 bytes, as atom:Long, as 0, below 0, beyond any block,
// or not at all: each host gets an instance, and runs of 1, 64 and 4096
// samples and of the stated maximum (or, where none could be used, of more
// than the instance prepared for) pass the audio through sample for sample,
// the instance still whole after them.

#include "BuiltMeters.h"
#include "Lv2Module.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <lv2/parameters/parameters.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace zyp::test;

constexpr double rate = 48000.0;
constexpr int channels = Lv2MeterPorts::channels;

Lv2HostOption maximum (const char* type, std::uint32_t size, double value)
{
    return { LV2_BUF_SIZE__maxBlockLength, type, size, value };
}

const Lv2HostOption rateOption { LV2_PARAMETERS__sampleRate, LV2_ATOM__Float, 4, rate };

struct HostCase
{
    const char* name;
    Lv2Host host;
    std::vector<std::uint32_t> runs;
};

// gcc 12 takes the nested lists for ones it may destroy unmade.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wmaybe-uninitialized")
std::vector<HostCase> hostCases()
{
    return {
        { "Audacity324", audacity324Host (rate), { 1, 64, 4096, 1048576 } },
        { "Int4Bytes",
          { { { LV2_BUF_SIZE__minBlockLength, LV2_ATOM__Int, 4, 1 }, maximum (LV2_ATOM__Int, 4, 8192), rateOption }, false },
          { 1, 64, 4096, 8192 } },
        { "Long", { { maximum (LV2_ATOM__Long, 8, 100000), rateOption }, false }, { 1, 64, 4096, 100000 } },
        { "Zero", { { maximum (LV2_ATOM__Int, 4, 0), rateOption }, false }, { 1, 64, 4096, lv2BeyondPrepared } },
        { "Negative", { { maximum (LV2_ATOM__Int, 8, -4096), rateOption }, false }, { 1, 64, 4096, lv2BeyondPrepared } },
        { "BeyondAnyBlock", { { maximum (LV2_ATOM__Long, 8, 1099511627776.0), rateOption }, false }, { 1, 64, 4096, lv2BeyondPrepared } },
        { "None", { { rateOption }, false }, { 1, 64, 4096, lv2BeyondPrepared } },
    };
}
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

struct ModuleCase
{
    const BuiltMeter* meter;
    HostCase host;
};

void PrintTo (const ModuleCase& c, std::ostream* out)
{
    *out << c.meter->name << ", " << c.host.name;
}

std::string caseName (const ::testing::TestParamInfo<ModuleCase>& info)
{
    return juce::String (info.param.meter->name).fromFirstOccurrenceOf (" ", false, false).toStdString() + "_" + info.param.host.name;
}

class Lv2HostBlockLengths : public ::testing::TestWithParam<ModuleCase>
{
protected:
    const BuiltMeter& meter() const { return *GetParam().meter; }
    const HostCase& host() const { return GetParam().host; }
};
} // namespace

TEST_P (Lv2HostBlockLengths, MakesAnInstanceThatPassesEveryRunWhole)
{
    Lv2Module lv2 (meter().lv2Library, host().host);
    ASSERT_NE (lv2.descriptor, nullptr);
    ASSERT_TRUE (lv2.instantiate());

    std::uint32_t longest = 0;
    for (const auto n : host().runs)
        longest = std::max (longest, n);

    Lv2MeterPorts ports (longest, *lv2.uridMap());
    ports.connect ([&lv2] (std::uint32_t port, void* data) { lv2.connect (port, data); });
    auto& in = ports.in;
    auto& out = ports.out;
    lv2.activate();

    // A 1 kHz sine at -18 dBFS on the left, its half on the right, going on
    // from run to run; the outputs are set apart from it beforehand.
    long position = 0;
    for (const auto n : host().runs)
    {
        for (std::uint32_t i = 0; i < n; ++i)
        {
            const auto s = (float) (0.125 * std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * (double) (position + i) / rate));
            in[0][i] = s;
            in[1][i] = 0.5f * s;
        }
        for (auto& o : out)
            std::fill (o.begin(), o.end(), 7.0f);
        ports.clearOutputSequence();

        lv2.run (n);
        position += n;

        for (int ch = 0; ch < channels; ++ch)
        {
            std::uint32_t differing = 0;
            for (std::uint32_t i = 0; i < n; ++i)
                differing += out[(size_t) ch][i] != in[(size_t) ch][i] ? 1 : 0;
            EXPECT_EQ (differing, 0u) << "channel " << ch << ", a run of " << n;
            if (n < longest)
            {
                EXPECT_EQ (out[(size_t) ch][n], 7.0f) << "channel " << ch << ", written beyond a run of " << n;
            }
        }
    }

    lv2.deactivate();
    EXPECT_FALSE (lv2.savedState ((std::string (meter().lv2Uri) + ":StateString").c_str()).empty());
}

INSTANTIATE_TEST_SUITE_P (Meters, Lv2HostBlockLengths, ::testing::ValuesIn ([]
{
    std::vector<ModuleCase> cases;
    for (const auto& meter : builtMeters)
        for (const auto& host : hostCases())
            cases.push_back ({ &meter, host });
    return cases;
}()), caseName);
