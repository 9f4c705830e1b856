// Fuzz target: a settings file with any bytes at all, read through the
// settings store's public operations as the meters read it: every value of the
// key, and every setting of the full VU meter from it.
//
// Reading never fails, hangs or reads beyond the file, and each setting comes
// out within 0..1 (a value outside it, or none, takes the setting's fallback
// or default).

#include "FuzzSupport.h"

#include "SettingsStore.h"
#include "TarsenSettings.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iterator>

namespace
{
juce::File keyFile;
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    zyp::fuzz::setUpProcess();
    keyFile = zyp::platform::SettingsStore::getKeyFile (zyp::tarsen::settingsKey.getPath());
    keyFile.getParentDirectory().createDirectory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto* file = std::fopen (keyFile.getFullPathName().toRawUTF8(), "wb");
    ZYP_FUZZ_CHECK (file != nullptr);
    ZYP_FUZZ_CHECK (std::fwrite (data, 1, size, file) == size);
    ZYP_FUZZ_CHECK (std::fclose (file) == 0);

    zyp::platform::SettingsStore::getValues (zyp::tarsen::settingsKey.getPath());
    zyp::tarsen::settingsKey.readAll (zyp::tarsen::settingsOrder, (int) std::size (zyp::tarsen::settingsOrder),
                                      [] (int, float v) { ZYP_FUZZ_CHECK (v >= 0.0f && v <= 1.0f); });
    return 0;
}
