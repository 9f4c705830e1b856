// The editor's call point and the threads that reach it, for every meter.

#include "MeterTraits.h"

using namespace zyp::test;

template <typename Processor>
class MeterEditorLink : public MeterTest<Processor>
{
};

TYPED_TEST_SUITE (MeterEditorLink, AllMeters, MeterNames);

TYPED_TEST (MeterEditorLink, EditorHearsMessageThreadChangesAtOnce)
{
    using Traits = MeterTraits<TypeParam>;
    auto& p = *this->processor;
    FakeEditor editor;
    p.setEditorLink (&editor);

    p.setParameter (Traits::trim, 0.75f);
    p.setParameter (Traits::hold, 9.0f); // reported as stored
    p.setParameter (7, 0.3f);            // other indices are passed on as they are
    const std::vector<std::pair<int, float>> expected { { Traits::trim, 0.75f }, { Traits::hold, 1.0f }, { 7, 0.3f } };
    EXPECT_EQ (editor.changes, expected);

    juce::XmlElement xml (Traits::stateTag);
    xml.setAttribute ("signature", "Bass");
    xml.setAttribute ("size", 1);
    editor.changes.clear();
    restore (p, stateFrom (xml));
    EXPECT_EQ (editor.changes.size(), Traits::parameters.size());
    ASSERT_EQ (editor.restored.size(), 1u);
    EXPECT_EQ (editor.restored[0], std::make_pair (juce::String ("Bass"), 1));
    EXPECT_EQ (p.takePendingEditorUpdates(), 0u);

    p.clearEditorLink (&editor);
    p.setParameter (Traits::trim, 0.1f);
    EXPECT_EQ (editor.changes.size(), Traits::parameters.size());
}

TYPED_TEST (MeterEditorLink, OtherThreadsOnlyMarkChangesForTheEditor)
{
    using Traits = MeterTraits<TypeParam>;
    auto& p = *this->processor;
    FakeEditor editor;
    p.setEditorLink (&editor);

    onOtherThread ([&]
    {
        p.setParameter (Traits::lag, 0.25f);
        p.setParameter (Traits::active, 1.0f);
        p.setParameter (Traits::lag, 0.5f);

        juce::XmlElement xml (Traits::stateTag);
        xml.setAttribute ("signature", "Keys");
        restore (p, stateFrom (xml));
    });

    EXPECT_TRUE (editor.changes.empty());
    EXPECT_TRUE (editor.restored.empty());

    // The timer picks them up with the current values, each once.
    editor.drain (p);
    std::vector<std::pair<int, float>> expected;
    for (int i = 0; i < p.getNumParameters(); ++i)
        expected.push_back ({ i, p.getParameter (i) });
    EXPECT_EQ (editor.changes, expected);
    EXPECT_EQ (p.getParameter (Traits::lag), 0.5f);
    ASSERT_EQ (editor.restored.size(), 1u);
    EXPECT_EQ (editor.restored[0].first, "Keys");

    editor.changes.clear();
    editor.drain (p);
    EXPECT_TRUE (editor.changes.empty());

    // A newly registered editor starts with nothing pending.
    onOtherThread ([&] { p.setParameter (Traits::trim, 0.2f); });
    p.setEditorLink (&editor);
    EXPECT_EQ (p.takePendingEditorUpdates(), 0u);
    p.clearEditorLink (&editor);
}

// Audio, host, display and message threads at once (see runThreadedSession).
TYPED_TEST (MeterEditorLink, AudioHostDisplayAndMessageThreadsTogether)
{
    using Traits = MeterTraits<TypeParam>;
    auto& p = *this->processor;

    runThreadedSession (p, [&] { return Traits::displayTick (p); }, [&] (int n) { Traits::settingsWork (p, n); });

    for (int n = 0; n < Traits::needles; ++n)
        EXPECT_TRUE (std::isfinite (Traits::level (p, n)));
}
