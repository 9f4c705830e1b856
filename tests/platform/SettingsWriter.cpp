// settings_writer <config folder> <key path> <name prefix> <count>
// Writes <prefix>0 .. <prefix><count - 1> into the key, one value per write;
// exits 0 when every write reported success.

#include "SettingsStore.h"

#include <cstdlib>

int main (int argc, char** argv)
{
    if (argc != 5)
        return 2;

    ::setenv ("XDG_CONFIG_HOME", argv[1], 1);
    const juce::String key (argv[2]), prefix (argv[3]);
    const int count = juce::String (argv[4]).getIntValue();

    bool ok = true;
    for (int i = 0; i < count; ++i)
        ok = zyp::platform::SettingsStore::setValue (key + "\\" + prefix + juce::String (i), juce::String (i)) && ok;

    return ok ? 0 : 1;
}
