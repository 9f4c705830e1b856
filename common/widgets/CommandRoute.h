#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zyp
{
// The signature box and the display-delay spinner sit on a page whose parent
// is the editor: they post their command to their parent's parent. A control
// that is not (yet) placed in an editor posts nothing.
inline void postToEditor (juce::Component& control, int commandId)
{
    if (auto* page = control.getParentComponent())
        if (auto* editor = page->getParentComponent())
            editor->postCommandMessage (commandId);
}
} // namespace zyp
