// The host opens and closes the editor again and again while the audio runs
// and a host thread automates the parameters, as in a session. Built with
// ThreadSanitizer in the test script, this shows that the editor meets the
// other threads only through the callback lock and the processor's
// race-free values.

#include "TarsenEditorFixture.h"

using namespace zyp::test;
using P = ZypTarsenAudioProcessor;

TEST_F (TarsenTest, EditorOpensAndClosesWhileAudioAndAutomationRun)
{
    processor->setParameter (P::holdParameter, 0.5f);
    openAndCloseTheEditorWhileAudioAndAutomationRun<ZypTarsenAudioProcessorEditor> (*processor);
}
