// The saved state of an insert, as every meter keeps it.

#include "MeterTraits.h"
#include "TestSupport.h"

#include <limits>
#include <string>

using namespace zyp::test;

// Typed fixture that adds nothing to MeterTest, so each test below runs once for every processor
// type in AllMeters, and `this->processor` comes from the base fixture.
template <typename Processor>
class MeterState : public MeterTest<Processor>
{
};

// What a restore may change.
template <typename Processor>
struct Snapshot
{
    // One value per parameter index, in index order, so comparing the vectors catches a change at
    // any index and a change in the parameter count.
    std::vector<float> raw;
    int size;
    juce::String signature;

    // Reads size and signature, then every parameter from 0 to getNumParameters() - 1, so a
    // snapshot covers everything a restore is allowed to touch.
    explicit Snapshot (Processor& p) : size (p.getSize()), signature (p.getSignature())
    {
        for (int i = 0; i < p.getNumParameters(); ++i)
            raw.push_back (p.getParameter (i));
    }

    // Floats are compared exactly, so a value that drifts by one step in a save and restore round
    // trip makes two snapshots unequal.
    bool operator== (const Snapshot& o) const { return raw == o.raw && size == o.size && signature == o.signature; }
};

// Instantiates each typed test for every type in AllMeters, with MeterNames giving each
// instantiation its readable name.
TYPED_TEST_SUITE (MeterState, AllMeters, MeterNames);

TYPED_TEST (MeterState, FreshStateRoundTrip)
{
    using Traits = MeterTraits<TypeParam>;
    // `other` is moved away from the defaults in trim, size and signature, so restoring a fresh
    // instance's state must write the defaults back and not just skip them.
    TypeParam fresh, other;
    other.setParameter (Traits::trim, 0.9f);
    other.setSize (1);
    other.setSignature ("Other");
    restore (other, stateOf (fresh));

    EXPECT_TRUE (Snapshot<TypeParam> (other) == Snapshot<TypeParam> (fresh));
    // The defaults after the round trip are trim raw 0.5, size 0 and the meter's own signature
    // from the traits.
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
    // A negative index marks a meter without this parameter, so it is set only where it exists.
    if (Traits::lrms >= 0)
        p.setParameter (Traits::lrms, 0.6f);
    p.setSize (1);
    // The signature mixes multi-byte UTF-8 with <, &, > and a double quote, all of which the
    // stored XML must escape and read back.
    p.setSignature (juce::String (juce::CharPointer_UTF8 ("Lead Vox \xe2\x80\x93 take 3 <&>\"")));

    const auto block = stateOf (p);
    // getXmlFromBinary returns null for a block that is not in JUCE's binary XML form, so the
    // ASSERT stops the test before any dereference.
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), Traits::stateTag);
    // The count is asserted first so that the loop's indexing into stateAttributes stays in range;
    // the loop then requires exactly the traits' attribute order.
    ASSERT_EQ (xml->getNumAttributes(), (int) Traits::stateAttributes.size());
    for (int i = 0; i < xml->getNumAttributes(); ++i)
        EXPECT_EQ (xml->getAttributeName (i), Traits::stateAttributes[(size_t) i]);

    TypeParam other;
    restore (other, block);
    EXPECT_TRUE (Snapshot<TypeParam> (other) == Snapshot<TypeParam> (p));
    // Derived values of the restored instance: hold raw 0.7 gives hold mode 1.0, trim raw 0.8125
    // gives 12.5 dB, and lag raw 0.123 gives 123 ms.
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
    // The own tag is accepted in its own spelling, all lower case and all upper case; a suffix
    // makes it a different name; each listed meter tag is accepted only when it equals this
    // meter's own, so one meter never loads another's state.
    for (const auto& c : { Case { own, true }, Case { own.toLowerCase(), true }, Case { own.toUpperCase(), true },
                           Case { own + "2", false }, Case { "ZYPTARSENsettings", own == "ZYPTARSENsettings" },
                           Case { "ZYPDRAVIKsettings", own == "ZYPDRAVIKsettings" }, Case { "ZYPKELVOsettings", own == "ZYPKELVOsettings" },
                           Case { "ZYPLUDRAsettings", own == "ZYPLUDRAsettings" } })
    {
        TypeParam p;
        juce::XmlElement xml (c.tag);
        xml.setAttribute ("trim", 1.0);
        restore (p, stateFrom (xml));
        // Acceptance shows in trim: an accepted element sets it to 1.0, a refused one leaves the
        // default 0.5.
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
    // Worked cases: "abc" and "" read as 0; "5.0" clamps to 1 and "-2" to 0; NaN in any sign or
    // case keeps 0.5; infinities and "1e39" clamp to the nearest end; " 7.5e-1 On" skips the
    // leading space and ignores the trailing word, giving 0.75; "latency" is the attribute for the
    // lag parameter; the long fraction with e80 must give 0.25, so leading zeros and the exponent
    // are combined before the range check.
    for (const auto c : { Case { "active", nullptr, Traits::trim, 0.5f }, Case { "trim", "abc", Traits::trim, 0.0f },
                          Case { "trim", "", Traits::trim, 0.0f }, Case { "trim", "5.0", Traits::trim, 1.0f },
                          Case { "trim", "-2", Traits::trim, 0.0f }, Case { "trim", "nan", Traits::trim, 0.5f },
                          Case { "trim", "-NaN", Traits::trim, 0.5f }, Case { "trim", "inf", Traits::trim, 1.0f },
                          Case { "trim", "-Infinity", Traits::trim, 0.0f }, Case { "trim", "1e39", Traits::trim, 1.0f },
                          Case { "hold", "1.0", Traits::hold, 1.0f }, Case { "hold", " 7.5e-1 On", Traits::hold, 0.75f },
                          Case { "latency", "0.25", Traits::lag, 0.25f },
                          // The exponent once overflowed an int inside the conversion.
                          Case { "latency", "1e3999988079", Traits::lag, 1.0f }, Case { "latency", "-1e3999988079", Traits::lag, 0.0f },
                          Case { "latency", "1e-3999988079", Traits::lag, 0.0f },
                          Case { "latency", "0.0000000000000000000000000000000000000000000000000000000000000000000000000000000025e80",
                                 Traits::lag, 0.25f } })
    {
        TypeParam p;
        // Signature and size are set away from their defaults, so every case also proves that a
        // state without those attributes leaves them as they were.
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
    // Trim 5.0 is clamped to raw 1.0, which must give 20 dB, the top of the trim range.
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
    // Each damaged copy of a good state must be refused whole; because the snapshot is compared
    // after every copy, even one partly applied attribute fails.
    for (const auto& damaged : damagedCopiesOf (good))
    {
        restore (p, damaged);
        EXPECT_TRUE (Snapshot<TypeParam> (p) == before);
    }

    const auto plainXml = "<" + juce::String (Traits::stateTag) + " trim=\"1.0\"/>";
    // Called directly and not through restore: plain XML text without the binary wrapper, a null
    // pointer with a positive size, and sizes of zero and below must all change nothing.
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
    // Attributes are added active first, then trim, and trim raw 0.8125 is expected to read as
    // "12.5 dB".
    xml.setAttribute ("active", 1.0);
    xml.setAttribute ("trim", 0.8125);

    HostListener listener;
    auto& p = *this->processor;
    p.addListener (&listener);
    restore (p, stateFrom (xml));
    p.removeListener (&listener);
    // The listener records each parameter notification; their order must equal the traits'
    // restoreOrder, and texts[1], the second notification, is the trim text read after active has
    // been restored.
    EXPECT_EQ (listener.order(), Traits::restoreOrder);
    EXPECT_EQ (listener.texts[1], "12.5 dB");
}

// The window size flag: the number truncated to an int; one beyond an int at
// its nearest end; not a number keeps the size.
TYPED_TEST (MeterState, SizeTextsGiveAnInt)
{
    using Traits = MeterTraits<TypeParam>;
    constexpr int lowest = std::numeric_limits<int>::min(), highest = std::numeric_limits<int>::max();
    struct Case
    {
        const char* text;
        int size;
    };
    // Worked cases: " 2 " ignores the spaces; 1.9 and -1.9 truncate toward zero to 1 and -1; "abc"
    // and "" give 0; 2147483647 and -2147483648 are kept exactly, while one beyond either end,
    // huge exponents, "inf" and a 26-digit number saturate at that end.
    for (const auto c : { Case { "0", 0 }, Case { "1", 1 }, Case { " 2 ", 2 }, Case { "1.9", 1 }, Case { "-1.9", -1 },
                          Case { "abc", 0 }, Case { "", 0 }, Case { "nan", 7 }, Case { "2147483647", highest },
                          Case { "2147483648", highest }, Case { "-2147483648", lowest }, Case { "-2147483649", lowest },
                          Case { "1e3999988079", highest }, Case { "-1e3999988079", lowest }, Case { "inf", highest },
                          Case { "99999999999999999999999999", highest } })
    {
        TypeParam p;
        // Size 7 tells the "nan" case, which keeps the size, apart from the non-numeric cases,
        // which give 0.
        p.setSize (7);
        juce::XmlElement xml (Traits::stateTag);
        xml.setAttribute ("size", c.text);
        restore (p, stateFrom (xml));
        EXPECT_EQ (p.getSize(), c.size) << c.text;
    }
}

// Every text a user may give the track label comes back exactly as it was,
// and so does the whole state.
TYPED_TEST (MeterState, SignaturesReadBackExactly)
{
    // Quotes, text that already looks like entities or tags (it must not be decoded on reading),
    // each line-break form, tabs, backslashes, edge spaces, the empty string, multi-byte UTF-8 and
    // a 4500-character label.
    const juce::String signatures[] = {
        "say \"hi\"",
        "it's",
        "A & B &amp; &#65; &lt;",
        "<b>bold</b> -> x",
        "two\nlines\r\nthree\rfour",
        "tab\there",
        "\\back\\slash\\",
        "  spaced  ",
        "",
        juce::String (juce::CharPointer_UTF8 ("Gesang \xe2\x80\x93 Strophe 2 \xc3\xbc\xc3\x9f \xe6\xad\x8c \xd8\xb5\xd9\x88\xd8\xaa")),
        juce::String (juce::CharPointer_UTF8 ("Gitarre \xf0\x9f\x8e\xb8 \xf0\x9f\x8e\xa4")),
        juce::String (juce::CharPointer_UTF8 ("bell \x01 del \x7f nbsp \xc2\xa0 bom \xef\xbb\xbf end \xef\xbf\xbf")),
        juce::String::repeatedString ("Lead Vox ", 500),
    };
    for (const auto& signature : signatures)
    {
        auto& p = *this->processor;
        p.setSignature (signature);
        const auto block = stateOf (p);

        TypeParam other;
        restore (other, block);
        EXPECT_EQ (other.getSignature(), signature) << signature;
        // The restored instance must write a byte-identical block, so the reader and the writer
        // undo each other for the whole state, not only for the signature.
        EXPECT_EQ (stateOf (other), block) << signature;
    }
}

namespace
{
// The size comes from size() and not from a terminating zero, so embedded zero bytes stay in the
// block.
juce::MemoryBlock memoryOf (const std::string& bytes) { return { bytes.data(), bytes.size() }; }

// What a restore that is refused must leave alone: the values, the editor and the host.
template <typename Processor>
void expectRefused (Processor& p, const juce::MemoryBlock& block, const std::string& what)
{
    // A fake editor and a host listener are attached around the restore, so any change notice it
    // sends is recorded; they are detached again before the checks.
    const Snapshot<Processor> before (p);
    FakeEditor editor;
    HostListener host;
    p.setEditorLink (&editor);
    p.addListener (&host);
    restore (p, block);
    p.removeListener (&host);
    p.clearEditorLink (&editor);

    EXPECT_TRUE (Snapshot<Processor> (p) == before) << what;
    // Refusal means no editor change, no editor restore and no host change, besides unchanged
    // values.
    EXPECT_TRUE (editor.changes.empty() && editor.restored.empty()) << what;
    EXPECT_TRUE (host.changes.empty()) << what;
}
} // namespace

// Blocks that are no state, as an attacker (or a damaged project file) hands
// them over: every one is refused as a whole, and none hangs, reads beyond its
// bytes or reaches JUCE's text readers (run under the sanitizers).
TYPED_TEST (MeterState, HostileBlocksAreRefusedWhole)
{
    using Traits = MeterTraits<TypeParam>;
    auto& p = *this->processor;
    // Trim, signature and size all differ from what `good` carries (trim 1.0, signature "x", size
    // 0), so any attribute that got through would show in the snapshot.
    p.setParameter (Traits::trim, 0.3f);
    p.setSignature ("Drums");
    p.setSize (1);

    const std::string tag = Traits::stateTag;
    const std::string good = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <" + tag + " trim=\"1.0\" signature=\"x\" size=\"0\"/>";
    // Builds a string from an explicit length, so the embedded zero bytes of the literal blocks
    // survive.
    const auto raw = [] (const char* bytes, size_t size) { return std::string (bytes, size); };

    struct Case
    {
        std::string what;
        std::string block;
    };
    // Every case is refused whole: literal byte blocks, XML that breaks the accepted form
    // (processing instructions, bad character references, unknown entities, repeated attributes,
    // children, a second element, a document type), header fields that disagree with the good
    // text, text without a header, and an empty block; the loop after the list adds six invalid
    // UTF-8 endings to each attribute the meter reads.
    std::vector<Case> cases = {
        // The three blocks of the report (base64 VkMyIQkAAAA8YT48P3g/Png=,
        // VkMyIQMAAAA8VMs= and VkMyIQYAAAA8cz4mI3g=): a hang and two over-reads
        // in JUCE 7.0.5's parser.
        { "processing instruction in an element", raw ("VC2!\x09\0\0\0<a><?x?>x", 17) },
        { "invalid UTF-8 at the end", raw ("VC2!\x03\0\0\0<T\xcb", 11) },
        { "unterminated character reference", raw ("VC2!\x06\0\0\0<s>&#x", 14) },
        // The same classes in an element of the meter's own name.
        { "processing instruction inside", stateBlock ("<" + tag + " trim=\"1.0\"><?x?></" + tag + ">") },
        { "processing instruction after", stateBlock ("<" + tag + " trim=\"1.0\"/><?x?>") },
        { "processing instruction before", stateBlock ("<?x?><" + tag + " trim=\"1.0\"/>") },
        { "unterminated reference", stateBlock ("<" + tag + " signature=\"&#x") },
        { "reference to no character", stateBlock ("<" + tag + " trim=\"1.0\" signature=\"&#xD800;\"/>") },
        { "reference to zero", stateBlock ("<" + tag + " trim=\"1.0\" signature=\"a&#0;b\"/>") },
        { "unknown entity", stateBlock ("<" + tag + " trim=\"1.0\" signature=\"&nbsp;\"/>") },
        { "repeated attribute", stateBlock ("<" + tag + " trim=\"1.0\" trim=\"0.9\"/>") },
        { "child element", stateBlock ("<" + tag + " trim=\"1.0\"><x/></" + tag + ">") },
        { "second element", stateBlock (good + "<" + tag + "/>") },
        { "document type", stateBlock ("<!DOCTYPE x><" + tag + " trim=\"1.0\"/>") },
        // The block around the text.
        { "other magic", stateBlock (good, -1, 0x21324357) },
        { "length 0", stateBlock (good, 0) },
        { "length negative", stateBlock (good, 0x80000000) },
        { "length shorter than the text", stateBlock (good, (std::int64_t) good.size() - 1) },
        { "zero byte inside the text", stateBlock (good.substr (0, 20) + std::string (1, '\0') + good.substr (20)) },
        { "header only", stateBlock ("").substr (0, 8) },
        { "plain XML without a block", good },
        { "empty", {} },
    };
    // Invalid UTF-8 in every attribute the meter reads.
    for (const auto* name : Traits::stateAttributes)
        for (const auto* bad : { "\xcb", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\x80", "\xff" })
            cases.push_back ({ std::string ("invalid UTF-8 in ") + name,
                               stateBlock ("<" + tag + " trim=\"1.0\" " + name + "=\"0.5" + bad + "\"/>") });

    // Each case takes a new snapshot inside expectRefused, so a case that does get through fails
    // only its own check.
    for (const auto& c : cases)
        expectRefused (p, memoryOf (c.block), c.what);

    p.setStateInformation (nullptr, 100);
    p.setStateInformation (good.data(), 0);
    p.setStateInformation (good.data(), -5);
    EXPECT_EQ (p.getSignature(), "Drums");
}

// A project file cut short anywhere before the end of the text is refused;
// only the closing zero byte may be missing.
TYPED_TEST (MeterState, EveryTruncationOfAStateIsRefused)
{
    using Traits = MeterTraits<TypeParam>;
    auto& p = *this->processor;
    p.setParameter (Traits::trim, 0.9f);
    p.setSignature (juce::String (juce::CharPointer_UTF8 ("Cello \xe2\x80\x93 \"A\" & <B>")));
    const auto block = stateOf (p);
    const auto* bytes = static_cast<const char*> (block.getData());

    TypeParam other;
    // Every prefix from the empty one up to the block minus two bytes is refused.
    for (size_t n = 0; n + 1 < block.getSize(); ++n)
        expectRefused (other, juce::MemoryBlock (bytes, n), "first " + std::to_string (n) + " bytes");

    // Dropping only the final byte, the closing zero, is accepted and restores the whole state.
    other.setStateInformation (bytes, (int) block.getSize() - 1);
    EXPECT_TRUE (Snapshot<TypeParam> (other) == Snapshot<TypeParam> (p));
}
