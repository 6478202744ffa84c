/*
 * Pins down the starting values and the equality rules of the plain scenario value types. The
 * tests build two values, change one detail and check whether they still compare equal: sets and
 * maps ignore insertion order, lists do not, and an absent text differs from an empty one. They
 * need no composer instance or store, and share just two fixed identifiers and a request builder.
 */
#include "content/ScenarioDraft.h"
#include "content/ScenarioComposer.h"
#include "content/ScenarioGenerationRequest.h"
#include "content/ScenarioPreview.h"

#include "support/TestRegistry.h"

#include <QTest>

namespace scenario_draft_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

// The two identifiers must stay different, since one test swaps them and expects the result to be
// unequal.
const QUuid projectID{u"6f1c33c8-46b5-4c16-9f0a-53c1b43b5d22"_s};
const QUuid fileID{u"0b0d7f62-2b0e-4f52-9d41-6a5d8a7c1e11"_s};

// Builds a new value on each call and leaves the notes unset. Two calls must give equal requests,
// so nothing random belongs in here.
ScenarioGenerationRequest request()
{
    ScenarioGenerationRequest request;
    request.projectID = projectID;
    request.fileID = fileID;
    request.speakers = {u"Anna"_s, u"Boris"_s};
    request.generationPins = {QUuid(u"11111111-2222-4333-8444-555555555555"_s),
                              QUuid(u"aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee"_s), 3,
                              QUuid(u"99999999-8888-4777-8666-555555555555"_s)};
    return request;
}

} // namespace

// The meta-object code for this class comes from the .moc include at the end of the file.
class ScenarioDraftTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void aNewDraftIsTheStartingDraft()
    {
        const ScenarioDraft draft;
        // These starting values matter beyond this test, because stored documents with unreadable
        // or absent fields fall back to the defaults of a fresh draft.
        QCOMPARE(draft.projectType, ScenarioProjectType::wedding);
        QCOMPARE(draft.directionID, u"family-vows"_s);
        QVERIFY(draft.title.isEmpty() && draft.wishes.isEmpty());
        QCOMPARE(draft.filmLength, ScenarioFilmLength::medium);
        QCOMPARE(draft.density, ScenarioDensity::balanced);
        QVERIFY(draft.selectedSpeakers.isEmpty() && !draft.guaranteeSpeakers);
        QCOMPARE(draft.focusStrength, ScenarioFocusStrength::moderate);
        QVERIFY(!draft.useOnlyManualSelection && !draft.primaryTheme && draft.themeEmphasis.isEmpty());
        // Settings beyond the first eight keep their neutral values.
        ScenarioDraft documentary;
        documentary.projectType = ScenarioProjectType::documentary;
        documentary.selectedSpeakers = {u"Anna"_s};
        QVERIFY(documentary.pinnedExclude.isEmpty() && documentary.focusAreas.isEmpty());
        QVERIFY(!(documentary == draft));
    }

    void draftsCompareSetsAsSets()
    {
        ScenarioDraft first;
        first.selectedThemes = {u"love"_s};
        // The second draft receives the same two themes in reverse order, so equality here cannot
        // lean on insertion or iteration order.
        first.selectedThemes.insert(u"family"_s);
        first.pinnedInclude = {u"toast"_s, u"vows"_s};
        ScenarioDraft second;
        second.selectedThemes = {u"family"_s};
        second.selectedThemes.insert(u"love"_s);
        second.pinnedInclude = {u"vows"_s, u"toast"_s};
        QCOMPARE(first, second);

        // With the emphasis on one side the drafts differ, and adding the same entry to the other
        // makes them equal again. This shows that the map takes part in the comparison.
        second.themeEmphasis.insert(u"love"_s, ScenarioEmphasis::strong);
        QVERIFY(!(first == second));
        first.themeEmphasis.insert(u"love"_s, ScenarioEmphasis::strong);
        QCOMPARE(first, second);
        // An absent opening differs from an empty one.
        first.pinnedOpening = u""_s;
        // An optional holding an empty string is not equal to one holding nothing, so code must
        // not clear an opening by assigning empty text.
        QVERIFY(!(first == second));
    }

    void requestsCompareListsInOrder()
    {
        const ScenarioGenerationRequest base = request();
        QCOMPARE(request(), base);
        ScenarioGenerationRequest swapped = base;
        // The same two names as in the base request. Speaker order is part of a request's
        // identity, unlike the speaker set of a draft.
        swapped.speakers = {u"Boris"_s, u"Anna"_s};
        QVERIFY(!(swapped == base));
        ScenarioGenerationRequest otherPins = base;
        // The base pins were built with 3, so 4 changes one number inside a nested value and the
        // whole request becomes unequal.
        otherPins.generationPins.projectTranscriptRevision = 4;
        QVERIFY(!(otherPins == base));
        ScenarioGenerationRequest emptyWishes = base;
        emptyWishes.wishes = u""_s;
        QVERIFY(!(emptyWishes == base));
    }

    void contextsAndIdentitiesCompareMemberwise()
    {
        ScenarioTranscriptContext context;
        context.projectID = projectID;
        context.fileID = fileID;
        context.speakers = {u"Anna"_s, u"Boris"_s};
        ScenarioTranscriptContext reordered = context;
        reordered.speakers = {u"Boris"_s, u"Anna"_s};
        QVERIFY(!(context == reordered));
        ScenarioTranscriptContext pinned = context;
        pinned.generationPins = request().generationPins;
        QVERIFY(!(context == pinned));

        using Identity = ScenarioComposer::ContextIdentity;
        // The inner parentheses keep the comma between the braces from being taken as a macro
        // argument separator.
        QCOMPARE((Identity{projectID, fileID}), (Identity{projectID, fileID}));
        QVERIFY(!(Identity{projectID, fileID} == Identity{fileID, projectID}));
    }

    void previewsCompareMemberwise()
    {
        ScenarioPreview preview;
        preview.fileID = fileID;
        preview.pool = {40, 12};
        preview.conflicts = {
            {ScenarioPreviewConflictCode::of(ScenarioPreviewConflictCode::Kind::missingMustEvent), 1}};
        ScenarioPreview other = preview;
        QCOMPARE(other, preview);
        // Changes a single number inside the nested pool while file and conflicts stay the same,
        // so the comparison has to reach into nested values.
        other.pool.usableMoments = 13;
        QVERIFY(!(other == preview));
    }
};

TAVLIN_TEST(ScenarioDraftTest)

} // namespace scenario_draft_test

#include "ScenarioDraftTest.moc"
