/*
 * Defines makeMeter and JUCE's Standalone entry point, which returns whatever makeMeter makes.
 */
#include "StandaloneTestSupport.h"

namespace zyp::test
{
std::function<juce::AudioProcessor*()> makeMeter;
} // namespace zyp::test

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // An empty makeMeter throws std::bad_function_call, so tests set it before making a holder.
    return zyp::test::makeMeter();
}
