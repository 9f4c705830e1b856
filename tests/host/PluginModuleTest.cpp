// Every meter's plug-in modules as the dynamic loader sees them: a module
// shows its host only its format's entry points, and a host that closes it
// after its last instance gets all of it back (no mapping of it remains).

#include "Lv2Module.h"
#include "Vst3Module.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <dlfcn.h>
#include <elf.h>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using zyp::test::Lv2Module;
using zyp::test::Vst3Module;

enum class Kind { vst3, lv2 };

// A built plug-in module (the shared library inside its bundle).
struct Module
{
    const char* name;
    Kind kind;
    const char* library;
    const char* lv2Uri;
};

const Module modules[] = {
    { "Tarsen_VST3", Kind::vst3, ZYP_TARSEN_VST3_LIBRARY, nullptr },
    { "Tarsen_LV2", Kind::lv2, ZYP_TARSEN_LV2_LIBRARY, ZYP_TARSEN_LV2_URI },
    { "Dravik_VST3", Kind::vst3, ZYP_DRAVIK_VST3_LIBRARY, nullptr },
    { "Dravik_LV2", Kind::lv2, ZYP_DRAVIK_LV2_LIBRARY, ZYP_DRAVIK_LV2_URI },
    { "Kelvo_VST3", Kind::vst3, ZYP_KELVO_VST3_LIBRARY, nullptr },
    { "Kelvo_LV2", Kind::lv2, ZYP_KELVO_LV2_LIBRARY, ZYP_KELVO_LV2_URI },
    { "Ludra_VST3", Kind::vst3, ZYP_LUDRA_VST3_LIBRARY, nullptr },
    { "Ludra_LV2", Kind::lv2, ZYP_LUDRA_LV2_LIBRARY, ZYP_LUDRA_LV2_URI },
};

// What each format's hosts look up in a module, and all they may find.
const std::set<std::string> vst3EntryPoints { "GetPluginFactory", "ModuleEntry", "ModuleExit" };
const std::set<std::string> lv2EntryPoints { "lv2_descriptor", "lv2ui_descriptor" };

//==============================================================================
// An entry of a module's dynamic symbol table.
struct DynamicSymbol
{
    std::string name;
    int binding;  // STB_...
    bool defined; // false for what the module takes from other libraries
};

// The dynamic symbol table (.dynsym) of a 64-bit little-endian ELF file, read
// from the file itself: what the dynamic loader binds, not only what dlsym
// happens to find. Empty, with a failure, when the file holds none.
std::vector<DynamicSymbol> readDynamicSymbols (const char* path)
{
    std::ifstream file (path, std::ios::binary);
    const std::vector<char> bytes ((std::istreambuf_iterator<char> (file)), std::istreambuf_iterator<char>());

    const auto fits = [&] (std::uint64_t offset, std::uint64_t size) { return offset <= bytes.size() && size <= bytes.size() - offset; };
    const auto read = [&] (auto& out, std::uint64_t offset)
    {
        if (! fits (offset, sizeof out))
            return false;
        std::memcpy (&out, bytes.data() + offset, sizeof out);
        return true;
    };

    Elf64_Ehdr header {};
    if (! read (header, 0) || std::memcmp (header.e_ident, ELFMAG, SELFMAG) != 0
        || header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB)
    {
        ADD_FAILURE() << path << " is not a 64-bit little-endian ELF file";
        return {};
    }

    std::vector<Elf64_Shdr> sections (header.e_shnum);
    for (std::size_t i = 0; i < sections.size(); ++i)
    {
        if (! read (sections[i], header.e_shoff + i * header.e_shentsize))
        {
            ADD_FAILURE() << path << ": section header " << i << " lies outside the file";
            return {};
        }
    }

    for (const auto& table : sections)
    {
        if (table.sh_type != SHT_DYNSYM)
            continue;

        if (table.sh_entsize != sizeof (Elf64_Sym) || table.sh_link >= sections.size()
            || ! fits (sections[table.sh_link].sh_offset, sections[table.sh_link].sh_size))
        {
            ADD_FAILURE() << path << ": malformed .dynsym";
            return {};
        }

        const auto& names = sections[table.sh_link];
        std::vector<DynamicSymbol> symbols;

        // Entry 0 is the null symbol.
        for (std::uint64_t i = 1; i < table.sh_size / sizeof (Elf64_Sym); ++i)
        {
            Elf64_Sym symbol {};
            if (! read (symbol, table.sh_offset + i * sizeof (Elf64_Sym)) || symbol.st_name >= names.sh_size)
            {
                ADD_FAILURE() << path << ": .dynsym entry " << i << " lies outside the file";
                return {};
            }

            const char* name = bytes.data() + names.sh_offset + symbol.st_name;
            symbols.push_back ({ std::string (name, ::strnlen (name, names.sh_size - symbol.st_name)),
                                 ELF64_ST_BIND (symbol.st_info),
                                 symbol.st_shndx != SHN_UNDEF });
        }

        return symbols;
    }

    ADD_FAILURE() << path << " has no dynamic symbol table";
    return {};
}

// The symbol's name as C++ writes it, for the failure messages.
std::string readable (const std::string& name)
{
    int status = 0;
    char* demangled = abi::__cxa_demangle (name.c_str(), nullptr, nullptr, &status);
    std::string result = status == 0 ? demangled : name;
    std::free (demangled);
    return result;
}

//==============================================================================
// A line of /proc/self/maps: the addresses it covers and the file mapped
// there as the kernel names it (device, inode and path; empty for memory of
// no file). A module's mappings are found again by that name whatever path
// led to the module and whatever file system holds it.
struct Mapping
{
    std::uintptr_t start, end;
    std::string file;
};

std::vector<Mapping> readMappings()
{
    std::vector<Mapping> mappings;
    std::ifstream maps ("/proc/self/maps");
    for (std::string line; std::getline (maps, line);)
    {
        std::istringstream fields (line);
        std::string range, permissions, offset, device, inode, path;
        fields >> range >> permissions >> offset >> device >> inode;
        std::getline (fields >> std::ws, path);

        const auto dash = range.find ('-');
        if (dash != std::string::npos)
            mappings.push_back ({ (std::uintptr_t) std::stoull (range.substr (0, dash), nullptr, 16),
                                  (std::uintptr_t) std::stoull (range.substr (dash + 1), nullptr, 16),
                                  inode == "0" ? std::string() : device + " " + inode + " " + path });
    }
    return mappings;
}

// The file mapped at the address, or empty.
std::string mappedFileAt (const void* address)
{
    const auto at = reinterpret_cast<std::uintptr_t> (address);
    for (const auto& mapping : readMappings())
        if (mapping.start <= at && at < mapping.end)
            return mapping.file;
    return {};
}

// How many mappings of the file there are.
long countMappings (const std::string& file)
{
    const auto mappings = readMappings();
    return std::count_if (mappings.begin(), mappings.end(), [&] (const Mapping& m) { return m.file == file; });
}

void PrintTo (const Module& module, std::ostream* out)
{
    *out << module.library;
}

std::string moduleName (const ::testing::TestParamInfo<Module>& info)
{
    return info.param.name;
}

//==============================================================================
class ModuleTest : public ::testing::TestWithParam<Module>
{
protected:
    void SetUp() override
    {
        // Nothing here may talk to an X server: the instances find none.
        if (const char* display = std::getenv ("DISPLAY"))
            previousDisplay = display;
        ::unsetenv ("DISPLAY");
    }

    void TearDown() override
    {
        if (! previousDisplay.empty())
            ::setenv ("DISPLAY", previousDisplay.c_str(), 1);
    }

    const Module& module() const { return GetParam(); }
    const std::set<std::string>& entryPoints() const { return module().kind == Kind::vst3 ? vst3EntryPoints : lv2EntryPoints; }

private:
    std::string previousDisplay;
};
} // namespace

// Everything a module exports can bind to another module's copy (two
// versions of a meter side by side) and be bound to by it; a GNU unique
// symbol is bound process-wide, and glibc never unloads a module that
// defines one.
TEST_P (ModuleTest, ExportsOnlyItsFormatsEntryPoints)
{
    const auto symbols = readDynamicSymbols (module().library);
    ASSERT_FALSE (symbols.empty());

    std::set<std::string> exported;
    std::vector<std::string> unique, others;
    for (const auto& symbol : symbols)
    {
        if (symbol.binding == STB_GNU_UNIQUE)
            unique.push_back (readable (symbol.name));
        if (symbol.defined && symbol.binding != STB_LOCAL)
        {
            exported.insert (symbol.name);
            if (entryPoints().count (symbol.name) == 0)
                others.push_back (readable (symbol.name));
        }
    }

    const auto some = [] (const std::vector<std::string>& names)
    {
        std::string text;
        for (std::size_t i = 0; i < names.size() && i < 12; ++i)
            text += "\n    " + names[i];
        return text + (names.size() > 12 ? "\n    ..." : "");
    };

    EXPECT_TRUE (unique.empty()) << unique.size() << " GNU unique symbols:" << some (unique);
    EXPECT_TRUE (others.empty()) << others.size() << " symbols exported beside the entry points:" << some (others);
    for (const auto& entry : entryPoints())
        EXPECT_EQ (exported.count (entry), 1u) << entry << " is not exported";
}

// A host closes a module when it scans it, when a session closes and when
// the last instance goes; the module's code, data and the files it maps must
// all go with it.
TEST_P (ModuleTest, IsGoneAfterItsLastInstanceAndClose)
{
    std::string file;

    if (module().kind == Kind::vst3)
    {
        Vst3Module vst3 (juce::File (module().library));
        ASSERT_TRUE (vst3.isLoaded());
        for (const auto& entry : entryPoints())
            EXPECT_NE (vst3.symbol (entry.c_str()), nullptr) << entry;

        file = mappedFileAt (vst3.symbol ("GetPluginFactory"));
        ASSERT_FALSE (file.empty());
        ASSERT_GT (countMappings (file), 0L);

        // The audio processor and its edit controller, connected; they are
        // released, and the module closed, as Vst3Module goes.
        ASSERT_TRUE (vst3.createAndConnect());
    }
    else
    {
        Lv2Module lv2 (module().library);
        for (const auto& entry : entryPoints())
            EXPECT_NE (lv2.symbol (entry.c_str()), nullptr) << entry;
        ASSERT_NE (lv2.descriptor, nullptr);
        EXPECT_STREQ (lv2.descriptor->URI, module().lv2Uri);

        file = mappedFileAt (lv2.symbol ("lv2_descriptor"));
        ASSERT_FALSE (file.empty());
        ASSERT_GT (countMappings (file), 0L);

        // Cleaned up, and the module closed, as Lv2Module goes.
        ASSERT_TRUE (lv2.instantiate());
    }

    EXPECT_EQ (countMappings (file), 0L) << file << " is still mapped";
}

INSTANTIATE_TEST_SUITE_P (Meters, ModuleTest, ::testing::ValuesIn (modules), moduleName);
