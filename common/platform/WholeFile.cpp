#include "WholeFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace zyp::platform
{
namespace
{
    // Writes every byte, going on after a short write. 0 when all went, the
    // error otherwise; a write that takes nothing would never end, and is
    // taken as no room.
    int writeAll (int fd, const char* data, size_t size)
    {
        while (size > 0)
        {
            const auto written = ::write (fd, data, size);
            if (written < 0)
            {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            if (written == 0)
                return ENOSPC;
            data += written;
            size -= (size_t) written;
        }
        return 0;
    }

    // The error of a step that returns -1 and sets errno, or 0.
    int errorOf (int returned) noexcept { return returned == 0 ? 0 : errno; }
} // namespace

juce::Result replaceFileWhole (const juce::File& target, std::string_view bytes)
{
    const auto templatePath = target.getSiblingFile ("." + target.getFileName() + ".XXXXXX").getFullPathName();
    juce::HeapBlock<char> name (templatePath.getNumBytesAsUTF8() + 1, true);
    templatePath.copyToUTF8 (name.getData(), templatePath.getNumBytesAsUTF8() + 1);

    const int fd = ::mkstemp (name.getData());
    if (fd < 0)
        return juce::Result::fail (std::strerror (errno));

    int error = writeAll (fd, bytes.data(), bytes.size());
    if (error == 0)
        error = errorOf (::fchmod (fd, 0600));
    if (error == 0)
        error = errorOf (::fsync (fd));

    const int closeError = errorOf (::close (fd));
    if (error == 0)
        error = closeError;
    if (error == 0)
        error = errorOf (::rename (name.getData(), target.getFullPathName().toRawUTF8()));

    if (error != 0)
    {
        ::unlink (name.getData());
        return juce::Result::fail (std::strerror (error));
    }

    return juce::Result::ok();
}
} // namespace zyp::platform
