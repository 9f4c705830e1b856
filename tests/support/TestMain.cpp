#include "TestSupport.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

namespace
{
// Every test process keeps its settings in a folder of its own, removed at
// the end: tests never read or write the user's configuration.
class PrivateConfigFolder : public ::testing::Environment
{
public:
    void SetUp() override
    {
        folder = zyp::test::makeTemporaryFolder ("config");
        ::setenv ("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    void TearDown() override { folder.deleteRecursively(); }

private:
    juce::File folder;
};
} // namespace

namespace zyp::test
{
juce::File makeTemporaryFolder (const juce::String& purpose)
{
    juce::File base (juce::SystemStats::getEnvironmentVariable ("ZYP_TEST_OUTPUT", {}));
    if (! base.isDirectory() && ! base.createDirectory())
        base = juce::File::getSpecialLocation (juce::File::tempDirectory);

    auto folder = base.getNonexistentChildFile ("zyp-" + purpose + "-" + juce::String (juce::Random::getSystemRandom().nextInt64()), {}, false);
    folder.createDirectory();
    return folder;
}

juce::File configFolder()
{
    return juce::File (juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {}));
}
} // namespace zyp::test

int main (int argc, char** argv)
{
    // No test talks to an X server unless it starts one of its own and names
    // it in DISPLAY (JUCE would otherwise try ":0", whatever runs there, such
    // as the private server of a window test running alongside).
    ::setenv ("DISPLAY", ":", 1);

    // No test uses the machine's sound devices or servers: ALSA reads an
    // empty configuration, which defines no device (so none of ALSA's
    // plug-ins, such as its JACK device, is loaded), and the programs the
    // tests start inherit it. A test that needs a device gives its own.
    ::setenv ("ALSA_CONFIG_PATH", "/dev/null", 1);

    ::testing::InitGoogleTest (&argc, argv);
    ::testing::AddGlobalTestEnvironment (new PrivateConfigFolder());
    ::testing::GTEST_FLAG (death_test_style) = "threadsafe";
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
