#include "MeterTraits.h"

using zyp::test::DravikTest;
using P = ZypDravikAudioProcessor;

// A restored LR/MS value derives the MS flag (the shared state tests:
// tests/meters).
TEST_F (DravikTest, RestoredLrMsDerivesTheMsFlag)
{
    for (const auto& [lrms, flag] : { std::pair { 0.6, 1.0 }, std::pair { 0.4, 0.0 } })
    {
        juce::XmlElement xml ("ZYPDRAVIKsettings");
        xml.setAttribute ("LRMS", lrms);
        zyp::test::restore (*processor, zyp::test::stateFrom (xml));
        EXPECT_EQ (processor->getMsFlag(), flag);
        EXPECT_EQ (processor->getParameter (P::lrmsParameter), (float) lrms);
    }
}
