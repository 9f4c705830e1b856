// settings_writer <config folder> <key path> <name prefix> <count> [<pause ms>]
// Writes <prefix>0 .. <prefix><count - 1> into the key, one value per write,
// pausing between writes when asked to, as a host saves now and then rather
// than back to back; exits 0 when every write reported success.

#include "SettingsStore.h"

#include <chrono>
#include <cstdlib>
#include <thread>

int main (int argc, char** argv)
{
    if (argc != 5 && argc != 6)
        return 2;

    ::setenv ("XDG_CONFIG_HOME", argv[1], 1);
    const juce::String key (argv[2]), prefix (argv[3]);
    const int count = juce::String (argv[4]).getIntValue();
    const auto pause = std::chrono::milliseconds (argc == 6 ? juce::String (argv[5]).getIntValue() : 0);

    bool ok = true;
    for (int i = 0; i < count; ++i)
    {
        if (i > 0)
            std::this_thread::sleep_for (pause);

        ok = zyp::platform::SettingsStore::setValue (key + "\\" + prefix + juce::String (i), juce::String (i)) && ok;
    }

    return ok ? 0 : 1;
}
