#include "support/TestPaths.h"
#include "support/TestRegistry.h"
#include "ui/files/MaterialsLocalTimelineOverviewPresenter.h"

#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace materials_timeline_tracks_view_test {

using namespace tavlin;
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
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("russian");

        QTest::newRow("XMEML: a disabled track")
            << u"client-two-system.xml"_s
            << u"Tracks: V1 \u00b7 A1 (channel 1) \u00b7 A2 (channel 2) \u00b7 A3 (channel 1, switched off)"_s
            << u"Дорожки: V1 \u00b7 A1 (канал 1) \u00b7 A2 (канал 2) \u00b7 A3 (канал 1, выключено)"_s;
        QTest::newRow("FCPXML: a sync clip with its camera's role off")
            << u"client-two-system.fcpxml"_s
            << u"Tracks: V1 (dialogue.camera, sound off) \u00b7 A1 (dialogue.interviewer, dialogue.guest) "
               u"\u00b7 A2 (music)"_s
            << u"Дорожки: V1 (dialogue.camera, звук выключен) \u00b7 A1 (dialogue.interviewer, "
               u"dialogue.guest) \u00b7 A2 (music)"_s;
    }
    void showsPictureChannelsRolesAndWhatIsOff()
    {
        QFETCH(QString, fixture);
        QFile file(test::fixturePath(u"timelines/structures/"_s + fixture));
        QVERIFY(file.open(QIODevice::ReadOnly));

        MaterialsLocalTimelineOverviewPresenter presenter;
        presenter.setTimeline({fixture, std::nullopt, file.readAll()}, nullptr);
        QQmlEngine engine;
        engine.addImportPath(u"qrc:/qt/qml"_s);
        QQmlComponent component(&engine);
        component.setData("import Tavlin.Ui\nMaterialsLocalTimelineOverview { width: 900 }\n", QUrl());
        std::unique_ptr<QQuickItem> block(qobject_cast<QQuickItem *>(
            component.createWithInitialProperties({{"presenter", QVariant::fromValue(&presenter)}})));
        QVERIFY2(block, qPrintable(component.errorString()));
        QQuickWindow window;
        window.resize(900, 700);
        block->setParentItem(window.contentItem());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const auto tracks = [&]() -> QQuickItem * {
            return block->findChild<QQuickItem *>(u"materials-timeline-tracks"_s);
        };
        QTRY_VERIFY(tracks());
        QTRY_VERIFY(tracks()->isVisible());
        QTEST(tracks()->property("text").toString(), "english");
        presenter.setLocale(TavlinPresentationLocale::ru);
        QFETCH(QString, russian);
        QTRY_COMPARE(tracks()->property("text").toString(), russian);
    }
};

TAVLIN_TEST(MaterialsTimelineTracksViewTest)

} // namespace materials_timeline_tracks_view_test

#include "MaterialsTimelineTracksViewTest.moc"
