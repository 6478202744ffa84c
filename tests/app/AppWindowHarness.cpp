/*
 * Starts the app against a local service process and drives its window the way a user would, for
 * the window tests. A test case sets up its temporary folder and the service, builds an AppLaunch
 * from that service and gets a running app from it. The click, hover, typing and picture helpers
 * then find items by object name in the window's item tree, looking them up afresh on each call,
 * so no item pointer is kept between steps. Helpers that wait do so by running the event loop, so
 * the app goes on working meanwhile. Failure comes back as false, null or an empty string, which
 * leaves the assertion to the test.
 */
#include "AppWindowHarness.h"

#include "../integration/DevCloudProcess.h"
#include "../integration/SyncHttpClient.h"
#include "api/NetworkSession.h"
#include "api/URLSessionTransport.h"
#include "media/PrivateFiles.h"
#include "platform/UserDefaults.h"
#include "session/VolatileTokenStore.h"
#include "support/EventTurns.h"
#include "support/TestPaths.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace tavlin::test {

bool AppWindowTestCase::keepStoresInOwnFolder()
{
    if (!temporary_.isValid())
        return false;
    // The variable stays changed until stopService restores it, so this has to come before
    // anything that reads TMPDIR.
    environment_.set("TMPDIR", QFile::encodeName(temporary_.path()));
    return true;
}

bool AppWindowTestCase::startService(DevCloudProcess::Options options)
{
    // The object is kept even when start fails, so the caller can still read its errorString. A
    // second call replaces the earlier process object.
    cloud_ = std::make_unique<DevCloudProcess>(std::move(options));
    return cloud_->start();
}

void AppWindowTestCase::stopService()
{
    // The service object goes first, while the changed environment is still in place.
    cloud_.reset();
    environment_.restore();
}

AppLaunch debugLaunch(const DevCloudProcess &cloud)
{
    AppLaunch launch;
    launch.identity.build = TavlinRuntimeBuildIdentity::debug;
    launch.identity.apiEndpoint = TavlinRuntimeAPIEndpoint::loopback(cloud.baseUrl());
    // The factory ignores its argument and makes a new store on each call, so two launches share
    // no tokens through it.
    launch.factories.tokenStore = [](QString) { return std::make_shared<VolatileTokenStore>(); };
    return launch;
}

std::unique_ptr<TavlinApp> launchApp(AppLaunch launch)
{
    // Starts out empty rather than as a copy of this process's environment, so the model is handed
    // at most the one key set below. That key's value is empty: its presence is what differs
    // between the two modes.
    QProcessEnvironment environment;
    if (launch.harness)
        environment.insert(u"XCTestConfigurationFilePath"_s, QString());
    // The API client trusts what every transfer of the run trusts.
    std::shared_ptr<NetworkSession> session = launch.factories.transferSession
                                                  ? launch.factories.transferSession()
                                                  : std::make_shared<NetworkSession>();
    // The session has to be taken from the factories before this call, because the factories are
    // moved away here.
    auto model = makeLiveAppModel(launch.identity, std::make_shared<URLSessionTransport>(std::move(session)),
                                  std::move(launch.factories), environment);
    return std::make_unique<TavlinApp>(AppModelFactoryResult{std::move(model), true},
                                       std::make_unique<VolatileUserDefaults>(), launch.connectors);
}

QString createTranscribedProject(DevCloudProcess &cloud, const QString &title)
{
    const QByteArray token = cloud.accessToken();
    const QString project = cloud.createProject(token, title);
    if (project.isEmpty())
        return {};
    // The body is 4096 copies of one letter under an audio type, not playable sound. An empty
    // result from here means that creating, uploading or processing did not succeed.
    const QString file =
        cloud.uploadFile(token, project, u"mix.m4a"_s, u"audio/mp4"_s, QByteArray(4096, 'w'));
    if (file.isEmpty() || !cloud.waitForProcessing(token, project, file))
        return {};
    return project;
}

QString audioFileOf(DevCloudProcess &cloud, const QString &projectID)
{
    // A reply without the audio object or its file_id gives an empty string, since a missing JSON
    // key reads as undefined. generateVersionOf takes that as having no file and asks for nothing.
    SyncHttpClient http(cloud.sslConfiguration());
    http.setBearerToken(cloud.accessToken());
    return http.get(cloud.url(u"/projects/%1/current-materials"_s.arg(projectID)))
        .object()[u"audio"_s][u"file_id"_s]
        .toString();
}

QString generateVersionOf(DevCloudProcess &cloud, const QString &projectID, const QJsonObject &changes)
{
    const QString file = audioFileOf(cloud, projectID);
    return file.isEmpty() ? QString() : cloud.generateStory(cloud.accessToken(), projectID, file, changes);
}

bool ProjectFolders::add(const QString &projectID)
{
    const std::optional<QString> support = applicationSupportFolder();
    if (!support)
        return false;
    // Only the path is noted here; no folder is created. The folder may appear later, when the app
    // stores something for the project.
    m_folders.append(projectFolderPath(*support, QUuid::fromString(projectID)));
    return true;
}

void ProjectFolders::removeAll()
{
    for (const QString &folder : std::as_const(m_folders))
        QDir(folder).removeRecursively();
    // Forgetting the paths makes a second call do nothing until add is used again.
    m_folders.clear();
}

namespace {

// The first item of that name that is shown, else the first of that name.
QQuickItem *findPreferringShown(QQuickItem *root, const QString &name, QQuickItem *&first)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name) {
        // isVisible also covers the item's ancestors, so an item in a hidden page does not count.
        // Neither does one that has not yet been given a width.
        if (root->isVisible() && root->width() > 0)
            return root;
        // Remembers the earliest hidden match and keeps walking, so a hidden item does not mask a
        // shown one of the same name later in the tree.
        if (!first)
            first = root;
    }
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = findPreferringShown(child, name, first))
            return found;
    return nullptr;
}

} // namespace

QQuickItem *windowItem(TavlinApp &app, const QString &name)
{
    QQuickItem *first = nullptr;
    if (QQuickItem *shown = findPreferringShown(app.window()->contentItem(), name, first))
        return shown;
    // Null only when no item has the name, which is how a test tells that a body was removed
    // rather than hidden.
    return first;
}

bool isShown(TavlinApp &app, const QString &name)
{
    QQuickItem *found = windowItem(app, name);
    return found && found->isVisible() && found->width() > 0;
}

void scrollIntoView(QQuickItem *item)
{
    // Into the middle of its view, clear of the bars that lie over the view's edges; a view inside
    // a scrolled view first, then the outer one.
    for (QQuickItem *each = item->parentItem(); each; each = each->parentItem()) {
        if (!each->inherits("QQuickFlickable"))
            continue;
        QQuickItem *content = qvariant_cast<QQuickItem *>(each->property("contentItem"));
        if (!content)
            continue;
        // Measured in the content item, the position does not depend on how far the view is
        // scrolled now. With the control's centre at 900, a view 400 high and content 1000 high,
        // the wish is 700 but the limit is 600, so contentY becomes 600.
        const QPointF inContent = item->mapToItem(content, QPointF(0, item->height() / 2));
        // Content shorter than its view would give a negative limit, and std::clamp needs its
        // upper bound to be no less than its lower one.
        const qreal most = std::max<qreal>(0, each->property("contentHeight").toReal() - each->height());
        const qreal wanted = std::clamp<qreal>(inContent.y() - each->height() / 2, 0, most);
        if (std::abs(wanted - each->property("contentY").toReal()) > 1)
            each->setProperty("contentY", wanted);
    }
}

namespace {

// The scene point a click on the control lands on, when the control can take one.
std::optional<QPointF> clickPoint(TavlinApp &app, const QString &name)
{
    QQuickItem *control = windowItem(app, name);
    if (!control || !control->isVisible() || !control->isEnabled() || control->width() <= 0)
        return std::nullopt;
    // As a user scrolls a control into view before clicking it.
    scrollIntoView(control);
    // Taken after the scrolling, which may have moved the control.
    const QPointF centre = control->mapToScene(QPointF(control->width() / 2, control->height() / 2));
    if (!app.window()->contentItem()->contains(centre))
        return std::nullopt;
    return centre;
}

} // namespace

bool canClick(TavlinApp &app, const QString &name)
{
    // Asking has a side effect: the control is scrolled into view when it is visible, enabled and
    // has a width.
    return clickPoint(app, name).has_value();
}

bool clickOn(TavlinApp &app, const QString &name)
{
    std::optional<QPointF> centre = clickPoint(app, name);
    if (!centre)
        return false;
    // What is waiting to be laid out (a window just shown, a header filling in) is laid out before
    // the press, so it lands where the control is, not where it was; a control rebuilt meanwhile is
    // pressed where it stood.
    QCoreApplication::processEvents();
    if (const std::optional<QPointF> settled = clickPoint(app, name))
        centre = settled;
    QTest::mouseClick(app.window(), Qt::LeftButton, Qt::NoModifier, centre->toPoint());
    return true;
}

bool hoverOver(TavlinApp &app, const QString &name)
{
    const std::optional<QPointF> centre = clickPoint(app, name);
    if (!centre)
        return false;
    QTest::mouseMove(app.window(), centre->toPoint());
    return true;
}

bool typeInto(TavlinApp &app, const QString &name, const QString &text)
{
    QQuickItem *field = windowItem(app, name);
    if (!field || !field->isVisible() || !field->isEnabled())
        return false;
    // Keys go to the window, not to the field, so without focus they would land in another item.
    // Nothing here clears text the field already holds.
    field->forceActiveFocus(Qt::MouseFocusReason);
    if (!field->hasActiveFocus())
        return false;
    for (const QChar c : text) {
        // keyClick takes a plain ASCII character and works out the key from it. Others, such as é
        // (U+00E9), have no such mapping and are sent as text with an unknown key.
        if (c.unicode() < 0x80)
            QTest::keyClick(app.window(), char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, app.window(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    return true;
}

namespace {

// Answers the file panel of that kind the window has shown, as a user types the path into the
// panel's name field and presses its button.
bool chooseInPanel(QFileDialog::AcceptMode mode, const QString &path, int timeoutMs)
{
    // Becomes null by itself if the dialog is deleted on closing, which the wait at the end counts
    // as closed.
    QPointer<QFileDialog> panel;
    QElapsedTimer waited;
    waited.start();
    while (!panel && waited.elapsed() < scaledMs(timeoutMs)) {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<QFileDialog *>(widget);
                dialog && dialog->isVisible() && dialog->acceptMode() == mode)
                panel = dialog;
        if (!panel)
            QTest::qWait(50);
    }
    if (!panel)
        return false;
    const QFileInfo chosen(path);
    panel->setDirectory(chosen.absolutePath());
    // This is the object name Qt's own widget dialog gives its name field; a dialog without such a
    // field makes the call fail.
    auto *name = panel->findChild<QLineEdit *>(u"fileNameEdit"_s);
    if (!name)
        return false;
    name->setText(chosen.absoluteFilePath());
    // accept is protected in QFileDialog, so it is called by name as a slot. The dialog may refuse
    // the path and stay open, hence the wait that follows.
    QMetaObject::invokeMethod(panel, "accept");
    if (QTest::qWaitFor([&] { return !panel || !panel->isVisible(); }, timeoutMs))
        return true;
    qWarning() << "the file panel stayed open with" << panel->selectedFiles();
    return false;
}

} // namespace

bool filePanelShown()
{
    return std::ranges::any_of(QApplication::topLevelWidgets(), [](QWidget *widget) {
        return qobject_cast<QFileDialog *>(widget) && widget->isVisible();
    });
}

bool chooseInOpenPanel(const QString &path, int timeoutMs)
{
    return chooseInPanel(QFileDialog::AcceptOpen, path, timeoutMs);
}

bool chooseInSavePanel(const QString &path, int timeoutMs)
{
    return chooseInPanel(QFileDialog::AcceptSave, path, timeoutMs);
}

namespace {

bool anyVisibleText(QQuickItem *root, const std::function<bool(const QString &)> &matches)
{
    // A hidden item ends the search of its whole branch. A null root is allowed, so the result of
    // a failed lookup can be passed straight in.
    if (!root || !root->isVisible())
        return false;
    // An item without a text property is tried as an empty string.
    if (matches(root->property("text").toString()))
        return true;
    for (QQuickItem *child : root->childItems())
        if (anyVisibleText(child, matches))
            return true;
    return false;
}

} // namespace

bool showsText(QQuickItem *root, const QString &text)
{
    return anyVisibleText(root, [&](const QString &shown) { return shown == text; });
}

bool showsTextContaining(QQuickItem *root, const QString &part)
{
    return anyVisibleText(root, [&](const QString &shown) { return shown.contains(part); });
}

QQuickItem *shownWithText(QQuickItem *root, const char *className, const QString &text)
{
    if (!root || !root->isVisible())
        return nullptr;
    // QML adds a suffix to the class names of its own types, as in Button_QMLTYPE_7, so part of
    // the name is enough. An item with no width is passed over, but its children are still
    // searched.
    if (QByteArrayView(root->metaObject()->className()).contains(className) && root->width() > 0 &&
        root->property("text").toString() == text)
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = shownWithText(child, className, text))
            return found;
    return nullptr;
}

void saveShot(TavlinApp &app, const QString &name)
{
    const QString folder = qEnvironmentVariable("TAVLIN_TEST_SHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    // The picture is of what the window shows once it has drawn what is due now.
    drainEvents();
    bool drawn = false;
    // Connected before the update is requested, so the frame cannot slip by unnoticed. With the
    // window as context the lambda runs in the window's thread, even when a render thread emits
    // the signal.
    const QMetaObject::Connection drawing =
        QObject::connect(app.window(), &QQuickWindow::frameSwapped, app.window(), [&drawn] { drawn = true; });
    app.window()->requestUpdate();
    if (!QTest::qWaitFor([&drawn] { return drawn; }, 5000))
        qWarning("the window drew no frame for the picture %s", qPrintable(name));
    // The lambda writes to a local variable, so the connection must not outlive this call.
    QObject::disconnect(drawing);
    app.window()->grabWindow().save(QDir(folder).filePath(name + u".png"_s));
}

int framesDrawnOver(QQuickWindow *window, std::chrono::milliseconds span)
{
    int frames = 0;
    const QMetaObject::Connection counting =
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [&frames] { ++frames; });
    QElapsedTimer elapsed;
    elapsed.start();
    // Waits in steps of 50 ms, so the count can cover slightly more than the span: 120 ms takes
    // about three steps, near 150 ms.
    while (elapsed.elapsed() < span.count())
        QTest::qWait(50);
    QObject::disconnect(counting);
    return frames;
}

namespace {

bool isEffectivelyVisible(QObject *object)
{
    // The nearest item among the object and its QObject parents decides; an object with no item
    // above it counts as visible.
    for (QObject *each = object; each; each = each->parent())
        if (auto *item = qobject_cast<QQuickItem *>(each))
            return item->isVisible();
    return true;
}

QString describe(QObject *object)
{
    QString path;
    for (QObject *each = object; each; each = each->parent()) {
        if (!each->objectName().isEmpty()) {
            path = each->objectName();
            break;
        }
    }
    return QString::fromLatin1(object->metaObject()->className()) + u" in "_s +
           (path.isEmpty() ? u"?"_s : path);
}

void collectRunning(QObject *object, QStringList &found)
{
    const bool running = object->property("running").toBool();
    // An object without a running property reads as false. A busy indicator runs by default, so a
    // hidden one is left out, while timers and animations count wherever they are.
    if (running && (object->inherits("QQmlTimer") || object->inherits("QQuickAbstractAnimation") ||
                    (object->inherits("QQuickBusyIndicator") && isEffectivelyVisible(object))))
        found.append(describe(object));
    for (QObject *child : object->children())
        collectRunning(child, found);
    // An item's visual children can have another QObject parent, so they are walked too. Those
    // already reached as QObject children are skipped.
    if (auto *item = qobject_cast<QQuickItem *>(object))
        for (QQuickItem *child : item->childItems())
            if (child->parent() != object)
                collectRunning(child, found);
}

} // namespace

QString runningAnimations(QQuickWindow *window)
{
    QStringList found;
    collectRunning(window->contentItem(), found);
    // Entries name only a class and its nearest named ancestor, so three running timers under one
    // named item show as one. An empty result means nothing was found running.
    found.removeDuplicates();
    return found.join(u"; "_s);
}

} // namespace tavlin::test
