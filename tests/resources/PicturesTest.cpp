// Every compiled-in picture: PNG colour type, pixel size, frame layout and
// opacity, as the pages and looks that copy frames out of them expect.

#include "PictureProbe.h"

#include <gtest/gtest.h>

namespace
{
using namespace zyp;

// One row per compiled-in picture. The size is read through a pointer when a test runs. Frames are
// stacked top to bottom, each frameHeight rows tall, so a picture whose frameHeight equals its
// height is a single frame.
struct PictureCase
{
    const char* name;
    const char* data;
    const int* size;
    int width, height, frameHeight;
    int colourType; // 6 RGBA, 2 RGB
    // True means every pixel must have alpha 255. False means every frame must have fully
    // transparent corners around something drawn.
    bool opaque;
};

// Fills the first three fields: the name as text, the resource's byte array and the address of its
// stored size, following the res naming of name_png and name_pngSize.
#define ZYP_PICTURE(name) #name, zyp::res::name##_png, &zyp::res::name##_pngSize

// Each row gives width, height, frame height, PNG colour type and opacity. For example, backKnob
// is 43 by 2091 with 41-row frames, so 2091 / 41 = 51 frames.
const PictureCase pictureCases[] = {
    { ZYP_PICTURE (backKnob), 43, 2091, 41, 6, false },
    { ZYP_PICTURE (kontrolka_latencji), 54, 120, 40, 6, false },
    { ZYP_PICTURE (marker), 47, 33, 33, 6, false },
    { ZYP_PICTURE (minus), 11, 22, 11, 6, false },
    { ZYP_PICTURE (plus), 11, 22, 11, 6, false },
    { ZYP_PICTURE (znak), 11, 22, 11, 6, false },
    { ZYP_PICTURE (zypTARSEN_Hold), 86, 72, 24, 6, true },
    { ZYP_PICTURE (SliderHandle), 32, 38, 19, 6, false },
    { ZYP_PICTURE (trim_active), 43, 28, 14, 6, true },
    { ZYP_PICTURE (tarsenOVER), 54, 194, 97, 6, true },
    { ZYP_PICTURE (zypTARSEN_LRMS), 87, 48, 24, 6, true },
    { ZYP_PICTURE (png01003), 250, 610, 122, 6, true },
    { ZYP_PICTURE (vuLED), 20, 60, 20, 6, false },
    { ZYP_PICTURE (ppmLED), 20, 60, 20, 6, true },
    { ZYP_PICTURE (zypTARSEN_LR), 586, 205, 205, 6, true },
    { ZYP_PICTURE (zypTARSEN_MS), 586, 205, 205, 6, true },
    { ZYP_PICTURE (bmp01002), 586, 205, 205, 6, true },
    { ZYP_PICTURE (tarsenAB), 65, 82, 41, 6, true },
    { ZYP_PICTURE (tarsenmidatten), 70, 123, 41, 6, true },
    { ZYP_PICTURE (zypDRAVIK_LR), 586, 205, 205, 6, true },
    { ZYP_PICTURE (zypDRAVIK_MS), 586, 205, 205, 6, true },
    { ZYP_PICTURE (ZYPdravikRear), 586, 205, 205, 6, true },
    { ZYP_PICTURE (midatten), 70, 201, 67, 2, true },
    { ZYP_PICTURE (tarsenmono2), 320, 205, 205, 6, true },
    { ZYP_PICTURE (tarsenmonoback), 320, 205, 205, 6, true },
    { ZYP_PICTURE (dravikmono2), 320, 205, 205, 6, true },
    { ZYP_PICTURE (dravikmonoback), 320, 205, 205, 6, true },
};

#undef ZYP_PICTURE

// Lets gtest print a case by its picture name instead of dumping its bytes.
void PrintTo (const PictureCase& c, std::ostream* os)
{
    *os << c.name;
}

class Pictures : public ::testing::TestWithParam<PictureCase>
{
};

TEST_P (Pictures, AreEightBitPngsOfTheirColourTypeAndSize)
{
    const auto& c = GetParam();
    const auto* bytes = reinterpret_cast<const juce::uint8*> (c.data);
    // The reads below need the 8-byte signature and the whole IHDR chunk, which together take 33
    // bytes.
    ASSERT_GT (*c.size, 33);
    EXPECT_EQ (0, std::memcmp (bytes, "\x89PNG\r\n\x1a\n", 8));
    // After the signature comes the first chunk's 4-byte length and then its type at offset 12.
    // IHDR data follows, with width and height at 16 to 23, bit depth at 24 and colour type at 25.
    EXPECT_EQ (0, std::memcmp (bytes + 12, "IHDR", 4));
    EXPECT_EQ (8, bytes[24]) << "bit depth";
    EXPECT_EQ (c.colourType, bytes[25]) << "colour type";

    const auto image = test::decode (c.data, *c.size);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (c.width, image.getWidth());
    EXPECT_EQ (c.height, image.getHeight());
    // Frames are stacked vertically, so the height must be a whole multiple of the frame height.
    // For example, kontrolka_latencji gives 120 / 40 = 3.
    EXPECT_EQ (0, c.height % c.frameHeight) << "whole frames";
}

TEST_P (Pictures, AreOpaqueOrHaveTransparentSurroundings)
{
    const auto& c = GetParam();
    const auto image = test::decode (c.data, *c.size);
    ASSERT_TRUE (image.isValid());

    if (c.opaque)
    {
        // Counts every pixel that is not fully opaque; a single one fails the picture.
        int seeThrough = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                seeThrough += image.getPixelAt (x, y).getAlpha() != 255 ? 1 : 0;

        EXPECT_EQ (0, seeThrough);
        return;
    }

    // Every frame: clear corners around something drawn.
    for (int top = 0; top < c.height; top += c.frameHeight)
    {
        // A frame's corners are its first and last rows at columns 0 and width - 1. For backKnob's
        // second frame these are rows 41 and 81.
        const int bottom = top + c.frameHeight - 1, right = c.width - 1;
        for (const auto corner : { juce::Point<int> (0, top), juce::Point<int> (right, top), juce::Point<int> (0, bottom),
                                   juce::Point<int> (right, bottom) })
            EXPECT_EQ (0, image.getPixelAt (corner.x, corner.y).getAlpha()) << "frame at row " << top << ", corner " << corner.x << "," << corner.y;

        // Clear corners alone would also pass a blank frame, so more than 10 pixels with alpha
        // above 128 are required.
        int drawn = 0;
        for (int y = top; y <= bottom; ++y)
            for (int x = 0; x < c.width; ++x)
                drawn += image.getPixelAt (x, y).getAlpha() > 128 ? 1 : 0;

        EXPECT_GT (drawn, 10) << "frame at row " << top;
    }
}

TEST_P (Pictures, ShowADifferentStateInEveryFrame)
{
    const auto& c = GetParam();
    const auto image = test::decode (c.data, *c.size);
    ASSERT_TRUE (image.isValid());

    // Starts at the second frame and compares each frame with the one just above it. Single-frame
    // pictures such as marker (33 / 33) run no iterations and pass.
    for (int top = c.frameHeight; top < c.height; top += c.frameHeight)
    {
        int differing = 0;
        for (int y = 0; y < c.frameHeight; ++y)
            for (int x = 0; x < c.width; ++x)
                differing += image.getPixelAt (x, top + y) != image.getPixelAt (x, top - c.frameHeight + y) ? 1 : 0;

        EXPECT_GT (differing, 0) << "frame at row " << top << " repeats the one before";
    }
}

// Names each instantiated test after its picture, for example
// EveryPicture/Pictures.AreOpaqueOrHaveTransparentSurroundings/backKnob.
std::string pictureName (const ::testing::TestParamInfo<PictureCase>& picture)
{
    return picture.param.name;
}

INSTANTIATE_TEST_SUITE_P (EveryPicture, Pictures, ::testing::ValuesIn (pictureCases), pictureName);

// Not parameterised: one test walks every row of the table.
TEST (Pictures, StoredSizeIsThePngUpToItsEnd)
{
    // The loader is handed the stored size: it must end with the IEND chunk.
    for (const auto& c : pictureCases)
    {
        ASSERT_GT (*c.size, 12) << c.name;
        // A PNG ends with the IEND chunk: a zero length, the type and its fixed CRC, 12 bytes in
        // all. A stored size that cuts the file short or runs past it fails here.
        EXPECT_EQ (0, std::memcmp (c.data + *c.size - 12, "\0\0\0\0IEND\xae\x42\x60\x82", 12)) << c.name;
    }
}
} // namespace
