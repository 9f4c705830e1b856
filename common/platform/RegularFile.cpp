/*
 * Reads a whole regular file of at most maxSize bytes into a string and tells the caller whether
 * there was no file, a file that cannot be read, or the bytes. The path is checked with stat
 * before opening, and the open descriptor is checked again with fstat. The kind and size judged
 * are therefore those of the file actually read.
 */
#include "RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zyp::platform
{
namespace
{
    // Closes a descriptor when it goes.
    struct ScopedDescriptor
    {
        explicit ScopedDescriptor (int d) noexcept : fd (d) {}
        ~ScopedDescriptor()
        {
            if (fd >= 0)
                ::close (fd);
        }

        ScopedDescriptor (const ScopedDescriptor&) = delete;
        ScopedDescriptor& operator= (const ScopedDescriptor&) = delete;

        const int fd;
    };

    // What a failed stat() or open() says: nothing is at the path (or a
    // folder on the way to it is a file), or something is that cannot be
    // read.
    FileRead failedLookAt (int error) noexcept
    {
        return error == ENOENT || error == ENOTDIR ? FileRead::noFile : FileRead::unreadable;
    }

    bool isReadableKind (const struct stat& info, std::size_t maxSize) noexcept
    {
        // st_size is checked for being negative before it is compared as unsigned.
        return S_ISREG (info.st_mode) && info.st_size >= 0 && (unsigned long long) info.st_size <= maxSize;
    }
} // namespace

FileRead readRegularFile (const juce::File& file, std::size_t maxSize, std::string& bytes)
{
    const char* const path = file.getFullPathName().toRawUTF8();

    struct stat info {};
    if (::stat (path, &info) != 0)
        return failedLookAt (errno);

    if (! isReadableKind (info, maxSize))
        return FileRead::unreadable;

    // O_NONBLOCK keeps the open from waiting when a FIFO has taken the path's place since stat;
    // O_CLOEXEC keeps the descriptor out of started programs.
    const ScopedDescriptor descriptor (::open (path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (descriptor.fd < 0)
        return failedLookAt (errno);

    // The path may name another file than the one stat saw, so the opened one is judged again.
    if (::fstat (descriptor.fd, &info) != 0 || ! isReadableKind (info, maxSize))
        return FileRead::unreadable;

    // The caller's string is untouched by any earlier failure, but a failure while reading leaves
    // part of the file in it.
    bytes.clear();
    bytes.reserve ((std::size_t) info.st_size);

    char chunk[4096];
    for (;;)
    {
        const auto count = ::read (descriptor.fd, chunk, sizeof (chunk));

        if (count == 0)
            return FileRead::read;

        if (count < 0)
        {
            if (errno == EINTR)
                continue;

            return FileRead::unreadable;
        }

        // A file that grew past maxSize after fstat fails as unreadable rather than being cut
        // short.
        if (bytes.size() + (std::size_t) count > maxSize)
            return FileRead::unreadable;

        bytes.append (chunk, (std::size_t) count);
    }
}
} // namespace zyp::platform
