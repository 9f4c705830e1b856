// The saved state of an insert, as every meter keeps it.

#include "MeterTraits.h"

using namespace zyp::test;

template <typename Processor>
class MeterState : public MeterTest<Processor>
{
};

// What a restore may change.
template <typename Processor>
struct Snapshot
{
    std::vector<float> raw;
    int size;
    juce::String signature;

    explicit Snapshot (Processor& p) : size (p.getSize()), signature (p.getSignature())
    {
        for (int i = 0; i < p.getNumParameters(); ++i)
            raw.push_back (p.getParameter (i));
    }

    bool operator== (const Snapshot& o) const { return raw == o.raw && size == o.size && signature == o.signature; }
};

TYPED_TEST_SUITE (MeterState, AllMeters, MeterNames);

TYPED_TEST (MeterState, FreshStateRoundTrip)
{
    using Traits = MeterTraits<TypeParam>;
    TypeParam fresh, other;
    other.setParameter (Traits::trim, 0.9f);
    other.setSize (1);
    other.setSignature ("Other");
    restore (other, stateOf (fresh));

    EXPECT_TRUE (Snapshot<TypeParam> (other) == Snapshot<TypeParam> (fresh));
    EXPECT_EQ (other.getParameter (Traits::trim), 0.5f);
    EXPECT_EQ (other.getSize(), 0);
    EXPECT_EQ (other.getSignature(), Traits::signature);
}

TYPED_TEST (MeterState, StateCarriesParametersSizeAndSignatureInOrder)
{
    using Traits = MeterTraits<TypeParam>;
    auto& p = *this->processor;
    p.setParameter (Traits::hold, 0.7f);
    p.setParameter (Traits::lag, 0.123f);
    p.setParameter (Traits::trim, 0.8125f);
    p.setParameter (Traits::active, 1.0f);
    if (Traits::lrms >= 0)
        p.setParameter (Traits::lrms, 0.6f);
    p.setSize (1);
    p.setSignature (juce::String (juce::CharPointer_UTF8 ("Lead Vox \xe2\x80\x93 take 3 <&>\"")));

    const auto block = stateOf (p);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), Traits::stateTag);
    ASSERT_EQ (xml->getNumAttributes(), (int) Traits::stateAttributes.size());
    for (int i = 0; i < xml->getNumAttributes(); ++i)
        EXPECT_EQ (xml->getAttributeName (i), Traits::stateAttributes[(size_t) i]);

    TypeParam other;
    restore (other, block);
    EXPECT_TRUE (Snapshot<TypeParam> (other) == Snapshot<TypeParam> (p));
    EXPECT_EQ (other.getHoldMode(), 1.0f);
    EXPECT_FLOAT_EQ (other.getTrimDb(), 12.5f);
    EXPECT_EQ (other.getLagMs(), 123);
}

TYPED_TEST (MeterState, ElementNameIgnoresLetterCaseOnly)
{
    using Traits = MeterTraits<TypeParam>;
    const juce::String own (Traits::stateTag);
    struct Case
    {
        juce::String tag;
        bool accepted;
    };
    for (const auto& c : { Case { own, true }, Case { own.toLowerCase(), true }, Case { own.toUpperCase(), true },
                           Case { own + "2", false }, Case { "ZYPTARSENsettings", own == "ZYPTARSENsettings" },
                           Case { "ZYPDRAVIKsettings", own == "ZYPDRAVIKsettings" }, Case { "ZYPKELVOsettings", own == "ZYPKELVOsettings" },
                           Case { "ZYPLUDRAsettings", own == "ZYPLUDRAsettings" } })
    {
        TypeParam p;
        juce::XmlElement xml (c.tag);
        xml.setAttribute ("trim", 1.0);
        restore (p, stateFrom (xml));
        EXPECT_EQ (p.getParameter (Traits::trim), c.accepted ? 1.0f : 0.5f) << c.tag;
    }
}

// Missing attributes keep the current value; values that are not numbers
// read as 0; values outside 0..1 are clamped; "nan" keeps the value.
TYPED_TEST (MeterState, AttributesAreCheckedOneByOne)
{
    using Traits = MeterTraits<TypeParam>;
    struct Case
    {
        const char* attribute;
        const char* text;
        int index;
        float raw;
    };
    for (const auto c : { Case { "active", nullptr, Traits::trim, 0.5f }, Case { "trim", "abc", Traits::trim, 0.0f },
                          Case { "trim", "5.0", Traits::trim, 1.0f }, Case { "trim", "-2", Traits::trim, 0.0f },
                          Case { "trim", "nan", Traits::trim, 0.5f }, Case { "hold", "1.0", Traits::hold, 1.0f },
                          Case { "latency", "0.25", Traits::lag, 0.25f } })
    {
        TypeParam p;
        p.setSignature ("kept");
        p.setSize (1);
        juce::XmlElement xml (Traits::stateTag);
        if (c.text != nullptr)
            xml.setAttribute (c.attribute, c.text);
        restore (p, stateFrom (xml));
        EXPECT_EQ (p.getParameter (c.index), c.raw) << c.attribute << "=" << (c.text ? c.text : "(missing)");
        EXPECT_EQ (p.getSignature(), "kept");
        EXPECT_EQ (p.getSize(), 1);
    }

    // +180 dB would have been the result of trim 5.0 as it stood.
    TypeParam p;
    juce::XmlElement xml (Traits::stateTag);
    xml.setAttribute ("trim", 5.0);
    restore (p, stateFrom (xml));
    EXPECT_FLOAT_EQ (p.getTrimDb(), 20.0f);
}

TYPED_TEST (MeterState, DamagedStatesLeaveEverythingAsItWas)
{
    using Traits = MeterTraits<TypeParam>;
    auto& p = *this->processor;
    p.setParameter (Traits::trim, 0.3f);
    p.setSignature ("Drums");
    const Snapshot<TypeParam> before (p);

    const auto good = stateOf (p);
    for (const auto& damaged : damagedCopiesOf (good))
    {
        restore (p, damaged);
        EXPECT_TRUE (Snapshot<TypeParam> (p) == before);
    }

    const auto plainXml = "<" + juce::String (Traits::stateTag) + " trim=\"1.0\"/>";
    p.setStateInformation (plainXml.toRawUTF8(), (int) plainXml.getNumBytesAsUTF8());
    p.setStateInformation (nullptr, 100);
    p.setStateInformation (good.getData(), 0);
    p.setStateInformation (good.getData(), -5);
    EXPECT_TRUE (Snapshot<TypeParam> (p) == before);
}

// Active comes first, so the host reads the trim text of the restored state.
TYPED_TEST (MeterState, RestoreTellsTheHostInItsOrder)
{
    using Traits = MeterTraits<TypeParam>;
    juce::XmlElement xml (Traits::stateTag);
    xml.setAttribute ("active", 1.0);
    xml.setAttribute ("trim", 0.8125);

    HostListener listener;
    auto& p = *this->processor;
    p.addListener (&listener);
    restore (p, stateFrom (xml));
    p.removeListener (&listener);
    EXPECT_EQ (listener.order(), Traits::restoreOrder);
    EXPECT_EQ (listener.texts[1], "12.5 dB");
}
