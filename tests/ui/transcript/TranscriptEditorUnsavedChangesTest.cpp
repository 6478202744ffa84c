/*
 * Checks when the text and speaker editor stores report unsaved changes. Each case builds a small
 * transcript, opens an edit with begin(), sets a new value and compares hasUnsavedChanges() with
 * the expected flag. Qt Test pairs a slot with the one of the same name ending in _data and runs
 * it once per row, so the stores start fresh for every row.
 */
#include "content/AudioTranscriptSpeakerEditorStore.h"
#include "content/AudioTranscriptTextEditorStore.h"
#include "support/TestRegistry.h"

#include <QSignalSpy>
#include <QTest>

namespace transcript_editor_unsaved_changes_test {

using namespace tavlin;

namespace {

const QUuid file = QUuid::fromString(u"aaaaaaaa-0000-4000-8000-000000000001");

// Turns the table's "-" into an absent speaker, which is different from a speaker with an empty
// name.
std::optional<QString> speakerLabel(const QString &text)
{
    return text == u"-" ? std::nullopt : std::optional(text);
}

// One segment per speaker label ("-" for none), each with the same text.
AudioTranscript transcript(const QStringList &speakers, const QString &text = QStringLiteral("Hello there"))
{
    AudioTranscript t{file, {}, {QStringLiteral("Anna"), QStringLiteral("Bob")}, 8.0};
    // Neighbouring segments touch without overlapping: index 0 runs from 0 to 2, index 1 from 2 to
    // 4. The ids are random, so a test has to take them from the returned transcript.
    for (qsizetype i = 0; i < speakers.size(); ++i)
        t.segments.append({QUuid::createUuid(), i, 2.0 * i, 2.0 * i + 2, text, speakerLabel(speakers[i])});
    return t;
}

// The speaker edit covers a set of segments, so the mixed "Anna", "-" row needs both ids selected
// to show that one differing segment is enough.
QSet<QUuid> everySegment(const AudioTranscript &t)
{
    QSet<QUuid> ids;
    for (const auto &segment : t.segments)
        ids.insert(segment.id);
    return ids;
}

} // namespace

// What holds back an update while a transcript editor is open.
class TranscriptEditorUnsavedChangesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void textEditor_data()
    {
        QTest::addColumn<QString>("segmentText");
        QTest::addColumn<QString>("editedText");
        QTest::addColumn<bool>("unsaved");
        QTest::newRow("unchanged") << "Hello there"
                                   << "Hello there" << false;
        // Whitespace around the edited text does not count as a change, so this row expects false.
        QTest::newRow("spaces and newlines around") << "Hello there"
                                                    << " \nHello there\t\n"
                                                    << false;
        // The trailing space is in both texts here, yet the trimmed edit "Hello there" no longer
        // equals the stored "Hello there ", which makes the row unsaved.
        QTest::newRow("changed") << "Hello there"
                                 << "Hello here" << true;
        // Only the edited text is trimmed.
        QTest::newRow("segment text with a trailing space") << "Hello there "
                                                            << "Hello there " << true;
    }

    void textEditor()
    {
        QFETCH(QString, segmentText);
        QFETCH(QString, editedText);
        QFETCH(bool, unsaved);
        AudioTranscriptTextEditorStore store;
        // Text set while no edit is open must not count as unsaved, since there is no segment to
        // compare it with.
        store.setText(QStringLiteral("typed before any edit"));
        QVERIFY(!store.hasUnsavedChanges());

        const auto t = transcript({QStringLiteral("Anna")}, segmentText);
        store.begin(t, t.segments.first().id);
        store.setText(editedText);
        QCOMPARE(store.hasUnsavedChanges(), unsaved);
    }

    void speakerEditor_data()
    {
        QTest::addColumn<QStringList>("speakers");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("unsaved");
        // The target is compared after trimming: " Anna\n" becomes "Anna", which both segments
        // already have.
        QTest::newRow("all already the target") << QStringList{"Anna", "Anna"} << " Anna\n" << false;
        QTest::newRow("another target") << QStringList{"Anna", "Anna"} << "Bob" << true;
        QTest::newRow("one segment without a speaker") << QStringList{"Anna", "-"} << "Anna" << true;
    }

    void speakerEditor()
    {
        QFETCH(QStringList, speakers);
        QFETCH(QString, target);
        QFETCH(bool, unsaved);
        AudioTranscriptSpeakerEditorStore store;
        store.setTargetSpeaker(QStringLiteral("Bob"));
        QVERIFY(!store.hasUnsavedChanges()); // no edit open

        const auto t = transcript(speakers);
        store.begin(t, everySegment(t));
        // Created after begin(), so the count of one below belongs to setTargetSpeaker() alone.
        QSignalSpy changes(&store, &AudioTranscriptSpeakerEditorStore::changed);
        store.setTargetSpeaker(target);
        QCOMPARE(store.hasUnsavedChanges(), unsaved);
        // Reads the same flag through the meta-object, which fails if the property is missing or
        // named differently.
        QCOMPARE(store.property("hasUnsavedChanges").toBool(), unsaved);
        QCOMPARE(changes.size(), 1);

        // Closing the edit drops the flag even in the rows where it was just true.
        store.reset();
        QVERIFY(!store.hasUnsavedChanges());
    }
};

TAVLIN_TEST(TranscriptEditorUnsavedChangesTest)

} // namespace transcript_editor_unsaved_changes_test

#include "TranscriptEditorUnsavedChangesTest.moc"
