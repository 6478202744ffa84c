/*
 * Runs floorViolations() over two kinds of source tree and fails on a reference that should not be
 * there or on one that is missed. The first test scans the project's own src folder and expects an
 * empty list. The second takes its rows from a table: it writes each row's small files into a
 * temporary directory on top of a shared base set, scans that directory and compares the sorted
 * result with the row's list. Both pass sourceFloorOrder(), so a change to the real order can turn
 * the table's expectations wrong as well as the result for the project tree.
 */
#include "layout/FloorRules.h"

#include "support/TestPaths.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace floor_rules_test {

using namespace tavlin::test;
using namespace Qt::StringLiterals;

using Files = QList<std::pair<QString, QByteArray>>;

namespace {

// A registered C++ type in common/, a QML view in files/ and one in export/.
const Files groundFiles = {
    {u"ui/common/AudioScrubberControl.h"_s,
     "class AudioScrubberControl : public QQuickItem\n{\n    Q_OBJECT\n    QML_ELEMENT\n};\n"},
    {u"ui/files/MaterialsStage.qml"_s, "import QtQuick\nItem {}\n"},
    {u"ui/export/AudioExportStage.qml"_s, "import QtQuick\nItem {}\n"},
    {u"ui/shell/ContentView.h"_s,
     "class ContentView : public QObject\n{\n    QML_NAMED_ELEMENT(ContentView)\n};\n"},
    {u"ui/plan/AudioStoryPlanPending.h"_s, "struct AudioStoryPlanPending {};\n"},
    {u"ui/generation/ScenarioGenerationStatusTexts.h"_s, "struct ScenarioGenerationStatusTexts {};\n"},
};

} // namespace

// Qt Test runs the private slots, and a slot ending in _data fills the table for the slot of the
// same name without that ending. Renaming one of the pair without the other cuts the test off from
// its rows.
class FloorRulesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Collects all violations before failing, so a single run prints the full list, one per line,
    // rather than stopping at the first.
    void theSourceTreeKeepsItsFloors()
    {
        const QList<FloorViolation> violations = floorViolations(sourceDir() + u"/src"_s, sourceFloorOrder());
        QStringList lines;
        for (const FloorViolation &violation : violations)
            lines.append(describe(violation));
        QVERIFY2(violations.isEmpty(), qPrintable(lines.join(u'\n')));
    }

    // Each row holds only the files that matter to it; types such as AudioScrubberControl,
    // MaterialsStage and ContentView come from groundFiles. The expected strings have to be listed
    // in sorted order, because the test sorts what it found before comparing.
    void findsEveryWrongReference_data()
    {
        // QFETCH looks the columns up by name and type at run time, so "files" and "offending"
        // must match the variables in findsEveryWrongReference().
        QTest::addColumn<Files>("files");
        QTest::addColumn<QStringList>("offending"); // "file -> reference" of every violation

        // The counterpart of the failing rows: own folder, lower folders, a system header and the
        // bare "BuildInfo.h", which names no file of this tree, all pass. The QML file uses
        // MaterialsStage without importing Tavlin.Ui.Files because it lies in that folder itself.
        QTest::newRow("down a floor and inside a folder")
            << Files{{u"ui/files/MaterialsStagePresenter.cpp"_s,
                      "#include \"ui/files/MaterialsStage.h\"\n#include "
                      "\"ui/common/AudioScrubberControl.h\"\n"
                      "#include \"model/AppModel.h\"\n#include <QString>\n#include \"BuildInfo.h\"\n"},
                     {u"ui/files/MaterialsStageView.qml"_s,
                      "import Tavlin.Ui.Common\nAudioScrubberControl { MaterialsStage {} }\n"},
                     {u"app/TavlinApp.cpp"_s, "#include \"ui/shell/ContentView.h\"\n"}}
            << QStringList{};
        // No AudioExportStage.h is written, only a .qml of that name in the base set, so the path
        // in the include has to be enough to report it.
        QTest::newRow("sideways between two screens")
            << Files{{u"ui/files/MaterialsStagePresenter.cpp"_s,
                      "#include \"ui/export/AudioExportStage.h\"\n"}}
            << QStringList{u"ui/files/MaterialsStagePresenter.cpp -> ui/export/AudioExportStage.h"_s};
        QTest::newRow("sideways on a shared floor")
            << Files{{u"ui/plan/AudioStoryPlanPending.cpp"_s,
                      "#include \"ui/generation/ScenarioGenerationStatusTexts.h\"\n"}}
            << QStringList{
                   u"ui/plan/AudioStoryPlanPending.cpp -> ui/generation/ScenarioGenerationStatusTexts.h"_s};
        // Controls.h is written second but expected first, since "ui/common" sorts before
        // "ui/files". Its Q_MOC_INCLUDE is reported in the same form as a plain include.
        QTest::newRow("upward to the shell, also through the moc")
            << Files{{u"ui/files/MaterialsStagePresentation.cpp"_s, "#include \"ui/shell/ContentView.h\"\n"},
                     {u"ui/common/Controls.h"_s, "    Q_MOC_INCLUDE(\"ui/files/MaterialsStageHost.h\")\n"}}
            << QStringList{u"ui/common/Controls.h -> ui/files/MaterialsStageHost.h"_s,
                           u"ui/files/MaterialsStagePresentation.cpp -> ui/shell/ContentView.h"_s};
        // Both names also occur where they must not count, MaterialsStage in a comment and
        // ContentView in a string. Each is expected once, so a second entry for either would fail
        // the comparison. A type used only as a property's type, like ContentView here, counts as
        // a reference.
        QTest::newRow("QML types of another screen and of the shell")
            << Files{{u"ui/export/AudioExportPrimarySection.qml"_s,
                      "import Tavlin.Ui.Export\n// MaterialsStage in a comment\nItem {\n"
                      "    property string note: \"ContentView\"\n    MaterialsStage {}\n"
                      "    property ContentView root: null\n}\n"}}
            << QStringList{u"ui/export/AudioExportPrimarySection.qml -> ContentView"_s,
                           u"ui/export/AudioExportPrimarySection.qml -> MaterialsStage"_s};
        // Here the import line is itself the offence, as no type of the imported module is used.
        // The reference keeps the word "import", which tells it from a type name. The bare
        // Tavlin.Ui is reported too, although it names no folder.
        QTest::newRow("the module of another screen and of the shell")
            << Files{{u"ui/export/AudioExportStagePanel.qml"_s,
                      "import QtQuick\nimport Tavlin.Ui.Presentation\nimport Tavlin.Ui.Export\n"
                      "import Tavlin.Ui.Files\nimport Tavlin.Ui.Shell\nItem {}\n"},
                     {u"ui/plan/AudioStoryPlanRow.qml"_s,
                      "import Tavlin.Ui.Common\nimport Tavlin.Ui.Generation\nItem {}\n"},
                     {u"ui/home/WebsiteHomeView.qml"_s, "import QtQuick\nimport Tavlin.Ui\nItem {}\n"}}
            << QStringList{u"ui/export/AudioExportStagePanel.qml -> import Tavlin.Ui.Files"_s,
                           u"ui/export/AudioExportStagePanel.qml -> import Tavlin.Ui.Shell"_s,
                           u"ui/home/WebsiteHomeView.qml -> import Tavlin.Ui"_s,
                           u"ui/plan/AudioStoryPlanRow.qml -> import Tavlin.Ui.Generation"_s};
        // Being on a higher floor is not enough: the file must also import the lower folder's
        // module. RootContentView.qml imports only Common, so MaterialsStage and AudioExportStage
        // are reported, while ContentView passes as a type of its own folder. SessionArea.qml adds
        // the import of Files and may then use MaterialsStage.
        QTest::newRow("a type of a lower folder without that folder's import")
            << Files{{u"ui/files/MaterialsStageCard.qml"_s,
                      "import QtQuick\nimport Tavlin.Ui.Files\n// AudioScrubberControl {}\n"
                      "Item {\n    MaterialsStage {}\n    AudioScrubberControl {}\n}\n"},
                     {u"ui/files/MaterialsStageRow.qml"_s,
                      "import Tavlin.Ui.Common\nItem { AudioScrubberControl {} }\n"},
                     {u"ui/shell/RootContentView.qml"_s,
                      "import Tavlin.Ui.Common\nItem {\n    MaterialsStage {}\n    AudioExportStage {}\n"
                      "    property ContentView root\n}\n"},
                     {u"ui/shell/SessionArea.qml"_s,
                      "import Tavlin.Ui.Common\nimport Tavlin.Ui.Files\nItem { MaterialsStage {} }\n"}}
            << QStringList{u"ui/files/MaterialsStageCard.qml -> AudioScrubberControl"_s,
                           u"ui/shell/RootContentView.qml -> AudioExportStage"_s,
                           u"ui/shell/RootContentView.qml -> MaterialsStage"_s};
        // The QML name is the lower-case one given to QML_VALUE_TYPE, not the struct's name, so a
        // search for capitalised type names alone would miss this use.
        QTest::newRow("a value type of another screen")
            << Files{{u"ui/export/AudioExportStorySelection.h"_s,
                      "struct AudioExportStorySelection\n{\n    Q_GADGET\n    "
                      "QML_VALUE_TYPE(audioExportStorySelection)\n};\n"},
                     {u"ui/files/MaterialsStageCard.qml"_s,
                      "Item {\n    property audioExportStorySelection selection\n}\n"}}
            << QStringList{u"ui/files/MaterialsStageCard.qml -> audioExportStorySelection"_s};
        // A bare file name in a Loader resolves against the folder of the document that holds it.
        // Local.qml lies beside SessionArea.qml and passes; SignInPage.qml exists only in
        // ui/session and is reported.
        QTest::newRow("a Loader's file in another folder")
            << Files{{u"ui/shell/SessionArea.qml"_s,
                      "Loader { source: \"SignInPage.qml\" }\nLoader { source: \"Local.qml\" }\n"},
                     {u"ui/shell/Local.qml"_s, "Item {}\n"},
                     {u"ui/session/SignInPage.qml"_s, "Item {}\n"}}
            << QStringList{u"ui/shell/SessionArea.qml -> SignInPage.qml"_s};
        // Main.qml would be in the same folder as MainWindow.cpp, yet the path is still an
        // offence. The reference stops after the "qrc:/qt/qml/Tavlin/" prefix, so the rest of the
        // path does not show in the result.
        QTest::newRow("a view created by its path")
            << Files{{u"ui/shell/MainWindow.cpp"_s, "QUrl(\"qrc:/qt/qml/Tavlin/Ui/shell/Main.qml\");\n"}}
            << QStringList{u"ui/shell/MainWindow.cpp -> qrc:/qt/qml/Tavlin/"_s};
        // ContentView.h passes without a folder because it lies beside the including file.
        // "ui/MaterialsStage.h" is reported for its form, with "ui/" but no folder after it, even
        // though no such header is written.
        QTest::newRow("an include without its folder")
            << Files{{u"ui/shell/ContentView.cpp"_s,
                      "#include \"AudioScrubberControl.h\"\n#include \"ui/MaterialsStage.h\"\n"
                      "#include \"ContentView.h\"\n"}}
            << QStringList{u"ui/shell/ContentView.cpp -> AudioScrubberControl.h"_s,
                           u"ui/shell/ContentView.cpp -> ui/MaterialsStage.h"_s};
        // model/AppModel.h is the passing case, with four includes from folders below it. The
        // other files each reach one floor too high, and RecordCoding.h shows both results: engine
        // is reported, core is not.
        QTest::newRow("the floors below the views, one above the other")
            << Files{{u"content/AudioStoryArcModelStore.h"_s, "#include \"model/AppModelContentStates.h\"\n"},
                     {u"api/RecordCoding.h"_s,
                      "#include \"engine/JSONValue.h\"\n#include \"core/Expected.h\"\n"},
                     {u"engine/LocalAudioMixdownFiles.h"_s, "#include \"media/LocalAudioMixdownError.h\"\n"},
                     {u"core/JSONValue.cpp"_s, "#include \"platform/LocalFilePath.h\"\n"},
                     {u"companion/Main.cpp"_s, "#include \"app/TavlinApp.h\"\n"},
                     {u"model/AppModel.h"_s,
                      "#include \"content/AudioStoryDetail.h\"\n#include \"connectors/ExchangeRules.h\"\n"
                      "#include \"session/SessionState.h\"\n#include \"platform/UserDefaults.h\"\n"}}
            << QStringList{u"api/RecordCoding.h -> engine/JSONValue.h"_s,
                           u"companion/Main.cpp -> app/TavlinApp.h"_s,
                           u"content/AudioStoryArcModelStore.h -> model/AppModelContentStates.h"_s,
                           u"core/JSONValue.cpp -> platform/LocalFilePath.h"_s,
                           u"engine/LocalAudioMixdownFiles.h -> media/LocalAudioMixdownError.h"_s};
        // Covers the one-way nature of a crossing. Content may name api by the normal order, and
        // api may name content through the listed pair, so neither direction is reported between
        // them. The pair opens nothing else: api still may not name session or model, and engine
        // may not name content.
        QTest::newRow("the API maps replies onto content, and only onto content")
            << Files{{u"api/operations/StoryOperations.h"_s,
                      "#include \"content/AudioStoryDetail.h\"\n#include \"core/JSONValue.h\"\n"
                      "#include \"session/TokenStore.h\"\n#include \"model/AppModel.h\"\n"},
                     {u"content/AudioStoryDetail.h"_s, "#include \"api/GeneratedAPIStories.h\"\n"},
                     {u"engine/Sidecar.cpp"_s, "#include \"content/AudioStoryDetail.h\"\n"}}
            << QStringList{u"api/operations/StoryOperations.h -> model/AppModel.h"_s,
                           u"api/operations/StoryOperations.h -> session/TokenStore.h"_s,
                           u"engine/Sidecar.cpp -> content/AudioStoryDetail.h"_s};
        // The signature has to be read whole: across line breaks, inside a nested template such as
        // QCoro::Task, and in a trailing return type. The forward declaration in ComposeHost.h
        // neither makes ContentView a type of ui/compose nor adds an entry of its own. The
        // reference shows the wrapper as spelled, with just the offending type between the
        // brackets.
        QTest::newRow("a callable that carries a higher floor's type")
            << Files{{u"ui/compose/ComposeHost.h"_s,
                      "class ContentView;\nstruct Services\n{\n    std::function<AudioWorkspaceSnapshot(\n"
                      "        const ContentView &)> snapshot;\n"
                      "    std::function<void(QCoro::Task<AudioScrubberControl *>)> scrub;\n};\n"},
                     {u"ui/files/MaterialsStageHost.cpp"_s,
                      "void bind(std::move_only_function<bool(AudioExportPanel &, int)> done);\n"
                      "// std::function<void(ContentView &)> in a comment\n"
                      "auto f = std::function<auto(Materials &) -> ContentView *>();\n"},
                     {u"ui/export/AudioExportPanel.h"_s,
                      "class AudioExportPanel final : public QObject\n{\n};\n"},
                     {u"ui/files/Materials.h"_s, "struct Materials\n{\n};\n"},
                     {u"content/AudioWorkspaceSnapshot.h"_s, "struct AudioWorkspaceSnapshot\n{\n};\n"},
                     {u"app/AppSeams.cpp"_s, "std::function<void(ContentView &)> present;\n"}}
            << QStringList{u"ui/compose/ComposeHost.h -> std::function<ContentView>"_s,
                           u"ui/files/MaterialsStageHost.cpp -> std::function<ContentView>"_s,
                           u"ui/files/MaterialsStageHost.cpp -> std::move_only_function<AudioExportPanel>"_s};
        // State exists both in Bridge.h's own folder and in the shell above it. The name alone
        // does not tell which one is meant, so nothing is reported.
        QTest::newRow("a callable over a name two folders define")
            << Files{{u"ui/common/State.h"_s, "struct State\n{\n};\n"},
                     {u"ui/shell/State.h"_s, "struct State\n{\n};\n"},
                     {u"ui/common/Bridge.h"_s, "std::function<void(State)> apply;\n"}}
            << QStringList{};
        QTest::newRow("the libraries below name no view")
            << Files{{u"extension/Panel.cpp"_s, "#include \"ui/common/AudioScrubberControl.h\"\n"},
                     {u"ui/common/Bridge.cpp"_s, "#include \"app/TavlinApp.h\"\n"}}
            << QStringList{u"extension/Panel.cpp -> ui/common/AudioScrubberControl.h"_s,
                           u"ui/common/Bridge.cpp -> app/TavlinApp.h"_s};
    }
    // QVERIFY returns from the slot on failure, so a tree that could not be written completely is
    // never scanned.
    void findsEveryWrongReference()
    {
        QFETCH(Files, files);
        QFETCH(QStringList, offending);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        // The base set goes first, so a row that uses one of its paths replaces that file; opening
        // with WriteOnly truncates the old content.
        for (const Files &set : {groundFiles, files}) {
            for (const auto &[path, content] : set) {
                // QFile does not create missing folders. mkpath() makes the whole chain and also
                // succeeds when it already exists.
                QVERIFY(QDir().mkpath(QFileInfo(root.filePath(path)).path()));
                // Declared inside the loop so that its destructor closes the file and flushes the
                // buffered bytes before the scan below reads the tree.
                QFile file(root.filePath(path));
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write(content);
            }
        }
        QStringList found;
        for (const FloorViolation &violation : floorViolations(root.path(), sourceFloorOrder()))
            found.append(violation.file + u" -> "_s + violation.reference);
        // Frees the expectation from the order in which the tree is walked.
        found.sort();
        QCOMPARE(found, offending);
    }
};

TAVLIN_TEST(FloorRulesTest)

} // namespace floor_rules_test

#include "FloorRulesTest.moc"
