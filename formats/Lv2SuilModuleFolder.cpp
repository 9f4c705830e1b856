// The LV2 modules only: a host that names an empty folder for suil's
// modules gets the meter's window all the same.
//
// A GTK host embeds the meter's X11 window through suil, which loads its
// X11-in-GTK module from the folder SUIL_MODULE_DIR names, or from the
// folder it was built with when the variable is not set. Audacity 3.2 sets
// the variable to a folder its build leaves empty, so suil looks for
// "/libsuil_x11_in_gtk3.so", finds nothing and makes no window: the host
// shows its generic controls instead. An empty folder names no place at all,
// so the module takes the variable out as it is loaded (a host loads the
// plug-in before it asks suil for its window); suil then looks where it was
// built to. Any other value, or none, is left as it is.

#include <cstdlib>

namespace
{
const bool suilModuleFolderKept = []
{
    if (const char* folder = std::getenv ("SUIL_MODULE_DIR"); folder != nullptr && *folder == '\0')
        ::unsetenv ("SUIL_MODULE_DIR");
    return true;
}();
} // namespace
