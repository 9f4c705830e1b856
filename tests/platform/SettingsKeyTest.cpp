#include "SettingsKey.h"

#include <gtest/gtest.h>

#include <cmath>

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
