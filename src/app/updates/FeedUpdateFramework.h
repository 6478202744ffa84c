#pragma once

#include "app/updates/UpdateFeed.h"
#include "app/updates/UpdateFramework.h"
#include "core/Expected.h"
#include "core/TaskLauncher.h"

#include <QCoro/QCoroTask>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <stop_token>

class QNetworkAccessManager;

namespace tavlin {

// Reads the feed at an https address, at most `maximumUpdateFeedBytes` of it.
using UpdateFeedFetch = std::function<QCoro::Task<std::expected<QByteArray, UpdateFeedError>>(
    QUrl address, std::stop_token stop)>;

// The fetch over the process's network access manager, which must outlive every fetch.
UpdateFeedFetch networkUpdateFeedFetch(QNetworkAccessManager &manager);

struct FeedUpdateFrameworkOptions
{
    QUrl feedAddress;
    QString publicKey; // standard Base64 of the 32-byte Ed25519 key
    QString runningVersion;
    UpdateFeedFetch fetch;
    std::function<bool(const QUrl &)> openDownloadPage; // the system's browser by default
    std::chrono::milliseconds firstAutomaticCheck = std::chrono::minutes(1);   // zero: none
    std::chrono::milliseconds automaticCheckInterval = std::chrono::hours(24); // zero: none
};

// The update framework of this platform: it reads the signed feed, and installing means opening
// the update's download page so that the system's package manager installs it. Automatic checks
// only report what they found; a check the user starts also offers the update.
class FeedUpdateFramework : public UpdateFramework
{
    Q_OBJECT

public:
    explicit FeedUpdateFramework(FeedUpdateFrameworkOptions options, QObject *parent = nullptr);
    ~FeedUpdateFramework() override;

    void setDelegate(UpdateFrameworkDelegate *delegate) override { m_delegate = delegate; }
    std::expected<void, UpdateFrameworkStartError> startUpdater() override;
    bool canCheckForUpdates() const override { return m_started && !m_checking; }
    void checkForUpdates() override { check(true); }
    void checkInBackground() { check(false); }

private:
    void check(bool userInitiated);
    void finishCheck(bool userInitiated, std::expected<QByteArray, UpdateFeedError> feed);
    void setChecking(bool checking);

    FeedUpdateFrameworkOptions m_options;
    UpdateFrameworkDelegate *m_delegate = nullptr;
    bool m_started = false;
    bool m_checking = false;
    quint64 m_generation = 0;
    TaskHandle m_task;
    QTimer m_schedule;
};

} // namespace tavlin
