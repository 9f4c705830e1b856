// Every picture strip the pages draw over a meter face or a page picture
// joins what lies under it without a seam: the outermost ring of pixels of
// each frame, drawn over the picture beneath as the pages draw it, leaves that
// picture as it was, whichever frame is shown.

#include "PictureProbe.h"

#include "dravik/DravikLayout.h"
#include "kelvo/KelvoLayout.h"
#include "ludra/LudraLayout.h"
#include "tarsen/TarsenLayout.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace zyp;
using zyp::layout::Box;

struct Picture
{
    const char* name;
    const char* data;
    const int* size;
};

#define ZYP_PICTURE(name) Picture { #name, zyp::res::name##_png, &zyp::res::name##_pngSize }

// What a sprite is drawn over: one frame of a picture (a whole page is its
// only frame), and where the sprite's top left corner lies in that frame.
struct Ground
{
    Picture picture;
    int frameHeight, frame;
    juce::Point<int> at;
};

struct SeamCase
{
    Picture sprite;
    int frameWidth, frameHeight, frames;
    std::vector<Ground> grounds;
};

constexpr int pageHeight = layout::tallHeight;

// A place on a page.
Ground onPage (Picture page, const Box& at)
{
    return { page, pageHeight, 0, { at.x, at.y } };
}

// The LED of a needle meter on the face under it.
juce::Point<int> ledOn (const Box& meter, const Box& face, const Box& led)
{
    return { meter.x - face.x + led.x, meter.y - face.y + led.y };
}

juce::Point<int> ledOnPage (const Box& meter, const Box& led)
{
    return { meter.x + led.x, meter.y + led.y };
}

// The VU LED over every backlit face, as each VU meter places it.
std::vector<Ground> vuLedGrounds()
{
    namespace tl = tarsen::layout;
    namespace kl = kelvo::layout;
    std::vector<Ground> grounds;

    for (const auto& [meter, face] : { std::pair (tl::leftMeter, tl::leftFace), std::pair (tl::rightMeter, tl::rightFace),
                                       std::pair (kl::meter, kl::face) })
        for (int backlight = 0; backlight < 5; ++backlight)
            grounds.push_back ({ ZYP_PICTURE (png01003), layout::faceHeight, backlight, ledOn (meter, face, layout::vuMeterLed) });

    return grounds;
}

// The PPM LED over both faces of both full front pages and over the compact one.
std::vector<Ground> ppmLedGrounds()
{
    namespace dl = dravik::layout;
    namespace ll = ludra::layout;
    std::vector<Ground> grounds;

    for (const auto& page : { ZYP_PICTURE (zypDRAVIK_LR), ZYP_PICTURE (zypDRAVIK_MS) })
        for (const auto& meter : { dl::leftMeter, dl::rightMeter })
            grounds.push_back ({ page, pageHeight, 0, ledOnPage (meter, layout::ppmMeterLed) });

    grounds.push_back ({ ZYP_PICTURE (dravikmono2), pageHeight, 0, ledOnPage (ll::meter, layout::ppmMeterLed) });
    return grounds;
}

std::vector<Ground> onFullFronts (const Box& at)
{
    return { onPage (ZYP_PICTURE (zypTARSEN_LR), at), onPage (ZYP_PICTURE (zypTARSEN_MS), at),
             onPage (ZYP_PICTURE (zypDRAVIK_LR), at), onPage (ZYP_PICTURE (zypDRAVIK_MS), at) };
}

std::vector<Ground> onCompactFronts (const Box& at)
{
    return { onPage (ZYP_PICTURE (tarsenmono2), at), onPage (ZYP_PICTURE (dravikmono2), at) };
}

std::vector<Ground> joined (std::vector<Ground> a, const std::vector<Ground>& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

std::vector<SeamCase> seamCases()
{
    namespace fl = layout::fullFront;
    namespace cl = layout::compactFront;
    namespace tl = tarsen::layout;
    namespace dl = dravik::layout;

    return {
        { ZYP_PICTURE (ppmLED), 20, 20, 3, ppmLedGrounds() },
        { ZYP_PICTURE (vuLED), 20, 20, 3, vuLedGrounds() },
        { ZYP_PICTURE (zypTARSEN_Hold), 86, 24, 3, joined (onFullFronts (fl::holdSwitch), onCompactFronts (cl::holdSwitch)) },
        { ZYP_PICTURE (zypTARSEN_LRMS), 87, 24, 2, onFullFronts (fl::lrmsSwitch) },
        { ZYP_PICTURE (trim_active), 43, 14, 2, joined (onFullFronts (fl::activeSwitch), onCompactFronts (cl::activeSwitch)) },
        { ZYP_PICTURE (tarsenOVER), 54, 97, 2,
          { onPage (ZYP_PICTURE (bmp01002), tl::overSamplingSwitch), onPage (ZYP_PICTURE (ZYPdravikRear), dl::overSamplingSwitch) } },
        { ZYP_PICTURE (tarsenAB), 65, 41, 2, { onPage (ZYP_PICTURE (bmp01002), tl::typeSwitch) } },
        { ZYP_PICTURE (tarsenmidatten), 70, 41, 3, { onPage (ZYP_PICTURE (bmp01002), tl::midAttenSwitch) } },
        { ZYP_PICTURE (midatten), 70, 67, 3, { onPage (ZYP_PICTURE (ZYPdravikRear), dl::midAttenSwitch) } },
    };
}

#undef ZYP_PICTURE

void PrintTo (const SeamCase& c, std::ostream* os)
{
    *os << c.sprite.name;
}

juce::Image decoded (const Picture& p)
{
    return test::decode (p.data, *p.size).convertedToFormat (juce::Image::ARGB);
}

// A sprite pixel drawn over a ground pixel, as the pages draw it.
juce::Colour over (juce::Colour sprite, juce::Colour ground)
{
    return ground.withAlpha (static_cast<juce::uint8> (255)).overlaidWith (sprite);
}

int largestChannelDifference (juce::Colour a, juce::Colour b)
{
    return juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()), std::abs (a.getBlue() - b.getBlue()));
}

class Seams : public ::testing::TestWithParam<SeamCase>
{
};

TEST_P (Seams, EveryFrameJoinsWhatLiesUnderIt)
{
    // The rounding of the stored pictures, and no more.
    constexpr int tolerance = 2;
    const auto& c = GetParam();
    const auto sprite = decoded (c.sprite);
    ASSERT_EQ (sprite.getWidth(), c.frameWidth);
    ASSERT_EQ (sprite.getHeight(), c.frameHeight * c.frames);
    ASSERT_FALSE (c.grounds.empty());

    for (const auto& ground : c.grounds)
    {
        const auto beneath = decoded (ground.picture);
        const juce::Point<int> origin (ground.at.x, ground.frame * ground.frameHeight + ground.at.y);
        ASSERT_TRUE (beneath.getBounds().contains (juce::Rectangle<int> (origin.x, origin.y, c.frameWidth, c.frameHeight)))
            << ground.picture.name << " at " << ground.at.x << "," << ground.at.y;

        for (int frame = 0; frame < c.frames; ++frame)
        {
            int seam = 0, worst = 0;
            juce::Point<int> worstAt;

            for (int y = 0; y < c.frameHeight; ++y)
                for (int x = 0; x < c.frameWidth; ++x)
                {
                    if (x != 0 && y != 0 && x != c.frameWidth - 1 && y != c.frameHeight - 1)
                        continue;

                    const auto under = beneath.getPixelAt (origin.x + x, origin.y + y);
                    const int d = largestChannelDifference (over (sprite.getPixelAt (x, frame * c.frameHeight + y), under), under);

                    if (d > tolerance)
                        ++seam;

                    if (d > worst)
                    {
                        worst = d;
                        worstAt = { x, y };
                    }
                }

            EXPECT_EQ (seam, 0) << "frame " << frame << " over " << ground.picture.name << " (frame " << ground.frame << ") at "
                                << ground.at.x << "," << ground.at.y << ": differs by up to " << worst << " at " << worstAt.x << ","
                                << worstAt.y;
        }
    }
}

std::string spriteName (const ::testing::TestParamInfo<SeamCase>& c)
{
    return c.param.sprite.name;
}

INSTANTIATE_TEST_SUITE_P (SpritesOverPictures, Seams, ::testing::ValuesIn (seamCases()), spriteName);
} // namespace
