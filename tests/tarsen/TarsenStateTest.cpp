/*
 * Tests the processor's saved state. stateOf yields a binary block of XML holding five parameters,
 * the size and the signature, and restore feeds such a block back. Snapshot captures all three so
 * a test can prove that a restore changed everything, or changed nothing. The tests cover the tag
 * name, attribute order, the checking of each value, the clearing of the hold, rejection of
 * damaged input, and the order in which the host is notified.
 */
#include "TarsenFixture.h"

using zyp::test::TarsenTest;
using P = ZypTarsenAudioProcessor;

using zyp::test::restore;
using zyp::test::stateFrom;
using zyp::test::stateOf;

namespace
{
// Parameters 0 to 4, the size and the signature; == compares each exactly.
struct Snapshot
{
    float raw[5];
    int size;
    juce::String signature;

    explicit Snapshot (ZypTarsenAudioProcessor& p) : size (p.getSize()), signature (p.getSignature())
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

// Restoring the untouched fixture's state overwrites the other instance's trim 0.9 and size 1 with
// the defaults: trim 0.5, the other parameters 0, size 0 and signature "Master Track".
TEST_F (TarsenTest, FreshStateRoundTrip)
{
    ZypTarsenAudioProcessor other;
    other.setParameter (P::trimParameter, 0.9f);
    other.setSize (1);
    restore (other, stateOf (*processor));

    EXPECT_EQ (other.getParameter (P::trimParameter), 0.5f);
    for (const int i : { 0, 1, 2, 4 })
        EXPECT_EQ (other.getParameter (i), 0.0f);
    EXPECT_EQ (other.getSize(), 0);
    EXPECT_EQ (other.getSignature(), "Master Track");
}

TEST_F (TarsenTest, StateCarriesParametersSizeAndSignature)
{
    auto& p = *processor;
    // Trim is index 3, so 0.8125 gives 12.5 dB, within the -20 to +20 dB the trim tests below
    // show. The 0.123 value gives a lag of 123 ms, and 0.7 gives hold mode 1.
    const float raw[] = { 0.7f, 0.5f, 0.123f, 0.8125f, 1.0f };
    for (int i = 0; i < 5; ++i)
        p.setParameter (i, raw[i]);
    p.setSize (1);
    // Non-ASCII UTF-8 bytes and the XML specials <, &, > and the quote must all survive saving and
    // restoring.
    p.setSignature (juce::String (juce::CharPointer_UTF8 ("Lead Vox \xe2\x80\x93 take 3 <&>\"")));

    const auto block = stateOf (p);
    // The block is JUCE's binary-wrapped XML, so getXmlFromBinary must parse it; its seven
    // attributes must come in this fixed order.
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "ZYPTARSENsettings");
    const char* order[] = { "hold", "LRMS", "trim", "active", "signature", "latency", "size" };
    ASSERT_EQ (xml->getNumAttributes(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (xml->getAttributeName (i), order[i]);

    ZypTarsenAudioProcessor other;
    restore (other, block);
    EXPECT_TRUE (Snapshot (other) == Snapshot (p));
    EXPECT_EQ (other.getHoldMode(), 1.0f);
    EXPECT_FLOAT_EQ (other.getTrimDb(), 12.5f);
    EXPECT_EQ (other.getLagMs(), 123);
}

// Only letter case may differ in the tag. Another name or an added suffix is rejected, leaving
// trim at the constructed 0.5.
TEST_F (TarsenTest, StateElementNameIgnoresLetterCaseOnly)
{
    struct Case
    {
        const char* tag;
        bool accepted;
    };
    for (const auto c : { Case { "ZYPTARSENsettings", true }, Case { "zyptarsensettings", true },
                          Case { "ZYPDRAVIKsettings", false }, Case { "ZYPTARSENsettings2", false } })
    {
        ZypTarsenAudioProcessor p;
        juce::XmlElement xml (c.tag);
        xml.setAttribute ("trim", 1.0);
        restore (p, stateFrom (xml));
        EXPECT_EQ (p.getParameter (P::trimParameter), c.accepted ? 1.0f : 0.5f) << c.tag;
    }
}

TEST_F (TarsenTest, StateValuesAreCheckedOneByOne)
{
    struct Case
    {
        const char* attribute;
        const char* text;
        int index;
        float raw;
    };
    // Missing attributes keep the current value (trim 0.5 after
    // construction); values that are not numbers read as 0; values outside
    // 0..1 are clamped; "nan" keeps the value.
    for (const auto c : { Case { "active", nullptr, P::trimParameter, 0.5f }, Case { "trim", "abc", P::trimParameter, 0.0f },
                          Case { "trim", "5.0", P::trimParameter, 1.0f }, Case { "trim", "-2", P::trimParameter, 0.0f },
                          Case { "trim", "nan", P::trimParameter, 0.5f }, Case { "hold", "1.0", P::holdParameter, 1.0f },
                          Case { "latency", "0.25", P::lagTimeParameter, 0.25f } })
    {
        ZypTarsenAudioProcessor p;
        p.setSignature ("kept");
        juce::XmlElement xml ("ZYPTARSENsettings");
        if (c.text != nullptr)
            xml.setAttribute (c.attribute, c.text);
        restore (p, stateFrom (xml));
        // The test XML carries no signature attribute, so the signature set before restoring must
        // remain.
        EXPECT_EQ (p.getParameter (c.index), c.raw) << c.attribute << "=" << (c.text ? c.text : "(missing)");
        EXPECT_EQ (p.getSignature(), "kept");
    }

    // +180 dB would have been the result of trim 5.0 as it stood.
    ZypTarsenAudioProcessor p;
    juce::XmlElement xml ("ZYPTARSENsettings");
    xml.setAttribute ("trim", 5.0);
    restore (p, stateFrom (xml));
    // The trim value 5.0 is clamped to 1.0, which gives +20 dB.
    EXPECT_FLOAT_EQ (p.getTrimDb(), 20.0f);
}

// Hold 1.0 restores mode 2 and hold 0.5 restores mode 1. Either way, both channels' infinite holds
// go from 0 to -0.05.
TEST_F (TarsenTest, RestoringHoldClearsTheInfiniteHolds)
{
    for (const auto& [hold, mode] : { std::pair { 1.0, 2.0f }, std::pair { 0.5, 1.0f } })
    {
        ZypTarsenAudioProcessor p;
        ASSERT_EQ (p.getInfiniteHold (0), 0.0);
        juce::XmlElement xml ("ZYPTARSENsettings");
        xml.setAttribute ("hold", hold);
        restore (p, stateFrom (xml));
        EXPECT_EQ (p.getHoldMode(), mode);
        EXPECT_EQ (p.getInfiniteHold (0), -0.05);
        EXPECT_EQ (p.getInfiniteHold (1), -0.05);
    }
}

// Damaged copies, plain XML text without the binary wrapper, a null pointer and sizes of 0 or -5
// must each leave the snapshot unchanged, trim 0.3 and "Drums" included.
TEST_F (TarsenTest, DamagedStatesLeaveEverythingAsItWas)
{
    auto& p = *processor;
    p.setParameter (P::trimParameter, 0.3f);
    p.setSignature ("Drums");
    const Snapshot before (p);

    const auto good = stateOf (p);
    const juce::String plainXml ("<ZYPTARSENsettings trim=\"1.0\"/>");

    for (const auto& damaged : zyp::test::damagedCopiesOf (good))
    {
        restore (p, damaged);
        EXPECT_TRUE (Snapshot (p) == before);
    }

    p.setStateInformation (plainXml.toRawUTF8(), (int) plainXml.getNumBytesAsUTF8());
    p.setStateInformation (nullptr, 100);
    p.setStateInformation (good.getData(), 0);
    p.setStateInformation (good.getData(), -5);
    EXPECT_TRUE (Snapshot (p) == before);
}

// Restoring tells the host about the parameters from index 4 down to 0.
TEST_F (TarsenTest, RestoreTellsTheHostInItsOrder)
{
    zyp::test::HostListener listener;
    auto& p = *processor;
    p.addListener (&listener);
    restore (p, stateOf (p));
    p.removeListener (&listener);
    EXPECT_EQ (listener.order(), (std::vector<int> { 4, 3, 2, 1, 0 }));
}
