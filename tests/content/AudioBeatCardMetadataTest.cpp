/*
 * Pins how one beat of an audio story is reduced to card metadata (emotion, role, tags and
 * warnings), how its rationale is trimmed, and how the items of a story plan are mapped to roles
 * keyed by beat id. Qt Test runs a slot ending in _data first, then calls the slot of the same
 * name without the suffix once per row. That slot fetches the columns, puts them on a fresh beat
 * or plan, and compares the result. The builder functions give repeatable ids and times, so a row
 * can state its expected result by beat index.
 */
#include "content/AudioBeatCardMetadata.h"
#include "support/TestRegistry.h"

#include <QTest>

#include <limits>
#include <optional>

namespace audio_beat_card_metadata_test {

using namespace tavlin;

namespace {

using Emotion = AudioBeatCardMetadata::Emotion;
using Warning = AudioBeatCardMetadata::Warning;
using Text = std::optional<QString>;
using Number = std::optional<double>;
using Warnings = QList<Warning>;
using Roles = QHash<QUuid, QString>;

// NaN makes every ordered comparison false, so a check that only rejects values below 0 or above 1
// would let it through. The rows that use it demand that it counts as no value.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
// Serves both as the id that a plan must carry to match the story and as the namespace from which
// the beat ids are derived.
const QUuid storyID = QUuid::fromString(u"cccccccc-0000-4000-8000-0000000000aa");

// A version 5 UUID is a hash of namespace and name, so the same index gives the same id on each
// call. Expected tables can therefore name a beat by its index.
QUuid beatID(int index)
{
    return QUuid::createUuidV5(storyID, QString::number(index));
}

// The default role, "context", is not a known role word, so a beat from here yields no card role
// until a test sets one.
AudioStoryBeat beat(int index = 0, double start = 0, double end = 1)
{
    AudioStoryBeat beat;
    beat.id = beatID(index);
    beat.position = index;
    beat.role = QStringLiteral("context");
    beat.text = QStringLiteral("words");
    beat.startTime = start;
    beat.endTime = end;
    return beat;
}

// Beats 0..3 over [0,10), [10,20), [20,30), [30,40).
AudioStoryDetail story()
{
    AudioStoryDetail story;
    story.id = storyID;
    // Each beat starts exactly where the one before ends, which gives the rows on ties and
    // boundaries two candidate beats.
    for (int i = 0; i < 4; ++i)
        story.beats.append(beat(i, i * 10.0, i * 10.0 + 10));
    return story;
}

// The times are optional so that a row can leave one out. The id repeats the role, so two items
// with the same role also share an id.
GeneratedAPI::StoryPlanItemResponse item(const QString &role, Number start, Number end)
{
    GeneratedAPI::StoryPlanItemResponse item;
    item.id = role;
    item.role = role;
    item.quote = QStringLiteral("quote");
    item.startTime = start;
    item.endTime = end;
    return item;
}

// Meets each condition on the plan as a whole: the story's own id, schema version 1 and a list of
// items that is present. Tests of rejection start from this and spoil one condition.
GeneratedAPI::StoryPlanResponse plan(QList<GeneratedAPI::StoryPlanItemResponse> items)
{
    GeneratedAPI::StoryPlanResponse plan;
    plan.storyVersionId = storyID;
    plan.schemaVersion = 1;
    plan.items = std::move(items);
    return plan;
}

} // namespace

// Q_OBJECT in a .cpp file needs the generated .moc file included after the class, or the slots
// would have no meta-object code to link against.
class AudioBeatCardMetadataTest : public QObject
{
    Q_OBJECT

private slots:
    void emotion_data()
    {
        // QFETCH looks a column up by name and checks its type, so both must agree with the
        // fetching slot.
        QTest::addColumn<Text>("tier");
        QTest::addColumn<Number>("score");
        QTest::addColumn<std::optional<Emotion>>("expected");
        // Typed on purpose: a bare std::nullopt has its own type and would not match the optional
        // column.
        const std::optional<Emotion> none;
        // The tier is matched in any case and beats the score; 0.1 alone would give low.
        QTest::newRow("capital tier")
            << Text(QStringLiteral("HIGH")) << Number(0.1) << std::optional(Emotion::high);
        QTest::newRow("tier wins over score")
            << Text(QStringLiteral("low")) << Number(0.9) << std::optional(Emotion::low);
        // An unrecognised tier counts as absent, so the score decides, and 0.5 falls in the medium
        // band.
        QTest::newRow("unknown tier falls back")
            << Text(QStringLiteral("extreme")) << Number(0.5) << std::optional(Emotion::medium);
        QTest::newRow("tier is not trimmed") << Text(QStringLiteral(" high")) << Number() << none;
        // Both thresholds belong to the lower band: 0.7 is still medium and 0.4 is still low.
        QTest::newRow("0.71") << Text() << Number(0.71) << std::optional(Emotion::high);
        QTest::newRow("0.7") << Text() << Number(0.7) << std::optional(Emotion::medium);
        QTest::newRow("0.4") << Text() << Number(0.4) << std::optional(Emotion::low);
        QTest::newRow("0") << Text() << Number(0.0) << std::optional(Emotion::low);
        QTest::newRow("1") << Text() << Number(1.0) << std::optional(Emotion::high);
        // Scores outside 0 to 1 give no emotion and are not clamped; clamping would turn 1.2 into
        // high and -0.1 into low.
        QTest::newRow("1.2") << Text() << Number(1.2) << none;
        QTest::newRow("negative") << Text() << Number(-0.1) << none;
        QTest::newRow("NaN") << Text() << Number(notANumber) << none;
        QTest::newRow("nothing") << Text() << Number() << none;
    }

    void emotion()
    {
        QFETCH(Text, tier);
        QFETCH(Number, score);
        QFETCH(std::optional<Emotion>, expected);
        AudioStoryBeat b = beat();
        b.emotionTier = tier;
        b.emotionalScore = score;
        QCOMPARE(AudioBeatCardMetadata::make(b).emotion, expected);
    }

    // The card keeps the known word in lower case; the presentation labels it.
    void role_data()
    {
        QTest::addColumn<Text>("narrativeRole");
        QTest::addColumn<QString>("role");
        QTest::addColumn<Text>("expected");
        QTest::newRow("capitals") << Text(QStringLiteral("Turning_Point")) << QStringLiteral("hook")
                                  << Text(QStringLiteral("turning_point"));
        QTest::newRow("all capitals") << Text(QStringLiteral("TURNING_POINT")) << QStringLiteral("hook")
                                      << Text(QStringLiteral("turning_point"));
        QTest::newRow("plain role") << Text() << QStringLiteral("Climax") << Text(QStringLiteral("climax"));
        // A narrative role that is present settles the result even when its word is unknown. This
        // differs from emotion, where an unknown tier falls back to the score.
        QTest::newRow("unknown narrative role is not replaced")
            << Text(QStringLiteral("twist")) << QStringLiteral("hook") << Text();
        QTest::newRow("not trimmed") << Text() << QStringLiteral("hook ") << Text();
        QTest::newRow("unknown role") << Text() << QStringLiteral("context") << Text();
    }

    void role()
    {
        QFETCH(Text, narrativeRole);
        QFETCH(QString, role);
        QFETCH(Text, expected);
        AudioStoryBeat b = beat();
        b.narrativeRole = narrativeRole;
        b.role = role;
        QCOMPARE(AudioBeatCardMetadata::make(b).role, expected);
    }

    void knownRoleWordsInAnyCase()
    {
        QVERIFY(isBeatCardRoleWord(QStringLiteral("Turning_Point")));
        QVERIFY(isBeatCardRoleWord(QStringLiteral("peak")));
        QVERIFY(!isBeatCardRoleWord(QStringLiteral("twist")));
        QVERIFY(!isBeatCardRoleWord(QStringLiteral("peak ")));
        QVERIFY(!isBeatCardRoleWord(QString()));
        // A tag word is not a role word.
        QVERIFY(!isBeatCardRoleWord(QStringLiteral("wedding_day")));
    }

    // Tags come from storyContext, perspectiveType and emotionalArc, in that order. Each is
    // lowered in case, and equal tags are kept as separate entries.
    void tagsInSourceOrderWithoutMerging()
    {
        AudioStoryBeat b = beat();
        b.metadata.storyContext = QStringLiteral("wedding_day");
        b.metadata.perspectiveType = QStringLiteral("Wedding_Day");
        b.emotionalArc = QStringLiteral("resolution");
        QCOMPARE(AudioBeatCardMetadata::make(b).tags,
                 (QList<QString>{QStringLiteral("wedding_day"), QStringLiteral("wedding_day"),
                                 QStringLiteral("resolution")}));

        // An unknown word and an absent value are both left out without a gap, so only the arc's
        // tag remains.
        b.metadata.storyContext = QStringLiteral("unknown");
        b.metadata.perspectiveType.reset();
        b.emotionalArc = QStringLiteral("relationship_journey");
        QCOMPARE(AudioBeatCardMetadata::make(b).tags, QList<QString>{QStringLiteral("relationship_journey")});
    }

    void warnings_data()
    {
        QTest::addColumn<Number>("asr");
        QTest::addColumn<Number>("speakerRole");
        QTest::addColumn<Number>("diarizer");
        QTest::addColumn<bool>("approximate");
        QTest::addColumn<Warnings>("expected");
        QTest::newRow("none") << Number() << Number() << Number() << false << Warnings{};
        // The limit itself is acceptable: 0.55 gives no text warning, while 0.54 does.
        QTest::newRow("asr 0.55") << Number(0.55) << Number() << Number() << false << Warnings{};
        QTest::newRow("asr 0.54") << Number(0.54) << Number() << Number() << false << Warnings{Warning::text};
        // A confidence that is negative or NaN counts as no reading, so it raises no warning
        // although -0.1 is below the limit.
        QTest::newRow("asr negative") << Number(-0.1) << Number() << Number() << false << Warnings{};
        QTest::newRow("asr NaN") << Number(notANumber) << Number() << Number() << false << Warnings{};
        QTest::newRow("speaker role 0.49")
            << Number() << Number(0.49) << Number() << false << Warnings{Warning::speaker};
        // Speaker role confidence is enough at 0.5, and a diarizer value of 0.06 is just high
        // enough to stay quiet.
        QTest::newRow("speaker role 0.5") << Number() << Number(0.5) << Number(0.06) << false << Warnings{};
        // Either speaker reading can raise the warning alone: 0.6 passes for the role, but 0.05
        // from the diarizer does not.
        QTest::newRow("diarizer after a sure role")
            << Number() << Number(0.6) << Number(0.05) << false << Warnings{Warning::speaker};
        QTest::newRow("diarizer out of range")
            << Number() << Number(1.5) << Number(-0.01) << false << Warnings{};
        // Two weak speaker readings still add a single speaker warning.
        QTest::newRow("all, in order") << Number(0.1) << Number(0.1) << Number(0.01) << true
                                       << Warnings{Warning::text, Warning::speaker, Warning::timing};
        QTest::newRow("timing only") << Number(1.0) << Number(1.0) << Number(1.0) << true
                                     << Warnings{Warning::timing};
    }

    void warnings()
    {
        QFETCH(Number, asr);
        QFETCH(Number, speakerRole);
        QFETCH(Number, diarizer);
        QFETCH(bool, approximate);
        QFETCH(Warnings, expected);
        AudioStoryBeat b = beat();
        b.metadata.asrConfidence = asr;
        b.metadata.speakerRoleConfidence = speakerRole;
        b.metadata.diarizerConfidence = diarizer;
        b.metadata.timingApproximate = approximate;
        QCOMPARE(AudioBeatCardMetadata::make(b).warnings, expected);
    }

    void rawValues()
    {
        QCOMPARE(AudioBeatCardMetadata::allWarnings(),
                 (Warnings{Warning::text, Warning::speaker, Warning::timing}));
        // Each warning must survive the trip to its raw value and back.
        for (const Warning warning : AudioBeatCardMetadata::allWarnings())
            QCOMPARE(beatCardWarningFromRawValue(rawValue(warning)), std::optional(warning));
        QCOMPARE(rawValue(Emotion::medium), QStringLiteral("medium"));
        // Lookup by raw value is case-sensitive, unlike the tier match inside make.
        QCOMPARE(beatCardEmotionFromRawValue(QStringLiteral("High")), std::nullopt);
    }

    void rationale_data()
    {
        QTest::addColumn<Text>("rationale");
        QTest::addColumn<Text>("expected");
        QTest::newRow("absent") << Text() << Text();
        // Text that is blank after trimming becomes absent, not an empty string.
        QTest::newRow("blank") << Text(QStringLiteral(" \n\t ")) << Text();
        QTest::newRow("trimmed") << Text(QStringLiteral("\n  Strong close.\r\n"))
                                 << Text(QStringLiteral("Strong close."));
        QTest::newRow("inner breaks kept") << Text(QStringLiteral("a\nb")) << Text(QStringLiteral("a\nb"));
    }

    void rationale()
    {
        QFETCH(Text, rationale);
        QFETCH(Text, expected);
        AudioStoryBeat b = beat();
        b.rationale = rationale;
        QCOMPARE(rationaleText(b), expected);
    }

    void planRoles_data()
    {
        using Items = QList<GeneratedAPI::StoryPlanItemResponse>;
        QTest::addColumn<Items>("items");
        QTest::addColumn<Roles>("expected");
        QTest::newRow("one per beat")
            << Items{item(QStringLiteral("opening"), 0, 10), item(QStringLiteral("body"), 12, 18),
                     item(QStringLiteral("destination"), 30, 40)}
            << Roles{{beatID(0), QStringLiteral("opening")},
                     {beatID(1), QStringLiteral("body")},
                     {beatID(3), QStringLiteral("destination")}};
        // Both items lie inside beat 0. An opening displaces a body that came first, and the next
        // row shows that the reverse order gives the same result.
        QTest::newRow("opening replaces body")
            << Items{item(QStringLiteral("body"), 0, 5), item(QStringLiteral("opening"), 2, 8)}
            << Roles{{beatID(0), QStringLiteral("opening")}};
        QTest::newRow("body never replaces")
            << Items{item(QStringLiteral("opening"), 0, 5), item(QStringLiteral("body"), 2, 8)}
            << Roles{{beatID(0), QStringLiteral("opening")}};
        QTest::newRow("first opening stays")
            << Items{item(QStringLiteral("opening"), 0, 5), item(QStringLiteral("destination"), 2, 8),
                     item(QStringLiteral("opening"), 1, 2)}
            << Roles{{beatID(0), QStringLiteral("opening")}};
        // The share is measured against the item's length: 5 to 15 has 5 of its 10 in beat 0 and 5
        // in beat 1. Exactly half is enough, and the earlier beat takes the tie.
        QTest::newRow("half covered qualifies, earlier beat on a tie")
            << Items{item(QStringLiteral("body"), 5, 15)} << Roles{{beatID(0), QStringLiteral("body")}};
        // 8 to 20 has 2 in beat 0 and 10 in beat 1, so beat 1 takes it with 10 of 12.
        QTest::newRow("best overlap wins")
            << Items{item(QStringLiteral("body"), 8, 20)} << Roles{{beatID(1), QStringLiteral("body")}};
        // 5 to 26 is 21 long and its best overlap is 10, in beat 1. That is under half of the
        // item, so it is dropped even though it covers the whole beat.
        QTest::newRow("under half") << Items{item(QStringLiteral("body"), 5, 26)} << Roles{};
        // An item of no length has no overlap to measure, so it goes to a beat that contains the
        // point, with the beat's end counted as inside.
        QTest::newRow("point at a beat's end") << Items{item(QStringLiteral("destination"), 40, 40)}
                                               << Roles{{beatID(3), QStringLiteral("destination")}};
        QTest::newRow("point on a boundary goes to the earlier beat")
            << Items{item(QStringLiteral("body"), 10, 10)} << Roles{{beatID(0), QStringLiteral("body")}};
        QTest::newRow("point outside") << Items{item(QStringLiteral("body"), 41, 41)} << Roles{};
        // Each item fails for its own reason: a role that plans do not map, a missing start, a
        // negative start, an end before the start, a NaN end, and a capital letter, since plan
        // roles must match in exact case.
        QTest::newRow("skipped items") << Items{item(QStringLiteral("context"), 0, 10),
                                                item(QStringLiteral("opening"), std::nullopt, 10),
                                                item(QStringLiteral("body"), -1, 5),
                                                item(QStringLiteral("body"), 15, 12),
                                                item(QStringLiteral("body"), 0, notANumber),
                                                item(QStringLiteral("Opening"), 0, 10)}
                                       << Roles{};
    }

    void planRoles()
    {
        // The alias Items is local to the data slot, so the same type is spelled out here.
        QFETCH(QList<GeneratedAPI::StoryPlanItemResponse>, items);
        QFETCH(Roles, expected);
        // The qualifier is needed: inside this class the plain name finds the slot, which takes no
        // arguments.
        QCOMPARE(tavlin::planRoles(plan(items), story()), expected);
    }

    void planRolesNeedTheStorysPlanAndValidBeats()
    {
        const auto items = QList{item(QStringLiteral("opening"), 0, 10)};
        QVERIFY(tavlin::planRoles(std::nullopt, story()).isEmpty());
        // The plan is rebuilt before each change, so each check breaks one condition only.
        auto other = plan(items);
        other.schemaVersion = 2;
        QVERIFY(tavlin::planRoles(other, story()).isEmpty());
        other = plan(items);
        other.storyVersionId = beatID(99);
        QVERIFY(tavlin::planRoles(other, story()).isEmpty());
        other = plan(items);
        other.items.reset();
        QVERIFY(tavlin::planRoles(other, story()).isEmpty());

        // A beat with broken times is passed over; the next beat that qualifies takes the item.
        AudioStoryDetail broken = story();
        broken.beats[0].endTime = notANumber;
        // Beat 1 now covers the item's full span but keeps the id for index 1, which shows that
        // the unusable beat 0 did not end the search.
        broken.beats[1] = beat(1, 0, 10);
        QCOMPARE(tavlin::planRoles(plan(items), broken), (Roles{{beatID(1), QStringLiteral("opening")}}));
        // With beat 1 running backwards as well, only the beats from 20 to 40 are usable, and
        // neither overlaps 0 to 10.
        broken.beats[1] = beat(1, 10, 0);
        QVERIFY(tavlin::planRoles(plan(items), broken).isEmpty());
    }
};

TAVLIN_TEST(AudioBeatCardMetadataTest)

} // namespace audio_beat_card_metadata_test

#include "AudioBeatCardMetadataTest.moc"
