/*
 * Checks which words an audio beat's card keeps and how those words, its warnings and its plan
 * read in English and Russian. A beat goes through AudioBeatCardMetadata::make, which picks a role
 * word and tag words; beatRoleLabel or beatTagLabel then turns a word into text, or into nullopt
 * when its table has no entry. Each slot builds its own input, so the order of the slots does not
 * matter.
 */
#include "ui/presentation/AudioBeatCardTexts.h"

#include "support/TestRegistry.h"

#include <QTest>

#include <optional>

namespace audio_beat_card_labels_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

using UiLocale = TavlinPresentationLocale;
using Text = std::optional<QString>;
using Warning = AudioBeatCardMetadata::Warning;

namespace {

// Base beat for the card tests: roleOfABeat overwrites the role set here, while tagsOfABeat leaves
// it alone and adds the tag fields.
AudioStoryBeat labelledBeat()
{
    AudioStoryBeat beat;
    beat.role = u"context"_s;
    beat.text = u"words"_s;
    beat.endTime = 1;
    return beat;
}

} // namespace

class AudioBeatCardLabelsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The role a beat's card keeps, labelled in each language.
    void roleOfABeat_data()
    {
        QTest::addColumn<Text>("narrativeRole");
        QTest::addColumn<QString>("role");
        QTest::addColumn<UiLocale>("locale");
        QTest::addColumn<Text>("expected");
        QTest::newRow("capitals") << Text(u"Turning_Point"_s) << u"hook"_s << UiLocale::en
                                  << Text(u"Turning point"_s);
        QTest::newRow("russian") << Text(u"TURNING_POINT"_s) << u"hook"_s << UiLocale::ru
                                 << Text(u"Поворот"_s);
        // With narrativeRole absent the card takes its word from role, and the capital in “Climax”
        // does not hinder the lookup.
        QTest::newRow("plain role") << Text() << u"Climax"_s << UiLocale::ru << Text(u"Кульминация"_s);
        // An unrecognised narrative role ends in no label at all; the card does not fall back to
        // “hook” in role.
        QTest::newRow("unknown narrative role is not replaced")
            << Text(u"twist"_s) << u"hook"_s << UiLocale::en << Text();
    }

    void roleOfABeat()
    {
        QFETCH(Text, narrativeRole);
        QFETCH(QString, role);
        QFETCH(UiLocale, locale);
        QFETCH(Text, expected);
        AudioStoryBeat beat = labelledBeat();
        beat.narrativeRole = narrativeRole;
        beat.role = role;
        const std::optional<QString> word = AudioBeatCardMetadata::make(beat).role;
        // A card without a role and a role word without a label both come out as nullopt here, so
        // a failing row does not tell which of the two steps dropped the word.
        QCOMPARE(word ? beatRoleLabel(*word, locale) : std::nullopt, expected);
    }

    void tagsOfABeat()
    {
        AudioStoryBeat beat = labelledBeat();
        // Two fields carry the same word in different case, and two equal labels are expected:
        // tags are not deduplicated.
        beat.metadata.storyContext = u"wedding_day"_s;
        beat.metadata.perspectiveType = u"Wedding_Day"_s;
        beat.emotionalArc = u"resolution"_s;
        // The beat is captured by reference and the card rebuilt on each call, so the changes made
        // further down are seen.
        const auto labels = [&beat](UiLocale locale) {
            QStringList labels;
            // A tag without a label becomes “?” and so shows up as a mismatch instead of vanishing
            // from the list.
            for (const QString &tag : AudioBeatCardMetadata::make(beat).tags)
                labels.append(beatTagLabel(tag, locale).value_or(u"?"_s));
            return labels;
        };
        QCOMPARE(labels(UiLocale::en), (QStringList{u"Wedding day"_s, u"Wedding day"_s, u"Resolution"_s}));
        QCOMPARE(labels(UiLocale::ru), (QStringList{u"День свадьбы"_s, u"День свадьбы"_s, u"Разрешение"_s}));

        // “unknown” and an absent perspective add no tag, which leaves the arc's single entry.
        beat.metadata.storyContext = u"unknown"_s;
        beat.metadata.perspectiveType.reset();
        beat.emotionalArc = u"relationship_journey"_s;
        QCOMPARE(labels(UiLocale::en), QStringList{u"Growth"_s});
    }

    // The same word is labelled as a role or as a tag by its own table.
    void roleAndTagTablesAreApart()
    {
        QCOMPARE(beatRoleLabel(u"resolution"_s, UiLocale::ru), Text(u"Развязка"_s));
        QCOMPARE(beatTagLabel(u"Resolution"_s, UiLocale::ru), Text(u"Разрешение"_s));
        // Lookups for words foreign to the table give nullopt, and so does “peak ” with its
        // trailing space.
        QCOMPARE(beatRoleLabel(u"wedding_day"_s, UiLocale::en), Text());
        QCOMPARE(beatTagLabel(u"peak"_s, UiLocale::en), Text());
        QCOMPARE(beatRoleLabel(u"peak "_s, UiLocale::en), Text());
    }

    // Every word a card keeps has a label in both languages.
    void everyCardWordHasLabels()
    {
        for (const UiLocale locale : allPresentationLocales) {
            // value_or folds a missing label into an empty one, so both fail with the word as the
            // message.
            for (const QString &word : beatCardRoleWords())
                QVERIFY2(!beatRoleLabel(word, locale).value_or(QString()).isEmpty(), qPrintable(word));
            for (const QString &word : beatCardTagWords())
                QVERIFY2(!beatTagLabel(word, locale).value_or(QString()).isEmpty(), qPrintable(word));
        }
        // A word added to or removed from either list has to be counted here as well.
        QCOMPARE(beatCardRoleWords().size(), 14);
        QCOMPARE(beatCardTagWords().size(), 16);
    }

    void warningAndPlanLabels()
    {
        QCOMPARE(warningLabel(Warning::speaker, UiLocale::en), u"Check speaker"_s);
        QCOMPARE(warningLabel(Warning::timing, UiLocale::ru), u"Проверьте тайминг"_s);
        QCOMPARE(warningLabel(Warning::text, UiLocale::ru), u"Проверьте текст"_s);
        QCOMPARE(planLabel(u"opening"_s, UiLocale::en), u"Plan · Opening"_s);
        QCOMPARE(planLabel(u"destination"_s, UiLocale::ru), u"План · Финал"_s);
        // “body” adds no part name, so the label is the bare plan word without the dot.
        QCOMPARE(planLabel(u"body"_s, UiLocale::ru), u"План"_s);
    }
};

TAVLIN_TEST(AudioBeatCardLabelsTest)

} // namespace audio_beat_card_labels_test

#include "AudioBeatCardLabelsTest.moc"
