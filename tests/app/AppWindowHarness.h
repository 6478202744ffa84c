#pragma once

#include "../integration/DevCloudProcess.h"
#include "api/TavlinRuntimeIdentity.h"
#include "app/LiveAppModel.h"
#include "app/TavlinApp.h"
#include "support/QmlWarningGuard.h"
#include "support/ScopedEnvironment.h"
#include "support/SpokenInterview.h"

#include <QJsonObject>
#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <memory>
#include <optional>

namespace tavlin::test {

// How a window test starts the application over the stand-in service.
struct AppLaunch
{
    TavlinRuntimeIdentityPolicy identity;
    LiveAppModelFactories factories;
    // A harness run keeps every store under a fresh folder of the temporary folder; a normal run
    // keeps them where the application does (the test's own data folder).
    bool harness = true;
    // The connector workspace the window keeps instead of its own; launchApp hands it to the
    // application, which must not outlive it.
    LocalConnectorWorkspace *connectors = nullptr;
};

// A window test class over the stand-in service. Its initTestCase keeps the stores' folders under
// the class's own temporary folder (they go away with it) and starts the service; its
// cleanupTestCase stops both.
class AppWindowTestCase : public QmlTestCase
{
protected:
    // TMPDIR names the class's own folder until stopService(); false when there is none.
    bool keepStoresInOwnFolder();
    // Starts the stand-in as cloud_; false when it did not start (cloud_->errorString() says why).
    bool startService(DevCloudProcess::Options options = {});
    // Stops the stand-in and puts the environment back.
    void stopService();

    std::unique_ptr<DevCloudProcess> cloud_;
    QTemporaryDir temporary_;
    ScopedEnvironment environment_;
};

// A debug build talking to the stand-in, its token in memory only.
AppLaunch debugLaunch(const DevCloudProcess &cloud);
std::unique_ptr<TavlinApp> launchApp(AppLaunch launch);

// A project of the stand-in's account whose uploaded audio the service has transcribed; its
// identifier, empty when the service refused a step.
QString createTranscribedProject(DevCloudProcess &cloud, const QString &title);

// The audio file of a project as its current materials name it; empty when there is none.
QString audioFileOf(DevCloudProcess &cloud, const QString &projectID);

// A version of the project's audio generated as another client would (a new project holds none);
// its identifier, empty when the service refused.
QString generateVersionOf(DevCloudProcess &cloud, const QString &projectID, const QJsonObject &changes = {});

// The folders that a normal run (stores where the application keeps them) leaves for the projects
// it opened, removed by removeAll() or at the end of the object.
class ProjectFolders
{
public:
    ProjectFolders() = default;
    ProjectFolders(const ProjectFolders &) = delete;
    ProjectFolders &operator=(const ProjectFolders &) = delete;
    ~ProjectFolders() { removeAll(); }

    // Remembers the project's folder; false when the application has no data folder.
    bool add(const QString &projectID);
    void removeAll();

private:
    QStringList m_folders;
};

// The item of that name under the window's content, a shown one where several share it.
QQuickItem *windowItem(TavlinApp &app, const QString &name);
// Visible, with a width, under the window's content.
bool isShown(TavlinApp &app, const QString &name);
// A visible text item showing exactly this text, anywhere under root.
bool showsText(QQuickItem *root, const QString &text);
// A visible text item whose text contains part, anywhere under root.
bool showsTextContaining(QQuickItem *root, const QString &part);

// The first shown item under root whose class name contains className and whose "text" is text.
QQuickItem *shownWithText(QQuickItem *root, const char *className, const QString &text);

// Scrolls the nearest view holding item so that item sits in its middle (as far as the view goes).
void scrollIntoView(QQuickItem *item);

// Whether the named control is shown, enabled and inside the window (wait on this, never on
// clickOn, which clicks each time it is asked).
bool canClick(TavlinApp &app, const QString &name);
// Clicks the middle of the named control with the mouse, as a user would: false when it cannot
// take the click.
bool clickOn(TavlinApp &app, const QString &name);
// Moves the pointer onto the middle of the named control and leaves it there; false when the
// control cannot take the pointer.
bool hoverOver(TavlinApp &app, const QString &name);
// Gives the named field the keyboard focus and types text into it.
bool typeInto(TavlinApp &app, const QString &name, const QString &text);

// Whether a file panel is open.
bool filePanelShown();
// Answers the open panel the window has shown (waiting for it up to timeoutMs) by choosing path
// in it and pressing Open; false when no panel came or it did not close on that choice.
bool chooseInOpenPanel(const QString &path, int timeoutMs = 10000);
// Answers the save panel the same way: path typed as the file's name, then Save.
bool chooseInSavePanel(const QString &path, int timeoutMs = 10000);

// With TAVLIN_TEST_SHOTS set to a folder, saves the window there as name.png to look at.
void saveShot(TavlinApp &app, const QString &name);

// The frames the window draws while the event loop runs for the given time.
int framesDrawnOver(QQuickWindow *window, std::chrono::milliseconds span);
// What in the window could be animating now: running timers, indicators and animations, by object
// name or class. Empty when nothing is; for a failing frame count's message.
QString runningAnimations(QQuickWindow *window);

} // namespace tavlin::test
