#include "support/QuickViewWindow.h"
#include "support/TestPaths.h"
#include "support/TestRegistry.h"
#include "ui/files/MaterialsLocalTimelineOverviewPresenter.h"

#include <QFile>
#include <QQuickItem>
#include <QTest>

namespace materials_timeline_tracks_view_test {

using namespace tavlin;
using tavlin::test::QuickViewWindow;
using namespace Qt::StringLiterals;

class MaterialsTimelineTracksViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The files stage's overview of a two-system interview, read from the timeline on this
    // machine: the camera's picture, each channel and role of the recorder, and what the editor
    // switched off (the camera's sound), in both languages.
    void showsPictureChannelsRolesAndWhatIsOff_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<bool>("servicePreview");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("russian");

        const QString xmemlEnglish =
            u"Tracks: V1 \u00b7 A1 (channel 1) \u00b7 A2 (channel 2) \u00b7 A3 (channel 1, switched off)"_s;
        const QString xmemlRussian =
            u"Дорожки: V1 \u00b7 A1 (канал 1) \u00b7 A2 (канал 2) \u00b7 A3 (канал 1, выключено)"_s;
        const QString fcpxmlEnglish =
            u"Tracks: V1 (dialogue.camera, sound off) \u00b7 A1 (1: dialogue.interviewer, 2: dialogue.guest) "
            u"\u00b7 A2 (music)"_s;
        const QString fcpxmlRussian = u"Дорожки: V1 (dialogue.camera, звук выключен) \u00b7 A1 "
                                      u"(1: dialogue.interviewer, 2: dialogue.guest) \u00b7 A2 (music)"_s;
        // The usual Final Cut sync clip holds the recorder under the camera's clip; its roles
        // number their channels.
        QTest::newRow("FCPXML: the recorder synced under its camera")
            << u"two-system.fcpxml"_s << false
            << u"Tracks: V1 (dialogue.camera, sound off) \u00b7 A1 (1: dialogue.interviewer, "
               u"2: dialogue.guest)"_s
            << u"Дорожки: V1 (dialogue.camera, звук выключен) \u00b7 A1 (1: dialogue.interviewer, "
               u"2: dialogue.guest)"_s;
        // Lavaliers of one recorder on one lane, the guest's channel 3 before the host's channel 1:
        // the channels are listed in their order, the roles as the cut first plays them.
        QTest::newRow("FCPXML: a recorder's channels on one lane out of their order")
            << u"lavs-channels-out-of-order-25.fcpxml"_s << false
            << u"Tracks: V1 (dialogue.camera, sound off) \u00b7 A1 (dialogue.guest, dialogue.host, channel "
               u"1, "
               u"channel 3)"_s
            << u"Дорожки: V1 (dialogue.camera, звук выключен) \u00b7 A1 (dialogue.guest, dialogue.host, "
               u"канал 1, "
               u"канал 3)"_s;
        // A sound-only cut: the asset on the spine names no picture, as exports leave it out.
        QTest::newRow("FCPXML: sound alone on the spine")
            << u"sound-only-spine.fcpxml"_s << false << u"Tracks: A1 (dialogue, effects)"_s
            << u"Дорожки: A1 (dialogue, effects)"_s;
        QTest::newRow("XMEML: a disabled track")
            << u"client-two-system.xml"_s << false << xmemlEnglish << xmemlRussian;
        QTest::newRow("FCPXML: a sync clip with its camera's role off")
            << u"client-two-system.fcpxml"_s << false << fcpxmlEnglish << fcpxmlRussian;
        // The service's preview lists the sound it hears alone; the timeline's own reading shows
        // the picture and the rest.
        QTest::newRow("FCPXML beside a preview of its sound")
            << u"client-two-system.fcpxml"_s << true << fcpxmlEnglish << fcpxmlRussian;
        QTest::newRow("XMEML beside a preview of its sound")
            << u"client-two-system.xml"_s << true << xmemlEnglish << xmemlRussian;
    }
    void showsPictureChannelsRolesAndWhatIsOff()
    {
        QFETCH(QString, fixture);
        QFile file(test::fixturePath(u"timelines/structures/"_s + fixture));
        QVERIFY(file.open(QIODevice::ReadOnly));

        QFETCH(bool, servicePreview);
        std::optional<TimelinePreviewResponse> preview;
        if (servicePreview) {
            preview.emplace();
            preview->dialect = fixture.endsWith(u".xml"_s) ? u"xmeml"_s : u"fcpxml"_s;
            preview->timebase = 25;
            preview->durationFrames = 250;
            TimelinePreviewClip sound;
            sound.name = u"recorder"_s;
            sound.trackType = u"audio"_s;
            sound.trackIndex = 1;
            sound.endFrames = 250;
            sound.durationFrames = 250;
            preview->clips = {sound};
        }
        MaterialsLocalTimelineOverviewPresenter presenter;
        presenter.setTimeline({fixture, preview, file.readAll()}, nullptr);
        QuickViewWindow view(QSize(900, 700));
        QVERIFY2(view.show("MaterialsLocalTimelineOverview",
                           {{u"presenter"_s, QVariant::fromValue(&presenter)}}, 900),
                 qPrintable(view.error()));
        const auto tracks = [&] { return view.item(u"materials-timeline-tracks"_s); };
        QTRY_VERIFY(tracks());
        QTRY_VERIFY(tracks()->isVisible());
        QFETCH(QString, english);
        QTRY_COMPARE(tracks()->property("text").toString(), english);
        presenter.setLocale(TavlinPresentationLocale::ru);
        QFETCH(QString, russian);
        QTRY_COMPARE(tracks()->property("text").toString(), russian);
    }

    // An FCPXML split edit written on one clip: walking the overview's clips with the arrow keys,
    // each camera's sound is its own clip on A1 over the stretch the editor hears it, running on
    // under the next picture or starting under the one before, and the recorder of a sync clip is
    // heard from where the sync clip's sound starts, before its picture; in both languages.
    void drawsASplitEditsSoundApartFromItsPicture()
    {
        QFile file(test::fixturePath(u"timelines/structures/split-edits-timecode.fcpxml"_s));
        QVERIFY(file.open(QIODevice::ReadOnly));
        MaterialsLocalTimelineOverviewPresenter presenter;
        presenter.setTimeline({u"split-edits-timecode.fcpxml"_s, std::nullopt, file.readAll()}, nullptr);
        QuickViewWindow view(QSize(900, 700));
        QVERIFY2(view.show("MaterialsLocalTimelineOverview",
                           {{u"presenter"_s, QVariant::fromValue(&presenter)}}, 900),
                 qPrintable(view.error()));
        QTRY_VERIFY(view.item(u"materials-timeline-canvas"_s));
        QQuickItem *canvas = view.item(u"materials-timeline-canvas"_s);
        QTRY_VERIFY(canvas->isVisible());
        // Every clip once, each as its name and its range, from the first on.
        const auto walk = [&] {
            QStringList clips;
            canvas->forceActiveFocus();
            QTest::keyClick(&view.window, Qt::Key_Right);
            for (int step = 0; step < 20; ++step)
                QTest::keyClick(&view.window, Qt::Key_Left);
            for (int step = 0; step < 20; ++step) {
                if (step > 0)
                    QTest::keyClick(&view.window, Qt::Key_Right);
                const QString clip =
                    view.item(u"materials-timeline-selection-name"_s)->property("text").toString() +
                    u" | "_s +
                    view.item(u"materials-timeline-selection-range"_s)->property("text").toString();
                if (!clips.isEmpty() && clips.back() == clip)
                    break;
                clips.append(clip);
            }
            return clips;
        };
        const QStringList english = walk();
        QVERIFY2(english.size() == 7, qPrintable(english.join(u"\n"_s)));
        const QStringList heard{
            u"Cam A | 10:00:00.000 → 10:00:04.600 · 4.60 s · in the file from 14:00:10:00"_s,
            u"Cam B | 10:00:04.600 → 10:00:07.600 · 3.00 s · in the file from 15:30:20:15"_s,
            u"Recorder · dialogue.lav | 10:00:07.600 → 10:00:12.000 · 4.40 s · in the file from 11:00:19:15"_s};
        for (const QString &clip : heard)
            QVERIFY2(english.contains(clip), qPrintable(clip + u"\nnot in\n"_s + english.join(u"\n"_s)));
        QVERIFY2(english.contains(
                     u"Cam B | 10:00:04.000 → 10:00:08.000 · 4.00 s · in the file from 15:30:20:00"_s),
                 qPrintable(english.join(u"\n"_s)));

        presenter.setLocale(TavlinPresentationLocale::ru);
        QTRY_VERIFY(view.item(u"materials-timeline-selection-range"_s)
                        ->property("text")
                        .toString()
                        .contains(u"в файле"_s));
        const QStringList russian = walk();
        QVERIFY2(russian.size() == 7, qPrintable(russian.join(u"\n"_s)));
        QVERIFY2(russian.contains(u"Cam B | 10:00:04.600 → 10:00:07.600 · 3.00 с · в файле с 15:30:20:15"_s),
                 qPrintable(russian.join(u"\n"_s)));
    }
};

TAVLIN_TEST(MaterialsTimelineTracksViewTest)

} // namespace materials_timeline_tracks_view_test

#include "MaterialsTimelineTracksViewTest.moc"
