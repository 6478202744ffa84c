/*
 * Pins down how one story beat becomes a row of the versions list: the texts, labels and
 * identifiers, the key that tells one behaviour from another, and when the list model redraws or
 * resets. context() gives a baseline that tests copy and alter, so a difference between two rows
 * can be traced to that change. A row also depends on a navigation index, so tests about order
 * build one from several beats, while row() is enough for a beat on its own. The reveal and list
 * height checks at the end need no row at all.
 */
#include "ui/scripts/AudioVersionsBeatRow.h"
#include "ScriptsStageFixtures.h"
#include "support/NamedSpeakers.h"
#include "support/TestRegistry.h"

#include <QSignalSpy>
#include <QTest>

namespace audio_versions_beat_row_test {

using namespace tavlin;
using namespace tavlin::test::scripts;

namespace {

// Fields not set here keep the defaults of the context type. A test that needs a highlight, a
// selection, a theme or speaker names sets it on its own copy, so nothing carries over between
// tests.
AudioVersionsBeatRowContext context(TavlinPresentationLocale locale = TavlinPresentationLocale::en)
{
    AudioVersionsBeatRowContext c;
    c.storyID = storyA;
    c.fileID = file;
    c.revisionGuardState = available;
    c.strings = TavlinVersionsCatalog::forLocale(locale);
    c.writeControlsEnabled = true;
    return c;
}

// An empty list is read as "this beat alone", so the beat is then in its own index. The case of a
// beat missing from the index therefore has to go through makeBeatRow directly. The empty third
// argument means that no beat has a plan role.
AudioVersionsBeatRow row(const AudioStoryBeat &b, const AudioVersionsBeatRowContext &c,
                         const QList<AudioStoryBeat> &listed = {})
{
    return makeBeatRow(b, AudioVersionsBeatNavigationIndex::make(listed.isEmpty() ? QList{b} : listed), {},
                       c);
}

} // namespace

class AudioVersionsBeatRowTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void behaviourKey_data()
    {
        QTest::addColumn<AudioStoryRevisionGuardState>("guard");
        QTest::addColumn<QString>("guardPart");
        // QUuid::toString() gives lower case in braces by default. The key is expected in upper
        // case without braces, so the IDs are spelled out here instead of being derived from the
        // fixtures.
        const QString p = QStringLiteral("BBBBBBBB-0000-4000-8000-000000000001");
        QTest::newRow("available") << available << "available-" + p + "-7";
        QTest::newRow("writing") << AudioStoryRevisionGuardState::writing(project, 7)
                                 << "writing-" + p + "-7";
        // A recovering state carries no revision, so its part ends with the project ID, while
        // writing, conflict and available add the number.
        QTest::newRow("recovering") << AudioStoryRevisionGuardState::recovering(project) << "recovering-" + p;
        QTest::newRow("conflict") << AudioStoryRevisionGuardState::conflict(project, 9)
                                  << "conflict-" + p + "-9";
        QTest::newRow("unavailable") << AudioStoryRevisionGuardState::unavailable(project)
                                     << "unavailable-" + p;
        // With no project the word "none" takes the place of the ID, so the part keeps its shape.
        // Idle differs: it is the bare word with nothing after it.
        QTest::newRow("unavailable without a project")
            << AudioStoryRevisionGuardState::unavailable() << "unavailable-none";
        QTest::newRow("idle") << AudioStoryRevisionGuardState::idle() << "idle";
    }
    // The key joins story, file, beat, guard and locale with hyphens. For the idle row the first
    // key ends in "-list-idle-en", and after the changes below it ends in
    // "-00000000-0000-4000-8000-000000000007-idle-ru".
    void behaviourKey()
    {
        QFETCH(AudioStoryRevisionGuardState, guard);
        QFETCH(QString, guardPart);
        const QString story = QStringLiteral("CCCCCCCC-0000-4000-8000-00000000000A");
        const QString f = QStringLiteral("AAAAAAAA-0000-4000-8000-000000000001");
        // Without a beat ID the identity stands for the whole list, and the key says "list" where
        // the ID would be.
        AudioVersionsBeatBehaviorIdentity identity{storyA, file, std::nullopt, guard,
                                                   TavlinPresentationLocale::en};
        QCOMPARE(identity.key(),
                 story + u'-' + f + QStringLiteral("-list-") + guardPart + QStringLiteral("-en"));
        // The same object is altered and asked again, so the key has to follow the present fields
        // and not a value kept from the first call.
        identity.beatID = beatID(7);
        identity.catalogLocale = TavlinPresentationLocale::ru;
        QCOMPARE(identity.key(), story + u'-' + f + QStringLiteral("-00000000-0000-4000-8000-000000000007-") +
                                     guardPart + QStringLiteral("-ru"));
    }

    void signatures()
    {
        const AudioVersionsBeatRowContext c = context();
        const AudioStoryBeat b = beat(1, 0);
        // The two rows are built separately, so this holds only if nothing in a row differs from
        // one build to the next.
        QCOMPARE(row(b, c), row(b, c));

        // A highlight of another beat leaves the row equal; the whole beat and the plan role count.
        AudioVersionsBeatRowContext other = c;
        other.highlightedBeatID = beatID(5);
        QCOMPARE(row(b, other), row(b, c));
        AudioStoryBeat scored = b;
        scored.emotionalScore = 0.5;
        QVERIFY(!(row(scored, c) == row(b, c)));
        const auto withPlan =
            makeBeatRow(b, AudioVersionsBeatNavigationIndex::make({b}), {{b.id, QStringLiteral("body")}}, c);
        QVERIFY(!(withPlan == row(b, c)));

        // Another revision or locale is another identity; the catalog's other texts are not.
        AudioVersionsBeatRowContext revised = c;
        // Only the revision moves, from 7 to 8, yet the keys must differ: the number is part of
        // the guard's section of the key.
        revised.revisionGuardState = AudioStoryRevisionGuardState::available(project, 8);
        QVERIFY(row(b, revised).signature.behaviorIdentity.key() !=
                row(b, c).signature.behaviorIdentity.key());
        AudioVersionsBeatRowContext russian = context(TavlinPresentationLocale::ru);
        QVERIFY(!(row(b, russian).signature.behaviorIdentity == row(b, c).signature.behaviorIdentity));
        AudioVersionsBeatRowContext retitled = c;
        // The locale stays the same while one catalog text changes. The rows stay equal, so a
        // changed text of this kind does not by itself make the list model redraw a row.
        retitled.strings.storyArc = QStringLiteral("Arc");
        QCOMPARE(row(b, retitled), row(b, c));
    }

    // A version made before the naming carries the transcription's label: its card and its arc label
    // name the speaker as the editor did, and a new name draws the row again.
    void beatsNameTheirSpeakers()
    {
        const AudioStoryBeat b = beat(1, 0, QStringLiteral("SPEAKER_00"));
        AudioVersionsBeatRowContext named = context(TavlinPresentationLocale::ru);
        named.speakerNames = test::namedSpeakers({{QStringLiteral("SPEAKER_00"), QStringLiteral("Ведущая")}});
        const AudioVersionsBeatRow shown = row(b, named);
        QCOMPARE(shown.speaker, QStringLiteral("Ведущая"));
        QVERIFY(shown.beatArcAccessibilityLabel.contains(QStringLiteral("Ведущая")));
        QVERIFY(!shown.beatArcAccessibilityLabel.contains(QStringLiteral("SPEAKER_00")));
        // The rows must be unequal here, since the list model announces a change only for a row
        // that differs from the one it holds.
        QVERIFY(!(shown == row(b, context(TavlinPresentationLocale::ru))));
        QCOMPARE(row(b, context()).speaker, QStringLiteral("SPEAKER_00"));
        // A beat without a speaker stays without one even when names are known. QString treats
        // null and empty as equal, so this checks for no text, not for nullness.
        QCOMPARE(row(beat(2, 1), named).speaker, QString());
    }

    void numbersAndIdentifiers()
    {
        // Positions 0, 2 and 3: the rows carry the positions, the replace controls the list's order.
        const QList<AudioStoryBeat> listed{beat(1, 0, QStringLiteral("Anna")), beat(2, 2), beat(3, 3)};
        const AudioVersionsBeatNavigationIndex navigation = AudioVersionsBeatNavigationIndex::make(listed);
        QStringList numbers;
        QStringList replace;
        for (const AudioStoryBeat &b : listed) {
            const AudioVersionsBeatRow r = makeBeatRow(b, navigation, {}, context());
            // The label counts from one and the identifier from zero, both from the beat's
            // position: position 2 gives "3" and "audio-versions-beat-2". The replace label counts
            // places in the list instead, so the same beat is "Find alternative 2".
            numbers.append(r.beatPositionLabel + u'/' + r.beatIdentifier);
            replace.append(r.quoteFindAccessibilityLabel);
        }
        QCOMPARE(numbers, (QStringList{"1/audio-versions-beat-0", "3/audio-versions-beat-2",
                                       "4/audio-versions-beat-3"}));
        QCOMPARE(replace, (QStringList{"Find alternative 1", "Find alternative 2", "Find alternative 3"}));
        const AudioVersionsBeatRow first = makeBeatRow(listed[0], navigation, {}, context());
        // Focus goes to the next listed beat, at position 2. Position 1 has no row here, so adding
        // one to the position would lead nowhere. The last row has no next view.
        QCOMPARE(first.nextKeyViewIdentifier, QStringLiteral("audio-versions-select-beat-2"));
        QCOMPARE(first.beatArcAccessibilityLabel, QStringLiteral("Segment 1, Anna, Quiet"));
        QVERIFY(!makeBeatRow(listed[2], navigation, {}, context()).nextKeyViewIdentifier);

        // A beat missing from the index takes its position as its place.
        const AudioVersionsBeatRow lone = makeBeatRow(beat(9, 6), navigation, {}, context());
        QCOMPARE(lone.canonicalIndex, 6);
        QCOMPARE(lone.beatRangeLabel, QStringLiteral("1:00 \u2013 1:05"));
    }

    void emotionAndMetadata()
    {
        AudioStoryBeat b = beat(1, 0);
        // The tier word is recognised whatever its case. A word that is not a tier, such as
        // "vivid" below, leaves the choice to the score: 0.7 reads as medium and 0.4 as low.
        b.emotionTier = QStringLiteral("HIGH");
        QCOMPARE(row(b, context()).beatEmotionLabel, QStringLiteral("High Emotion"));
        b.emotionTier = QStringLiteral("vivid");
        b.emotionalScore = 0.7;
        QCOMPARE(row(b, context()).beatEmotionLabel, QStringLiteral("Medium Emotion"));
        b.emotionalScore = 0.4;
        QCOMPARE(row(b, context()).beatEmotionLabel, QStringLiteral("Low Emotion"));
        // A score above one is not clamped to the highest tier; it gives no label.
        b.emotionalScore = 1.2;
        QVERIFY(row(b, context()).beatEmotionLabel.isEmpty());
        // A rationale of nothing but white space counts as absent, so the row does not reserve a
        // place for blank text.
        b.rationale = QStringLiteral("  \n ");
        QVERIFY(!row(b, context()).rationale);
        b.metadata.timingApproximate = true;
        QCOMPARE(row(b, context()).warnings, QStringList{"Check timing"});

        // A plan role word is compared exactly.
        const auto planned = [&](const QString &role) {
            return makeBeatRow(b, AudioVersionsBeatNavigationIndex::make({b}), {{b.id, role}}, context())
                .planTitle;
        };
        QCOMPARE(planned(QStringLiteral("opening")), QStringLiteral("Plan \u00B7 Opening"));
        // Unlike the emotion tier, a plan role with a capital letter is not recognised. The title
        // then falls back to the plain "Plan" and does not vanish, because the beat still has an
        // entry in the plan.
        QCOMPARE(planned(QStringLiteral("Opening")), QStringLiteral("Plan"));
    }

    // The card's role and tag words reach the row as labels in the row's language; a word the card
    // does not know shows nothing.
    void roleAndTagsAreLabelled()
    {
        AudioStoryBeat b = beat(1, 0);
        b.narrativeRole = QStringLiteral("Turning_Point");
        b.metadata.storyContext = QStringLiteral("wedding_day");
        // Three tag words are set but two tags are expected: "unknown" is dropped and leaves no
        // empty entry. The story context comes before the emotional arc.
        b.metadata.perspectiveType = QStringLiteral("unknown");
        b.emotionalArc = QStringLiteral("resolution");
        b.metadata.timingApproximate = true;
        const AudioVersionsBeatRow en = row(b, context());
        QCOMPARE(en.roleTitle, QStringLiteral("Turning point"));
        QCOMPARE(en.tags, (QStringList{QStringLiteral("Wedding day"), QStringLiteral("Resolution")}));
        const AudioVersionsBeatRow ru = row(b, context(TavlinPresentationLocale::ru));
        QCOMPARE(ru.roleTitle, QStringLiteral("Поворот"));
        QCOMPARE(ru.tags, (QStringList{QStringLiteral("День свадьбы"), QStringLiteral("Разрешение")}));
        QCOMPARE(ru.warnings, QStringList{QStringLiteral("Проверьте тайминг")});

        b.narrativeRole = QStringLiteral("twist");
        QVERIFY(row(b, context()).roleTitle.isEmpty());
    }

    void interactionPicksTheRecipe()
    {
        const AudioStoryBeat b = beat(1, 0);
        AudioVersionsBeatRowContext c = context();
        c.highlightedBeatID = b.id;
        QCOMPARE(row(b, c).cardInteraction, AudioVersionsCardInteraction::hovered);
        // The highlight from the step before is still set, so this shows that selection wins when
        // a beat is both highlighted and selected.
        c.selectedArcBeatID = b.id;
        QCOMPARE(row(b, c).cardInteraction, AudioVersionsCardInteraction::selected);
        c.theme = TavlinTheme::dark;
        QCOMPARE(row(b, c).cardRecipe.borderHex, QStringLiteral("#D97757"));
    }

    void listModelRedrawsOnlyChangedRows()
    {
        const QList<AudioStoryBeat> listed{beat(1, 0), beat(2, 1), beat(3, 2)};
        const auto navigation = AudioVersionsBeatNavigationIndex::make(listed);
        const auto rows = [&](const AudioVersionsBeatRowContext &c) {
            QList<AudioVersionsBeatRow> list;
            for (const AudioStoryBeat &b : listed)
                list.append(makeBeatRow(b, navigation, {}, c));
            return list;
        };
        AudioVersionsBeatListModel model;
        AudioVersionsBeatRowContext c = context();
        model.setRows(rows(c), QStringLiteral("key"));
        QCOMPARE(model.resetCount(), 1);
        // The spy is attached after the first setRows(), so it counts only what the later calls
        // announce.
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        // The highlight changes only the second beat's row, so one dataChanged for row 1 is
        // expected. Passing the same rows again under the same key must stay silent.
        c.highlightedBeatID = beatID(2);
        model.setRows(rows(c), QStringLiteral("key"));
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.first().first().toModelIndex().row(), 1);
        model.setRows(rows(c), QStringLiteral("key"));
        QCOMPARE(changes.size(), 1);
        // The rows are equal to those already held, but a new key still resets the model: the key
        // is weighed apart from the rows.
        model.setRows(rows(c), QStringLiteral("another key"));
        QCOMPARE(model.resetCount(), 2);
    }

    void reveals()
    {
        const QList<AudioStoryBeat> listed{beat(1, 0), beat(2, 1)};
        // On appearing, the first beat needs no reveal, so index 0 is reported as nothing. On a
        // change the list may stand anywhere, so the same beat does give 0. A beat not in the
        // list, or no beat, gives nothing.
        QCOMPARE(beatIndexToRevealOnAppear(beatID(1), listed), std::nullopt);
        QCOMPARE(beatIndexToRevealOnAppear(beatID(2), listed), 1);
        QCOMPARE(beatIndexToRevealOnChange(beatID(1), listed), 0);
        QCOMPARE(beatIndexToRevealOnChange(beatID(9), listed), std::nullopt);
        QCOMPARE(beatIndexToRevealOnChange(std::nullopt, listed), std::nullopt);
    }

    void listHeight()
    {
        // The height does not grow in proportion to its argument: 700 and 720 both give 420, while
        // going from 1200 to 1600 adds only 150.
        QCOMPARE(beatListHeight(700), 420.0);
        QCOMPARE(beatListHeight(720), 420.0);
        QCOMPARE(beatListHeight(1200), 850.0);
        QCOMPARE(beatListHeight(1600), 1000.0);
    }
};

TAVLIN_TEST(AudioVersionsBeatRowTest)

} // namespace audio_versions_beat_row_test

#include "AudioVersionsBeatRowTest.moc"
