// Reading a key's settings file of the largest size a user's file may have
// (1 MiB; the store reads 64 KiB more, the room a meter's rewrite of such a
// file needs), through the store's public operations, as the message thread
// reads it (an editor opening, its refresher, a processor starting, every
// write): files made to be the hardest to read of their kind.
//
//   escapedValue   one value line made of escapes (\\, \n, \r, \q)
//   plainValue     one value line of plain text
//   shortLines     many short lines of distinct names
//   longNamesAlike as many names as a user's file may hold, each as long as
//                  the file allows, all the same but for their last characters
//   namesOfOneHash short names that juce::String hashes alike, repeated
//
// and writing one value into each (the write reads the file, then writes it
// whole, keeping the names a read keeps). Every read and write should take a
// few milliseconds at most.

#include "SettingsStore.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
using zyp::platform::SettingsStore;

const juce::String key = "HKEY_CURRENT_USER\\Software\\Zyp-werk\\ZYPBENCH";
constexpr size_t fileSize = 1 << 20;

// Lines from next() until the next one would make the file larger than
// fileSize.
template <typename Next>
std::string fileOfLines (Next&& next)
{
    std::string file;
    for (int i = 0;; ++i)
    {
        const auto line = next (i) + "\n";
        if (file.size() + line.size() > fileSize)
            return file;
        file += line;
    }
}

// One line: name=, then unit again and again until the file is full.
std::string fileOfOneLine (const std::string& unit)
{
    std::string file = "manualpath=";
    while (file.size() + unit.size() + 1 <= fileSize)
        file += unit;
    return file + "\n";
}

std::string escapedValue() { return fileOfOneLine ("\\\\\\n\\r\\q"); }

std::string plainValue() { return fileOfOneLine ("C:/Manuals/Gr\xc3\xbc\xc3\x9f" "e/ZYP Suite "); }

std::string shortLines()
{
    return fileOfLines ([] (int i) { return "n" + std::to_string (i) + "=" + std::to_string (i); });
}

std::string longNamesAlike()
{
    const std::string prefix (fileSize / 1024 - 16, 'x');
    return fileOfLines ([&prefix] (int i) { return prefix + std::to_string (i % 1024) + "=1"; });
}

// Two characters that juce::String's hash adds up alike: 'a' then U+00E8,
// and 'b' then U+0083 (97 * 101 + 232 == 98 * 101 + 131); ten of them make
// 1024 names of one hash, all in lower case.
std::string namesOfOneHash()
{
    return fileOfLines ([] (int i)
    {
        std::string name;
        for (int bit = 0; bit < 10; ++bit)
            name += (i >> bit) & 1 ? "b\xc2\x83" : "a\xc3\xa8";
        return name + "=1";
    });
}

void putKeyFile (const std::string& bytes)
{
    const auto file = SettingsStore::getKeyFile (key);
    file.getParentDirectory().createDirectory();
    file.replaceWithData (bytes.data(), bytes.size());
}

void BM_ReadSettings (benchmark::State& state, std::string (*make)())
{
    const auto bytes = make();
    putKeyFile (bytes);

    for (auto _ : state)
        benchmark::DoNotOptimize (SettingsStore::getValues (key).size());

    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) bytes.size());
}

void BM_WriteSettings (benchmark::State& state, std::string (*make)(), const char* name)
{
    const auto bytes = make();
    putKeyFile (bytes);

    for (auto _ : state)
    {
        state.PauseTiming();
        putKeyFile (bytes); // a write drops the names beyond those a read keeps
        state.ResumeTiming();
        if (! SettingsStore::setValue (key + "\\" + name, "0.5"))
        {
            state.SkipWithError ("the write failed");
            break;
        }
    }
}

// Each write adds a new name, but for the one into the file of more names
// than a read keeps: a name added to those would not be read back, and the
// store refuses that write. It sets a kept name instead.
#define ZYP_SETTINGS_FILE_BENCH(kind, written)                                                    \
    BENCHMARK_CAPTURE (BM_ReadSettings, kind, kind)->Unit (benchmark::kMillisecond);           \
    BENCHMARK_CAPTURE (BM_WriteSettings, kind, kind, written)->Unit (benchmark::kMillisecond);

ZYP_SETTINGS_FILE_BENCH (escapedValue, "vuHold")
ZYP_SETTINGS_FILE_BENCH (plainValue, "vuHold")
ZYP_SETTINGS_FILE_BENCH (shortLines, "n0")
ZYP_SETTINGS_FILE_BENCH (longNamesAlike, "vuHold")
ZYP_SETTINGS_FILE_BENCH (namesOfOneHash, "vuHold")
} // namespace
