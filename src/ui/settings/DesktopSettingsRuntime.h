#pragma once

#include "connectors/DesktopConnectorDetector.h"
#include "content/DesktopEditorConnector.h"
#include "content/DesktopProblemDiagnostics.h"
#include "content/DesktopProblemReportManifest.h"
#include "core/Expected.h"
#include "core/PublishedValue.h"
#include "media/AudioUploadFailure.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtQmlIntegration/qqmlintegration.h>

#include <expected>
#include <functional>
#include <optional>
#include <stop_token>
#include <utility>

namespace tavlin {

// What the settings read of the application bundle: its text resources by name and extension,
// and its information values by key (an invalid variant when there is none).
struct DesktopApplicationBundle
{
    std::function<std::optional<QByteArray>(const QString &name, const QString &extension)> textResource;
    std::function<QVariant(const QString &key)> infoValue;

    // This build: the version and build number, and the build date and source revision as the
    // resources "TavlinBuildDate.txt" and "TavlinSourceRevision.txt".
    static DesktopApplicationBundle main();
};

// "1.4.0 · build 212 · 2025-05-14 UTC · 3f9a2c1e": the version, then each part that is present and
// well formed; "—" without a version.
QString desktopVersionLine(const DesktopApplicationBundle &bundle);

// The result of the last update check.
struct DesktopUpdateState
{
    enum class Kind { latest, available, unavailable, checking, failed };

    Kind kind = Kind::unavailable;
    QString version;  // latest and available
    QUrl downloadURL; // available only, always "https"

    static DesktopUpdateState latest(QString version) { return {Kind::latest, std::move(version), {}}; }
    static DesktopUpdateState available(QString version, QUrl url)
    {
        return {Kind::available, std::move(version), std::move(url)};
    }
    static DesktopUpdateState unavailable() { return {}; }
    static DesktopUpdateState checking() { return {Kind::checking, {}, {}}; }
    static DesktopUpdateState failed() { return {Kind::failed, {}, {}}; }

    bool operator==(const DesktopUpdateState &) const = default;
};

// "latest", "available", "unavailable", "checking", "failed".
QString rawValue(DesktopUpdateState::Kind kind);

// What an update check answers.
struct DesktopSignedUpdateResult
{
    enum class Kind { latest, available };

    Kind kind = Kind::latest;
    QString version;
    QUrl downloadURL; // available only

    static DesktopSignedUpdateResult latest(QString version)
    {
        return {Kind::latest, std::move(version), {}};
    }
    static DesktopSignedUpdateResult available(QString version, QUrl url)
    {
        return {Kind::available, std::move(version), std::move(url)};
    }

    bool operator==(const DesktopSignedUpdateResult &) const = default;
};

// An update check that did not reach a result.
struct DesktopUpdateCheckError
{
    QString reason;
    bool operator==(const DesktopUpdateCheckError &) const = default;
};

using DesktopUpdateChecker =
    std::function<QCoro::Task<std::expected<DesktopSignedUpdateResult, DesktopUpdateCheckError>>(
        std::stop_token)>;
// Hands an encoded report over; true when the hand-over succeeded.
using DesktopReportSender = std::function<bool(const QByteArray &report)>;

// The report's audio state for an upload failure, case for case; none without a failure.
std::optional<DesktopProblemAudioState> problemAudioState(std::optional<AudioUploadFailureReason> reason);

// The operations through which the runtime reaches outside. An empty checker or sender is none.
struct DesktopSettingsRuntimeOperations
{
    DesktopConnectorDetector detector;
    DesktopUpdateChecker updateChecker;
    DesktopReportSender reportSender;
};

// The model behind the settings screen's native parts, one per main window: the flags of the
// connector and report sheets, the report being written, the detected editors, the update state,
// the report context and the version line. Main thread only.
class DesktopSettingsRuntime : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created once per window by the root view")
    Q_PROPERTY(bool isConnectorSheetPresented READ isConnectorSheetPresented WRITE setConnectorSheetPresented
                   NOTIFY isConnectorSheetPresentedChanged)
    Q_PROPERTY(bool isReportPresented READ isReportPresented WRITE setReportPresented NOTIFY
                   isReportPresentedChanged)
    Q_PROPERTY(QString reportDescription READ reportDescription WRITE setReportDescription NOTIFY
                   reportDescriptionChanged)
    Q_PROPERTY(
        bool includesTimeline READ includesTimeline WRITE setIncludesTimeline NOTIFY includesTimelineChanged)
    Q_PROPERTY(bool reportSendFailed READ reportSendFailed NOTIFY reportSendFailedChanged)
    // Maps {target, status, version}: "finalCut" / "premiere" / "resolve" and "installed",
    // "applicationNotInstalled", "connectorNotInstalled" or "unknown".
    Q_PROPERTY(QVariantList connectors READ connectorItems NOTIFY connectorsChanged)
    // A map {kind, version, downloadURL}.
    Q_PROPERTY(QVariantMap updateState READ updateStateItem NOTIFY updateStateChanged)
    Q_PROPERTY(bool isCheckingForUpdates READ isCheckingForUpdates NOTIFY isCheckingForUpdatesChanged)
    // A map {recentLogs, recentErrors, sanitizedTimelineSummary, audioState} of raw values; an
    // absent value is an empty text.
    Q_PROPERTY(QVariantMap reportContext READ reportContextItem NOTIFY reportContextChanged)
    Q_PROPERTY(QString appVersion READ appVersion CONSTANT)
    Q_PROPERTY(int reportByteCount READ reportByteCount NOTIFY reportByteCountChanged)

public:
    // The live runtime: the system's detector, no update check, reports sent by mail.
    explicit DesktopSettingsRuntime(const DesktopApplicationBundle &bundle, QObject *parent = nullptr);
    DesktopSettingsRuntime(const DesktopApplicationBundle &bundle,
                           DesktopSettingsRuntimeOperations operations, QObject *parent = nullptr);

    // The mail channel bound to a version line and the desktop's URL handler.
    static DesktopReportSender mailReportSender(const QString &versionLine);

    bool isConnectorSheetPresented() const { return m_isConnectorSheetPresented; }
    void setConnectorSheetPresented(bool presented);
    bool isReportPresented() const { return m_isReportPresented; }
    void setReportPresented(bool presented);
    const QString &reportDescription() const { return m_reportDescription; }
    void setReportDescription(const QString &text);
    bool includesTimeline() const { return m_includesTimeline; }
    void setIncludesTimeline(bool included);
    bool reportSendFailed() const { return m_reportSendFailed; }
    const QList<DesktopEditorConnector> &connectors() const { return m_connectors; }
    const DesktopUpdateState &updateState() const { return m_updateState; }
    bool isCheckingForUpdates() const { return m_updateState.kind == DesktopUpdateState::Kind::checking; }
    const DesktopProblemReportContext &reportContext() const { return m_reportContext; }
    const QString &appVersion() const { return m_appVersion; }
    const DesktopConnectorDetector &detector() const { return m_detector; }
    bool hasUpdateChecker() const { return bool(m_updateChecker); }
    bool hasReportSender() const { return bool(m_reportSender); }

    // Asks the detector about the three editors in order and publishes them at once.
    Q_INVOKABLE void refreshConnectors();
    // A project open adds the timeline summary; none turns the timeline option off. The event
    // lists stay as they are.
    void updateReportContext(bool hasOpenProject, std::optional<DesktopProblemAudioState> audioState);
    // Opens the sheet on fresh connectors, an empty description and no failure; the timeline
    // option starts on exactly when a summary is known.
    Q_INVOKABLE void presentReport();
    Q_INVOKABLE void dismissReport();
    DesktopProblemReportManifest reportManifest() const;
    // The encoded size of the current report, computed on every read.
    int reportByteCount() const;
    // Hands the encoded report to the sender; success closes the sheet, failure keeps it and its text.
    Q_INVOKABLE bool sendReport();
    // Runs the update check when there is one; not guarded against a second call.
    QCoro::Task<void> refreshUpdateState(std::stop_token stop = {});

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    struct PublishedValues
    {
        PublishedValue<bool> isConnectorSheetPresented;
        PublishedValue<bool> isReportPresented;
        PublishedValue<QString> reportDescription;
        PublishedValue<bool> includesTimeline;
        PublishedValue<bool> reportSendFailed;
        PublishedValue<QVariantList> connectors;
        PublishedValue<QVariantMap> updateState;
        PublishedValue<bool> isCheckingForUpdates;
        PublishedValue<QVariantMap> reportContext;
        PublishedValue<int> reportByteCount;
    };
    PublishedValues m_published;

Q_SIGNALS:
    void changed();
    void isConnectorSheetPresentedChanged();
    void isReportPresentedChanged();
    void reportDescriptionChanged();
    void includesTimelineChanged();
    void reportSendFailedChanged();
    void connectorsChanged();
    void updateStateChanged();
    void isCheckingForUpdatesChanged();
    void reportContextChanged();
    void reportByteCountChanged();

private:
    QVariantList connectorItems() const;
    QVariantMap updateStateItem() const;
    QVariantMap reportContextItem() const;
    void setUpdateState(DesktopUpdateState state);

    bool m_isConnectorSheetPresented = false;
    bool m_isReportPresented = false;
    QString m_reportDescription;
    bool m_includesTimeline = false;
    bool m_reportSendFailed = false;
    QList<DesktopEditorConnector> m_connectors;
    DesktopUpdateState m_updateState;
    DesktopProblemReportContext m_reportContext;
    const QString m_appVersion;
    const DesktopConnectorDetector m_detector;
    const DesktopUpdateChecker m_updateChecker;
    const DesktopReportSender m_reportSender;
};

} // namespace tavlin
