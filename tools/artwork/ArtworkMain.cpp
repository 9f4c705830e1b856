// zyp_artwork: draws every picture of the four meters and builds the
// signature typeface.
//
//   zyp_artwork --images <dir> [--typeface <dir>] [--only <name> ...]
//
// Pictures are written as <dir>/<name>.png, the typeface as
// <dir>/ZavuVud.typeface. The written PNG colour type is checked against the
// one each picture must have.

#include "Artwork.h"
#include "Paint.h"
#include "Typeface.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <functional>
#include <vector>

namespace
{
enum class Stored
{
    rgba,      // colour type 6
    rgbaOpaque, // colour type 6, alpha 255 everywhere
    rgb        // colour type 2
};

struct Picture
{
    const char* name;
    std::function<juce::Image()> draw;
    Stored stored;
};

const std::vector<Picture>& pictures()
{
    using namespace zyp::art;
    static const std::vector<Picture> list {
        { "backKnob", knobStrip, Stored::rgba },
        { "kontrolka_latencji", latencyControl, Stored::rgba },
        { "marker", markerPen, Stored::rgba },
        { "minus", [] { return smallButton ("-"); }, Stored::rgba },
        { "plus", [] { return smallButton ("+"); }, Stored::rgba },
        { "znak", [] { return smallButton ("?"); }, Stored::rgba },
        { "zypTARSEN_Hold", holdSwitch, Stored::rgbaOpaque },
        { "SliderHandle", trimHandle, Stored::rgba },
        { "trim_active", activeCaption, Stored::rgbaOpaque },
        { "tarsenOVER", overSamplingSwitch, Stored::rgbaOpaque },
        { "zypTARSEN_LRMS", lrmsSwitch, Stored::rgbaOpaque },
        { "png01003", vuFaceStrip, Stored::rgbaOpaque },
        { "vuLED", vuLed, Stored::rgba },
        { "ppmLED", ppmLed, Stored::rgbaOpaque },
        { "zypTARSEN_LR", [] { return tarsenFront (false); }, Stored::rgbaOpaque },
        { "zypTARSEN_MS", [] { return tarsenFront (true); }, Stored::rgbaOpaque },
        { "bmp01002", tarsenBack, Stored::rgbaOpaque },
        { "tarsenAB", typeSwitch, Stored::rgbaOpaque },
        { "tarsenmidatten", tarsenMidAttenSwitch, Stored::rgbaOpaque },
        { "zypDRAVIK_LR", [] { return dravikFront (false); }, Stored::rgbaOpaque },
        { "zypDRAVIK_MS", [] { return dravikFront (true); }, Stored::rgbaOpaque },
        { "ZYPdravikRear", dravikBack, Stored::rgbaOpaque },
        { "midatten", dravikMidAttenSwitch, Stored::rgb },
        { "tarsenmono2", kelvoFront, Stored::rgbaOpaque },
        { "tarsenmonoback", kelvoBack, Stored::rgbaOpaque },
        { "dravikmono2", ludraFront, Stored::rgbaOpaque },
        { "dravikmonoback", ludraBack, Stored::rgbaOpaque },
    };
    return list;
}

// The colour type byte of a PNG file's header chunk.
int pngColourType (const juce::MemoryBlock& png)
{
    return png.getSize() > 25 ? static_cast<int> (static_cast<const juce::uint8*> (png.getData())[25]) : -1;
}

bool writePicture (const Picture& picture, const juce::File& dir)
{
    auto image = picture.draw();

    if (picture.stored == Stored::rgbaOpaque)
        zyp::art::makeOpaque (image);
    else if (picture.stored == Stored::rgb)
        image = zyp::art::toRgb (image);

    juce::MemoryOutputStream png;
    juce::PNGImageFormat format;

    if (! format.writeImageToStream (image, png))
    {
        std::fprintf (stderr, "zyp_artwork: cannot encode %s\n", picture.name);
        return false;
    }

    const int expected = picture.stored == Stored::rgb ? 2 : 6;
    const auto block = png.getMemoryBlock();

    if (pngColourType (block) != expected)
    {
        std::fprintf (stderr, "zyp_artwork: %s came out with colour type %d instead of %d\n", picture.name,
                      pngColourType (block), expected);
        return false;
    }

    const auto file = dir.getChildFile (juce::String (picture.name) + ".png");

    if (! file.replaceWithData (block.getData(), block.getSize()))
    {
        std::fprintf (stderr, "zyp_artwork: cannot write %s\n", file.getFullPathName().toRawUTF8());
        return false;
    }

    std::printf ("%-20s %4d x %-4d %7d bytes\n", picture.name, image.getWidth(), image.getHeight(), static_cast<int> (block.getSize()));
    return true;
}

int run (const juce::StringArray& args)
{
    juce::File imageDir, typefaceDir;
    juce::StringArray only;

    for (int i = 1; i < args.size(); ++i)
    {
        if (args[i] == "--images" && i + 1 < args.size())
            imageDir = juce::File (args[++i]);
        else if (args[i] == "--typeface" && i + 1 < args.size())
            typefaceDir = juce::File (args[++i]);
        else if (args[i] == "--only" && i + 1 < args.size())
            only.add (args[++i]);
        else
        {
            std::fprintf (stderr, "usage: zyp_artwork --images <dir> [--typeface <dir>] [--only <name> ...]\n");
            return 2;
        }
    }

    if (imageDir == juce::File() && typefaceDir == juce::File())
    {
        std::fprintf (stderr, "usage: zyp_artwork --images <dir> [--typeface <dir>] [--only <name> ...]\n");
        return 2;
    }

    zyp::art::Fonts fonts;

    if (! fonts.load())
        return 1;

    bool ok = true;

    if (imageDir != juce::File())
    {
        imageDir.createDirectory();

        for (const auto& picture : pictures())
            if (only.isEmpty() || only.contains (picture.name))
                ok = writePicture (picture, imageDir) && ok;
    }

    if (typefaceDir != juce::File())
        ok = zyp::art::writeSignatureTypeface (typefaceDir) && ok;

    return ok ? 0 : 1;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::StringArray args;

    for (int i = 0; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    return run (args);
}
