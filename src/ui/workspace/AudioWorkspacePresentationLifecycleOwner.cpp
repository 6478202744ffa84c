/*
 * Keeps the selected stage, export choices and delivery status in step with the workspace
 * snapshot. Each reconcile compares the new snapshot's identity with the last one, then either
 * keeps the stage or routes to the first incomplete one, and resets what no longer fits. A stage
 * that loses its transcript may be corrected one main-loop turn later, through a pending record
 * that later reconciles can cancel. The setters all end in publishChanges, which turns differences
 * into notify signals, so state should be changed through them.
 */
#include "ui/workspace/AudioWorkspacePresentationLifecycleOwner.h"

#include "content/AudioWorkspaceStageStatus.h"
#include "content/StandardFrameRate.h"
#include "ui/workspace/AudioWorkspaceRouteController.h"
#include "ui/workspace/TavlinWebsiteRoute.h"

#include <QPointer>

#include <algorithm>
#include <utility>

namespace tavlin {

namespace {

using Identity = AudioWorkspacePresentationLifecycleIdentity;
using Stage = AudioWorkspaceStage;
using Origin = AudioWorkspaceRouteController::SelectionOrigin;

bool isReachable(const AudioWorkspaceSnapshot &snapshot, Stage stage)
{
    return stageStatus(snapshot, stage).isReachable;
}

} // namespace

QString deliveryTargetRawValue(TimelineDeliveryTarget target)
{
    switch (target) {
    case TimelineDeliveryTarget::finalCut:
        return QStringLiteral("finalCut");
    case TimelineDeliveryTarget::premiere:
        return QStringLiteral("premiere");
    case TimelineDeliveryTarget::resolve:
        // Shares the final return with any value outside the enumerators, so the function always
        // gives a usable name.
        break;
    }
    return QStringLiteral("resolve");
}

// Compares against deliveryTargetRawValue, so both directions use the same spelling: "premiere" is
// found, while "Premiere" gives nothing. A new target must be added to this list as well.
std::optional<TimelineDeliveryTarget> deliveryTargetFromRawValue(QStringView text)
{
    for (const auto target : {TimelineDeliveryTarget::finalCut, TimelineDeliveryTarget::premiere,
                              TimelineDeliveryTarget::resolve}) {
        if (text == deliveryTargetRawValue(target))
            return target;
    }
    return std::nullopt;
}

std::optional<AudioWorkspacePresentationLifecycleOwner::RetainedCommittedXMLIdentity>
AudioWorkspacePresentationLifecycleOwner::RetainedCommittedXMLIdentity::of(
    const AudioWorkspaceSnapshot &snapshot)
{
    // The identity is all or nothing: with one of the three ids missing there is no committed XML
    // to compare.
    if (!snapshot.canonicalXMLProjectID || !snapshot.canonicalXMLFileID || !snapshot.canonicalXMLContextID)
        return std::nullopt;
    return RetainedCommittedXMLIdentity{*snapshot.canonicalXMLProjectID, *snapshot.canonicalXMLFileID,
                                        *snapshot.canonicalXMLContextID};
}

AudioWorkspacePresentationLifecycleOwner::AudioWorkspacePresentationLifecycleOwner(
    TimelineDeliveryTarget deliveryTarget, std::optional<double> exportFPS, double exportBuffer,
    QObject *parent)
    : QObject(parent), m_selectedDeliveryTarget(deliveryTarget), m_selectedExportFPS(exportFPS),
      m_selectedExportBuffer(exportBuffer)
{
}

void AudioWorkspacePresentationLifecycleOwner::reconcile(const AudioWorkspaceSnapshot &snapshot,
                                                         AudioWorkspaceRouteController &route)
{
    // The new snapshot is stored at once, so a queued correction judges the latest one. On the
    // first call previous is empty.
    const std::optional<AudioWorkspaceSnapshot> previous = std::exchange(m_lastSnapshot, snapshot);
    const Identity next = Identity::of(snapshot);
    const std::optional<RetainedCommittedXMLIdentity> committedXML =
        RetainedCommittedXMLIdentity::of(snapshot);

    // Dropped when the project changes, so XML of two different projects is never compared as a
    // replacement.
    if (m_retainedCommittedXMLIdentity &&
        m_retainedCommittedXMLIdentity->projectID != snapshot.selectedProjectID)
        m_retainedCommittedXMLIdentity.reset();
    // A snapshot without committed XML is not a replacement, and the retained identity survives
    // it. For the sequence A, none, B the last step therefore still counts as replaced, although
    // the identity before it had no XML.
    const bool replaced =
        m_retainedCommittedXMLIdentity && committedXML && *m_retainedCommittedXMLIdentity != *committedXML;

    const bool onCompose = route.selectedStage() == Stage::compose;
    // Compose can be opened again under a new identity, so the correction waiting for the old one
    // has lost its reason.
    if (m_pendingStageCorrection && onCompose && isReachable(snapshot, Stage::compose) &&
        m_pendingStageCorrection->identity != next)
        m_pendingStageCorrection.reset();

    // Compose lost its transcript: let the keep rule answer first, correct one turn later.
    const bool lostTranscript = previous && previous->selectedProjectID == snapshot.selectedProjectID &&
                                previous->transcriptFileID && !snapshot.transcriptFileID &&
                                isReachable(*previous, Stage::compose) &&
                                !isReachable(snapshot, Stage::compose);
    // Nothing is queued when the route already stands on the first incomplete stage, or when a
    // correction for this same identity is waiting.
    if (onCompose && lostTranscript && route.selectedStage() != next.firstIncompleteStage &&
        !(m_pendingStageCorrection && m_pendingStageCorrection->identity == next)) {
        m_pendingStageCorrection = PendingStageCorrection{next, next.firstIncompleteStage};
        scheduleStageCorrection(route, next);
    }

    // The first reconcile has no earlier identity, so it moves no stage and resets no choice; it
    // only records the starting point.
    if (m_identity && *m_identity != next) {
        // An explicitly chosen compose with unchanged audio is kept here even when it has just
        // become unreachable; the correction queued above then moves the route.
        const bool keep = shouldKeepSelectedStage(*m_identity, next, replaced, route, snapshot);
        bool exportMatches = false;
        if (previous) {
            // Judged apart from the stage: a kept stage can still lose its export choices, and a
            // moved one can keep them. Without an earlier export identity nothing matches and the
            // choices are reset.
            const auto exportIdentity = AudioWorkspaceExportOperationIdentity::of(*previous);
            exportMatches = exportIdentity && exportIdentity->matches(snapshot);
        }
        if (!keep) {
            // The route is being moved now, so the queued call must find nothing left to apply.
            m_pendingStageCorrection.reset();
            routeLifecycle(route, next.firstIncompleteStage);
        }
        if (!exportMatches)
            resetExportChoices();
        collapseDisclosures();
    }

    // Updated last, because the comparisons above need the old values.
    m_identity = next;
    if (committedXML)
        m_retainedCommittedXMLIdentity = committedXML;
}

bool AudioWorkspacePresentationLifecycleOwner::shouldKeepSelectedStage(
    const Identity &previous, const Identity &next, bool replaced, const AudioWorkspaceRouteController &route,
    const AudioWorkspaceSnapshot &snapshot) const
{
    // A new project always starts from its first incomplete stage.
    if (previous.projectID != next.projectID)
        return false;

    const Stage stage = route.selectedStage();
    // Both ids must be known. Going from no audio to audio A is not a replacement; going from A to
    // B is.
    const bool audioReplaced =
        previous.audioFileID && next.audioFileID && *previous.audioFileID != *next.audioFileID;
    // The same file under a different context counts as replaced too.
    const bool xmlReplaced = previous.canonicalXMLFileID && next.canonicalXMLFileID &&
                             (*previous.canonicalXMLFileID != *next.canonicalXMLFileID ||
                              previous.canonicalXMLContextID != next.canonicalXMLContextID);
    const bool compatible = !next.isAuthoritativeCloudAudioEmpty && !audioReplaced && !xmlReplaced;

    // With the cloud audio empty or a file replaced, no stage but files can be kept. It stays when
    // the XML has just appeared, and otherwise only when the timeline generation has changed.
    if (!compatible) {
        if (!previous.canonicalXMLFileID && next.canonicalXMLFileID)
            return stage == Stage::files;
        return stage == Stage::files && previous.timelineGeneration != next.timelineGeneration;
    }
    // Comes before the test of replaced, so a compatible change never moves the user off files.
    if (stage == Stage::files)
        return true;
    // Catches XML that was replaced across a gap, which xmlReplaced misses because the previous
    // identity had no file.
    if (replaced)
        return false;
    // A stage the user chose stays while the audio stays the same, and also when the audio only
    // now became known: a choice made while the project was still being restored (a relaunch, a
    // reopened project) is not undone by the restore catching up.
    if (route.selectionOrigin() == Origin::explicit_ && next.audioFileID &&
        (!previous.audioFileID || previous.audioFileID == next.audioFileID))
        return true;
    // What is left, such as a stage set by the lifecycle, stays only while it can still be opened.
    return isReachable(snapshot, stage);
}

void AudioWorkspacePresentationLifecycleOwner::scheduleStageCorrection(AudioWorkspaceRouteController &route,
                                                                       const Identity &identity)
{
    // Queued behind whatever the main loop already holds, another reconcile included. The owner
    // is the call's context, so nothing runs once it is gone; the route is held weakly.
    QMetaObject::invokeMethod(
        this,
        [this, route = QPointer<AudioWorkspaceRouteController>(&route), identity] {
            if (route)
                applyPendingStageCorrection(*route, identity);
        },
        Qt::QueuedConnection);
}

void AudioWorkspacePresentationLifecycleOwner::applyPendingStageCorrection(
    AudioWorkspaceRouteController &route, const Identity &identity)
{
    // Taken out before the checks, so the call uses the correction up whether or not it applies.
    const std::optional<PendingStageCorrection> pending =
        std::exchange(m_pendingStageCorrection, std::nullopt);
    // Everything is checked again because a turn has passed: the user may have left compose, a
    // newer snapshot may have arrived, or compose may be reachable again. Any of these cancels the
    // move.
    const bool applies = pending && pending->identity == identity &&
                         route.selectedStage() == Stage::compose && m_lastSnapshot &&
                         Identity::of(*m_lastSnapshot) == pending->identity &&
                         !isReachable(*m_lastSnapshot, Stage::compose);
    if (applies)
        routeLifecycle(route, firstIncompleteStage(*m_lastSnapshot));
}

void AudioWorkspacePresentationLifecycleOwner::resetAfterProjectDeleted(
    const QUuid &deletedProjectID, TavlinWebsiteRouteController &websiteRoute,
    AudioWorkspaceRouteController &route, const std::function<AudioWorkspaceSnapshot()> &currentSnapshot)
{
    // Deleting a project that is not the one on screen leaves the route and the workspace alone.
    if (websiteRoute.route() != TavlinWebsiteRoute::project(deletedProjectID))
        return;
    // The website route leaves the project before currentSnapshot is called, so the callback runs
    // with the home route already set.
    websiteRoute.setRoute(TavlinWebsiteRoute::home());
    resetWorkspace(currentSnapshot ? currentSnapshot() : AudioWorkspaceSnapshot{}, route);
}

void AudioWorkspacePresentationLifecycleOwner::resetWorkspace(const AudioWorkspaceSnapshot &snapshot,
                                                              AudioWorkspaceRouteController &route)
{
    // The stored identity and last snapshot are left as they are, so the next reconcile still
    // compares against them.
    m_pendingStageCorrection.reset();
    routeLifecycle(route, firstIncompleteStage(snapshot));
    resetExportChoices();
    collapseDisclosures();
}

void AudioWorkspacePresentationLifecycleOwner::showDeliveryMessage(const QString &message)
{
    // Changes the text only; a running delivery and an existing receipt stay.
    setDeliveryMessage(message);
}

void AudioWorkspacePresentationLifecycleOwner::routeLifecycle(AudioWorkspaceRouteController &route,
                                                              Stage stage)
{
    // The origin goes first, so anything that reacts to the stage change does not take it for the
    // user's choice.
    route.setSelectionOrigin(Origin::lifecycle);
    route.setSelectedStage(stage);
}

void AudioWorkspacePresentationLifecycleOwner::resetExportChoices()
{
    // The delivery target is not among the choices reset here.
    clearDeliveryStatus();
    setSelectedExportFPS(std::nullopt);
    setSelectedExportBuffer(defaultExportBuffer);
}

void AudioWorkspacePresentationLifecycleOwner::collapseDisclosures()
{
    setScenarioAdvancedExpanded(false);
    setMaterialsDiagnosticsExpanded(false);
}

void AudioWorkspacePresentationLifecycleOwner::selectDeliveryTarget(TimelineDeliveryTarget target)
{
    // Choosing the current target again returns early and so keeps the message and receipt of the
    // last delivery.
    if (target == m_selectedDeliveryTarget)
        return;
    m_selectedDeliveryTarget = target;
    publishChanges();
    clearDeliveryStatus();
}

void AudioWorkspacePresentationLifecycleOwner::selectDeliveryTarget(const QString &target)
{
    // Unknown text is ignored and the current target stays.
    if (const auto parsed = deliveryTargetFromRawValue(target))
        selectDeliveryTarget(*parsed);
}

void AudioWorkspacePresentationLifecycleOwner::selectExportFPS(double rate)
{
    holdExportFPS(rate, HeldExportFrameRate::chosen);
}

void AudioWorkspacePresentationLifecycleOwner::restoreSavedExportFPS(double rate)
{
    holdExportFPS(rate, HeldExportFrameRate::saved);
}

// Shared by chosen and saved rates. A rate that standardFrameRate does not accept is ignored. If
// 25 is held as saved and the user then picks 25, only the held mark changes and the delivery
// status stays; picking another rate clears it.
void AudioWorkspacePresentationLifecycleOwner::holdExportFPS(double rate, HeldExportFrameRate held)
{
    const std::optional<double> standard = standardFrameRate(rate);
    if (!standard || (m_selectedExportFPS == standard && m_selectedExportFPSHeld == held))
        return;
    // Read before the setter overwrites the old rate.
    const bool changed = m_selectedExportFPS != standard;
    // Stored before the setter publishes, so a listener to changed() finds the rate and its mark
    // in agreement.
    m_selectedExportFPSHeld = held;
    setSelectedExportFPS(standard);
    if (changed)
        clearDeliveryStatus();
}

void AudioWorkspacePresentationLifecycleOwner::selectExportBuffer(double buffer)
{
    // The buffer must equal an entry of exportBuffers exactly; other values are ignored, not
    // rounded.
    if (std::ranges::find(exportBuffers, buffer) == exportBuffers.end() || buffer == m_selectedExportBuffer)
        return;
    setSelectedExportBuffer(buffer);
    clearDeliveryStatus();
}

void AudioWorkspacePresentationLifecycleOwner::clearDeliveryStatus()
{
    // Forgetting the active identity also lets a new delivery begin, and a late finishDelivery for
    // the old one then changes nothing. Each of the three setters publishes, so listeners can see
    // the steps between.
    setActiveDeliveryIdentity(std::nullopt);
    setDeliveryMessage(std::nullopt);
    setDeliveryReceipt(std::nullopt);
}

bool AudioWorkspacePresentationLifecycleOwner::beginDelivery(
    const AudioWorkspaceExportOperationIdentity &identity)
{
    // One delivery at a time: false tells the caller not to start, even for the same identity.
    if (m_activeDeliveryIdentity)
        return false;
    setActiveDeliveryIdentity(identity);
    return true;
}

void AudioWorkspacePresentationLifecycleOwner::finishDelivery(
    const AudioWorkspaceExportOperationIdentity &identity)
{
    // Only the delivery that is still active is ended. If A was cleared and B has begun, finishing
    // A leaves B running.
    if (m_activeDeliveryIdentity == identity)
        setActiveDeliveryIdentity(std::nullopt);
}

void AudioWorkspacePresentationLifecycleOwner::recordDelivery(
    const QString &message, std::optional<AudioWorkspaceDeliveryReceipt> receipt)
{
    // Ends whichever delivery is active, without comparing identities.
    setActiveDeliveryIdentity(std::nullopt);
    setDeliveryMessage(message);
    setDeliveryReceipt(std::move(receipt));
}

QString AudioWorkspacePresentationLifecycleOwner::selectedDeliveryTargetRawValue() const
{
    return deliveryTargetRawValue(m_selectedDeliveryTarget);
}

QVariant AudioWorkspacePresentationLifecycleOwner::selectedExportFPSValue() const
{
    // No rate becomes an invalid QVariant, which QML sees as undefined and can tell apart from a
    // number.
    return m_selectedExportFPS ? QVariant(*m_selectedExportFPS) : QVariant();
}

void AudioWorkspacePresentationLifecycleOwner::setScenarioAdvancedExpanded(bool expanded)
{
    m_isScenarioAdvancedExpanded = expanded;
    publishChanges();
}

void AudioWorkspacePresentationLifecycleOwner::setMaterialsDiagnosticsExpanded(bool expanded)
{
    m_isMaterialsDiagnosticsExpanded = expanded;
    publishChanges();
}

void AudioWorkspacePresentationLifecycleOwner::setSelectedExportFPS(std::optional<double> rate)
{
    // Without a rate there is nothing saved to speak of, so the mark returns to its default
    // meaning.
    if (!rate)
        m_selectedExportFPSHeld = HeldExportFrameRate::chosen;
    m_selectedExportFPS = rate;
    publishChanges();
}

void AudioWorkspacePresentationLifecycleOwner::setSelectedExportBuffer(double buffer)
{
    m_selectedExportBuffer = buffer;
    publishChanges();
}

void AudioWorkspacePresentationLifecycleOwner::setActiveDeliveryIdentity(
    std::optional<AudioWorkspaceExportOperationIdentity> identity)
{
    m_activeDeliveryIdentity = std::move(identity);
    publishChanges();
}

void AudioWorkspacePresentationLifecycleOwner::setDeliveryMessage(std::optional<QString> message)
{
    m_deliveryMessage = std::move(message);
    publishChanges();
}

void AudioWorkspacePresentationLifecycleOwner::setDeliveryReceipt(
    std::optional<AudioWorkspaceDeliveryReceipt> receipt)
{
    m_deliveryReceipt = std::move(receipt);
    publishChanges();
}

// Safe to call after every change, since a property's own signal goes out only when its value
// differs from the last published one. The active identity and the receipt have no signal here, so
// changed(), which is emitted on each call, is what announces them.
void AudioWorkspacePresentationLifecycleOwner::publishChanges()
{
    if (m_published.selectedDeliveryTarget.update(selectedDeliveryTargetRawValue()))
        Q_EMIT selectedDeliveryTargetChanged();
    if (m_published.selectedExportFPS.update(selectedExportFPSValue()))
        Q_EMIT selectedExportFPSChanged();
    if (m_published.selectedExportBuffer.update(selectedExportBuffer()))
        Q_EMIT selectedExportBufferChanged();
    if (m_published.isScenarioAdvancedExpanded.update(isScenarioAdvancedExpanded()))
        Q_EMIT isScenarioAdvancedExpandedChanged();
    if (m_published.isMaterialsDiagnosticsExpanded.update(isMaterialsDiagnosticsExpanded()))
        Q_EMIT isMaterialsDiagnosticsExpandedChanged();
    if (m_published.deliveryMessage.update(deliveryMessageText()))
        Q_EMIT deliveryMessageChanged();
    Q_EMIT changed();
}

} // namespace tavlin
