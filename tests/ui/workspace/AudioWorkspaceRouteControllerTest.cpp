/*
 * Checks the controller that holds the selected workspace stage and the origin of that selection,
 * first through its C++ setters and then through a QML binding. The `changed` signal goes with
 * stage writes and not with origin writes, so a listener learns of a new origin only when the
 * stage is written. That makes the order of the two writes part of the contract: origin first,
 * stage second.
 */
#include "ui/workspace/AudioWorkspaceRouteController.h"
#include "support/QmlWarningGuard.h"
#include "support/TestRegistry.h"
#include "support/UiPluginImport.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

namespace audio_workspace_route_controller_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

using Stage = AudioWorkspaceStage;
using Origin = AudioWorkspaceRouteController::SelectionOrigin;

class AudioWorkspaceRouteControllerTest : public test::QmlTestCase
{
    Q_OBJECT

private slots:
    void startsOnFilesChosenExplicitly()
    {
        AudioWorkspaceRouteController route;
        QCOMPARE(route.selectedStage(), Stage::files);
        QCOMPARE(route.selectionOrigin(), Origin::explicit_);
        QCOMPARE(route.selectedStageRawValue(), u"files"_s);
        QCOMPARE(route.selectionOriginRawValue(), u"explicit"_s);
    }

    void everyStageWriteNotifiesAndOriginAloneDoesNot()
    {
        AudioWorkspaceRouteController route;
        QSignalSpy changed(&route, &AudioWorkspaceRouteController::changed);

        // Both origin writes change the value, to lifecycle and back, and the count still has to
        // stay at 0.
        route.setSelectionOrigin(Origin::lifecycle);
        route.setSelectionOriginRawValue(u"explicit"_s);
        QCOMPARE(changed.count(), 0);

        // files is already the initial stage, so an early return on an equal value in the setter
        // would leave the count at 0 here.
        route.setSelectedStage(Stage::files);
        QCOMPARE(changed.count(), 1);
        route.setSelectedStage(Stage::files);
        QCOMPARE(changed.count(), 2);
    }

    void explicitChoiceWritesOriginBeforeStage()
    {
        AudioWorkspaceRouteController route;
        route.setSelectionOrigin(Origin::lifecycle);
        // Starts empty so that a signal that never came fails the comparison below just as a stale
        // origin does.
        std::optional<Origin> originSeen;
        connect(&route, &AudioWorkspaceRouteController::changed, this,
                [&] { originSeen = route.selectionOrigin(); });

        route.selectExplicitly(u"scripts"_s);
        QCOMPARE(route.selectedStage(), Stage::scripts);
        QCOMPARE(originSeen, std::optional(Origin::explicit_));
    }

    void unknownRawValuesChangeNothing()
    {
        AudioWorkspaceRouteController route;
        route.setSelectionOrigin(Origin::lifecycle);
        QSignalSpy changed(&route, &AudioWorkspaceRouteController::changed);

        // Matching is exact: "Export" differs from the raw value "export" by case alone, and
        // "export_" is the spelling of the enumerator.
        route.setSelectedStageRawValue(u"Export"_s);
        route.selectExplicitly(u"export_"_s);
        route.setSelectionOriginRawValue(u"user"_s);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(route.selectedStage(), Stage::files);
        // A selectExplicitly that wrote the origin before checking the stage text would emit
        // nothing, so only this comparison would catch it.
        QCOMPARE(route.selectionOrigin(), Origin::lifecycle);
    }

    void viewsBindToTheSelectedStage()
    {
        AudioWorkspaceRouteController route;
        QQmlEngine engine;
        engine.addImportPath(u"qrc:/qt/qml"_s);
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Tavlin.Ui\n"
                          "Item {\n"
                          "    required property AudioWorkspaceRouteController route\n"
                          "    readonly property string stage: route.selectedStage\n"
                          "    function pick(stage: string) { route.selectionOrigin = \"explicit\"; "
                          "route.selectedStage = stage }\n"
                          "}\n",
                          QUrl());
        // Declared after the engine and the route, so the view is destroyed before both.
        std::unique_ptr<QObject> view(
            component.createWithInitialProperties({{u"route"_s, QVariant::fromValue(&route)}}));
        QVERIFY2(view, qPrintable(component.errorString()));
        QCOMPARE(view->property("stage").toString(), u"files"_s);

        route.setSelectedStage(Stage::compose);
        QCOMPARE(view->property("stage").toString(), u"compose"_s);

        // Puts the origin back to lifecycle so that the explicit value below can only come from
        // pick.
        route.setSelectionOrigin(Origin::lifecycle);
        QMetaObject::invokeMethod(view.get(), "pick", Q_ARG(QString, u"export"_s));
        QCOMPARE(route.selectedStage(), Stage::export_);
        QCOMPARE(route.selectionOrigin(), Origin::explicit_);
        QCOMPARE(view->property("stage").toString(), u"export"_s);
    }
};

TAVLIN_TEST(AudioWorkspaceRouteControllerTest)

} // namespace audio_workspace_route_controller_test

#include "AudioWorkspaceRouteControllerTest.moc"
