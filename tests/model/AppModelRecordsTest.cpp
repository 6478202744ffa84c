/*
 * Pins down the value types and small helpers that the app model passes around: log texts,
 * equality, speaker matching, file checks and random key bytes. The tests share no state. Each
 * builds its inputs on the spot and compares the result directly, so the slots can run in any
 * order. Equality gets the closest look, with pairs that differ in a single field to show that
 * this field takes part in the comparison.
 */
#include "content/AppModelRecords.h"
#include "model/CurrentMaterialsClassification.h"
#include "model/LocalAudioMutationOwner.h"

#include "support/TestRegistry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

namespace app_model_records_test {

using namespace tavlin;

namespace {

// Fixed ID, so two values built from it agree on the project and can differ only in the field
// under test.
const QUuid projectA{QStringLiteral("{aaaaaaaa-0000-4000-8000-000000000001}")};

// Gives each segment a fresh ID, so only the speaker can make two segments match; std::nullopt
// stands for a segment that nobody is named for.
AudioTranscriptSegment segment(std::optional<QString> speaker)
{
    AudioTranscriptSegment s;
    s.id = QUuid::createUuid();
    s.speaker = std::move(speaker);
    return s;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name.
class AppModelRecordsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void currentMaterialsClassificationTexts()
    {
        using C = CurrentMaterialsClassification;
        QCOMPARE(C::resolved(C::Side::empty, C::Side::empty).text(), QStringLiteral("state=resolved,audio=empty,xml=empty"));
        // The state stays "resolved" even when a side is unresolved or invalid; the sides are
        // listed with audio first, then xml.
        QCOMPARE(C::resolved(C::Side::unresolved, C::Side::invalid).text(),
                 QStringLiteral("state=resolved,audio=unresolved,xml=invalid"));
        QCOMPARE(C::failed(C::FailureReason::connectionUnavailable).text(),
                 QStringLiteral("state=failed,reason=connectionUnavailable"));
        QCOMPARE(C::idle().text(), QStringLiteral("state=idle"));
        QCOMPARE(C::resolving().text(), QStringLiteral("state=resolving"));
    }

    void equalityComparesEveryField()
    {
        MaterialsReconnectIntent intent{projectA,     projectA,     3,           std::nullopt,
                                        std::nullopt, std::nullopt, std::nullopt};
        MaterialsReconnectIntent withTimeline = intent;
        // An optional holding 0 must not equal an empty one, so generation 0 still counts as a
        // known generation.
        withTimeline.timelineGeneration = 0;
        QVERIFY(intent != withTimeline);

        ProjectTimelineSummaryDraft draft{projectA,
                                          QStringLiteral("Cut"),
                                          QStringLiteral("fcpxml"),
                                          std::numeric_limits<double>::quiet_NaN(),
                                          25,
                                          1,
                                          1,
                                          0,
                                          1,
                                          0};
        // NaN is unequal to itself, so a draft with a NaN duration differs even from itself. With
        // 12 in its place the same comparison holds, which shows that the duration is really
        // compared.
        QVERIFY(!(draft == draft));
        draft.durationSeconds = 12;
        QVERIFY(draft == draft);

        const LocalAudioMutationOwner noProject{std::nullopt, 1, 2, 3, 4, 5, 6};
        QVERIFY(noProject == (LocalAudioMutationOwner{std::nullopt, 1, 2, 3, 4, 5, 6}));
        QVERIFY(noProject != (LocalAudioMutationOwner{projectA, 1, 2, 3, 4, 5, 6}));
        QVERIFY(noProject != (LocalAudioMutationOwner{std::nullopt, 1, 2, 3, 4, 5, 7}));

        using XMLSource = NarrativeFCPXMLExportOwner::XMLSource;
        // Both sources name project A, so the project alone must not make them equal.
        QVERIFY(XMLSource::local(projectA) != XMLSource::canonical(projectA, {}));

        const LocalTimelineXMLReceipt receipt{projectA, QStringLiteral("cut.fcpxml"), 10,
                                              LocalTimelineXMLReceipt::Provenance::restored};
        LocalTimelineXMLReceipt selected = receipt;
        selected.provenance = LocalTimelineXMLReceipt::Provenance::selected;
        QVERIFY(receipt != selected);
        QCOMPARE(rawValue(receipt.provenance), QLatin1StringView("restored"));
    }

    void segmentNotAttributed_data()
    {
        QTest::addColumn<QList<AudioTranscriptSegment>>("segments");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("expected");

        const QString composed = QStringLiteral("Zoë");
        // Here the e and its diaeresis are two code points, giving 4 UTF-16 units against 3 in the
        // composed form. QString's == calls them different, so the row expecting false passes only
        // if the helper compares by canonical equivalence.
        const QString decomposed = QStringLiteral("Zoe\u0308");
        QTest::newRow("empty list") << QList<AudioTranscriptSegment>{} << composed << false;
        QTest::newRow("all already named, canonically equal")
            << QList{segment(composed), segment(decomposed)} << composed << false;
        QTest::newRow("one without a speaker")
            << QList{segment(composed), segment(std::nullopt)} << composed << true;
        QTest::newRow("one with another speaker")
            << QList{segment(composed), segment(QStringLiteral("Ann"))} << decomposed << true;
    }

    void segmentNotAttributed()
    {
        QFETCH(QList<AudioTranscriptSegment>, segments);
        QFETCH(QString, name);
        QFETCH(bool, expected);
        QCOMPARE(hasSegmentNotAttributed(segments, name), expected);
    }

    void nonEmptyRegularFile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString full = dir.filePath(QStringLiteral("full.wav"));
        const QString empty = dir.filePath(QStringLiteral("empty.wav"));
        const QString link = dir.filePath(QStringLiteral("link.wav"));
        // Four bytes are enough to be non-empty. The file is closed before the check because QFile
        // buffers writes, and the size on disk could otherwise still be 0.
        QFile file(full);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("RIFF");
        file.close();
        QFile emptyFile(empty);
        QVERIFY(emptyFile.open(QIODevice::WriteOnly));
        emptyFile.close();
        // The link leads to the file that is accepted below, so its refusal comes from being a
        // link and not from its content.
        QVERIFY(QFile::link(full, link));

        QVERIFY(isNonEmptyRegularFile(QUrl::fromLocalFile(full)));
        QVERIFY(!isNonEmptyRegularFile(QUrl::fromLocalFile(empty)));
        QVERIFY(!isNonEmptyRegularFile(QUrl::fromLocalFile(dir.path())));
        QVERIFY(!isNonEmptyRegularFile(QUrl::fromLocalFile(dir.filePath(QStringLiteral("missing.wav")))));
        QVERIFY(!isNonEmptyRegularFile(QUrl::fromLocalFile(link)));
        QVERIFY(!isNonEmptyRegularFile(QUrl(QStringLiteral("https://example.invalid/full.wav"))));
    }

    void randomKeyMaterial()
    {
        const QByteArray first = makeRandomKeyMaterial();
        // 32 bytes are 256 bits, so two random results being equal by chance is not a practical
        // concern.
        QCOMPARE(first.size(), 32);
        QVERIFY(first != makeRandomKeyMaterial());
    }
};

TAVLIN_TEST(AppModelRecordsTest)

} // namespace app_model_records_test

#include "AppModelRecordsTest.moc"
