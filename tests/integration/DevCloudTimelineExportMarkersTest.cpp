// The editor's own clip markers in a story's timelines saved at rates other than the sequence's:
// each on the frame of its medium nearest the one the editor marked, inside its clip, once.
#include "DevCloudTimelineExportFixture.h"
#include "NarrativeTimelineChecks.h"
#include "SideFileFrames.h"
#include "StoryClipMarkers.h"
#include "content/FCPXMLStructureValidator.h"
#include "media/TimelineLocatorRederiver.h"
#include "support/EditorPlays.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTest>

namespace dev_cloud_timeline_export_test {

using namespace side_files;

class DevCloudTimelineExportMarkersTest : public DevCloudTimelineExportFixture
{
    Q_OBJECT

    // A story of a structure over a transcript cut at its clips: the uploaded sequence's clock and
    // the texts its beats are marked with.
    struct MarkedStory
    {
        StructureExport saved;
        SequenceClock clock;
        QSet<QString> beatTexts;
    };
    // The clock of a rate a story is saved at, and the query that asks for the story at fps.
    static SequenceClock clockAt(qint64 base, bool ntsc)
    {
        SequenceClock clock;
        clock.base = base;
        clock.ntsc = ntsc;
        return clock;
    }
    QString storyQuery(const StructureExport &saved, const QString &fps) const
    {
        return u"buffer=0&fps=%1&story_id=%2&xml_file_id=%3"_s.arg(fps, saved.detail[u"id"_s].toString(),
                                                                   xmlId_);
    }
    // Told once for the class, however many test functions read it: they read the story and save
    // it, and a timeline uploaded again beside it is named by its own id.
    void tellStory(const test::EditorPlays &plays, MarkedStory &story)
    {
        if (const auto told = told_.constFind(plays.fixture); told != told_.cend()) {
            story = told->first;
            useUploaded(told->second);
            return;
        }
        tellStoryAgain(plays, story);
        if (!QTest::currentTestFailed())
            told_.insert(plays.fixture, {story, uploaded()});
    }
    QHash<QString, std::pair<MarkedStory, Uploaded>> told_;
    void tellStoryAgain(const test::EditorPlays &plays, MarkedStory &story)
    {
        uploadStructure(plays, story.saved, cutTranscript(plays));
        if (QTest::currentTestFailed())
            return;
        QFile original(test::editorPlaysDocumentPath(plays));
        QVERIFY(original.open(QIODevice::ReadOnly));
        const auto uploaded = readUploaded(plays, original.readAll());
        QVERIFY(uploaded);
        story.clock = uploaded->clock;
        for (const BeatFrames &beat : beatFrames(story.saved.beats, plays, story.clock))
            story.beatTexts.insert(beat.marker);
    }

private Q_SLOTS:
    void initTestCase() { startCloud(); }

    void clipMarkersKeepTheirFramesAtEveryRate_data()
    {
        QTest::addColumn<test::EditorPlays>("plays");
        for (const test::EditorPlays &plays : test::editorPlays())
            if (!plays.markers.isEmpty() || !plays.sequenceMarkers.isEmpty())
                QTest::newRow(qPrintable(plays.fixture)) << plays;
    }

    // A 29.97 or 23.976 medium in a story at 25, 23.976, 29.97 and 50: its markers' frames are the
    // nearest of the story's rate, never one short of it.
    void clipMarkersKeepTheirFramesAtEveryRate()
    {
        QFETCH(test::EditorPlays, plays);
        MarkedStory story;
        tellStory(plays, story);
        if (QTest::currentTestFailed())
            return;
        const StructureExport &saved = story.saved;
        for (const SequenceClock &clock :
             {clockAt(25, false), clockAt(24, true), clockAt(30, true), clockAt(50, false)}) {
            const QString query = storyQuery(saved, QString::number(clock.rate(), 'g', 12));
            for (const TimelineDeliveryTarget target :
                 {TimelineDeliveryTarget::finalCut, TimelineDeliveryTarget::premiere}) {
                const bool finalCut = target == TimelineDeliveryTarget::finalCut;
                const HttpResult reply =
                    finalCut ? get(u"/export/narrative-fcpxml"_s, query)
                             : get(u"/export/narrative-xml"_s, query + u"&nle_target=premiere"_s);
                QCOMPARE(reply.status, 200);
                QVERIFY(isDeliverableTimeline(reply.body, QString::fromUtf8(reply.body), target));
                // The markers stand where the grammar puts them among a clip's elements.
                QString lint;
                if (finalCut && haveSharedFixtures())
                    QVERIFY2(validAgainstDtd(reply.body, u"1.11"_s, lint), qPrintable(lint));
                const auto document = TimelineLocatorRederiver::rehydrateLocators(
                    reply.body, saved.sanitized->locatorByAssetID);
                QVERIFY(document);
                const QStringList faults =
                    storyClipMarkerFaults(*document, plays, clock, beatFrames(saved.beats, plays, clock));
                QVERIFY2(
                    faults.isEmpty(),
                    qPrintable(u"%1 at %2:\n  "_s.arg(finalCut ? u"fcpxml"_s : u"xmeml"_s).arg(clock.rate()) +
                               faults.join(u"\n  "_s)));
            }
        }
    }

    // A camera at a true 60 in a sequence at 59.94, its clip starting between two of the sequence's
    // frames, and a beat that opens inside it: the story starts the camera at the editor's own time
    // there, and the editor's mark stands on the story's frame that shows the marked frame, whichever
    // dialect the edit came in.
    void aMarkOnACameraStartedBetweenFramesShowsItsFrame_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("kind");
        QTest::newRow("from fcpxml") << u"camera-60-marked-in-5994.fcpxml"_s << u"chapter"_s;
        QTest::newRow("from xmeml") << u"camera-60-marked-in-5994.xml"_s << u"marker"_s;
    }

    void aMarkOnACameraStartedBetweenFramesShowsItsFrame()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, kind);
        const QString path = fixturePath(u"timelines/rates/"_s + fixture);
        // From the sequence's frame 500, where the camera shows its frame 4667 from half way in.
        const QByteArray transcript = R"([{"start_time":8.341667,"end_time":16.0,)"
                                      R"("text":"The boats came in at dawn.","speaker":"Guest"}])";
        std::optional<SanitizedTimeline> sanitized;
        uploadTimelineAt(path, 16.7, u"Marks"_s, transcript, &sanitized);
        if (QTest::currentTestFailed())
            return;
        const QJsonObject detail = story();
        const QJsonArray beats = detail[u"beats"_s].toArray();
        QCOMPARE(beats.size(), 1);
        test::EditorPlays plays;
        plays.timebase = 60;
        plays.ntsc = true;
        plays.markers = {{u"A001.MOV"_s, 84.1, kind, u"Harbour"_s}};
        const SequenceClock clock = clockAt(60, true);
        const QString query = u"buffer=0&fps=%1&story_id=%2&xml_file_id=%3"_s.arg(
            QString::number(clock.rate(), 'g', 12), detail[u"id"_s].toString(), xmlId_);
        for (const TimelineDeliveryTarget target :
             {TimelineDeliveryTarget::finalCut, TimelineDeliveryTarget::premiere}) {
            const bool finalCut = target == TimelineDeliveryTarget::finalCut;
            const HttpResult reply = finalCut
                                         ? get(u"/export/narrative-fcpxml"_s, query)
                                         : get(u"/export/narrative-xml"_s, query + u"&nle_target=premiere"_s);
            QCOMPARE(reply.status, 200);
            const auto document =
                TimelineLocatorRederiver::rehydrateLocators(reply.body, sanitized->locatorByAssetID);
            QVERIFY(document);
            const QStringList faults =
                storyClipMarkerFaults(*document, plays, clock, beatFrames(beats, plays, clock));
            QVERIFY2(faults.isEmpty(),
                     qPrintable((finalCut ? u"fcpxml:\n  "_s : u"xmeml:\n  "_s) + faults.join(u"\n  "_s)));
        }
    }

    void eachStretchOfAnInterviewKeepsItsOwnMarkers_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<QStringList>("kept");
        constexpr double frame = 1001 / 24000.0;
        const QStringList answer{u"Начало ответа"_s, u"Глава 1 — «Дом» 🏠"_s, u"Фокус «плывёт»"_s};
        const QStringList slowed{u"Волна — рапид 🌊"_s, u"Руки «мастера»"_s, u"Стружка & «резец»"_s};
        const QStringList workshop{u"Руки «мастера»"_s, u"Стружка & «резец»"_s, u"Пауза 🎧 «вдох»"_s};
        const QStringList storyline{u"Звук «чистый» ✅"_s, u"Лодка «Вера» 🚤"_s, u"Склейка внахлёст"_s};
        const QStringList cut{u"Склейка внахлёст"_s, u"Чайки & <ветер>"_s};
        for (const QString &fixture : {u"freshmarks-1_13-interview-retimed-sync-compound-gap-2398.fcpxml"_s,
                                       u"freshmarks-xmeml5-interview-speed-nest-twice-2398.xml"_s}) {
            const auto row = [&](const char *what, double from, double to, const QStringList &kept) {
                QTest::addRow("%s: %s", qPrintable(fixture.section(u'-', 0, 1)), what)
                    << fixture << from << to << kept;
            };
            // From the first answer's in point to its out point, where a marker stands outside it.
            row("the first answer", 0.01, 311 * frame - 0.01, answer);
            // The slowed shot between the answer and the workshop, which play on either side of it.
            row("the slowed shot", 250 * frame + 0.01, 500 * frame - 0.01, slowed);
            // The workshop's first use (the markers inside its used frames) and the gap's marker of
            // the sequence.
            row("the workshop to the gap", 383 * frame + 0.01, 576 * frame - 0.01, workshop);
            row("the second answer under the B-roll", 576 * frame + 0.01, 911 * frame - 0.01, storyline);
            // A marker running on over the cut into the sped-up shot.
            row("over the cut into the sped-up shot", 880 * frame + 0.01, 1007 * frame - 0.01, cut);
        }
    }

    // A story of one stretch of an interview whose markers stand where readers go wrong, in every
    // timeline saved of it at the editor's rate and at two others: each marker the editor put inside
    // what the stretch plays is there, on the frame the editor marked, and those the editor put
    // before a clip's in point, on its out point or past the frames a retimed clip plays are nowhere.
    void eachStretchOfAnInterviewKeepsItsOwnMarkers()
    {
        QFETCH(QString, fixture);
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(QStringList, kept);
        const test::EditorPlays *plays = test::editorPlaysOf(fixture);
        QVERIFY(plays);
        StructureExport saved;
        uploadStructure(*plays, saved,
                        u"[{\"start_time\":%1,\"end_time\":%2,\"text\":\"Вера говорит о море.\","
                        u"\"speaker\":\"Guest\"}]"_s.arg(from, 0, 'f', 6)
                            .arg(to, 0, 'f', 6)
                            .toUtf8());
        if (QTest::currentTestFailed())
            return;
        for (const SequenceClock &clock : {clockAt(24, true), clockAt(25, false), clockAt(30, true)}) {
            const QString query = storyQuery(saved, QString::number(clock.rate(), 'g', 12));
            for (const QString &editor : {QString(), u"premiere"_s, u"davinci"_s}) {
                const QString where =
                    u"%1 at %2"_s.arg(editor.isEmpty() ? u"fcpxml"_s : editor).arg(clock.rate());
                const HttpResult reply = savedNarrative(query, editor);
                QCOMPARE(reply.status, 200);
                const auto document = TimelineLocatorRederiver::rehydrateLocators(
                    reply.body, saved.sanitized->locatorByAssetID);
                QVERIFY(document);
                const QStringList faults =
                    storyClipMarkerFaults(*document, *plays, clock, beatFrames(saved.beats, *plays, clock));
                QVERIFY2(faults.isEmpty(), qPrintable(where + u":\n  "_s + faults.join(u"\n  "_s)));
                QHash<QString, int> named;
                const QList<ReadElement> elements = readElements(*document);
                for (qsizetype k = 0; k < elements.size(); ++k)
                    if (elements[k].name == u"marker"_s || elements[k].name == u"chapter-marker"_s)
                        ++named[editor.isEmpty() ? elements[k].attribute(u"value"_s)
                                                 : childText(elements, k, u"name"_s)];
                for (const QString &name : kept)
                    QVERIFY2(named.value(name) == 1,
                             qPrintable(u"%1: \"%2\" %3 times"_s.arg(where, name).arg(named.value(name))));
                for (const QString &never : {u"До отбора"_s, u"На выходе"_s, u"Лишний кадр"_s})
                    QVERIFY2(!named.contains(never), qPrintable(where + u": \""_s + never + u'"'));
            }
        }
    }

    void chaptersKeepTheirPosterFrames_data()
    {
        QTest::addColumn<test::EditorPlays>("plays");
        for (const test::EditorPlays &plays : test::editorPlays())
            if (test::isFinalCutFixture(plays.fixture) &&
                std::ranges::any_of(plays.markers, [](const test::EditorMarker &marker) {
                    return marker.kind == u"chapter"_s;
                }))
                QTest::newRow(qPrintable(plays.fixture)) << plays;
    }

    // A chapter's poster frame is the editor's choice of its thumbnail: every Final Cut story
    // timeline, at the sequence's rate and at another, keeps each chapter's poster offset as the
    // editor wrote it, and writes none where the editor wrote none.
    void chaptersKeepTheirPosterFrames()
    {
        QFETCH(test::EditorPlays, plays);
        MarkedStory story;
        tellStory(plays, story);
        if (QTest::currentTestFailed())
            return;
        const auto postersOf = [](const QByteArray &document) {
            QHash<QString, QString> posters; // by the chapter's name
            for (const ReadElement &element : readElements(document))
                if (element.name == u"chapter-marker"_s)
                    posters.insert(element.attribute(u"value"_s), element.attribute(u"posterOffset"_s));
            return posters;
        };
        QFile original(test::editorPlaysDocumentPath(plays));
        QVERIFY(original.open(QIODevice::ReadOnly));
        const QHash<QString, QString> editors = postersOf(original.readAll());
        for (const QString &fps :
             {story.clock.rate() == 25 ? u"50"_s : u"25"_s, QString::number(story.clock.rate(), 'g', 12)}) {
            const HttpResult reply = get(u"/export/narrative-fcpxml"_s, storyQuery(story.saved, fps));
            QCOMPARE(reply.status, 200);
            const QHash<QString, QString> saved = postersOf(reply.body);
            QVERIFY2(!saved.isEmpty(), qPrintable(fps));
            for (auto chapter = saved.cbegin(); chapter != saved.cend(); ++chapter) {
                QVERIFY2(editors.contains(chapter.key()), qPrintable(chapter.key()));
                const QString &written = editors.value(chapter.key());
                const bool same =
                    written.isEmpty()
                        ? chapter->isEmpty()
                        : rationalSeconds(*chapter) && rationalSeconds(written) &&
                              std::abs(*rationalSeconds(*chapter) - *rationalSeconds(written)) < 1e-9;
                QVERIFY2(same, qPrintable(u"%1 at %2 fps: poster offset \"%3\", the editor's \"%4\""_s.arg(
                                   chapter.key(), fps, *chapter, written)));
            }
        }
    }

    void beatsMarkedOnceFromAnAnnotatedTimeline_data()
    {
        QTest::addColumn<test::EditorPlays>("plays");
        for (const test::EditorPlays &plays : test::editorPlays())
            if (!plays.markers.isEmpty() && test::isFinalCutFixture(plays.fixture))
                QTest::newRow(qPrintable(plays.fixture)) << plays;
    }

    // The editor takes the timeline with the story's beats marked back in and uploads it again: the
    // story saved over it marks each beat once, as over the first upload, and keeps the editor's own
    // markers.
    void beatsMarkedOnceFromAnAnnotatedTimeline()
    {
        QFETCH(test::EditorPlays, plays);
        MarkedStory story;
        tellStory(plays, story);
        if (QTest::currentTestFailed())
            return;
        const StructureExport &saved = story.saved;
        const SequenceClock &clock = story.clock;
        const QSet<QString> &beatTexts = story.beatTexts;
        const QString rate = u"fps=%1"_s.arg(clock.rate(), 0, 'g', 12);
        const HttpResult annotated = get(u"/export/annotated-xml"_s, rate + u"&xml_file_id="_s + xmlId_);
        QCOMPARE(annotated.status, 200);
        const QString firstId = xmlId_;
        const QString againId = cloud_->uploadFile(token_, projectId_, u"Annotated.fcpxml"_s,
                                                   u"application/xml"_s, annotated.body);
        QVERIFY(!againId.isEmpty());
        // How often each beat's text marks a story timeline.
        const auto beatMarks = [&](const QByteArray &document) {
            QHash<QString, int> marks;
            const QList<ReadElement> elements = readElements(document);
            for (qsizetype k = 0; k < elements.size(); ++k) {
                if (elements[k].name != u"marker"_s)
                    continue;
                for (const QString &text :
                     {elements[k].attribute(u"value"_s), childText(elements, k, u"name"_s),
                      childText(elements, k, u"comment"_s)})
                    if (beatTexts.contains(text))
                        ++marks[text];
            }
            return marks;
        };
        for (const TimelineDeliveryTarget target :
             {TimelineDeliveryTarget::finalCut, TimelineDeliveryTarget::premiere}) {
            const bool finalCut = target == TimelineDeliveryTarget::finalCut;
            const auto save = [&](const QString &xmlId) {
                const QString query = rate + u"&buffer=0&story_id=%1&xml_file_id=%2"_s.arg(
                                                 saved.detail[u"id"_s].toString(), xmlId);
                return finalCut ? get(u"/export/narrative-fcpxml"_s, query)
                                : get(u"/export/narrative-xml"_s, query + u"&nle_target=premiere"_s);
            };
            const HttpResult first = save(firstId);
            const HttpResult again = save(againId);
            QCOMPARE(first.status, 200);
            QCOMPARE(again.status, 200);
            QVERIFY(isDeliverableTimeline(again.body, QString::fromUtf8(again.body), target));
            QCOMPARE(beatMarks(again.body), beatMarks(first.body));
            const auto document =
                TimelineLocatorRederiver::rehydrateLocators(again.body, saved.sanitized->locatorByAssetID);
            QVERIFY(document);
            const QStringList faults =
                storyClipMarkerFaults(*document, plays, clock, beatFrames(saved.beats, plays, clock));
            QVERIFY2(faults.isEmpty(),
                     qPrintable((finalCut ? u"fcpxml:\n  "_s : u"xmeml:\n  "_s) + faults.join(u"\n  "_s)));
        }
    }

    void aMarkOnACoveredPictureStaysAtItsTime_data() { editorRows(); }

    // The editor marked a line of the interview on its camera's picture, where a cutaway covers
    // that picture and a recorder, merged with the camera, is heard: a story over it keeps the mark
    // at the frame the editor marked, once, on the camera it keeps beneath the cutaway.
    void aMarkOnACoveredPictureStaysAtItsTime()
    {
        QFETCH(QString, editor);
        const bool finalCut = editor.isEmpty();
        const QString query = oneBeatStory(u"two-system-merged.xml"_s, 0.0, 8.0);
        QVERIFY(!query.isEmpty());
        const auto reply = savedNarrative(query, editor);
        QCOMPARE(reply.status, 200);
        const QList<ReadElement> xml = readElements(reply.body);
        const double tcStart =
            finalCut ? rationalSeconds(attributeOf(reply.body, u"sequence"_s, u"tcStart"_s)).value_or(0) : 0;
        QList<qint64> marked; // the story's frames the editor's mark stands at
        for (qsizetype k = 0; k < xml.size(); ++k) {
            if (xml[k].name != u"marker"_s)
                continue;
            if (finalCut) {
                if (xml[k].attribute(u"value"_s) != u"Good line"_s)
                    continue;
                QCOMPARE(xml[k].attribute(u"note"_s), u"about the boats, second take"_s);
                // In the time of the clip it is on.
                const ReadElement &clip = xml[xml[k].parent];
                const double at = rationalSeconds(clip.attribute(u"offset"_s)).value_or(-1) +
                                  rationalSeconds(xml[k].attribute(u"start"_s)).value_or(-1) -
                                  rationalSeconds(clip.attribute(u"start"_s)).value_or(0);
                marked.append(std::llround((at - tcStart) * 25));
            } else if (childText(xml, k, u"name"_s) == u"Good line"_s) {
                QCOMPARE(childText(xml, k, u"comment"_s), u"about the boats, second take"_s);
                // In the frames of the clip item it is on.
                const qsizetype item = xml[k].parent;
                QCOMPARE(xml[item].name, u"clipitem"_s);
                marked.append(childText(xml, item, u"start"_s).toLongLong() +
                              childText(xml, k, u"in"_s).toLongLong() -
                              childText(xml, item, u"in"_s).toLongLong());
            }
        }
        QCOMPARE(marked, QList<qint64>{140});
    }

    // A music promo at 24 whose markers stand on retimed pictures: a speed ramp at 40 % and at
    // 200 %, a freeze frame held for two seconds (marked a second into the hold), a conformed
    // 23.976 camera and a 50 fps camera at 48 %. A Final Cut story of all of it at the sequence's
    // rate keeps each at the frame of the sequence the editor marked, one frame long as the editor
    // made it; the conformed camera's within a frame, as any picture of another rate (its frames
    // fall between the story's).
    void markersOnRetimedPicturesStandWhereTheEditorPutThem()
    {
        QString query = oneBeatStory(u"music-promo-24-ramps-freeze-audition.fcpxml"_s, 0.0, 30.0);
        QVERIFY(!query.isEmpty());
        query.replace(u"fps=25"_s, u"fps=24"_s);
        const auto reply = savedNarrative(query, {});
        QCOMPARE(reply.status, 200);
        const QList<ReadElement> xml = readElements(reply.body);
        const double tcStart =
            rationalSeconds(attributeOf(reply.body, u"sequence"_s, u"tcStart"_s)).value_or(0);
        struct Placed
        {
            qint64 frame = 0;  // of the story
            qint64 length = 0; // in frames
        };
        QHash<QString, QList<Placed>> marked;
        for (qsizetype k = 0; k < xml.size(); ++k) {
            if (xml[k].name != u"marker"_s && xml[k].name != u"chapter-marker"_s)
                continue;
            // In the time of the clip it is on, which runs at the sequence's rate, retimed or not.
            const ReadElement &clip = xml[xml[k].parent];
            const double at = rationalSeconds(clip.attribute(u"offset"_s)).value_or(-1) +
                              rationalSeconds(xml[k].attribute(u"start"_s)).value_or(-1) -
                              rationalSeconds(clip.attribute(u"start"_s)).value_or(0);
            marked[xml[k].attribute(u"value"_s)].append(
                {std::llround((at - tcStart) * 24),
                 std::llround(rationalSeconds(xml[k].attribute(u"duration"_s)).value_or(0) * 24)});
        }
        struct Expected
        {
            QString name;
            qint64 frame;
            qint64 within = 0;
        };
        for (const Expected &editor :
             {Expected{u"Прыжок & «приземление»"_s, 162}, Expected{u"Проверить рывок"_s, 204},
              Expected{u"Проход «Б»"_s, 276, 1}, Expected{u"Стоп-кадр & \"взгляд\""_s, 336},
              Expected{u"Припев — рапид"_s, 444}, Expected{u"Дубль 3 «лучший»"_s, 624}}) {
            const QList<Placed> found = marked.value(editor.name);
            QVERIFY2(found.size() == 1, qPrintable(u"%1: %2 times"_s.arg(editor.name).arg(found.size())));
            QVERIFY2(std::abs(found.front().frame - editor.frame) <= editor.within &&
                         found.front().length == 1,
                     qPrintable(u"%1: at %2 for %3, the editor's %4 for 1"_s.arg(editor.name)
                                    .arg(found.front().frame)
                                    .arg(found.front().length)
                                    .arg(editor.frame)));
        }
        // What the editor switched off, and the takes the audition does not play, mark nothing.
        for (const QString &unplayed : {u"Вставка выключена"_s, u"Не в монтаже"_s, u"Дубль 1 — не брать"_s})
            QVERIFY2(!marked.contains(unplayed), qPrintable(unplayed));
    }
};

TAVLIN_TEST(DevCloudTimelineExportMarkersTest)

} // namespace dev_cloud_timeline_export_test

#include "DevCloudTimelineExportMarkersTest.moc"
