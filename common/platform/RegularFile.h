#pragma once

// The bytes of a file from outside that a meter reads on the message thread
// (a settings file): only a regular file of sane size is read. A FIFO would
// keep open() or read() waiting for a writer for ever, and a device may never
// end (or act on being opened). The path is looked at first, so that such a
// thing is not even opened; then the descriptor decides, since the path may
// name something else by now, and every byte comes through that one
// non-blocking descriptor, to its end, however the file changes meanwhile.

#include <juce_core/juce_core.h>

#include <cstddef>
#include <string>

namespace zyp::platform
{
// What a read found.
enum class FileRead
{
    read,      // the file was read (it may be empty)
    noFile,    // nothing is at the path (or a folder on the way is a file; a link leads nowhere)
    unreadable // something is there that could not be read: not a regular file, larger than maxSize, not permitted
};

// Reads the file at the path (through a link) into bytes, when it is a
// regular file of at most maxSize bytes.
FileRead readRegularFile (const juce::File& file, std::size_t maxSize, std::string& bytes);
} // namespace zyp::platform
