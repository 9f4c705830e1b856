#pragma once

// The back page that every meter's BackPanel is: the back picture, as much of
// it as the window shows, and a click on the page (not on one of its
// controls) that posts the meter's command for turning back to the front.
// A page that writes the version and its settings' values under its knobs
// gives their places (showTexts); the editor sets the values (setText). A
// meter's BackPanel adds its controls. Message thread only.

#include "PageParts.h"

#include <optional>
#include <vector>

namespace zyp
{
class BackPage : public juce::Component
{
public:
    ~BackPage() override;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;

    // The version every back page writes: "v.2.1.0".
    static const juce::String versionText;


    // The value texts under the knobs, by their slot (a meter names the
    // slots with an enum of its own). An empty text until the editor sets it.
    template <typename Slot>
    const juce::String& getText (Slot slot) const noexcept
    {
        return textAt (static_cast<size_t> (slot));
    }

    // Stores a text and, when it differs from what is shown, repaints its place.
    template <typename Slot>
    void setText (Slot slot, const juce::String& text)
    {
        setTextAt (static_cast<size_t> (slot), text);
    }

protected:
    // The picture is decoded into the page's own copy. sizeFlag must outlive
    // the page.
    BackPage (int pageWidth, const char* pictureData, int pictureSize, int returnCommand, WindowSizeFlag& sizeFlag);

    // Where a value text is written, and what is repainted when it changes:
    // its box together with the strip under its knob that a longer text may
    // reach. A text is written as the version is, light grey on one line,
    // squeezed to 70 % of its width at the most (then cut), unless its place
    // says otherwise: 10 pixels high, centred at the bottom of its box.
    struct TextPlace
    {
        layout::Box box, strip;
        float fontHeight = 10.0f;
        juce::Justification justification = juce::Justification::centredBottom;
    };

    // From here on paint writes the version in its box and the value texts
    // at their places, one for each slot from 0 on.
    void showTexts (const layout::Box& versionBox, std::vector<TextPlace> places);

    WindowSizeFlag& sizeFlag;

private:
    static void writeText (juce::Graphics&, const juce::String&, const TextPlace&);

    const juce::String& textAt (size_t slot) const noexcept;
    void setTextAt (size_t slot, const juce::String&);

    const int pictureWidth, returnCommandId;
    const juce::Image picture;

    std::optional<layout::Box> versionPlace;
    std::vector<TextPlace> textPlaces;
    std::vector<juce::String> texts;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BackPage)
};
} // namespace zyp
