// Every meter's built VST3 and LV2 plug-in driven on a watched audio thread
// (AudioThreadWatch.h) through its format's entry points, as a host that is
// not built on JUCE drives it: stereo at 48 kHz, blocks of 64 and 512
// samples, every meter parameter automated in every block. After a few
// blocks of warming up (what a module sets up at its first use on a
// thread), a block allocates nothing and makes no system call. An LV2 host
// that states no usable largest block (0) and then runs blocks longer than
// any instance prepares for, after warming up with short ones, is watched
// alike. The locks
// that JUCE's wrappers take around the meter (the callback lock, their
// parameter listeners' locks) are printed per block, not judged.

#include "AudioThreadWatch.h"
#include "BuiltMeters.h"
#include "HostBlocks.h"
#include "HostedTarsen.h"
#include "Lv2Module.h"
#include "Vst3Module.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <lv2/atom/forge.h>
#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>
#include <lv2/patch/patch.h>

#include <algorithm>
#include <array>
#include <iostream>
#include <numeric>
#include <string>
#include <vector>

namespace
{
using namespace zyp::test;
namespace vst = Steinberg::Vst;

constexpr double rate = 48000.0;
constexpr int channels = 2;
constexpr long warmUpBlocks = 8, watchedBlocks = 240;

// Longer than the 65536 samples an LV2 instance prepares for at the most.
constexpr int beyondPrepared = 2 * 65536 + 77;

struct ModuleCase
{
    const BuiltMeter* meter;
    Format format;
    int blockSize;
};

void PrintTo (const ModuleCase& c, std::ostream* out)
{
    *out << c.meter->name << (c.format == Format::vst3 ? " VST3, " : " LV2, ") << c.blockSize << " samples";
}

std::string caseName (const ::testing::TestParamInfo<ModuleCase>& info)
{
    const auto& c = info.param;
    return juce::String (c.meter->name).fromFirstOccurrenceOf (" ", false, false).toStdString()
           + (c.format == Format::vst3 ? "_VST3_" : "_LV2_") + std::to_string (c.blockSize);
}

// A meter parameter the host automates: the number the format knows it by,
// its ID and the values it steps through.
struct Automated
{
    std::uint32_t number;
    std::string id;
    std::vector<float> values;
};

// The host's stereo buffers, with the signal of a block written in.
struct StereoBuffers
{
    explicit StereoBuffers (int blockSize) : samples (2 * channels, blockSize)
    {
        for (int ch = 0; ch < channels; ++ch)
        {
            in[ch] = samples.getWritePointer (ch);
            out[ch] = samples.getWritePointer (channels + ch);
        }
    }

    void fill (long block) { fillBlock (in, channels, samples.getNumSamples(), block); }

    juce::AudioBuffer<float> samples;
    float* in[channels];
    float* out[channels];
};

//==============================================================================
// Objects the host hands a VST3 plug-in, in storage of their own (none is
// counted or freed). The SDK's interfaces have no virtual destructor: an
// object is given back through release(), never deleted through them.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wnon-virtual-dtor")

template <typename Interface>
struct StaticObject : Interface
{
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID, void** object) override
    {
        *object = nullptr;
        return Steinberg::kNoInterface;
    }

    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
};

// A parameter's changes within a block.
class ParameterQueue final : public StaticObject<vst::IParamValueQueue>
{
public:
    void reset (vst::ParamID newId)
    {
        id = newId;
        numPoints = 0;
    }

    vst::ParamID PLUGIN_API getParameterId() override { return id; }
    Steinberg::int32 PLUGIN_API getPointCount() override { return numPoints; }

    Steinberg::tresult PLUGIN_API getPoint (Steinberg::int32 index, Steinberg::int32& offset, vst::ParamValue& value) override
    {
        if (index < 0 || index >= numPoints)
            return Steinberg::kResultFalse;
        offset = points[(size_t) index].first;
        value = points[(size_t) index].second;
        return Steinberg::kResultTrue;
    }

    Steinberg::tresult PLUGIN_API addPoint (Steinberg::int32 offset, vst::ParamValue value, Steinberg::int32& index) override
    {
        if (numPoints == (Steinberg::int32) points.size())
            return Steinberg::kResultFalse;
        index = numPoints++;
        points[(size_t) index] = { offset, value };
        return Steinberg::kResultTrue;
    }

private:
    vst::ParamID id = 0;
    std::array<std::pair<Steinberg::int32, vst::ParamValue>, 4> points {};
    Steinberg::int32 numPoints = 0;
};

// The changes of every parameter within a block, in and out.
class ParameterChanges final : public StaticObject<vst::IParameterChanges>
{
public:
    void clear() { count = 0; }

    Steinberg::int32 PLUGIN_API getParameterCount() override { return count; }

    vst::IParamValueQueue* PLUGIN_API getParameterData (Steinberg::int32 index) override
    {
        return index >= 0 && index < count ? &queues[(size_t) index] : nullptr;
    }

    vst::IParamValueQueue* PLUGIN_API addParameterData (const vst::ParamID& id, Steinberg::int32& index) override
    {
        for (index = 0; index < count; ++index)
            if (queues[(size_t) index].getParameterId() == id)
                return &queues[(size_t) index];

        if (count == (Steinberg::int32) queues.size())
            return nullptr;
        index = count++;
        queues[(size_t) index].reset (id);
        return &queues[(size_t) index];
    }

private:
    std::array<ParameterQueue, 16> queues;
    Steinberg::int32 count = 0;
};

// A stream that a component writes its state into.
class StateStream final : public StaticObject<Steinberg::IBStream>
{
public:
    Steinberg::tresult PLUGIN_API read (void*, Steinberg::int32, Steinberg::int32*) override { return Steinberg::kResultFalse; }

    Steinberg::tresult PLUGIN_API write (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* written) override
    {
        data.append (buffer, (size_t) numBytes);
        if (written != nullptr)
            *written = numBytes;
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API seek (Steinberg::int64, Steinberg::int32, Steinberg::int64*) override { return Steinberg::kResultFalse; }

    Steinberg::tresult PLUGIN_API tell (Steinberg::int64* position) override
    {
        *position = (Steinberg::int64) data.getSize();
        return Steinberg::kResultOk;
    }

    juce::MemoryBlock data;
};

JUCE_END_IGNORE_WARNINGS_GCC_LIKE

//==============================================================================
class PluginOnAudioThread : public ::testing::TestWithParam<ModuleCase>
{
protected:
    const BuiltMeter& meter() const { return *GetParam().meter; }
    int blockSize() const { return GetParam().blockSize; }

    // The meter's parameter of that name, with its automation; a failure
    // when the meter has none.
    Automated automatedParameter (std::uint32_t number, const juce::String& name)
    {
        for (const auto& [parameterName, id] : meter().parameters)
            if (name == parameterName)
                return { number, id, automationValues (id) };

        ADD_FAILURE() << "the plug-in has a parameter " << name << " that the meter does not";
        return { number, {}, {} };
    }

    // Runs the blocks on the watched thread (the warm-up unwatched), then
    // checks and prints what they did.
    void watchBlocks (const std::function<void (long)>& block)
    {
        long n = 0;
        audioThread.run ([&]
        {
            for (; n < warmUpBlocks; ++n)
                block (n);

            const WatchedSection section;
            for (; n < warmUpBlocks + watchedBlocks; ++n)
                block (n);
        });

        const auto f = audioThread.takeFigures();
        std::cout << caseName (::testing::TestParamInfo<ModuleCase> (GetParam(), 0)) << ": " << f.describePerBlock (watchedBlocks) << std::endl;
        if (! audioThread.systemCallNote().empty())
            std::cout << audioThread.systemCallNote() << std::endl;

        EXPECT_EQ (f.allocations, 0);
        EXPECT_EQ (f.releases, 0);
        if (audioThread.watchesSystemCalls())
        {
            EXPECT_EQ (f.systemCalls, 0);
        }
        lastBlock = n - 1;
    }

    // The saved state holds the values of the last block's automation.
    void expectStateHoldsLastValues (const void* data, size_t size, const std::vector<Automated>& automated)
    {
        const auto xml = juce::AudioProcessor::getXmlFromBinary (data, (int) size);
        ASSERT_NE (xml, nullptr) << "no state";
        for (const auto& a : { "hold", "trim", "active" })
        {
            const auto found = std::find_if (automated.begin(), automated.end(), [&] (const Automated& x) { return x.id == a; });
            ASSERT_NE (found, automated.end()) << a;
            EXPECT_FLOAT_EQ ((float) xml->getDoubleAttribute (a, -1.0), automationValue (found->values, lastBlock)) << a;
        }
    }

    WatchedThread audioThread;
    long lastBlock = -1;
};
} // namespace

TEST_P (PluginOnAudioThread, BlocksAllocateNothingAndMakeNoSystemCall)
{
    if (GetParam().format == Format::vst3)
    {
        Vst3Module module (juce::File (meter().vst3Library));
        ASSERT_TRUE (module.isLoaded());
        ASSERT_TRUE (module.createAndConnect());
        auto* component = module.getComponent();
        auto* controller = module.getController();

        // Every meter parameter, by the controller's numbers; not JUCE's
        // bypass.
        std::vector<Automated> automated;
        for (Steinberg::int32 i = 0; i < controller->getParameterCount(); ++i)
        {
            vst::ParameterInfo info {};
            ASSERT_EQ (controller->getParameterInfo (i, info), Steinberg::kResultOk);
            if ((info.flags & vst::ParameterInfo::kIsBypass) == 0)
                automated.push_back (automatedParameter (info.id, juce::String (juce::CharPointer_UTF16 (
                                                                     reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (info.title)))));
        }
        ASSERT_EQ (automated.size(), meter().parameters.size());

        vst::IAudioProcessor* processor = nullptr;
        ASSERT_EQ (component->queryInterface (vst::IAudioProcessor_iid, reinterpret_cast<void**> (&processor)), Steinberg::kResultOk);
        vst::SpeakerArrangement stereo = vst::SpeakerArr::kStereo;
        EXPECT_EQ (processor->setBusArrangements (&stereo, 1, &stereo, 1), Steinberg::kResultTrue);
        component->activateBus (vst::kAudio, vst::kInput, 0, true);
        component->activateBus (vst::kAudio, vst::kOutput, 0, true);
        vst::ProcessSetup setup { vst::kRealtime, vst::kSample32, 512, rate };
        ASSERT_EQ (processor->setupProcessing (setup), Steinberg::kResultOk);
        ASSERT_EQ (component->setActive (true), Steinberg::kResultOk);
        processor->setProcessing (true);

        StereoBuffers buffers (blockSize());
        vst::AudioBusBuffers in, out;
        in.numChannels = out.numChannels = channels;
        in.channelBuffers32 = buffers.in;
        out.channelBuffers32 = buffers.out;
        ParameterChanges inChanges, outChanges;
        vst::ProcessContext context {};
        context.state = vst::ProcessContext::kPlaying;
        context.sampleRate = rate;

        vst::ProcessData data;
        data.processMode = vst::kRealtime;
        data.symbolicSampleSize = vst::kSample32;
        data.numSamples = blockSize();
        data.numInputs = data.numOutputs = 1;
        data.inputs = &in;
        data.outputs = &out;
        data.inputParameterChanges = &inChanges;
        data.outputParameterChanges = &outChanges;
        data.processContext = &context;

        watchBlocks ([&] (long n)
        {
            inChanges.clear();
            outChanges.clear();
            for (const auto& a : automated)
            {
                Steinberg::int32 index = 0;
                if (auto* queue = inChanges.addParameterData (a.number, index))
                    queue->addPoint (0, automationValue (a.values, n), index);
            }
            buffers.fill (n);
            context.projectTimeSamples = n * blockSize();
            processor->process (data);
        });

        processor->setProcessing (false);
        component->setActive (false);
        StateStream state;
        EXPECT_EQ (component->getState (&state), Steinberg::kResultOk);
        processor->release();
        expectStateHoldsLastValues (state.data.getData(), state.data.getSize(), automated);
        return;
    }

    const auto beyond = blockSize() == beyondPrepared;
    Lv2Module lv2 (meter().lv2Library, beyond ? Lv2Host { { { LV2_BUF_SIZE__maxBlockLength, LV2_ATOM__Int, 4, 0 } }, false }
                                              : Lv2Module::plainHost());
    ASSERT_NE (lv2.descriptor, nullptr);
    ASSERT_TRUE (lv2.instantiate());

    // Every meter parameter, by the URI JUCE's LV2 wrapper gives it (the
    // plug-in URI, a colon and the ID), which the plug-in mapped as it was made.
    std::vector<Automated> automated;
    for (const auto& [name, id] : meter().parameters)
    {
        const auto uri = std::string (meter().lv2Uri) + ":" + id;
        EXPECT_TRUE (lv2.isMapped (uri)) << uri;
        automated.push_back ({ lv2.uridOf (uri.c_str()), id, automationValues (id) });
    }

    // The input sequence of each block, made before the blocks: a patch:Set
    // of every parameter. The automation repeats after phases blocks.
    const auto phases = std::accumulate (automated.begin(), automated.end(), (size_t) 1,
                                         [] (size_t n, const Automated& a) { return std::lcm (n, a.values.size()); });
    constexpr size_t sequenceBytes = 16384; // JUCE asks for 72 bytes per parameter, and more
    std::vector<std::array<std::uint64_t, sequenceBytes / 8>> sequences (phases + 1);
    LV2_Atom_Forge forge;
    lv2_atom_forge_init (&forge, lv2.uridMap());
    const auto patchSet = lv2.uridOf (LV2_PATCH__Set), property = lv2.uridOf (LV2_PATCH__property), value = lv2.uridOf (LV2_PATCH__value);
    for (size_t phase = 0; phase < phases; ++phase)
    {
        lv2_atom_forge_set_buffer (&forge, reinterpret_cast<std::uint8_t*> (sequences[phase].data()), sequenceBytes);
        LV2_Atom_Forge_Frame sequence, object;
        lv2_atom_forge_sequence_head (&forge, &sequence, 0);
        for (const auto& a : automated)
        {
            lv2_atom_forge_frame_time (&forge, 0);
            lv2_atom_forge_object (&forge, &object, 0, patchSet);
            lv2_atom_forge_key (&forge, property);
            lv2_atom_forge_urid (&forge, a.number);
            lv2_atom_forge_key (&forge, value);
            lv2_atom_forge_float (&forge, automationValue (a.values, (long) phase));
            lv2_atom_forge_pop (&forge, &object);
        }
        lv2_atom_forge_pop (&forge, &sequence);
    }
    auto* output = reinterpret_cast<LV2_Atom*> (sequences[phases].data());
    const auto chunk = lv2.uridOf (LV2_ATOM__Chunk);

    // JUCE's LV2 wrapper numbers the ports: the audio inputs, the audio
    // outputs, then the atom sequence in and out, the latency, free-wheeling
    // and enabled.
    StereoBuffers buffers (blockSize());
    float latency = 0.0f, freeWheeling = 0.0f, enabled = 1.0f;
    for (std::uint32_t ch = 0; ch < channels; ++ch)
    {
        lv2.connect (ch, buffers.in[ch]);
        lv2.connect (channels + ch, buffers.out[ch]);
    }
    lv2.connect (2 * channels + 1, output);
    lv2.connect (2 * channels + 2, &latency);
    lv2.connect (2 * channels + 3, &freeWheeling);
    lv2.connect (2 * channels + 4, &enabled);
    lv2.activate();

    watchBlocks ([&] (long n)
    {
        lv2.connect (2 * channels, sequences[(size_t) n % phases].data());
        output->size = sequenceBytes - sizeof (LV2_Atom);
        output->type = chunk;
        buffers.fill (n);
        lv2.run ((std::uint32_t) (beyond && n < warmUpBlocks ? Lv2Module::maxBlockLength : blockSize()));
    });

    lv2.deactivate();
    juce::MemoryBlock state;
    ASSERT_TRUE (state.fromBase64Encoding (lv2.savedState ((std::string (meter().lv2Uri) + ":StateString").c_str()).c_str()));
    expectStateHoldsLastValues (state.getData(), state.getSize(), automated);
}

INSTANTIATE_TEST_SUITE_P (Meters, PluginOnAudioThread, ::testing::ValuesIn ([]
{
    std::vector<ModuleCase> cases;
    for (const auto& meter : builtMeters)
        for (const auto format : { Format::vst3, Format::lv2 })
            for (const int blockSize : { 64, 512 })
                cases.push_back ({ &meter, format, blockSize });
    for (const auto& meter : builtMeters)
        cases.push_back ({ &meter, Format::lv2, beyondPrepared });
    return cases;
}()), caseName);
