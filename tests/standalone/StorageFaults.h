#pragma once

// Storage that fails on demand, for the executable linked with the system
// calls of a file's save wrapped (--wrap=mkstemp,open,write,fchmod,fsync,
// close,rename; see CMakeLists.txt), JUCE's among them. Every call passes
// through unless a fault is armed on the calling thread; an armed fault
// strikes only the new file that a save makes, the first file made while it
// is armed (by mkstemp, or by open with O_CREAT where nothing was): its
// descriptor, and its path for rename. Files that were there before, such as
// the file saved and a lock file, are never struck.

#include <cerrno>

namespace zyp::test
{
// The step of a save at which the storage fails.
enum class Step
{
    create,           // the new file cannot be made
    write,            // the first write fails, nothing written
    shortWrite,       // the first write takes half the bytes, the next one fails
    piecewiseWrites,  // every write takes at most a few bytes, without error
    interruptedWrite, // the first write is interrupted (EINTR) before it takes a byte
    fchmod,
    fsync,
    close,            // the descriptor is closed, and close reports the error
    rename
};

struct Fault
{
    Step step;
    int error = 0;
};

// Arms a fault on the calling thread for the object's lifetime.
class ArmedFault
{
public:
    explicit ArmedFault (Fault);
    ~ArmedFault();

    ArmedFault (const ArmedFault&) = delete;
    ArmedFault& operator= (const ArmedFault&) = delete;
};
} // namespace zyp::test
