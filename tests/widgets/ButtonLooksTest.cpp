/*
 * Tests the button looks by rendering a juce::ToggleButton with each one and comparing its pixels
 * with frames cut from the look's picture. Frames are stacked vertically, one frame height apart.
 * Switch looks pick a frame by toggle state, while glyph looks pick it by mouse state. A table
 * checks the frame drawn at the top-left destination and transparency elsewhere; other tests cover
 * the minus glyph and the scaling of switch frames.
 */
#include "ButtonLooks.h"
#include "WidgetTestSupport.h"

#include <functional>
#include <memory>

using namespace zyp::test;

namespace
{
enum class Mouse
{
    away,
    over,
    down // pressed and held
};

// The look is attached only while rendering, and detached before the local button is destroyed, so
// the button ends up holding no reference to it.
juce::Image renderButton (juce::LookAndFeel& look, int width, int height, bool toggledOn, Mouse mouse)
{
    juce::ToggleButton button;
    button.setLookAndFeel (&look);
    button.setSize (width, height);
    button.setToggleState (toggledOn, juce::dontSendNotification);
    button.setState (mouse == Mouse::away ? juce::Button::buttonNormal
                     : mouse == Mouse::over ? juce::Button::buttonOver
                                            : juce::Button::buttonDown);
    auto image = render (button);
    button.setLookAndFeel (nullptr);
    return image;
}

// The picture's data pointer, and a reference to the resource's size variable.
struct Picture
{
    const char* data;
    const int& size;
};

TEST (ButtonLooks, DrawTheFrameOfTheirStateAtTheirDestination)
{
    using Make = std::function<std::unique_ptr<juce::LookAndFeel>()>;

    // frameWidth and frameHeight are both one frame of the picture and the area it must fill. The
    // button can be larger than that, and frame is the index of the stacked frame to expect.
    struct Row
    {
        const char* look;
        Make make;
        Picture picture;
        int frameWidth, frameHeight;
        int buttonWidth, buttonHeight;
        bool toggledOn;
        Mouse mouse;
        int frame;
    };

    const Make typeTag = [] { return std::make_unique<zyp::ButtonTypeTagLook>(); };
    const Make lrms = [] { return std::make_unique<zyp::ButtonLRMSLook>(); };
    const Make over = [] { return std::make_unique<zyp::ButtonOverLook>(); };
    const Make active = [] { return std::make_unique<zyp::ButtonActiveLook>(); };
    const Make help = [] { return std::make_unique<zyp::ButtonHelpLook>(); };
    const Make plus = [] { return std::make_unique<zyp::ButtonPlusLook>(); };

    using namespace zyp::res;
    const Picture ab { tarsenAB_png, tarsenAB_pngSize }, lrmsPicture { zypTARSEN_LRMS_png, zypTARSEN_LRMS_pngSize },
        overPicture { tarsenOVER_png, tarsenOVER_pngSize }, activePicture { trim_active_png, trim_active_pngSize },
        question { znak_png, znak_pngSize }, plusPicture { plus_png, plus_pngSize };

    const Row rows[] = {
        // Switches: the toggle state chooses, the mouse does not.
        { "type tag", typeTag, ab, 65, 41, 65, 41, false, Mouse::away, 0 },
        { "type tag", typeTag, ab, 65, 41, 65, 41, true, Mouse::away, 1 },
        { "type tag", typeTag, ab, 65, 41, 65, 41, true, Mouse::over, 1 },
        { "type tag", typeTag, ab, 65, 41, 65, 41, false, Mouse::down, 0 },
        { "LR/MS", lrms, lrmsPicture, 87, 24, 87, 24, false, Mouse::over, 0 },
        { "LR/MS", lrms, lrmsPicture, 87, 24, 87, 24, true, Mouse::down, 1 },
        { "LR/MS in a larger button", lrms, lrmsPicture, 87, 24, 100, 30, true, Mouse::away, 1 },
        { "over", over, overPicture, 54, 97, 54, 97, false, Mouse::away, 0 },
        { "over", over, overPicture, 54, 97, 54, 97, true, Mouse::away, 1 },
        { "active", active, activePicture, 43, 14, 43, 14, false, Mouse::over, 0 },
        { "active", active, activePicture, 43, 14, 43, 14, true, Mouse::away, 1 },
        // Glyph buttons (16 x 14 on the pages): the mouse chooses, the toggle state does not.
        { "help", help, question, 11, 11, 16, 14, false, Mouse::away, 0 },
        { "help", help, question, 11, 11, 16, 14, false, Mouse::over, 1 },
        { "help", help, question, 11, 11, 16, 14, true, Mouse::away, 0 },
        { "help", help, question, 11, 11, 16, 14, true, Mouse::down, 1 },
        { "plus", plus, plusPicture, 11, 11, 16, 14, false, Mouse::away, 0 },
        { "plus", plus, plusPicture, 11, 11, 16, 14, true, Mouse::over, 1 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.look) + " frame " + juce::String (row.frame));

        const auto look = row.make();
        const auto image = renderButton (*look, row.buttonWidth, row.buttonHeight, row.toggledOn, row.mouse);
        // The destination starts at the button's top-left corner.
        const juce::Rectangle<int> destination { row.frameWidth, row.frameHeight };

        // The source row is frame × frameHeight. For example, type tag toggled on expects frame 1,
        // read from y 41 to 82 of the picture.
        EXPECT_TRUE (sameRows (image, destination, decode (row.picture.data, row.picture.size),
                               { 0, row.frame * row.frameHeight, row.frameWidth, row.frameHeight }));
        // Every pixel outside the destination must stay transparent, even in the larger buttons.
        EXPECT_TRUE (transparentOutside (image, destination));
    }
}

// With showPlus false, the minus glyph is drawn: row 0 with the mouse away and row 11 with it
// over. Setting showPlus to true switches back to the plus picture.
TEST (ButtonLooks, SizeButtonShowsTheMinusWhileTheWindowIsLarge)
{
    zyp::ButtonPlusLook look;
    look.showPlus = false;
    const auto minus = decode (zyp::res::minus_png, zyp::res::minus_pngSize);

    EXPECT_TRUE (sameRows (renderButton (look, 16, 14, false, Mouse::away), { 11, 11 }, minus, { 0, 0, 11, 11 }));
    EXPECT_TRUE (sameRows (renderButton (look, 16, 14, false, Mouse::over), { 11, 11 }, minus, { 0, 11, 11, 11 }));

    look.showPlus = true;
    EXPECT_TRUE (sameRows (renderButton (look, 16, 14, false, Mouse::over), { 11, 11 },
                           decode (zyp::res::plus_png, zyp::res::plus_pngSize), { 0, 11, 11, 11 }));
}

// Switch frames are scaled to fill the whole button. Type tag at 130 x 82 is frame 1 doubled, and
// over at 30 x 50 is frame 0 shrunk from 54 x 97.
TEST (ButtonLooks, SwitchFramesAreScaledToTheButton)
{
    // What JUCE draws for that frame scaled into the button.
    const auto scaled = [] (const char* data, int size, juce::Rectangle<int> source, int width, int height)
    {
        // The expected image is the decoded frame drawn by JUCE's drawImage into a transparent
        // image of the button's size.
        auto image = transparentImage (width, height);
        juce::Graphics g (image);
        g.drawImage (decode (data, size), 0, 0, width, height, source.getX(), source.getY(), source.getWidth(), source.getHeight());
        return image;
    };

    zyp::ButtonTypeTagLook typeTag;
    EXPECT_TRUE (sameImages (renderButton (typeTag, 130, 82, true, Mouse::away),
                             scaled (zyp::res::tarsenAB_png, zyp::res::tarsenAB_pngSize, { 0, 41, 65, 41 }, 130, 82)));

    zyp::ButtonOverLook over;
    EXPECT_TRUE (sameImages (renderButton (over, 30, 50, false, Mouse::away),
                             scaled (zyp::res::tarsenOVER_png, zyp::res::tarsenOVER_pngSize, { 0, 0, 54, 97 }, 30, 50)));
}
} // namespace
