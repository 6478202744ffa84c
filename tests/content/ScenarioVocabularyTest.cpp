/*
 * Pins the texts and presets that describe a scenario. The first tests turn enum values into raw
 * texts and back and check what the parsers refuse, with the server's phase names as a separate
 * vocabulary that maps onto progress stages. The others check the direction presets of the project
 * types: number, ids, order, archetypes, look-up and a sample of the wording. Texts are compared
 * exactly, so changing one that is pinned here means changing the expectation with it.
 */
#include "content/ScenarioDirectionPreset.h"
#include "content/ScenarioPreferences.h"

#include "support/TestRegistry.h"

#include <QSet>
#include <QTest>

namespace scenario_vocabulary_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

// Every case's raw value parses back to it, in declaration order, and the values are distinct.
template<class Cases, class Parse> QStringList roundTrip(const Cases &cases, Parse parse)
{
    QStringList raw;
    for (const auto value : cases) {
        const QString text = rawValue(value);
        // QVERIFY and QCOMPARE leave with a bare return, which does not fit a function with a
        // result. A failure is therefore returned as a one-item list that matches no expected list
        // and names the text. Two values sharing a text end up here as well, because the parser
        // can give back just one of them.
        if (parse(text) != std::optional(value))
            return {u"<%1 does not parse back>"_s.arg(text)};
        raw << text;
    }
    return raw;
}

} // namespace

class ScenarioVocabularyTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rawValuesRoundTripInDeclarationOrder()
    {
        // The expected list also fixes the order of allScenarioProjectTypes, so a reordering fails
        // even while the texts still parse.
        QCOMPARE(roundTrip(allScenarioProjectTypes, scenarioProjectTypeFromRawValue),
                 (QStringList{u"wedding"_s, u"documentary"_s, u"creator"_s, u"event"_s, u"commercial"_s,
                              u"celebration"_s}));
        QCOMPARE(roundTrip(allScenarioModes, scenarioModeFromRawValue),
                 (QStringList{u"chronological"_s, u"emotional"_s, u"thematic"_s}));
        QCOMPARE(roundTrip(allScenarioDensities, scenarioDensityFromRawValue),
                 (QStringList{u"low"_s, u"balanced"_s, u"high"_s}));
        QCOMPARE(roundTrip(allScenarioFilmLengths, scenarioFilmLengthFromRawValue),
                 (QStringList{u"short"_s, u"medium"_s, u"long"_s, u"extended"_s, u"episodelength"_s}));
        QCOMPARE(roundTrip(allScenarioFocusStrengths, scenarioFocusStrengthFromRawValue),
                 (QStringList{u"subtle"_s, u"moderate"_s, u"strong"_s}));
        QCOMPARE(roundTrip(allScenarioEmphases, scenarioEmphasisFromRawValue),
                 (QStringList{u"subtle"_s, u"moderate"_s, u"strong"_s}));
        using A = ScenarioDirectionArchetype;
        // The archetypes, like the stages below, are listed by hand, so a new value is covered
        // once it is added to both the array and the expected texts.
        QCOMPARE(roundTrip(std::array{A::latePeak, A::midPeak, A::rising, A::flat},
                           scenarioDirectionArchetypeFromRawValue),
                 (QStringList{u"late-peak"_s, u"mid-peak"_s, u"rising"_s, u"flat"_s}));
        using S = ScenarioGenerationProgressStage;
        QCOMPARE(
            roundTrip(std::array{S::preparing, S::selecting, S::structuring, S::writing, S::finalizing},
                      scenarioGenerationProgressStageFromRawValue),
            (QStringList{u"preparing"_s, u"selecting"_s, u"structuring"_s, u"writing"_s, u"finalizing"_s}));
        // Stages must also compare with <, earlier ones first. The built-in comparison of an enum
        // follows its values, so moving an enumerator can break this.
        QVERIFY(S::preparing < S::selecting && S::writing < S::finalizing);
    }

    void otherTextsAreRefused()
    {
        // Parsing neither trims nor folds case. The text serves as the failure message, to tell
        // which turn of the loop failed.
        for (const QString &text : {u"Wedding"_s, u" wedding"_s, u"wedding "_s, u""_s, u"film"_s})
            QVERIFY2(!scenarioProjectTypeFromRawValue(text), qPrintable(text));
        QVERIFY(!scenarioFilmLengthFromRawValue(u"episodeLength"));
        QVERIFY(!scenarioFilmLengthFromRawValue(u"episode_length"));
        QVERIFY(!scenarioFilmLengthFromRawValue(u"Short"));
        // The raw text is late-peak with a hyphen, so neither the enumerator's own name nor an
        // underscore form is taken.
        QVERIFY(!scenarioDirectionArchetypeFromRawValue(u"latePeak"));
        QVERIFY(!scenarioDirectionArchetypeFromRawValue(u"late_peak"));
        QVERIFY(!scenarioModeFromRawValue(u"Emotional"));
        // This is a server phase, not a stage's raw text, and has its own parser in
        // serverPhasesMapToStages.
        QVERIFY(!scenarioGenerationProgressStageFromRawValue(u"planning"));
        // The two strengths share their texts but stay different types.
        QCOMPARE(scenarioEmphasisFromRawValue(u"moderate"), std::optional(ScenarioEmphasis::moderate));
        QCOMPARE(scenarioFocusStrengthFromRawValue(u"moderate"),
                 std::optional(ScenarioFocusStrength::moderate));
    }

    // Phases and stages overlap in wording but not in meaning: the phase planning gives the stage
    // selecting, while selecting itself, a valid raw text, is refused as a phase.
    void serverPhasesMapToStages()
    {
        using S = ScenarioGenerationProgressStage;
        QCOMPARE(scenarioProgressStageFromServerPhase(u"planning"), std::optional(S::selecting));
        QCOMPARE(scenarioProgressStageFromServerPhase(u"retrieval"), std::optional(S::structuring));
        QCOMPARE(scenarioProgressStageFromServerPhase(u"optimizing"), std::optional(S::finalizing));
        for (const QString &text : {u"preparing"_s, u"writing"_s, u"Planning"_s, u"selecting"_s})
            QVERIFY2(!scenarioProgressStageFromServerPhase(text), qPrintable(text));
    }

    void everyTypeHasFourPresetsEndingInFreeForm()
    {
        for (const ScenarioProjectType type : allScenarioProjectTypes) {
            const QList<ScenarioDirectionPreset> &presets = ScenarioDirectionPreset::presets(type);
            QCOMPARE(presets.size(), 4);
            QCOMPARE(presets.last().id, u"free-form"_s);
            QCOMPARE(presets.last().archetype, ScenarioDirectionArchetype::flat);
            QSet<QString> ids;
            for (const ScenarioDirectionPreset &preset : presets) {
                QVERIFY(!preset.title.isEmpty() && !preset.description.isEmpty() &&
                        !preset.bestFor.isEmpty() && !preset.risk.isEmpty() &&
                        !preset.backendDirection.isEmpty());
                ids.insert(preset.id);
            }
            // Equal ids would collapse in the set and leave fewer than four. Ids need to be unique
            // just within a type, as free-form occurs in all of them.
            QCOMPARE(ids.size(), 4);
        }
    }

    // Rows for presetOrderPerType. The column names and types must agree with its QFETCH calls,
    // which look them up at run time.
    void presetOrderPerType_data()
    {
        QTest::addColumn<ScenarioProjectType>("type");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QStringList>("archetypes");
        // Shared by the first five rows. Celebration spells out its own list because its second
        // preset is rising and its third mid-peak, the other way round.
        const QStringList arc{u"late-peak"_s, u"mid-peak"_s, u"rising"_s, u"flat"_s};
        using T = ScenarioProjectType;
        QTest::newRow("wedding") << T::wedding
                                 << QStringList{u"family-vows"_s, u"emotional-peak"_s, u"camera-roll"_s,
                                                u"free-form"_s}
                                 << arc;
        QTest::newRow("documentary") << T::documentary
                                     << QStringList{u"subject-driven"_s, u"thematic-mosaic"_s,
                                                    u"chronological"_s, u"free-form"_s}
                                     << arc;
        QTest::newRow("creator") << T::creator
                                 << QStringList{u"personal-narration"_s, u"highlight-reel"_s,
                                                u"day-in-life"_s, u"free-form"_s}
                                 << arc;
        QTest::newRow("event") << T::event
                               << QStringList{u"keynote-anchor"_s, u"energy-driven"_s, u"agenda-flow"_s,
                                              u"free-form"_s}
                               << arc;
        QTest::newRow("commercial") << T::commercial
                                    << QStringList{u"brand-story"_s, u"testimonial"_s, u"demo-walkthrough"_s,
                                                   u"free-form"_s}
                                    << arc;
        QTest::newRow("celebration, chronicle second")
            << T::celebration
            << QStringList{u"hero-portrait"_s, u"chronicle"_s, u"toasts-first"_s, u"free-form"_s}
            << QStringList{u"late-peak"_s, u"rising"_s, u"mid-peak"_s, u"flat"_s};
    }

    void presetOrderPerType()
    {
        QFETCH(ScenarioProjectType, type);
        QFETCH(QStringList, ids);
        QFETCH(QStringList, archetypes);
        QStringList gotIDs;
        QStringList gotArchetypes;
        for (const ScenarioDirectionPreset &preset : ScenarioDirectionPreset::presets(type)) {
            gotIDs << preset.id;
            // Raw texts are collected instead of enum values, so that a mismatch prints readable
            // names.
            gotArchetypes << rawValue(preset.archetype);
        }
        QCOMPARE(gotIDs, ids);
        QCOMPARE(gotArchetypes, archetypes);
    }

    // An id names a preset only together with its project type: chronicle is found for celebration
    // but not for wedding, and camera-roll belongs to wedding but is not found for celebration.
    // Code that keeps an id has to keep the type with it.
    void lookUpIsPerProjectType()
    {
        using T = ScenarioProjectType;
        QVERIFY(!ScenarioDirectionPreset::preset(T::wedding, u"chronicle"));
        const auto chronicle = ScenarioDirectionPreset::preset(T::celebration, u"chronicle");
        // QVERIFY leaves the test on an empty optional, so the dereferences below are reached only
        // with a value.
        QVERIFY(chronicle);
        QCOMPARE(*chronicle, ScenarioDirectionPreset::presets(T::celebration).at(1));
        QCOMPARE(chronicle->archetype, ScenarioDirectionArchetype::rising);
        QVERIFY(!ScenarioDirectionPreset::preset(T::celebration, u"camera-roll"));
        // Ids are matched exactly, with neither case nor a trailing space forgiven.
        QVERIFY(!ScenarioDirectionPreset::preset(T::wedding, u"Family-Vows"));
        QVERIFY(!ScenarioDirectionPreset::preset(T::wedding, u"family-vows "));

        const auto weddingFree = ScenarioDirectionPreset::preset(T::wedding, u"free-form");
        const auto documentaryFree = ScenarioDirectionPreset::preset(T::documentary, u"free-form");
        QVERIFY(weddingFree && documentaryFree);
        QVERIFY(!(*weddingFree == *documentaryFree));
        // A set drops equal elements, so a size of 2 shows that the two presets stay apart in it
        // despite their common id.
        QCOMPARE(QSet<ScenarioDirectionPreset>({*weddingFree, *documentaryFree}).size(), 2);
        // Same texts apart from one field are still different presets.
        ScenarioDirectionPreset changed = *weddingFree;
        // One more full stop in the risk text is enough to make the presets differ. To ask whether
        // two presets share an id, compare the ids and not the presets.
        changed.risk += u"."_s;
        QVERIFY(!(changed == *weddingFree));
    }

    void presetTextsTravelVerbatim()
    {
        const auto hero = ScenarioDirectionPreset::preset(ScenarioProjectType::celebration, u"hero-portrait");
        QVERIFY(hero);
        QCOMPARE(hero->title, u"Hero Portrait"_s);
        QCOMPARE(hero->bestFor, u"milestone birthdays, anniversaries, farewells"_s);
        // Only the two ends of this text are pinned, so wording in between can change without
        // failing here.
        QVERIFY(hero->backendDirection.startsWith(u"Celebration film as a portrait of the guest of honor"_s));
        QVERIFY(hero->backendDirection.endsWith(u"Family toasts and friends' stories carry the film."_s));
        const auto demo =
            ScenarioDirectionPreset::preset(ScenarioProjectType::commercial, u"demo-walkthrough");
        QVERIFY(demo);
        // The arrows are single non-ASCII characters and are compared as they stand, so writing
        // them as -> on one side would fail.
        QCOMPARE(demo->description,
                 u"A step-by-step feature walkthrough: feature → demo → value → CTA. A logical build."_s);
    }
};

TAVLIN_TEST(ScenarioVocabularyTest)

} // namespace scenario_vocabulary_test

#include "ScenarioVocabularyTest.moc"
