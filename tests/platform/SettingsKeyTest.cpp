#include "SettingsKey.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

using namespace zyp::platform;

namespace
{
enum
{
    first = 3,
    second = 4,
    third = 5,
    fourth = 6
};

constexpr SettingValue testValues[] = {
    { first, "first", "0.25", 0.25f },
    { second, "second", "0.5", 0.5f },
    { third, "third", "0.75", 0.75f },
    { fourth, "fourth", "1.0", 1.0f }
};

constexpr SettingsKey key ("HKEY_CURRENT_USER\\Software\\Zyp-werk\\ZYPKEYTEST", testValues);

// Another meter's numbering of three of the four.
constexpr IndexPair otherIndices[] = { { 10, third }, { 11, first }, { 12, fourth } };
constexpr SettingsKey renumberedKey = key.renumbered (otherIndices);

struct SettingsKeyTest : ::testing::Test
{
    void SetUp() override { SettingsStore::getKeyFile (key.getPath()).deleteFile(); }
    void TearDown() override { SettingsStore::getKeyFile (key.getPath()).deleteFile(); }

    static std::vector<std::pair<int, float>> readAll (const SettingsKey& k, std::initializer_list<int> order)
    {
        std::vector<int> indices (order);
        std::vector<std::pair<int, float>> read;
        k.readAll (indices.data(), (int) indices.size(), [&] (int index, float value) { read.push_back ({ index, value }); });
        return read;
    }
};
} // namespace

TEST (SettingRules, OutOfRangeSettingsTakeTheirFallback)
{
    struct Case
    {
        float stored, used;
    };
    for (const auto c : { Case { 0.0f, 0.0f }, Case { 1.0f, 1.0f }, Case { 0.3f, 0.3f }, Case { -0.001f, 0.65f },
                          Case { 1.5f, 0.65f }, Case { std::nanf (""), 0.65f }, Case { INFINITY, 0.65f } })
        EXPECT_EQ (settingOrFallback (c.stored, 0.65f), c.used) << c.stored;
}

// Stored, missing, out of range and not a number, in the order asked for.
TEST_F (SettingsKeyTest, ReadAllGivesEachIndexItsValueDefaultOrFallback)
{
    juce::StringPairArray texts;
    texts.set ("first", "0.125");
    texts.set ("third", "1.5");
    texts.set ("fourth", "abc");
    ASSERT_TRUE (SettingsStore::setValues (key.getPath(), texts));

    using Read = std::vector<std::pair<int, float>>;
    EXPECT_EQ (readAll (key, { fourth, first, second, third }),
               (Read { { fourth, 0.0f }, { first, 0.125f }, { second, 0.5f }, { third, 0.75f } }));

    // One by one as well, without the fallback.
    EXPECT_EQ (key.read (first), 0.125f);
    EXPECT_EQ (key.read (third), 1.5f);
    EXPECT_EQ (key.read (second), 0.5f);
}

TEST_F (SettingsKeyTest, RenumberedKeyReadsTheSameValuesByItsOwnIndices)
{
    key.write (first, 0.375f);

    EXPECT_EQ (renumberedKey.keyIndex (10), third);
    EXPECT_EQ (renumberedKey.keyIndex (11), first);
    EXPECT_EQ (renumberedKey.keyIndex (second), -1);
    EXPECT_EQ (key.keyIndex (second), second);

    EXPECT_STREQ (renumberedKey.value (12).name, "fourth");
    EXPECT_EQ (renumberedKey.fallback (10), 0.75f);
    EXPECT_STREQ (renumberedKey.value (second).name, ""); // not one of its indices
    EXPECT_EQ (renumberedKey.read (11), 0.375f);

    using Read = std::vector<std::pair<int, float>>;
    EXPECT_EQ (readAll (renumberedKey, { 11, 10, 12 }), (Read { { 11, 0.375f }, { 10, 0.75f }, { 12, 1.0f } }));
}

// A settings file may hold a number of any length and any exponent: each
// reads as the number it is (an infinity beyond a float's range, a zero
// below it), and outside 0..1 takes the fallback.
TEST_F (SettingsKeyTest, NumbersOfAnySizeAreReadWithoutOverflow)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        std::string text;
        float read, used;
    };
    const Case cases[] = {
        { "1e3999988079", inf, 0.25f },
        { "-1e3999988079", -inf, 0.25f },
        { "1e-3999988079", 0.0f, 0.0f },
        { "1e39", inf, 0.25f },                                     // beyond a float, within a double
        { "0.5e99999999999999999999", inf, 0.25f },
        { "1" + std::string (400, '0'), inf, 0.25f },
        { "0." + std::string (400, '0') + "1", 0.0f, 0.0f },
        { "0." + std::string (400, '3'), 0.33333334f, 0.33333334f },
        { "5e-1", 0.5f, 0.5f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text.substr (0, 40));
        ASSERT_TRUE (SettingsStore::setValue (key.getPath() + "\\first", juce::String (c.text)));
        EXPECT_EQ (key.read (first), c.read);
        EXPECT_EQ (readAll (key, { first }), (std::vector<std::pair<int, float>> { { first, c.used } }));
    }
}

// Every index gets its default when there is no file and when the file could
// not be read, but only a file that could not be read makes readAll say so:
// its values are unknown, not absent.
TEST_F (SettingsKeyTest, ReadAllTellsAFileItCouldNotReadFromNone)
{
    const auto file = SettingsStore::getKeyFile (key.getPath());
    file.getParentDirectory().createDirectory();
    struct Case
    {
        const char* what;
        std::function<void()> make;
        bool read;
        float first;
    };
    const Case cases[] = {
        { "no file", [] {}, true, 0.25f },
        { "a file", [&] { ASSERT_TRUE (file.replaceWithText ("first=0.125\n")); }, true, 0.125f },
        { "a folder", [&] { ASSERT_TRUE (file.createDirectory().wasOk()); }, false, 0.25f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        file.deleteRecursively();
        c.make();

        float read = -1.0f;
        const int order[] = { first };
        EXPECT_EQ (key.readAll (order, 1, [&] (int, float v) { read = v; }), c.read);
        EXPECT_EQ (read, c.first);
    }
}
