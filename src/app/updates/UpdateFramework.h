#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <expected>
#include <functional>
#include <optional>

namespace tavlin {

// An update the framework found: the version it compares, the version it shows and the page
// that offers the package.
struct UpdateAnnouncement
{
    QString version;
    QString shortVersion;
    QUrl downloadPage;

    bool operator==(const UpdateAnnouncement &) const = default;
};

// Why an update cycle ended early. `noUpdateFound` and `cancelled` are the framework's ordinary
// endings; `failed` is a real error.
struct UpdateCycleError
{
    enum class Kind { noUpdateFound, cancelled, failed };
    Kind kind = Kind::failed;
    QString detail; // for the log only

    bool operator==(const UpdateCycleError &) const = default;
};

// The framework's updater could not start.
struct UpdateFrameworkStartError
{
    QString detail;

    bool operator==(const UpdateFrameworkStartError &) const = default;
};

// A refused update check: domain "pro.tavlin.Updates", code 1, with the text that says why.
struct TavlinUpdateCheckRefusal
{
    static constexpr const char *domain = "pro.tavlin.Updates";
    int code = 1;
    QString localizedDescription;

    bool operator==(const TavlinUpdateCheckRefusal &) const = default;
};

enum class UpdateChoice { install, skip, dismiss };
enum class UpdateStage { notDownloaded, downloaded, installing };

// What the framework asks and reports; it calls these on the main thread.
class UpdateFrameworkDelegate
{
public:
    virtual ~UpdateFrameworkDelegate() = default;

    virtual std::expected<void, TavlinUpdateCheckRefusal> mayPerformUpdateCheck() = 0;
    virtual void didFindValidUpdate(const UpdateAnnouncement &update) = 0;
    virtual void didNotFindUpdate() = 0;
    virtual void didFinishUpdateCycle(std::optional<UpdateCycleError> error) = 0;
    virtual void userDidCancelDownload() = 0;
    virtual void userDidMakeChoice(UpdateChoice choice, UpdateStage stage) = 0;
    // True: the framework waits until installHandler runs.
    virtual bool shouldPostponeRelaunch(std::function<void()> installHandler) = 0;
    virtual void willInstallUpdate() = 0;
    // True: the application takes over the installation; false: the framework installs at quit.
    virtual bool willInstallUpdateOnQuit(std::function<void()> immediateInstallHandler) = 0;
};

// The software-update framework: it checks the feed on its own schedule and on request, always
// asking its delegate first, and reports what it found.
class UpdateFramework : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The delegate is not owned; it clears itself before it goes.
    virtual void setDelegate(UpdateFrameworkDelegate *delegate) = 0;
    virtual std::expected<void, UpdateFrameworkStartError> startUpdater() = 0;
    virtual bool canCheckForUpdates() const = 0;
    // A user-initiated check.
    virtual void checkForUpdates() = 0;

Q_SIGNALS:
    void canCheckForUpdatesChanged();
};

} // namespace tavlin
