#include "MeterTraits.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace zyp::test;
using zyp::platform::SettingsStore;

namespace
{
template <typename Processor>
class FullMeterStoredSettings : public ::testing::Test
{
};

TYPED_TEST_SUITE (FullMeterStoredSettings, FullMeters, MeterNames);
} // namespace

// A full meter whose first load could not read the user's settings file runs
// on the defaults, which are not the user's values: no save of its may
// write them over the file. A FIFO in the file's place stands for any read
// that fails; while it is there the store refuses every write, and once the
// user's file is back (as after a failure that passed), a save merges into it
// only what was changed in this process. Run in a fresh process, since the
// settings are loaded once per process.
TYPED_TEST (FullMeterStoredSettings, AFailedFirstLoadNeverSavesDefaultsOverTheUsersFile)
{
    using Traits = MeterTraits<TypeParam>;

    const auto check = []
    {
        const auto file = SettingsStore::getKeyFile (Traits::settingsKey.getPath());
        file.getParentDirectory().createDirectory();
        const auto isFifo = [&file]
        {
            struct stat info {};
            return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISFIFO (info.st_mode);
        };

        bool ok = ::mkfifo (file.getFullPathName().toRawUTF8(), 0600) == 0;
        auto first = std::make_unique<TypeParam>();

        // Another instance, whose changed setting cannot be saved yet.
        {
            TypeParam second;
            second.setMeterSetting (Traits::overReferenceSetting, 0.0f);
        }
        ok = ok && isFifo();

        // The user's file is back, every value other than its default.
        juce::String text;
        for (const int index : Traits::settingsOrder)
            text << Traits::settingsKey.value (index).name << "=0.875\n";
        file.deleteFile();
        ok = ok && file.replaceWithText (text);

        first.reset();

        const auto values = SettingsStore::getValues (Traits::settingsKey.getPath());
        ok = ok && values.size() == (int) std::size (Traits::settingsOrder);
        for (const int index : Traits::settingsOrder)
        {
            const auto expected = index == Traits::overReferenceSetting ? "0" : "0.875";
            ok = ok && values[Traits::settingsKey.value (index).name] == expected;
        }

        std::exit (ok ? 0 : 1);
    };

    EXPECT_EXIT (check(), ::testing::ExitedWithCode (0), "");
}
