// The editor's own clip markers in a story's timelines saved at rates other than the sequence's:
// each on the frame of its medium nearest the one the editor marked, inside its clip, once.
#include "DevCloudTimelineExportFixture.h"
#include "SideFileFrames.h"
#include "StoryClipMarkers.h"
#include "content/FCPXMLStructureValidator.h"
#include "media/TimelineLocatorRederiver.h"
#include "support/EditorPlays.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QSet>
#include <QTest>

namespace dev_cloud_timeline_export_test {

using namespace side_files;

class DevCloudTimelineExportMarkersTest : public DevCloudTimelineExportFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { startCloud(); }

    void clipMarkersKeepTheirFramesAtEveryRate_data()
    {
        QTest::addColumn<test::EditorPlays>("plays");
        for (const test::EditorPlays &plays : test::editorPlays())
            if (!plays.markers.isEmpty())
                QTest::newRow(qPrintable(plays.fixture)) << plays;
    }

    // A 29.97 or 23.976 medium in a story at 25, 23.976, 29.97 and 50: its markers' frames are the
    // nearest of the story's rate, never one short of it.
    void clipMarkersKeepTheirFramesAtEveryRate()
    {
        QFETCH(test::EditorPlays, plays);
        StructureExport saved;
        uploadStructure(plays, saved, cutTranscript(plays));
        if (QTest::currentTestFailed())
            return;
        QFile original(test::editorPlaysPath(plays));
        QVERIFY(original.open(QIODevice::ReadOnly));
        const auto uploaded = readUploaded(plays, original.readAll());
        QVERIFY(uploaded);
        QSet<QString> beatTexts;
        for (const BeatFrames &beat : beatFrames(saved.beats, plays, uploaded->clock))
            beatTexts.insert(beat.marker);
        struct Rate
        {
            qint64 base;
            bool ntsc;
        };
        for (const Rate rate : {Rate{25, false}, Rate{24, true}, Rate{30, true}, Rate{50, false}}) {
            SequenceClock clock;
            clock.base = rate.base;
            clock.ntsc = rate.ntsc;
            const QString query =
                u"buffer=0&fps=%1&story_id=%2&xml_file_id=%3"_s.arg(clock.rate(), 0, 'g', 12)
                    .arg(saved.detail[u"id"_s].toString(), xmlId_);
            for (const TimelineDeliveryTarget target :
                 {TimelineDeliveryTarget::finalCut, TimelineDeliveryTarget::premiere}) {
                const bool finalCut = target == TimelineDeliveryTarget::finalCut;
                const HttpResult reply =
                    finalCut ? get(u"/export/narrative-fcpxml"_s, query)
                             : get(u"/export/narrative-xml"_s, query + u"&nle_target=premiere"_s);
                QCOMPARE(reply.status, 200);
                QVERIFY(isDeliverableTimeline(reply.body, QString::fromUtf8(reply.body), target));
                const auto document = TimelineLocatorRederiver::rehydrateLocators(
                    reply.body, saved.sanitized->locatorByAssetID);
                QVERIFY(document);
                const QStringList faults = storyClipMarkerFaults(*document, plays, clock, beatTexts);
                QVERIFY2(
                    faults.isEmpty(),
                    qPrintable(u"%1 at %2:\n  "_s.arg(finalCut ? u"fcpxml"_s : u"xmeml"_s).arg(clock.rate()) +
                               faults.join(u"\n  "_s)));
            }
        }
    }
};

TAVLIN_TEST(DevCloudTimelineExportMarkersTest)

} // namespace dev_cloud_timeline_export_test

#include "DevCloudTimelineExportMarkersTest.moc"
