#include "ManualLookup.h"
#include "SettingsStore.h"

#include <algorithm>
#include <fcntl.h>
#include <mutex>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace zyp::platform
{
namespace
{
    const char* const manualPathValue = "HKEY_CURRENT_USER\\Software\\Zyp-werk\\ZYPSUITE21\\manualpath";

    // The openers started so far and not yet collected. Each is collected,
    // without waiting, the next time a file is opened, so that no finished
    // opener lingers as a zombie in the host for long.
    std::mutex childrenLock;
    std::vector<pid_t> children;

    void collectFinishedChildren()
    {
        const std::lock_guard<std::mutex> lock (childrenLock);

        children.erase (std::remove_if (children.begin(), children.end(),
                                        [] (pid_t pid)
                                        {
                                            int status = 0;
                                            return ::waitpid (pid, &status, WNOHANG) != 0; // finished, or not ours any more
                                        }),
                        children.end());
    }

    // posix_spawn's settings for the opener: standard streams on /dev/null, a
    // session of its own, no blocked signals and default signal handling,
    // whatever the host has set up for its own threads.
    struct SpawnSettings
    {
        SpawnSettings()
        {
            ::posix_spawn_file_actions_init (&actions);
            ::posix_spawn_file_actions_addopen (&actions, 0, "/dev/null", O_RDONLY, 0);
            ::posix_spawn_file_actions_addopen (&actions, 1, "/dev/null", O_WRONLY, 0);
            ::posix_spawn_file_actions_addopen (&actions, 2, "/dev/null", O_WRONLY, 0);

            ::posix_spawnattr_init (&attributes);
            sigset_t none, defaults;
            sigemptyset (&none);
            sigfillset (&defaults);
            ::posix_spawnattr_setsigmask (&attributes, &none);
            ::posix_spawnattr_setsigdefault (&attributes, &defaults);

            short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
           #ifdef POSIX_SPAWN_SETSID
            flags |= POSIX_SPAWN_SETSID;
           #endif
            ::posix_spawnattr_setflags (&attributes, flags);
        }

        ~SpawnSettings()
        {
            ::posix_spawnattr_destroy (&attributes);
            ::posix_spawn_file_actions_destroy (&actions);
        }

        posix_spawn_file_actions_t actions;
        posix_spawnattr_t attributes;
    };

    // An existing regular file, after following symbolic links: not a
    // folder, a FIFO, a device or a socket, which the desktop would open as
    // whatever it makes of them (or read from forever).
    bool isRegularFile (const juce::File& file)
    {
        struct stat info;
        return file != juce::File() && ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
    }
} // namespace

juce::String getManualPath()
{
    return SettingsStore::getValue (manualPathValue, {});
}

juce::File getManualFile()
{
    const auto path = getManualPath();
    return path.isNotEmpty() && juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

bool openWithDefaultApplication (const juce::File& file)
{
    collectFinishedChildren();

    if (! isRegularFile (file))
        return false;

    // The full path always starts with '/', so xdg-open can never take it for
    // an option.
    std::string program ("xdg-open");
    std::string path (file.getFullPathName().toStdString());
    char* const arguments[] = { program.data(), path.data(), nullptr };

    SpawnSettings settings;
    pid_t pid = 0;

    if (::posix_spawnp (&pid, program.c_str(), &settings.actions, &settings.attributes, arguments, environ) != 0)
        return false;

    const std::lock_guard<std::mutex> lock (childrenLock);
    children.push_back (pid);
    return true;
}
} // namespace zyp::platform
