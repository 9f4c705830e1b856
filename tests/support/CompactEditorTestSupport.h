#pragma once

// What the tests of the compact meters' editors share: the fixture with its
// tables of the front page's controls and the host values they show, another
// window of the meter on a processor of its own, the refresher role checked
// in every order of opening and closing windows, and the back page's texts
// kept in their cells.

#include "CompactBackPage.h"
#include "EditorTestSupport.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace zyp::test
{
template <typename Processor, typename Editor>
class CompactEditorTest : public EditorTest<Processor, Editor>
{
protected:
    using FrontPanel = std::remove_reference_t<decltype (std::declval<Editor&>().getFrontPanel())>;

    juce::String text (int setting) const { return this->processor->getMeterSettingText (setting); }

    // A control used on the front page, and the host parameter it sets.
    struct ControlRow
    {
        const char* what;
        float from; // the host parameter's value before
        std::function<void (FrontPanel&)> act;
        int index;
        float expected;
    };

    template <size_t n>
    void expectControlsReach (const ControlRow (&rows)[n])
    {
        for (const auto& row : rows)
        {
            this->processor->setParameter (row.index, row.from);
            HostEar host (*this->processor);
            row.act (this->front());
            deliverPostedMessages();
            this->expectReached (host, row.index, row.expected, row.what);
        }
    }

    // A host value, and what the front page shows of it. A value set from a
    // host thread reaches the window with the next tick, on the message
    // thread; nothing reaches the host back.
    struct HostValueRow
    {
        int index;
        float value;
        bool fromHostThread;
        std::function<double (FrontPanel&)> shown;
        double expected;
    };

    template <size_t n>
    void expectHostValuesShown (const HostValueRow (&rows)[n])
    {
        auto& p = *this->processor;
        HostEar host (p);

        for (const auto& row : rows)
        {
            if (row.fromHostThread)
            {
                const double before = row.shown (this->front());
                onOtherThread ([&] { p.getHostParameter (row.index)->setValue (row.value); });
                EXPECT_EQ (row.shown (this->front()), before) << row.index << " = " << row.value << ": not on the host's thread";
                this->tick();
            }
            else
            {
                p.setParameter (row.index, row.value);
            }

            EXPECT_EQ (row.shown (this->front()), row.expected) << row.index << " = " << row.value;
        }

        EXPECT_EQ (host.heard(), 0);
    }

    // What the tables read from the front page.
    static double holdSwitch (FrontPanel& f) { return f.holdSwitch.getValue(); }
    static double spinner (FrontPanel& f) { return (double) f.latencyControl.getValue(); }
    static double trimSlider (FrontPanel& f) { return f.trimSlider.getValue(); }
    static double active (FrontPanel& f) { return f.activeSwitch.getToggleState() && f.trimLook.active ? 1.0 : 0.0; }
};

// Another window of the meter, on a processor of its own; the test ticks it.
template <typename Processor, typename Editor>
struct OtherWindow
{
    OtherWindow() : processor (std::make_unique<Processor>()), editor (dynamic_cast<Editor*> (processor->createEditorIfNeeded()))
    {
        editor->stopTimer();
    }

    void tick (int times = 1)
    {
        for (int i = 0; i < times; ++i)
            editor->timerCallback();
        deliverPostedMessages();
    }

    std::unique_ptr<Processor> processor;
    std::unique_ptr<Editor> editor; // goes before its processor
};

// Three windows of the meter opened and closed in every order: the window
// opened first holds the refresher role; when the holder closes, the first
// of the open windows to tick takes it over; never two hold it, and nothing
// holds on to it once every window has gone. No window of the meter may be
// open when it starts.
template <typename Processor, typename Editor>
void expectOneRefresherInEveryOrderOfOpeningAndClosing()
{
    using Window = OtherWindow<Processor, Editor>;

    std::array<int, 3> opening { 0, 1, 2 };
    do
    {
        std::array<int, 3> closing { 0, 1, 2 };
        do
        {
            std::array<std::unique_ptr<Window>, 3> windows;
            for (const int w : opening)
                windows[(size_t) w] = std::make_unique<Window>();

            const auto holders = [&windows]
            {
                std::vector<int> held;
                for (int w = 0; w < 3; ++w)
                    if (windows[(size_t) w] != nullptr && windows[(size_t) w]->editor->isSettingsRefresher())
                        held.push_back (w);
                return held;
            };

            int holder = opening[0];
            EXPECT_EQ (holders(), std::vector<int> { holder });

            for (const int w : closing)
            {
                windows[(size_t) w].reset();

                // The open windows tick in the order they were opened.
                for (const int o : opening)
                    if (windows[(size_t) o] != nullptr)
                        windows[(size_t) o]->tick();

                const auto firstOpen = std::find_if (opening.begin(), opening.end(), [&windows] (int o) { return windows[(size_t) o] != nullptr; });
                if (firstOpen == opening.end())
                {
                    EXPECT_TRUE (holders().empty());
                    continue;
                }

                if (w == holder)
                    holder = *firstOpen;

                EXPECT_EQ (holders(), std::vector<int> { holder })
                    << "opened " << opening[0] << opening[1] << opening[2] << ", closed " << closing[0] << closing[1] << closing[2];
            }

            Window next;
            EXPECT_TRUE (next.editor->isSettingsRefresher());
        } while (std::next_permutation (closing.begin(), closing.end()));
    } while (std::next_permutation (opening.begin(), opening.end()));
}

// Every cell of the back page shows its text, and a text too wide for its
// cell is squeezed, then cut: no ink outside the cells.
inline void expectEachTextStaysInItsCell (CompactBackPage& page, const CompactBackPageSpec& spec)
{
    page.showTexts ([] (int) { return juce::String(); });
    const auto empty = render (page);
    page.showTexts ([] (int) { return juce::String ("Precise Precise Precise Precise"); });
    const auto written = render (page);

    juce::RectangleList<int> cells;
    for (const auto& cell : spec.cells)
    {
        const auto box = boundsOf (cell.box);
        cells.add (box);
        EXPECT_FALSE (sameRows (written, box, empty, box)) << "nothing written at " << box.toString();
    }

    for (int y = 0; y < written.getHeight(); ++y)
        for (int x = 0; x < written.getWidth(); ++x)
        {
            if (! cells.containsPoint ({ x, y }))
            {
                ASSERT_EQ (written.getPixelAt (x, y), empty.getPixelAt (x, y)) << x << ", " << y;
            }
        }
}
} // namespace zyp::test
