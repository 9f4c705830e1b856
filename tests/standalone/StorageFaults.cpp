/*
 * Wraps the save's system calls (routed here by the linker's --wrap) so that a test can make
 * storage fail at one step. ArmedFault sets a thread-local plan. The first mkstemp, or open with
 * O_CREAT of a path that lstat finds absent, records the new descriptor and path. Write, fchmod,
 * fsync and close then misbehave by the fault's step only on that descriptor, and rename only from
 * that path. Closing forgets the descriptor.
 */
#include "StorageFaults.h"

#include <algorithm>
#include <cstdarg>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace
{
using zyp::test::Fault;
using zyp::test::Step;

// The fault armed on this thread, and the new file it strikes.
struct Plan
{
    Fault fault;
    // -1 until the file is made and again once it is closed, so no descriptor matches then.
    int fd = -1;
    std::string path; // empty until the file is made
    // Counts writes to the struck descriptor, so the short and interrupted steps act on the first
    // write alone.
    int writes = 0;
};

thread_local std::optional<Plan> plan;

// The armed fault at this step of the temporary file's descriptor.
const Fault* faultAt (Step step, int fd) noexcept
{
    return plan && plan->fd >= 0 && plan->fd == fd && plan->fault.step == step ? &plan->fault : nullptr;
}

int fail (int error) noexcept
{
    errno = error;
    return -1;
}

// Whether a call makes the new file that the armed fault strikes.
bool makesTheNewFile() noexcept
{
    // The path stays empty until made() records one, so only the first file created while armed is
    // struck; a failed creation leaves it empty.
    return plan && plan->path.empty();
}

// A new file made: the one the fault strikes.
int made (int fd, const char* path)
{
    if (fd >= 0)
    {
        plan->fd = fd;
        plan->path = path;
    }
    return fd;
}
} // namespace

extern "C"
{
int __real_mkstemp (char*);
int __real_open (const char*, int, ...);
ssize_t __real_write (int, const void*, size_t);
int __real_fchmod (int, mode_t);
int __real_fsync (int);
int __real_close (int);
int __real_rename (const char*, const char*);

int __wrap_mkstemp (char* name)
{
    if (! makesTheNewFile())
        return __real_mkstemp (name);
    if (plan->fault.step == Step::create)
        return fail (plan->fault.error);
    return made (__real_mkstemp (name), name);
}

int __wrap_open (const char* path, int flags, ...)
{
    mode_t mode = 0;
    // The mode argument is passed only with O_CREAT or O_TMPFILE, so it is read only then.
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE)
    {
        va_list args;
        va_start (args, flags);
        mode = va_arg (args, mode_t);
        va_end (args);
    }

    struct stat info {};
    // If lstat succeeds the path already existed, so opening a file that was there before passes
    // through.
    if (! makesTheNewFile() || (flags & O_CREAT) == 0 || ::lstat (path, &info) == 0)
        return __real_open (path, flags, mode);
    if (plan->fault.step == Step::create)
        return fail (plan->fault.error);
    return made (__real_open (path, flags, mode), path);
}

ssize_t __wrap_write (int fd, const void* data, size_t size)
{
    if (! plan || plan->fd != fd || plan->fd < 0)
        return __real_write (fd, data, size);

    const auto write = ++plan->writes;
    switch (plan->fault.step)
    {
        case Step::write:            return fail (plan->fault.error);
        // For example, 100 bytes: the first call writes 50 and the next fails with the fault's
        // error.
        case Step::shortWrite:       return write == 1 ? __real_write (fd, data, size / 2) : fail (plan->fault.error);
        // For example, 20 bytes go out as 7, 7 and 6 when the caller loops.
        case Step::piecewiseWrites:  return __real_write (fd, data, std::min<size_t> (size, 7));
        case Step::interruptedWrite: return write == 1 ? fail (EINTR) : __real_write (fd, data, size);
        default:                     return __real_write (fd, data, size);
    }
}

int __wrap_fchmod (int fd, mode_t mode)
{
    if (const auto* fault = faultAt (Step::fchmod, fd))
        return fail (fault->error);
    return __real_fchmod (fd, mode);
}

int __wrap_fsync (int fd)
{
    if (const auto* fault = faultAt (Step::fsync, fd))
        return fail (fault->error);
    return __real_fsync (fd);
}

int __wrap_close (int fd)
{
    const auto* fault = faultAt (Step::close, fd);
    if (plan && plan->fd == fd)
        plan->fd = -1; // the number may name another file from now on

    const int closed = __real_close (fd);
    // The descriptor is really closed even when the fault's error is reported.
    return fault != nullptr ? fail (fault->error) : closed;
}

int __wrap_rename (const char* from, const char* to)
{
    if (plan && plan->fault.step == Step::rename && ! plan->path.empty() && plan->path == from)
        return fail (plan->fault.error);
    return __real_rename (from, to);
}
} // extern "C"

namespace zyp::test
{
// Replaces any plan already armed on this thread; the destructor's reset lets every call pass
// through again.
ArmedFault::ArmedFault (Fault fault) { plan = Plan { fault, -1, {}, 0 }; }

ArmedFault::~ArmedFault() { plan.reset(); }
} // namespace zyp::test
