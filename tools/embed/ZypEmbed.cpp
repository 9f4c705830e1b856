// Writes the bytes of one file as a C++ array with its size:
//   zyp_embed <input file> <output .cpp> <symbol>
// The symbols live in namespace zyp::res; each file becomes its own object
// file, so a meter links exactly the resources it refers to.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main (int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf (stderr, "usage: zyp_embed <input> <output.cpp> <symbol>\n");
        return 2;
    }

    std::ifstream in (argv[1], std::ios::binary);
    if (! in)
    {
        std::fprintf (stderr, "zyp_embed: cannot read %s\n", argv[1]);
        return 1;
    }

    const std::vector<unsigned char> bytes ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
    const std::string symbol = argv[3];

    std::string out;
    out.reserve (bytes.size() * 5 + 256);
    out += "// Generated from " + std::string (argv[1]) + "; do not edit.\n";
    out += "namespace zyp::res\n{\n";
    out += "extern const char " + symbol + "[];\n";
    out += "extern const int " + symbol + "Size;\n";
    out += "alignas (16) const char " + symbol + "[] = {";

    char buf[8];
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        if (i % 24 == 0)
            out += "\n    ";
        std::snprintf (buf, sizeof (buf), "%d,", static_cast<int> (static_cast<signed char> (bytes[i])));
        out += buf;
    }

    if (bytes.empty())
        out += "0";

    out += "\n};\n";
    out += "const int " + symbol + "Size = " + std::to_string (bytes.size()) + ";\n";
    out += "}\n";

    std::ofstream o (argv[2], std::ios::binary | std::ios::trunc);
    o << out;
    return o ? 0 : 1;
}
