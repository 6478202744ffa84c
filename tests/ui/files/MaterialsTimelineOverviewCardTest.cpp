/*
 * Tests the timeline overview card at two levels. Most tests build a card object directly, hand it
 * a response made by the small helpers, and compare the texts, sizes, zoom and selection it
 * derives. The view test loads the QML component in a real window and checks that keys, clicks and
 * property changes travel between the canvas, the card state and the visible items. Expected
 * values follow from the helpers' 4 frames per second and from clip ids that count from 0, video
 * track first, then audio, so changing a helper changes the numbers in the tests that use it.
 */
#include "ui/files/MaterialsTimelineOverviewCard.h"
#include "support/QmlWarningGuard.h"
#include "support/TestRegistry.h"
#include "support/UiPluginImport.h"
#include "ui/files/MaterialsTimelineDrawingView.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

namespace materials_timeline_overview_card_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

// Start and end are frames, not seconds: their time is the frame divided by the timebase of the
// response the clip is put in. The track index comes before them, and all three are qint64, so a
// swapped argument still compiles.
TimelinePreviewClip clip(QString name, QString type, qint64 track, qint64 start, qint64 end)
{
    TimelinePreviewClip made;
    made.name = std::move(name);
    made.trackType = std::move(type);
    made.trackIndex = track;
    made.startFrames = start;
    made.endFrames = end;
    return made;
}

// At 4 frames per second.
MaterialsTimelineOverviewResponse response(QList<TimelinePreviewClip> clips, qint64 durationFrames = 0)
{
    // Without clips the length comes from durationFrames alone: 8 frames make 2 seconds. With no
    // clips and the default of 0 there is no length at all, and the card builds no model from it.
    TimelinePreviewResponse made;
    made.dialect = QStringLiteral("fcpxml");
    made.sequenceName = QStringLiteral("Main");
    made.timebase = 4;
    made.durationFrames = durationFrames;
    made.clips = std::move(clips);
    return {made};
}

MaterialsTimelineOverviewResponse tracks(int count)
{
    QList<TimelinePreviewClip> clips;
    // Each clip gets a track index of its own, from 1 up, so count clips give count rows. Equal
    // indexes would put them all on one row and the height checks would no longer see the rows
    // grow.
    for (int i = 0; i < count; ++i)
        clips.append(clip("c", "video", i + 1, 0, 4));
    return response(clips);
}

MaterialsTimelineOverviewResponse sample()
{
    // Two good clips and three whose boundaries span no time: 5 to 5 is empty, -1 to 5 starts
    // before zero, 9 to 2 runs backwards. The last is alone on audio track 2, so that track is not
    // counted either: 2 tracks, 2 clips, 3 omitted. The length is the latest good end, 13 / 4 =
    // 3.25 seconds.
    return response({clip("", "video", 1, 6, 13), clip("Interview", "audio", 1, 0, 8),
                     clip("bad", "audio", 1, 5, 5), clip("bad", "audio", 1, -1, 5),
                     clip("bad", "audio", 2, 9, 2)});
}

} // namespace

// QTest runs each private slot as a test and feeds it the rows of the slot with the same name plus
// _data, so such a pair has to be renamed together.
class MaterialsTimelineOverviewCardTest : public test::QmlTestCase
{
    Q_OBJECT
private Q_SLOTS:
    void summaryAndSizes()
    {
        // Before a response is set the text asks for a local XML. A response that is there but has
        // no length gives another text, checked at the end of this test.
        MaterialsTimelineOverviewCard card;
        QVERIFY(!card.hasModel());
        QCOMPARE(card.unavailableText(),
                 QStringLiteral("This overview needs tracks and clips from a local XML. "
                                "The project summary does not include that structure."));
        card.setResponse(response({}, 8));
        QCOMPARE(card.summaryText(), QStringLiteral("Main \u00b7 0 tracks \u00b7 0 clips \u00b7 0:02"));
        // The height is the canvas's own 30 for the ruler and 38 a row, plus 18. Without tracks
        // one row's room is still kept: 30 + 38 + 18 = 86.
        QCOMPARE(card.canvasHeight(), 86.0);
        QCOMPARE(card.omittedText(), QString());
        card.setResponse(tracks(6));
        // 30 + 6 * 38 + 18 = 276, still under the limit.
        QCOMPARE(card.canvasHeight(), 276.0);
        card.setResponse(tracks(7));
        // Seven rows would need 30 + 7 * 38 + 18 = 314, so the height is held at 300.
        QCOMPARE(card.canvasHeight(), 300.0);

        card.setResponse(sample());
        QCOMPARE(card.summaryText(), QStringLiteral("Main \u00b7 2 tracks \u00b7 2 clips \u00b7 0:03"));
        QCOMPARE(card.omittedText(), QStringLiteral("Clips with undefined boundaries are not shown: 3."));
        card.setResponse(response({}));
        QVERIFY(!card.hasModel());
        QCOMPARE(card.unavailableText(),
                 QStringLiteral("This XML does not contain a valid time scale for the overview."));
    }

    // A track's line names each role and channel once: a channel its roles number already is not
    // listed again, and a role switched off that is never heard there (a scratch track) is named
    // switched off rather than the track called partly off.
    void tracksNameRolesAndChannelsOnce_data()
    {
        QTest::addColumn<QList<TimelinePreviewClip>>("clips");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("russian");
        // Clips last 4 frames, so starts of 0 and 4 put two of them end to end on one track. An
        // empty role or an absent channel stands for a clip that does not tell it.
        const auto sound = [](qint64 start, const char *role, std::optional<qint64> channel, bool heard) {
            TimelinePreviewClip made = clip("Take", "audio", 1, start, start + 4);
            made.role = QString::fromUtf8(role);
            made.sourceTrackIndex = channel;
            made.enabled = heard;
            return made;
        };
        // Channels 1 and 2 both stand as numbers in the role text, so no channel is added after
        // the roles.
        QTest::newRow("numbered roles on their channels")
            << QList{sound(0, "1: dialogue.host, 2: dialogue.guest", 1, true),
                     sound(4, "1: dialogue.host, 2: dialogue.guest", 2, true)}
            << u"Tracks: A1 (1: dialogue.host, 2: dialogue.guest)"_s
            << u"Дорожки: A1 (1: dialogue.host, 2: dialogue.guest)"_s;
        // Channel 1 is numbered by the first role and left out; nothing numbers channel 3, so it
        // is listed.
        QTest::newRow("a channel the roles do not number")
            << QList{sound(0, "1: dialogue.host", 1, true), sound(4, "dialogue.guest", 3, true)}
            << u"Tracks: A1 (1: dialogue.host, dialogue.guest, channel 3)"_s
            << u"Дорожки: A1 (1: dialogue.host, dialogue.guest, канал 3)"_s;
        QTest::newRow("a scratch role never heard")
            << QList{sound(0, "dialogue.host", 1, true), sound(4, "dialogue.scratch", 1, false)}
            << u"Tracks: A1 (dialogue.host, dialogue.scratch switched off, channel 1)"_s
            << u"Дорожки: A1 (dialogue.host, dialogue.scratch выключено, канал 1)"_s;
        // The same role is heard in one clip and off in the other, so it can't be named switched
        // off; the track is called partly so instead.
        QTest::newRow("a heard role switched off once")
            << QList{sound(0, "dialogue.host", std::nullopt, true),
                     sound(4, "dialogue.host", std::nullopt, false)}
            << u"Tracks: A1 (dialogue.host, partly switched off)"_s
            << u"Дорожки: A1 (dialogue.host, частично выключено)"_s;
        // The clip that is off has no role to name, which leaves only the remark on the whole
        // track.
        QTest::newRow("a clip without a role switched off")
            << QList{sound(0, "dialogue.host", std::nullopt, true), sound(4, "", std::nullopt, false)}
            << u"Tracks: A1 (dialogue.host, partly switched off)"_s
            << u"Дорожки: A1 (dialogue.host, частично выключено)"_s;
    }

    void tracksNameRolesAndChannelsOnce()
    {
        QFETCH(QList<TimelinePreviewClip>, clips);
        QFETCH(QString, english);
        QFETCH(QString, russian);
        MaterialsTimelineOverviewCard card;
        card.setResponse(response(clips));
        QCOMPARE(card.tracksText(), english);
        // The response is not set again: the text has to be made anew from the one the card holds.
        card.setLocaleRawValue(QStringLiteral("ru"));
        QCOMPARE(card.tracksText(), russian);
    }

    void zoomSelectionAndLocale()
    {
        MaterialsTimelineOverviewCard card;
        card.setResponse(sample());
        // The index picks from Fit, 2, 4 and 8, so index 2 means a zoom of 4. Fit counts as a zoom
        // of 1.
        card.setZoomIndex(2);
        QCOMPARE(card.zoom(), 4);
        // Frames 6 and 13 at 4 per second give 1.5 and 3.25, a length of 1.75. The clip's name is
        // empty, so a general word in the card's language takes its place.
        card.select(0); // unnamed, 1.5 to 3.25 seconds, from the start of a file without timecode
        QCOMPARE(card.selectionName(), QStringLiteral("Clip"));
        QCOMPARE(card.selectionRange(),
                 QStringLiteral("0:01.500 \u2192 0:03.250 \u00b7 1.75 s \u00b7 no timecode in the file"));

        // The locale swaps every text and keeps zoom and selection.
        card.setLocaleRawValue(QStringLiteral("ru"));
        QCOMPARE(card.selectionName(), QStringLiteral("Клип"));
        QCOMPARE(card.selectionRange(),
                 QStringLiteral("0:01.500 \u2192 0:03.250 \u00b7 1.75 с \u00b7 в файле нет таймкода"));
        QCOMPARE(card.summaryText(), QStringLiteral("Main \u00b7 2 дорожки \u00b7 2 клипа \u00b7 0:03"));
        QCOMPARE(card.zoomOptions(), (QStringList{"Целиком", "2\u00d7", "4\u00d7", "8\u00d7"}));
        QCOMPARE(card.omittedText(), QStringLiteral("Не показаны клипы с неопределёнными границами: 3."));
        QCOMPARE(card.zoom(), 4);
        QCOMPARE(card.selectedIDValue(), 0);

        // An equal response keeps both; a different one returns to "Fit" with nothing selected.
        card.setResponse(sample());
        QCOMPARE(card.zoom(), 4);
        QVERIFY(card.hasSelection());
        card.setResponse(tracks(2));
        QCOMPARE(card.zoom(), 1);
        QVERIFY(!card.hasSelection());

        card.select(0);
        QVERIFY(card.hasSelection());
        // -1 is the value the canvas reports for a cleared selection, as a clip id starts at 0.
        card.select(-1);
        QVERIFY(!card.hasSelection());
        // A zoom that is not offered leaves the present one as it was, here the 1 that the new
        // response brought back.
        card.setZoom(3); // not an option
        QCOMPARE(card.zoom(), 1);
    }

    // A sequence that starts at an hour and a clip that plays its file from 10 s: the boundaries
    // read as the editor's sequence times, and the point in the file is said.
    void selectionReadsSequenceTimesAndTheFilePoint()
    {
        TimelinePreviewResponse made;
        made.dialect = QStringLiteral("xmeml");
        made.timebase = 30;
        made.fps = 30;
        // 108000 / 30 is 3600 seconds, the hour at which the sequence starts. The third clip
        // begins 540 / 30 = 18 seconds later, hence 1:00:18. Its inFrames of 300 give the 10
        // seconds into the file.
        made.sequenceTimecodeFrame = 108000;
        made.sequenceTimecodeDropFrame = false;
        TimelinePreviewClip third = clip("Guest", "audio", 1, 540, 720);
        third.inFrames = 300;
        third.outFrames = 480;
        made.clips = {clip("Guest", "audio", 1, 0, 300), clip("Host", "audio", 1, 300, 540), third};
        MaterialsTimelineOverviewCard card;
        card.setResponse({made});
        card.select(2);
        QCOMPARE(card.selectionRange(), QStringLiteral("1:00:18.000 \u2192 1:00:24.000 \u00b7 6.00 s \u00b7 "
                                                       "in the file from 0:10.000"));
        card.setLocaleRawValue(QStringLiteral("ru"));
        QCOMPARE(card.selectionRange(), QStringLiteral("1:00:18.000 \u2192 1:00:24.000 \u00b7 6.00 с \u00b7 "
                                                       "в файле с 0:10.000"));
    }

    // A file with a timecode of its own is said at it, on the clock of a day as the editor reads
    // it: past midnight it starts again at 00, drop-frame only where its rate counts so.
    void selectionSaysTheFilesOwnTimecode_data()
    {
        QTest::addColumn<qint64>("frame");
        QTest::addColumn<double>("fps");
        QTest::addColumn<bool>("dropFrame");
        QTest::addColumn<QString>("said");
        // At 23.976 the timecode counts 24 frames to a second, so a day has 24 * 86400 = 2073600.
        // This frame lies 87 before that, 3 seconds and 15 frames, which reads 23:59:56:09.
        QTest::newRow("before midnight") << qint64(2073513) << 24000.0 / 1001 << false << u"23:59:56:09"_s;
        // 2074242 - 2073600 = 642 frames into the new day: 26 seconds and 18 frames.
        QTest::newRow("past midnight") << qint64(2074242) << 24000.0 / 1001 << false << u"00:00:26:18"_s;
        QTest::newRow("a second day past midnight")
            << qint64(2073600 * 2 + 24) << 24000.0 / 1001 << false << u"00:00:01:00"_s;
        // A drop-frame day at 29.97 has 2589408 frames. The 1800 after it fill the first minute,
        // and the next minute skips the numbers 00 and 01, so it opens at ;02. The semicolon marks
        // drop-frame.
        QTest::newRow("drop-frame past midnight")
            << qint64(2589408 + 1800) << 30000.0 / 1001 << true << u"00:01:00;02"_s;
        // No numbers are dropped at 25, so the flag is passed over: 90000 / 25 is one hour,
        // written with colons throughout.
        QTest::newRow("drop-frame asked at 25") << qint64(90000) << 25.0 << true << u"01:00:00:00"_s;
    }
    void selectionSaysTheFilesOwnTimecode()
    {
        QFETCH(qint64, frame);
        QFETCH(double, fps);
        QFETCH(bool, dropFrame);
        QFETCH(QString, said);
        TimelinePreviewResponse made;
        made.dialect = QStringLiteral("fcpxml");
        made.timebase = 24;
        made.ntsc = true;
        made.fps = 24000.0 / 1001;
        TimelinePreviewClip played = clip("Night Interview", "video", 1, 0, 720);
        // The file's timecode frame already belongs to the point where the clip starts playing.
        // Adding these 153 frames to it would move the first row past midnight. The file's rate
        // may also differ from the sequence's 24, as two of the rows have it.
        played.inFrames = 153;
        played.outFrames = 873;
        played.sourceTimecodeFrame = frame;
        played.sourceTimecodeFPS = fps;
        played.sourceTimecodeDropFrame = dropFrame;
        made.clips = {played};
        MaterialsTimelineOverviewCard card;
        card.setResponse({made});
        card.select(0);
        // Only the end is compared, since the sequence times before it are the same in every row.
        QVERIFY2(card.selectionRange().endsWith(u" \u00b7 in the file from "_s + said),
                 qPrintable(card.selectionRange()));
        card.setLocaleRawValue(QStringLiteral("ru"));
        QVERIFY2(card.selectionRange().endsWith(u" \u00b7 в файле с "_s + said),
                 qPrintable(card.selectionRange()));
    }

    // A multicam clip's sound drawn beneath its picture says which angle each plays, with the
    // recorder's channel and role; a slowed clip its speed; in both languages.
    void selectionSaysTheAngleChannelAndSpeed()
    {
        TimelinePreviewResponse made;
        made.dialect = QStringLiteral("fcpxml");
        made.timebase = 25;
        made.fps = 25;
        TimelinePreviewClip picture = clip("Night Interview", "video", 1, 0, 250);
        picture.angle = u"Cam A"_s;
        // Half speed is told as 50 %. The sound clip below leaves its speed unset, and its text
        // names none.
        picture.speed = 0.5;
        TimelinePreviewClip sound = clip("Night Interview", "audio", 1, 0, 250);
        sound.angle = u"Recorder"_s;
        sound.role = u"dialogue.guest"_s;
        sound.sourceTrackIndex = 2;
        made.clips = {picture, sound};
        MaterialsTimelineOverviewCard card;
        card.setResponse({made});
        card.select(0);
        QCOMPARE(card.selectionName(), u"Night Interview \u00b7 angle Cam A, speed 50 %"_s);
        card.select(1);
        QCOMPARE(card.selectionName(), u"Night Interview \u00b7 angle Recorder, dialogue.guest, channel 2"_s);
        card.setLocaleRawValue(QStringLiteral("ru"));
        QCOMPARE(card.selectionName(), u"Night Interview \u00b7 ракурс Recorder, dialogue.guest, канал 2"_s);
        card.select(0);
        QCOMPARE(card.selectionName(), u"Night Interview \u00b7 ракурс Cam A, скорость 50 %"_s);
    }

    // Order matters here: the window has to be exposed and the canvas laid out before input is
    // sent, and each later step builds on the selection the one before it left.
    void view()
    {
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData("import Tavlin.Ui\nMaterialsTimelineOverview { width: 700 }\n", QUrl());
        // The initial properties are set before the component completes, so its bindings start out
        // with the response. The pointer owns the item: setParentItem below gives it a place in
        // the window's scene, not a new owner. As the window is declared later, it goes first.
        std::unique_ptr<QQuickItem> card(qobject_cast<QQuickItem *>(component.createWithInitialProperties(
            {{"response", QVariant::fromValue(sample())}, {"locale", "en"}, {"theme", "dark"}})));
        QVERIFY2(card, qPrintable(component.errorString()));
        QQuickWindow window;
        window.resize(700, 600);
        card->setParentItem(window.contentItem());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto item = [&](const char *name) { return card->findChild<QQuickItem *>(QLatin1String(name)); };

        QCOMPARE(card->objectName(), QStringLiteral("materials-timeline-overview"));
        QVERIFY(item("materials-timeline-zoom")->isVisible());
        QVERIFY(item("materials-timeline-hint")->isVisible());
        QVERIFY(!item("materials-timeline-selection")->isVisible());
        QVERIFY(item("materials-timeline-omitted")->isVisible());
        QVERIFY(!item("materials-timeline-unavailable")->isVisible());

        auto *canvas = qobject_cast<MaterialsTimelineDrawingView *>(item("materials-timeline-canvas"));
        QVERIFY(canvas);
        QCOMPARE(canvas->theme(), TavlinTheme::dark);
        // The width comes from the layout, which may settle only after the window is shown, so
        // this waits for it instead of comparing at once.
        QTRY_VERIFY(canvas->width() >= 200);
        QCOMPARE(canvas->height(), 30 + 2 * 38.0);
        // The window passes keys to the item with active focus; without this the arrow keys would
        // not reach the canvas.
        canvas->forceActiveFocus();
        // With nothing selected the first press takes the first clip, the unnamed one on the video
        // row. The second goes on to the first clip of the audio row.
        QTest::keyClick(&window, Qt::Key_Right);
        QVERIFY(item("materials-timeline-selection")->isVisible());
        QVERIFY(!item("materials-timeline-hint")->isVisible());
        QCOMPARE(item("materials-timeline-selection-name")->property("text").toString(),
                 QStringLiteral("Clip"));
        QCOMPARE(canvas->selectedID(), 0);
        QTest::keyClick(&window, Qt::Key_Right);
        QCOMPARE(item("materials-timeline-selection-name")->property("text").toString(),
                 QStringLiteral("Interview"));

        // Clicks: the ruler band changes nothing, a gap clears the selection, a clip selects it.
        auto click = [&](double seconds, double y) {
            // The canvas's own mapping from time to x: the plot starts at 54, after the track
            // labels, and is 66 narrower than the canvas. 3.25 is the length of the sample in
            // seconds, so it has to change along with the sample.
            const double x = 54 + seconds / 3.25 * (canvas->width() - 66);
            QTest::mouseClick(&window, Qt::LeftButton, {}, canvas->mapToScene({x, y}).toPoint());
        };
        // y 20 is within the 30 of the ruler, so the clip chosen by key stays selected.
        click(2.5, 20);
        QCOMPARE(canvas->selectedID(), 1);
        // The middle of the second row at 2.5 seconds: Interview ended at 2, so this is a gap.
        click(2.5, 30 + 38 + 19);
        QVERIFY(!canvas->selectedID());
        QVERIFY(item("materials-timeline-hint")->isVisible());
        // 2 seconds on the first row falls inside the unnamed clip, 1.5 to 3.25.
        click(2, 30 + 19);
        QCOMPARE(item("materials-timeline-selection-name")->property("text").toString(),
                 QStringLiteral("Clip"));
        QCOMPARE(item("materials-timeline-selection-range")->property("text").toString(),
                 QStringLiteral("0:01.500 → 0:03.250 · 1.75 s · no timecode in the file"));

        // A zoom choice reaches the canvas.
        auto *overview = card->property("overviewState").value<MaterialsTimelineOverviewCard *>();
        // The card object behind the QML item. Setting its index directly checks both directions
        // at once: the canvas takes the zoom and the control shows the choice.
        overview->setZoomIndex(3);
        QCOMPARE(canvas->zoom(), 8);
        QCOMPARE(item("materials-timeline-zoom")->property("currentIndex").toInt(), 3);

        card->setProperty("locale", "ru");
        QCOMPARE(item("materials-timeline-title")->property("text").toString(),
                 QStringLiteral("Таймлайн XML"));
        // An empty response takes the model away, so the zoom control gives way to the
        // explanation, which is in Russian because the locale set just before still holds.
        card->setProperty("response", QVariant::fromValue(MaterialsTimelineOverviewResponse{}));
        QVERIFY(!item("materials-timeline-zoom")->isVisible());
        QVERIFY(item("materials-timeline-unavailable")->isVisible());
        QCOMPARE(item("materials-timeline-unavailable")->property("text").toString(),
                 QStringLiteral("Для обзора нужны дорожки и клипы из локального XML. В сводке проекта этой "
                                "структуры нет."));
    }
};

TAVLIN_TEST(MaterialsTimelineOverviewCardTest)

} // namespace materials_timeline_overview_card_test

#include "MaterialsTimelineOverviewCardTest.moc"
