#pragma once

// The back page of a compact meter: no controls, only the version and the
// texts of the seven settings that the meter's full meter stores, each
// written in its cell over the back picture. A click anywhere turns the
// meter back (and, through the editor, reloads the settings).
//
// The meter's BackPanel derives from it and gives its picture, its return
// command and its cells as data. Message thread only.

#include "BackPage.h"

#include <array>

namespace zyp
{
struct CompactBackPageSpec
{
    static constexpr int numTexts = 7;

    // A setting's text and where it is written: fitted on one line into
    // its cell, centred.
    struct Cell
    {
        int setting;
        layout::Box box;
    };

    // "v.2.1.0", fitted into its box, centred at the bottom.
    layout::Box versionBox;
    // In the order the editor reads the texts.
    std::array<Cell, numTexts> cells;
};

// The settings' texts are BackPage's value texts, one slot for each cell
// (getText (cell)), written 8 pixels high in their cells; the version as
// every back page writes it.
class CompactBackPage : public BackPage
{
public:
    ~CompactBackPage() override;

    static constexpr int numTexts = CompactBackPageSpec::numTexts;

    // The setting whose text goes into cell k (0..numTexts - 1).
    int settingOf (int cell) const noexcept { return spec.cells[(size_t) cell].setting; }

    // The text shown for a setting; empty for one the page does not show.
    juce::String getTextOfSetting (int setting) const;

    // Stores every cell's text, asking textOf (setting) for it, and repaints
    // what changed.
    template <typename TextOf>
    void showTexts (TextOf&& textOf)
    {
        for (int k = 0; k < numTexts; ++k)
            setText (k, textOf (settingOf (k)));
    }

    // The height of the settings' font.
    static constexpr float textFontHeight = 8.0f;

protected:
    // sizeFlag must outlive the page; so must spec.
    CompactBackPage (const CompactBackPageSpec& spec, const char* pictureData, int pictureSize, int returnCommand,
                     WindowSizeFlag& sizeFlag);

private:
    const CompactBackPageSpec& spec;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CompactBackPage)
};
} // namespace zyp
