#include "DravikFixture.h"

using zyp::test::DravikTest;
using zyp::test::restore;
using zyp::test::stateFrom;
using zyp::test::stateOf;
using P = ZypDravikAudioProcessor;

namespace
{
struct Snapshot
{
    float raw[5];
    int size;
    juce::String signature;

    explicit Snapshot (P& p) : size (p.getSize()), signature (p.getSignature())
    {
        for (int i = 0; i < 5; ++i)
            raw[i] = p.getParameter (i);
    }

    bool operator== (const Snapshot& o) const
    {
        return std::equal (raw, raw + 5, o.raw) && size == o.size && signature == o.signature;
    }
};
} // namespace

TEST_F (DravikTest, StateRoundTripsWithItsAttributesInOrder)
{
    ZypDravikAudioProcessor fresh, other;
    other.setParameter (P::trimParameter, 0.9f);
    other.setSize (1);
    restore (other, stateOf (fresh));
    EXPECT_TRUE (Snapshot (other) == Snapshot (fresh));
    EXPECT_EQ (other.getSignature(), "Master Track");

    auto& p = *processor;
    const float raw[] = { 0.7f, 0.6f, 0.123f, 0.8125f, 1.0f };
    for (int i = 0; i < 5; ++i)
        p.setParameter (i, raw[i]);
    p.setSize (1);
    p.setSignature (juce::String (juce::CharPointer_UTF8 ("Room \xe2\x80\x93 L/R <&>\"")));

    const auto block = stateOf (p);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "ZYPDRAVIKsettings");
    const char* order[] = { "hold", "LRMS", "trim", "active", "signature", "latency", "size" };
    ASSERT_EQ (xml->getNumAttributes(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (xml->getAttributeName (i), order[i]);

    restore (other, block);
    EXPECT_TRUE (Snapshot (other) == Snapshot (p));
    EXPECT_EQ (other.getHoldMode(), 1.0f);
    EXPECT_EQ (other.getMsFlag(), 1.0);
    EXPECT_EQ (other.getLagMs(), 123);
}

TEST_F (DravikTest, StateElementNameIgnoresLetterCaseOnly)
{
    struct Case
    {
        const char* tag;
        bool accepted;
    };
    for (const auto c : { Case { "ZYPDRAVIKsettings", true }, Case { "zypdraviksettings", true },
                          Case { "ZYPTARSENsettings", false }, Case { "ZYPLUDRAsettings", false } })
    {
        ZypDravikAudioProcessor p;
        juce::XmlElement xml (c.tag);
        xml.setAttribute ("trim", 1.0);
        restore (p, stateFrom (xml));
        EXPECT_EQ (p.getParameter (P::trimParameter), c.accepted ? 1.0f : 0.5f) << c.tag;
    }
}

// Missing attributes keep their values, damaged ones are clamped, damaged
// blocks change nothing.
TEST_F (DravikTest, DamagedStatesKeepWhatTheyCannotRead)
{
    auto& p = *processor;
    p.setParameter (P::trimParameter, 0.3f);
    p.setSignature ("Drums");

    juce::XmlElement partial ("ZYPDRAVIKsettings");
    partial.setAttribute ("hold", "abc");
    partial.setAttribute ("latency", "7");
    restore (p, stateFrom (partial));
    EXPECT_EQ (p.getSignature(), "Drums");
    EXPECT_EQ (p.getParameter (P::trimParameter), 0.3f);
    EXPECT_EQ (p.getParameter (P::holdParameter), 0.0f);
    EXPECT_EQ (p.getLagMs(), 1000);

    const Snapshot before (p);
    for (const auto& damaged : zyp::test::damagedCopiesOf (stateOf (p)))
    {
        restore (p, damaged);
        EXPECT_TRUE (Snapshot (p) == before);
    }
    p.setStateInformation (nullptr, 100);
    EXPECT_TRUE (Snapshot (p) == before);
}

// Active comes first, so the host reads the trim text of the restored state.
TEST_F (DravikTest, RestoreTellsTheHostInItsOrder)
{
    juce::XmlElement xml ("ZYPDRAVIKsettings");
    xml.setAttribute ("active", 1.0);
    xml.setAttribute ("trim", 0.8125);

    zyp::test::HostListener listener;
    auto& p = *processor;
    p.addListener (&listener);
    restore (p, stateFrom (xml));
    p.removeListener (&listener);
    EXPECT_EQ (listener.order(), (std::vector<int> { 4, 3, 2, 0, 1 }));
    EXPECT_EQ (listener.texts[1], "12.5 dB");
}
