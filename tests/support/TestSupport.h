#pragma once

#include <juce_core/juce_core.h>

namespace zyp::test
{
// A new, empty folder under the build tree's test output (or the system's
// temporary folder); the caller removes it.
juce::File makeTemporaryFolder (const juce::String& purpose);

// The folder that XDG_CONFIG_HOME names for this test process.
juce::File configFolder();
} // namespace zyp::test
