// The editor's call point and the threads that reach it, for every meter.

#include "DravikEditor.h"
#include "EditorTestSupport.h"
#include "KelvoEditor.h"
#include "LudraEditor.h"
#include "TarsenEditor.h"

#include <array>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace zyp::test;

namespace
{
template <typename Processor>
struct EditorOf;
template <>
struct EditorOf<ZypTarsenAudioProcessor> { using type = ZypTarsenAudioProcessorEditor; };
template <>
struct EditorOf<ZypDravikAudioProcessor> { using type = ZypDravikAudioProcessorEditor; };
template <>
struct EditorOf<ZypKelvoAudioProcessor> { using type = ZypKelvoAudioProcessorEditor; };
template <>
struct EditorOf<ZypLudraAudioProcessor> { using type = ZypLudraAudioProcessorEditor; };

// What a window shows that differs from its processor's signature and size
// (empty when nothing does).
template <typename Editor, typename Processor>
std::string staleInWindow (Editor& e, Processor& p)
{
    const auto signature = p.getSignature();
    const int size = p.getSize();
    const int height = zyp::pageHeightFor (size);
    auto& front = e.getFrontPanel();
    std::string stale;

    if (front.signatureBox.getText() != signature)
        stale += " signature " + front.signatureBox.getText().toStdString() + " for " + signature.toStdString();
    if (e.getHeight() != height || front.getHeight() != height || e.getBackPanel().getHeight() != height)
        stale += " heights " + std::to_string (e.getHeight()) + ", " + std::to_string (front.getHeight()) + ", "
                 + std::to_string (e.getBackPanel().getHeight()) + " for " + std::to_string (height);
    if (front.sizeLook.showPlus != (size == 0))
        stale += " size button";

    return stale;
}
} // namespace

template <typename Processor>
class MeterEditorLink : public MeterTest<Processor>
{
};

TYPED_TEST_SUITE (MeterEditorLink, AllMeters, MeterNames);

TYPED_TEST (MeterEditorLink, EditorHearsMessageThreadChangesAtOnce)
{
    using Traits = MeterTraits<TypeParam>;
    auto& p = *this->processor;
    FakeEditor editor;
    p.setEditorLink (&editor);

    p.setParameter (Traits::trim, 0.75f);
    p.setParameter (Traits::hold, 9.0f); // reported as stored
    p.setParameter (7, 0.3f);            // other indices are passed on as they are
    const std::vector<std::pair<int, float>> expected { { Traits::trim, 0.75f }, { Traits::hold, 1.0f }, { 7, 0.3f } };
    EXPECT_EQ (editor.changes, expected);

    juce::XmlElement xml (Traits::stateTag);
    xml.setAttribute ("signature", "Bass");
    xml.setAttribute ("size", 1);
    editor.changes.clear();
    restore (p, stateFrom (xml));
    EXPECT_EQ (editor.changes.size(), Traits::parameters.size());
    ASSERT_EQ (editor.restored.size(), 1u);
    EXPECT_EQ (editor.restored[0], std::make_pair (juce::String ("Bass"), 1));
    EXPECT_EQ (p.takePendingEditorUpdates(), 0u);

    p.clearEditorLink (&editor);
    p.setParameter (Traits::trim, 0.1f);
    EXPECT_EQ (editor.changes.size(), Traits::parameters.size());
}

TYPED_TEST (MeterEditorLink, OtherThreadsOnlyMarkChangesForTheEditor)
{
    using Traits = MeterTraits<TypeParam>;
    auto& p = *this->processor;
    FakeEditor editor;
    p.setEditorLink (&editor);

    onOtherThread ([&]
    {
        p.setParameter (Traits::lag, 0.25f);
        p.setParameter (Traits::active, 1.0f);
        p.setParameter (Traits::lag, 0.5f);

        juce::XmlElement xml (Traits::stateTag);
        xml.setAttribute ("signature", "Keys");
        restore (p, stateFrom (xml));
    });

    EXPECT_TRUE (editor.changes.empty());
    EXPECT_TRUE (editor.restored.empty());

    // The timer picks them up with the current values, each once.
    editor.drain (p);
    std::vector<std::pair<int, float>> expected;
    for (int i = 0; i < p.getNumParameters(); ++i)
        expected.push_back ({ i, p.getParameter (i) });
    EXPECT_EQ (editor.changes, expected);
    EXPECT_EQ (p.getParameter (Traits::lag), 0.5f);
    ASSERT_EQ (editor.restored.size(), 1u);
    EXPECT_EQ (editor.restored[0].first, "Keys");

    editor.changes.clear();
    editor.drain (p);
    EXPECT_TRUE (editor.changes.empty());

    // A newly registered editor starts with nothing pending.
    onOtherThread ([&] { p.setParameter (Traits::trim, 0.2f); });
    p.setEditorLink (&editor);
    EXPECT_EQ (p.takePendingEditorUpdates(), 0u);
    p.clearEditorLink (&editor);
}

// Audio, host, display and message threads at once (see runThreadedSession).
TYPED_TEST (MeterEditorLink, AudioHostDisplayAndMessageThreadsTogether)
{
    using Traits = MeterTraits<TypeParam>;
    auto& p = *this->processor;

    runThreadedSession (p, [&] { return Traits::displayTick (p); }, [&] (int n) { Traits::settingsWork (p, n); });

    for (int n = 0; n < Traits::needles; ++n)
        EXPECT_TRUE (std::isfinite (Traits::level (p, n)));
}

// While a host thread restores two states in turn, the message thread closes
// a processor's window and opens it again; the restores stop once it is open.
// Whichever of a restore and an opening comes first, every open window shows
// its processor's signature and size at its next tick.
TYPED_TEST (MeterEditorLink, WindowsOpenedWhileAHostRestoresShowTheLastState)
{
    using Traits = MeterTraits<TypeParam>;
    using Editor = typename EditorOf<TypeParam>::type;
    constexpr int numProcessors = 2, rounds = 20;

    std::array<juce::MemoryBlock, 2> states;
    const std::pair<const char*, int> stateValues[] = { { "Bass", 0 }, { "Keys", 1 } };
    for (size_t s = 0; s < states.size(); ++s)
    {
        juce::XmlElement xml (Traits::stateTag);
        xml.setAttribute ("signature", stateValues[s].first);
        xml.setAttribute ("size", stateValues[s].second);
        states[s] = stateFrom (xml);
    }

    std::array<std::unique_ptr<TypeParam>, numProcessors> processors;
    std::array<std::unique_ptr<Editor>, numProcessors> windows; // go before their processors
    for (auto& p : processors)
        p = std::make_unique<TypeParam>();

    std::vector<std::string> staleWindows;

    for (int round = 0; round < rounds; ++round)
    {
        for (int w = 0; w < numProcessors; ++w)
        {
            auto& p = *processors[(size_t) w];
            std::atomic<bool> stop { false };
            std::thread host ([&]
            {
                for (size_t n = 0; ! stop; ++n)
                {
                    restore (p, states[n % 2]);
                    // A pause between restores, so that the last one often
                    // lands while the window is being built.
                    std::this_thread::sleep_for (std::chrono::microseconds (500));
                }
            });

            auto& window = windows[(size_t) w];
            window.reset();
            window.reset (dynamic_cast<Editor*> (p.createEditorIfNeeded()));
            stop = true;
            host.join();
            ASSERT_NE (window, nullptr);
            window->stopTimer(); // the test ticks
        }

        for (int w = 0; w < numProcessors; ++w)
        {
            windows[(size_t) w]->timerCallback();
            deliverPostedMessages();
            const auto stale = staleInWindow (*windows[(size_t) w], *processors[(size_t) w]);
            if (! stale.empty())
                staleWindows.push_back ("round " + std::to_string (round) + ", window " + std::to_string (w) + ":" + stale);
        }
    }

    EXPECT_TRUE (staleWindows.empty()) << staleWindows.size() << " of " << rounds * numProcessors
                                       << " windows stale, the first: " << staleWindows.front();
}
