#include "../integration/DevCloudProcess.h"
#include "AppRoadSteps.h"
#include "AppWindowHarness.h"
#include "api/NetworkSession.h"
#include "support/EventTurns.h"
#include "support/SpokenInterview.h"
#include "support/TestRegistry.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLocale>
#include <QQuickItem>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <functional>

namespace app_russian_window_devcloud_test {

using namespace tavlin;
using namespace Qt::StringLiterals;
using tavlin::test::DevCloudProcess;
using tavlin::test::RoadStepFailure;

namespace {

constexpr int stepBound = test::roadStepBound;

void setRussian(TavlinApp &app, bool russian)
{
    app.settings().setLocale(russian ? TavlinPresentationLocale::ru : TavlinPresentationLocale::en);
    test::finishTurn();
}

// The open panel the window shows, waiting for it up to timeoutMs; null when none came.
QFileDialog *shownOpenPanel(int timeoutMs)
{
    QFileDialog *panel = nullptr;
    static_cast<void>(QTest::qWaitFor(
        [&] {
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (auto *dialog = qobject_cast<QFileDialog *>(widget);
                    dialog && dialog->isVisible() && dialog->acceptMode() == QFileDialog::AcceptOpen)
                    panel = dialog;
            return panel != nullptr;
        },
        timeoutMs));
    return panel;
}

// What a panel's detail view lists: its column titles, and the cells of the row named `name`
// (empty while it is not listed).
QStringList columnTitles(QFileDialog &panel)
{
    const auto *view = panel.findChild<QTreeView *>(u"treeView"_s);
    QStringList titles;
    if (view && view->model())
        for (int column = 0; column < view->model()->columnCount(view->rootIndex()); ++column)
            titles.append(view->model()->headerData(column, Qt::Horizontal).toString());
    return titles;
}

// The cells of the row named `name`, beside its name, that the detail view's columns are too narrow
// to show whole.
QStringList cutCells(QFileDialog &panel, const QString &name)
{
    const auto *view = panel.findChild<QTreeView *>(u"treeView"_s);
    if (!view || !view->model())
        return {u"no detail view"_s};
    const QAbstractItemModel *model = view->model();
    const QModelIndex root = view->rootIndex();
    QStringList cut;
    for (int row = 0; row < model->rowCount(root); ++row) {
        if (model->index(row, 0, root).data().toString() != name)
            continue;
        for (int column = 1; column < model->columnCount(root); ++column) {
            const QString text = model->index(row, column, root).data().toString();
            if (view->fontMetrics().horizontalAdvance(text) > view->columnWidth(column) - 4)
                cut.append(u"%1 in %2 px"_s.arg(text).arg(view->columnWidth(column)));
        }
        return cut;
    }
    return {name + u" is not listed"_s};
}

// Whether the name column is wide enough for `name` beside its icon.
bool nameShownWhole(QFileDialog &panel, const QString &name)
{
    const auto *view = panel.findChild<QTreeView *>(u"treeView"_s);
    return view && view->columnWidth(0) >= view->fontMetrics().horizontalAdvance(name) +
                                               std::max(view->iconSize().width(), 16) + 12;
}

QStringList listedRow(QFileDialog &panel, const QString &name)
{
    const auto *view = panel.findChild<QTreeView *>(u"treeView"_s);
    if (!view || !view->model())
        return {};
    const QAbstractItemModel *model = view->model();
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < model->rowCount(root); ++row) {
        if (model->index(row, 0, root).data().toString() != name)
            continue;
        QStringList cells;
        for (int column = 0; column < model->columnCount(root); ++column)
            cells.append(model->index(row, column, root).data().toString());
        return cells;
    }
    return {};
}

// The texts of the shown items under root that start with one of prefixes.
QStringList shownTextsStartingWith(QQuickItem *root, const QStringList &prefixes)
{
    QStringList found;
    const std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
        if (!item->isVisible())
            return;
        const QString text = item->property("text").toString();
        for (const QString &prefix : prefixes)
            if (text.startsWith(prefix))
                found.append(text);
        for (QQuickItem *child : item->childItems())
            collect(child);
    };
    if (root)
        collect(root);
    return found;
}

} // namespace

// What a user who chose Russian meets in the window speaks Russian: the open panel's column titles,
// a folder's kind and a file's date, also when the language changes while it is open; the live XML
// timeline's read-outs while a story is generated; the in and out words of the timecodes tab.
class AppRussianWindowDevCloudTest : public test::AppWindowTestCase
{
    Q_OBJECT

    test::ProjectFolders projectFolders_;
    QTemporaryDir media_;

    // A debug build over HTTPS to the stand-in, trusting the run's authority as the local run does;
    // its stores where the application keeps them (the projects' folders go at the end).
    std::unique_ptr<TavlinApp> launch()
    {
        test::AppLaunch launch = test::debugLaunch(*cloud_);
        launch.harness = false;
        const QByteArray ca = QFile::encodeName(cloud_->caCertificatePath());
        launch.factories.transferSession = [ca] {
            return std::make_shared<NetworkSession>(
                extraCertificateAuthorities("loopback", ca.toStdString()));
        };
        return test::startShown(std::move(launch));
    }

    QString newProject(const QString &title)
    {
        const QString project = cloud_->createProject(cloud_->accessToken(), title);
        if (!project.isEmpty())
            projectFolders_.add(project);
        return project;
    }

    RoadStepFailure openSignedIn(TavlinApp &app, const QString &project)
    {
        if (RoadStepFailure failure = test::signInThroughThePage(app, *cloud_); !failure.isEmpty())
            return failure;
        app.rootView().openWebsiteProject(QUuid::fromString(project));
        return test::waitForStep(
            app, [&] { return test::isShown(app, u"audio-materials-stage"_s); }, stepBound,
            u"the project's files stage did not show"_s);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(media_.isValid());
        QVERIFY(keepStoresInOwnFolder());
        DevCloudProcess::Options options;
        options.tls = true;
        // Slow enough for the window to show a generation at work while the test reads it.
        options.streamPauseMs = 500;
        QVERIFY2(startService(options), qPrintable(cloud_->errorString()));
    }

    void cleanupTestCase()
    {
        projectFolders_.removeAll();
        stopService();
    }

    // The open panel lists in the language chosen in Tavlin, not the system's: Russian column titles,
    // «Папка» and a Russian date; English again once English is chosen while it stays open.
    void theOpenPanelListsInTheChosenLanguage()
    {
        QTemporaryDir folder(media_.filePath(u"panel-XXXXXX"_s));
        QVERIFY(folder.isValid());
        QVERIFY(QDir(folder.path()).mkdir(u"Съёмки"_s));
        const QString timeline = folder.filePath(u"Интервью.fcpxml"_s);
        {
            QFile file(timeline);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(DevCloudProcess::coveringTimeline()) > 0);
        }
        // A name as long as an export's, which the name column has room for beside the others.
        const QString longName = u"Event recap anchored on keynote speakers-Premiere.xml"_s;
        {
            QFile file(folder.filePath(longName));
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(DevCloudProcess::coveringTimeline()) > 0);
        }
        const QDateTime modified(QDate(2027, 1, 4), QTime(14, 5));
        {
            QFile file(timeline);
            QVERIFY(file.open(QIODevice::ReadOnly) &&
                    file.setFileTime(modified, QFileDevice::FileModificationTime));
        }
        const QString project = newProject(u"Панель"_s);
        QVERIFY(!project.isEmpty());
        auto app = launch();
        auto closing = qScopeGuard([&] { static_cast<void>(test::closeWindow(*app)); });
        QVERIFY_ROAD_STEP(openSignedIn(*app, project));
        setRussian(*app, true);
        // The stage may be built again under the press on a loaded machine: a press that opened no
        // panel is made again, as the user would.
        QFileDialog *panel = nullptr;
        for (int press = 0; press < 3 && !panel; ++press) {
            QVERIFY_ROAD_STEP(test::clickWhenReady(*app, u"timeline-import-empty-choose"_s));
            panel = shownOpenPanel(stepBound / 3);
        }
        QVERIFY2(panel, "no open panel came");
        auto cancel = qScopeGuard([&] {
            if (panel)
                panel->reject();
        });
        panel->setDirectory(folder.path());

        const QString russianDate =
            QLocale(QLocale::Russian, QLocale::Russia).toString(modified, QLocale::ShortFormat);
        QTRY_COMPARE_WITH_TIMEOUT(listedRow(*panel, u"Съёмки"_s).value(2), u"Папка"_s, stepBound);
        QTRY_COMPARE_WITH_TIMEOUT(listedRow(*panel, u"Интервью.fcpxml"_s).value(3), russianDate, stepBound);
        QCOMPARE(columnTitles(*panel), (QStringList{u"Имя"_s, u"Размер"_s, u"Тип"_s, u"Дата изменения"_s}));
        QVERIFY2(!listedRow(*panel, u"Интервью.fcpxml"_s).value(1).contains(u'.'),
                 qPrintable(listedRow(*panel, u"Интервью.fcpxml"_s).join(u" | ")));
        // Every cell beside the name is shown whole, the date not cut in its middle.
        QTRY_VERIFY2_WITH_TIMEOUT(cutCells(*panel, u"Интервью.fcpxml"_s).isEmpty(),
                                  qPrintable(cutCells(*panel, u"Интервью.fcpxml"_s).join(u" | ")), stepBound);
        // The name takes the room the other columns leave, so a long one is shown whole.
        QTRY_VERIFY2_WITH_TIMEOUT(nameShownWhole(*panel, longName), qPrintable(longName), stepBound);

        setRussian(*app, false);
        const QString englishDate =
            QLocale(QLocale::English, QLocale::UnitedStates).toString(modified, QLocale::ShortFormat);
        QTRY_COMPARE_WITH_TIMEOUT(columnTitles(*panel),
                                  (QStringList{u"Name"_s, u"Size"_s, u"Type"_s, u"Date Modified"_s}),
                                  stepBound);
        QCOMPARE(listedRow(*panel, u"Съёмки"_s).value(2), u"Folder"_s);
        QCOMPARE(listedRow(*panel, u"Интервью.fcpxml"_s).value(3), englishDate);

        cancel.dismiss();
        panel->reject();
        QTRY_VERIFY_WITH_TIMEOUT(!test::filePanelShown(), stepBound);
        closing.dismiss();
        QVERIFY_ROAD_STEP(test::closeWindow(*app));
    }

    // While a story is generated, the live timeline's zoom and range read-outs speak the chosen
    // language; the version it ends in shows its timecodes with Russian in and out words.
    void theTimelineReadOutsAndTimecodesSpeakRussian()
    {
        QString error;
        const auto interview = test::makeSpokenInterview(media_.path(), &error);
        QVERIFY2(interview, qPrintable(error));
        const QString project = newProject(u"Read-outs"_s);
        QVERIFY(!project.isEmpty());
        auto app = launch();
        auto closing = qScopeGuard([&] {
            setRussian(*app, false);
            static_cast<void>(test::closeWindow(*app));
        });
        QVERIFY_ROAD_STEP(openSignedIn(*app, project));
        QVERIFY_ROAD_STEP(test::chooseTimeline(*app, interview->fcpxml));
        QVERIFY_ROAD_STEP(test::uploadXML(*app));
        QVERIFY_ROAD_STEP(test::mixAndAnalyse(*app));
        QVERIFY_ROAD_STEP(test::openTranscriptStage(*app));
        QVERIFY_ROAD_STEP(test::confirmSpeakerNames(*app, {u"Peter"_s, u"Clara"_s}));
        QVERIFY_ROAD_STEP(test::approveForGeneration(*app));
        QVERIFY_ROAD_STEP(test::openComposeStage(*app));
        QVERIFY_ROAD_STEP(test::startGeneration(*app));

        const auto text = [&](const QString &name) {
            QQuickItem *item = test::windowItem(*app, name);
            return item ? item->property("text").toString() : QString();
        };
        const QString zoom = u"audio-studio-generation-xml-timeline-zoom-value"_s;
        const QString range = u"audio-studio-generation-xml-timeline-range"_s;
        QTRY_VERIFY_WITH_TIMEOUT(test::isShown(*app, zoom) && test::isShown(*app, range), stepBound);
        // Stopped, the generation's card stays as it was and follows no more beats.
        QVERIFY_ROAD_STEP(test::cancelGeneration(*app));
        QVERIFY(test::isShown(*app, zoom) && test::isShown(*app, range));
        QVERIFY_ROAD_STEP(test::clickWhenReady(*app, u"audio-studio-generation-xml-timeline-fit"_s));
        QTRY_COMPARE_WITH_TIMEOUT(text(zoom), u"FIT"_s, stepBound);
        QVERIFY2(text(range).startsWith(u"F "_s) && text(range).endsWith(u's'), qPrintable(text(range)));
        setRussian(*app, true);
        QTRY_COMPARE_WITH_TIMEOUT(text(zoom), u"ВЕСЬ"_s, stepBound);
        QVERIFY2(text(range).startsWith(u"Кадры "_s) && text(range).endsWith(u" с"_s),
                 qPrintable(text(range)));
        QVERIFY(!test::showsText(app->window()->contentItem(), u"FIT"_s));
        QVERIFY_ROAD_STEP(test::clickWhenReady(*app, u"audio-studio-generation-xml-timeline-zoom-in"_s));
        QTRY_COMPARE_WITH_TIMEOUT(text(zoom), u"150%"_s, stepBound);
        QVERIFY_ROAD_STEP(test::clickWhenReady(*app, u"audio-studio-generation-xml-timeline-fit"_s));
        QTRY_COMPARE_WITH_TIMEOUT(text(zoom), u"ВЕСЬ"_s, stepBound);
        setRussian(*app, false);
        QTRY_COMPARE_WITH_TIMEOUT(text(zoom), u"FIT"_s, stepBound);

        // The generation made again ends in a version; its timecodes, in Russian.
        QString story;
        QVERIFY_ROAD_STEP(test::retryGenerationToANewVersion(*app, &story));
        QVERIFY_ROAD_STEP(test::clickWhenReady(*app, u"audio-workspace-stage-export"_s));
        QVERIFY_ROAD_STEP(test::clickWhenReady(*app, u"audio-export-mode-timecodes"_s));
        const QStringList words{u"IN  "_s, u"OUT "_s, u"ВХОД  "_s, u"ВЫХОД "_s};
        const auto lines = [&] {
            return shownTextsStartingWith(test::windowItem(*app, u"audio-export-timecodes-table"_s), words);
        };
        QTRY_VERIFY_WITH_TIMEOUT(!lines().isEmpty(), stepBound);
        QVERIFY2(lines().first().startsWith(u"IN  "_s), qPrintable(lines().join(u" | ")));
        setRussian(*app, true);
        QTRY_VERIFY_WITH_TIMEOUT(lines().size() >= 2 && lines()[0].startsWith(u"ВХОД  "_s) &&
                                     lines()[1].startsWith(u"ВЫХОД "_s),
                                 stepBound);
        for (const QString &line : lines())
            QVERIFY2(!line.startsWith(u"IN  "_s) && !line.startsWith(u"OUT "_s), qPrintable(line));

        closing.dismiss();
        setRussian(*app, false);
        QVERIFY_ROAD_STEP(test::closeWindow(*app));
    }
};

TAVLIN_TEST(AppRussianWindowDevCloudTest)

} // namespace app_russian_window_devcloud_test

#include "AppRussianWindowDevCloudTest.moc"
