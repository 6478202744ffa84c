#pragma once

#include "content/AudioWorkspaceDeliveryReceipt.h"
#include "content/AudioWorkspaceExportOperationIdentity.h"
#include "content/AudioWorkspacePresentationLifecycleIdentity.h"
#include "content/AudioWorkspaceSnapshot.h"
#include "content/ExportFrameRate.h"
#include "content/TimelineDeliveryTarget.h"
#include "core/PublishedValue.h"

#include <QObject>
#include <QString>
#include <QUuid>
#include <QVariant>
#include <QtQmlIntegration/qqmlintegration.h>

#include <array>
#include <functional>
#include <optional>

namespace tavlin {

class AudioWorkspaceRouteController;
class TavlinWebsiteRouteController;

// "finalCut", "premiere" or "resolve"; the target of exactly that text, none for any other.
QString deliveryTargetRawValue(TimelineDeliveryTarget target);
std::optional<TimelineDeliveryTarget> deliveryTargetFromRawValue(QStringView text);

// The workspace presentation that outlives any one stage view: the export choices, the two
// disclosures, the last delivery and the delivery in flight. Its reconcile step decides how the
// workspace reacts when the open project's workflow changes underneath it. One per main window;
// main thread only. Every write of a published value notifies, also one that repeats the value.
//
// The update-safety registry counts the owner as blocking while a delivery is in flight
// (activeDeliveryIdentity present); changed() announces it.
class AudioWorkspacePresentationLifecycleOwner : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the main window")
    // "finalCut", "premiere" or "resolve"
    Q_PROPERTY(QString selectedDeliveryTarget READ selectedDeliveryTargetRawValue NOTIFY
                   selectedDeliveryTargetChanged)
    // A number, or undefined while the export stage resolves the rate itself.
    Q_PROPERTY(QVariant selectedExportFPS READ selectedExportFPSValue NOTIFY selectedExportFPSChanged)
    Q_PROPERTY(double selectedExportBuffer READ selectedExportBuffer NOTIFY selectedExportBufferChanged)
    Q_PROPERTY(bool isScenarioAdvancedExpanded READ isScenarioAdvancedExpanded WRITE
                   setScenarioAdvancedExpanded NOTIFY isScenarioAdvancedExpandedChanged)
    Q_PROPERTY(bool isMaterialsDiagnosticsExpanded READ isMaterialsDiagnosticsExpanded WRITE
                   setMaterialsDiagnosticsExpanded NOTIFY isMaterialsDiagnosticsExpandedChanged)
    // Empty when there is none.
    Q_PROPERTY(QString deliveryMessage READ deliveryMessageText NOTIFY deliveryMessageChanged)

public:
    static constexpr std::array<double, 6> exportBuffers{0, 0.3, 0.5, 1.0, 1.5, 2.0};
    static constexpr double defaultExportBuffer = 0.5;

    // A deferred automatic move away from compose, decided for the snapshot of `identity`.
    struct PendingStageCorrection
    {
        AudioWorkspacePresentationLifecycleIdentity identity;
        AudioWorkspaceStage target = AudioWorkspaceStage::files;

        bool operator==(const PendingStageCorrection &) const = default;
    };

    // The committed project XML of a project.
    struct RetainedCommittedXMLIdentity
    {
        QUuid projectID;
        QUuid fileID;
        QUuid contextID;

        // None unless the snapshot names the canonical XML's project, file and context.
        static std::optional<RetainedCommittedXMLIdentity> of(const AudioWorkspaceSnapshot &snapshot);

        bool operator==(const RetainedCommittedXMLIdentity &) const = default;
    };

    // The main window passes premiere, no frame rate and the default buffer.
    explicit AudioWorkspacePresentationLifecycleOwner(TimelineDeliveryTarget deliveryTarget,
                                                      std::optional<double> exportFPS = std::nullopt,
                                                      double exportBuffer = defaultExportBuffer,
                                                      QObject *parent = nullptr);

    TimelineDeliveryTarget selectedDeliveryTarget() const { return m_selectedDeliveryTarget; }
    std::optional<double> selectedExportFPS() const { return m_selectedExportFPS; }
    // Whether the rate held is the user's choice or the project's saved one.
    HeldExportFrameRate selectedExportFPSHeld() const { return m_selectedExportFPSHeld; }
    double selectedExportBuffer() const { return m_selectedExportBuffer; }
    bool isScenarioAdvancedExpanded() const { return m_isScenarioAdvancedExpanded; }
    void setScenarioAdvancedExpanded(bool expanded);
    bool isMaterialsDiagnosticsExpanded() const { return m_isMaterialsDiagnosticsExpanded; }
    void setMaterialsDiagnosticsExpanded(bool expanded);
    const std::optional<QString> &deliveryMessage() const { return m_deliveryMessage; }
    const std::optional<AudioWorkspaceDeliveryReceipt> &deliveryReceipt() const { return m_deliveryReceipt; }
    const std::optional<AudioWorkspaceExportOperationIdentity> &activeDeliveryIdentity() const
    {
        return m_activeDeliveryIdentity;
    }

    // Runs whenever the lifecycle identity of the model's current snapshot changes, and once when
    // the root view comes into view: keeps the stage or moves route to the first incomplete
    // stage, resets export choices that no longer belong to the export on screen and collapses
    // the disclosures. A compose stage that lost its transcript is corrected one main-loop turn
    // later.
    void reconcile(const AudioWorkspaceSnapshot &snapshot, AudioWorkspaceRouteController &route);

    // The reset after a project was deleted; nothing happens unless the window shows that
    // project. Sends the window home, routes the workspace to the first incomplete stage of the
    // snapshot that currentSnapshot gives after that, and resets the delivery state and export
    // choices except the delivery target.
    void resetAfterProjectDeleted(const QUuid &deletedProjectID, TavlinWebsiteRouteController &websiteRoute,
                                  AudioWorkspaceRouteController &route,
                                  const std::function<AudioWorkspaceSnapshot()> &currentSnapshot);

    // Routes the workspace to the first incomplete stage of snapshot with origin lifecycle, drops a
    // pending correction and resets the delivery state, the export choices except the delivery
    // target, and the disclosures.
    void resetWorkspace(const AudioWorkspaceSnapshot &snapshot, AudioWorkspaceRouteController &route);
    // A message in the place of the last delivery's; the delivery state stays.
    void showDeliveryMessage(const QString &message);

    // Export choices; a changed choice clears the delivery state. Values outside the accepted sets
    // are ignored.
    void selectDeliveryTarget(TimelineDeliveryTarget target);
    // Stores the standard rate within 0.001 of rate, as the user's choice.
    Q_INVOKABLE void selectExportFPS(double rate);
    // The same for the rate read back from the project's saved settings.
    void restoreSavedExportFPS(double rate);
    // Only one of exportBuffers.
    Q_INVOKABLE void selectExportBuffer(double buffer);

    // Frees the delivery slot and drops the last delivery's message and receipt.
    Q_INVOKABLE void clearDeliveryStatus();
    // Takes the delivery slot; false, changing nothing, while another delivery holds it.
    bool beginDelivery(const AudioWorkspaceExportOperationIdentity &identity);
    // Frees the slot only when identity still holds it.
    void finishDelivery(const AudioWorkspaceExportOperationIdentity &identity);
    void recordDelivery(const QString &message, std::optional<AudioWorkspaceDeliveryReceipt> receipt);

    // From QML: a target's raw value; anything else is ignored.
    Q_INVOKABLE void selectDeliveryTarget(const QString &target);

    QString selectedDeliveryTargetRawValue() const;
    QVariant selectedExportFPSValue() const;
    QString deliveryMessageText() const { return m_deliveryMessage.value_or(QString()); }

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    struct PublishedValues
    {
        PublishedValue<QString> selectedDeliveryTarget;
        PublishedValue<QVariant> selectedExportFPS;
        PublishedValue<double> selectedExportBuffer;
        PublishedValue<bool> isScenarioAdvancedExpanded;
        PublishedValue<bool> isMaterialsDiagnosticsExpanded;
        PublishedValue<QString> deliveryMessage;
    };
    PublishedValues m_published;

signals:
    void changed();
    void selectedDeliveryTargetChanged();
    void selectedExportFPSChanged();
    void selectedExportBufferChanged();
    void isScenarioAdvancedExpandedChanged();
    void isMaterialsDiagnosticsExpandedChanged();
    void deliveryMessageChanged();

private:
    bool shouldKeepSelectedStage(const AudioWorkspacePresentationLifecycleIdentity &previous,
                                 const AudioWorkspacePresentationLifecycleIdentity &next, bool replaced,
                                 const AudioWorkspaceRouteController &route,
                                 const AudioWorkspaceSnapshot &snapshot) const;
    void scheduleStageCorrection(AudioWorkspaceRouteController &route,
                                 const AudioWorkspacePresentationLifecycleIdentity &identity);
    void applyPendingStageCorrection(AudioWorkspaceRouteController &route,
                                     const AudioWorkspacePresentationLifecycleIdentity &identity);
    void routeLifecycle(AudioWorkspaceRouteController &route, AudioWorkspaceStage stage);
    void resetExportChoices();
    void collapseDisclosures();
    void setSelectedExportFPS(std::optional<double> rate);
    void holdExportFPS(double rate, HeldExportFrameRate held);
    void setSelectedExportBuffer(double buffer);
    void setActiveDeliveryIdentity(std::optional<AudioWorkspaceExportOperationIdentity> identity);
    void setDeliveryMessage(std::optional<QString> message);
    void setDeliveryReceipt(std::optional<AudioWorkspaceDeliveryReceipt> receipt);

    TimelineDeliveryTarget m_selectedDeliveryTarget;
    std::optional<double> m_selectedExportFPS;
    HeldExportFrameRate m_selectedExportFPSHeld = HeldExportFrameRate::chosen;
    double m_selectedExportBuffer;
    bool m_isScenarioAdvancedExpanded = false;
    bool m_isMaterialsDiagnosticsExpanded = false;
    std::optional<QString> m_deliveryMessage;
    std::optional<AudioWorkspaceDeliveryReceipt> m_deliveryReceipt;
    std::optional<AudioWorkspaceExportOperationIdentity> m_activeDeliveryIdentity;
    std::optional<AudioWorkspacePresentationLifecycleIdentity> m_identity;
    std::optional<AudioWorkspaceSnapshot> m_lastSnapshot;
    std::optional<PendingStageCorrection> m_pendingStageCorrection;
    std::optional<RetainedCommittedXMLIdentity> m_retainedCommittedXMLIdentity;
};

} // namespace tavlin
