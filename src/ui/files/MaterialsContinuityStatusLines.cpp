// The location badge, the sync summary and the primary action of the materials surface model.
#include "ui/files/MaterialsContinuitySurfaceModel.h"

#include "ui/files/MaterialsContinuityTexts.h"
#include "ui/files/MaterialsStageTexts.h"
#include "ui/files/MaterialsTexts.h"

namespace tavlin {

namespace {

using L = TavlinPresentationLocale;
using Receipt = MaterialsRefreshReceipt::Kind;
using Hydration = AudioCloudHydrationState::Kind;

// A title and body handed together from the helpers to syncSummary. An empty optional of it means
// the helper has nothing to say and the caller must look elsewhere.
struct Line
{
    QString title;
    QString body;
};

// Words both a failed refresh and a failed hydration. The identity flag matters for
// invalidServerState alone; the other failures ignore it.
Line hydrationFailureLine(AudioCloudHydrationFailure failure, bool hasResolvedIdentity, L l)
{
    switch (failure) {
    case AudioCloudHydrationFailure::authenticationRequired:
        return Line{MaterialsContinuityTexts::of(l).signInRequired,
                    MaterialsContinuityTexts::of(l).signInToRefreshThis};
    case AudioCloudHydrationFailure::connectionUnavailable:
        return Line{MaterialsContinuityTexts::of(l).cloudConnectionUnavailable,
                    MaterialsContinuityTexts::of(l).theCloudConnectionIsUnavailable};
    case AudioCloudHydrationFailure::unresolvedMaterials:
        return Line{MaterialsContinuityTexts::of(l).cloudMaterialsUnresolved,
                    MaterialsContinuityTexts::of(l).theCloudProjectsExactMaterials};
    case AudioCloudHydrationFailure::invalidServerState:
        break;
    }
    if (hasResolvedIdentity)
        return Line{MaterialsContinuityTexts::of(l).invalidCloudResponse,
                    MaterialsContinuityTexts::of(l).theCloudServiceDidNot};
    return Line{MaterialsContinuityTexts::of(l).invalidCloudResponse,
                MaterialsContinuityTexts::of(l).theCloudServiceReturnedAn};
}

// Returns none for idle and superseded, which sends syncSummary on to cloudLine. The switch has no
// default, so a compiler that checks enum switches can point out a kind added later.
std::optional<Line> refreshLine(const MaterialsRefreshReceipt &receipt, L l)
{
    switch (receipt.kind) {
    case Receipt::active:
        return Line{MaterialsContinuityTexts::of(l).checkingProjectMaterials,
                    MaterialsContinuityTexts::of(l).retrievingCurrentAudioAndXML};
    case Receipt::changed:
        return Line{MaterialsStageTexts::of(l).projectMaterialsUpdated,
                    materialRevisionConfirmedText(receipt.revision, l)};
    case Receipt::unchanged:
        return Line{MaterialsContinuityTexts::of(l).projectMaterialsAreCurrent,
                    MaterialsContinuityTexts::of(l).noNewerCloudMaterialRevision};
    case Receipt::failed:
        // The refresh line never depends on the resolved identity: its invalid-state text is the
        // "did not confirm" one.
        return hydrationFailureLine(receipt.failure, true, l);
    // A superseded receipt has no line of its own; syncSummary appends a sentence about it to the
    // cloud line instead.
    case Receipt::superseded:
    case Receipt::idle:
        break;
    }
    return std::nullopt;
}

// Works by precedence: the derived ready fact, then the offline state, then the raw hydration
// kind. With exact local materials make() can set the fact to ready although hydration failed, and
// the first test then keeps the failure text from showing.
Line cloudLine(const MaterialsContinuitySurfaceModel &m, L l)
{
    if (m.facts.cloud == ProjectMaterialCloudFact::ready)
        return Line{MaterialsContinuityTexts::of(l).cloudWorkspaceReady,
                    MaterialsContinuityTexts::of(l).transcriptGeneratorAndVersionsAre};
    if (m.projection.state == CrossDeviceContinuityState::offlineCloudState)
        return Line{MaterialsContinuityTexts::of(l).cloudOffline,
                    MaterialsContinuityTexts::of(l).savedFactsRemainVisibleTranscript};
    switch (m.cloudHydrationState.kind) {
    case Hydration::processing:
        return Line{MaterialsContinuityTexts::of(l).cloudAudioIsProcessing,
                    MaterialsContinuityTexts::of(l).theServerIsProcessingThe};
    // Reached only while facts.cloud is not ready, so finished hydration by itself is worded as an
    // unconfirmed workspace.
    case Hydration::ready:
        return Line{MaterialsContinuityTexts::of(l).cloudWorkspaceIsNotConfirmed,
                    MaterialsContinuityTexts::of(l).cloudCapabilitiesBecomeAvailableAfter};
    case Hydration::degraded:
        return Line{MaterialsContinuityTexts::of(l).cloudMaterialsNeedAttention,
                    MaterialsContinuityTexts::of(l).refreshTheProjectMaterialsTo};
    case Hydration::failed:
        return hydrationFailureLine(m.cloudHydrationState.failure, m.hasResolvedCloudAudioIdentity, l);
    case Hydration::idle:
        return Line{MaterialsContinuityTexts::of(l).waitingForCloudConfirmation,
                    MaterialsContinuityTexts::of(l).theSelectedProjectRemainsVisible};
    case Hydration::syncing:
        return Line{MaterialsContinuityTexts::of(l).syncingCloudProject,
                    MaterialsContinuityTexts::of(l).retrievingConfirmedCloudMaterialsNo};
    case Hydration::empty:
        break;
    }
    return Line{MaterialsContinuityTexts::of(l).cloudAudioIsNotReady,
                MaterialsContinuityTexts::of(l).noReadyCloudAudioHas};
}

} // namespace

// Goes from the strongest local evidence to the weakest, so the order of the tests carries the
// meaning. Offline outranks them all: even with exact audio and an exact timeline the badge then
// says cached.
MaterialsLocationBadge MaterialsContinuitySurfaceModel::locationBadge(TavlinPresentationLocale l) const
{
    const QString stateID = rawValue(projection.state);
    if (projection.state == CrossDeviceContinuityState::offlineCloudState)
        return {MaterialsStageTexts::of(l).cloudCached,
                MaterialsStageTexts::of(l).cloudWorkspaceIsCachedLocal, stateID};
    const bool timeline = hasExactLocalTimeline();
    const bool audio = hasExactLocalAudio();
    const bool binding = hasKnownLocalTimelineBinding;
    if (timeline && audio)
        return {MaterialsStageTexts::of(l).cloudAudioXMLOnThis,
                MaterialsStageTexts::of(l).cloudProjectExactAudioAnd, stateID};
    if (timeline)
        return {MaterialsStageTexts::of(l).cloudXMLOnThisComputer,
                MaterialsStageTexts::of(l).cloudProjectExactXMLIs, stateID};
    // Must stand before the two single tests. With timeline false, audio true and binding true it
    // gives the combined badge; were the audio test first, the binding would go unmentioned.
    if (audio && binding)
        return {MaterialsStageTexts::of(l).cloudAudioXMLSelectedOn,
                MaterialsStageTexts::of(l).cloudProjectExactAudioIs, stateID};
    if (audio)
        return {MaterialsStageTexts::of(l).cloudAudioOnThisComputer,
                MaterialsStageTexts::of(l).cloudProjectAnExactLocal, stateID};
    if (binding)
        return {MaterialsStageTexts::of(l).cloudXMLSelectedOnThis,
                MaterialsStageTexts::of(l).cloudProjectXMLIsSelected, stateID};
    return {MaterialsStageTexts::of(l).cloud, MaterialsStageTexts::of(l).cloudProjectLocalBindingsAre,
            stateID};
}

// A refresh line, when there is one, replaces the cloud line entirely; the two are never mixed.
// The state comes from the projection in either case.
MaterialsSyncSummary MaterialsContinuitySurfaceModel::syncSummary(TavlinPresentationLocale l) const
{
    MaterialsSyncSummary summary;
    summary.state = projection.state;
    const bool cloudReady = facts.cloud == ProjectMaterialCloudFact::ready;
    if (const std::optional<Line> refresh = refreshLine(refreshReceipt, l)) {
        summary.title = refresh->title;
        summary.body = refresh->body;
        summary.isActive = refreshReceipt.kind == Receipt::active;
        // Readiness is withheld while a check runs: a ready cloud gives false under an active
        // receipt but true under unchanged. It also stays true under failed, since a failed
        // refresh does not revoke the ready fact.
        summary.isCloudReady = cloudReady && !summary.isActive;
        return summary;
    }
    const Line cloud = cloudLine(*this, l);
    summary.title = cloud.title;
    summary.body = cloud.body;
    // An active receipt has already returned above, so here this is true just for hydration that
    // is processing or syncing. Unlike in the refresh branch, activity does not lower
    // isCloudReady, and both flags can be true together.
    summary.isActive = isRefreshing();
    summary.isCloudReady = cloudReady;
    if (refreshReceipt.kind == Receipt::superseded) {
        const QString replaced = MaterialsStageTexts::of(l).thePreviousRefreshWasReplaced;
        // The empty test avoids a leading space when the cloud line has no body.
        summary.body = summary.body.isEmpty() ? replaced : summary.body + QStringLiteral(" ") + replaced;
    }
    return summary;
}

std::optional<MaterialsWorkflowAction> MaterialsContinuitySurfaceModel::primaryWorkflowAction() const
{
    using R = ProjectMaterialFactsAction;
    using A = MaterialsWorkflowAction;
    switch (panelDecision().primaryAction) {
    case R::none:
    // Uploading has no counterpart in this mapping, so it yields none, just as having no action
    // does.
    case R::uploadPreparedTimeline:
        return std::nullopt;
    case R::refreshProjectMaterials:
        return A::refreshProjectMaterials;
    case R::refreshCloudAudio:
        return A::refreshCloudAudio;
    case R::recoverExistingAudio:
        return A::recoverExistingAudio;
    case R::showSignIn:
        return A::showSignIn;
    case R::chooseMediaFolder:
        return A::chooseMediaFolder;
    case R::downloadCloudAudio:
        return A::downloadCloudAudio;
    case R::downloadPortableXML:
        return A::downloadPortableXML;
    case R::recoverLocalPlayback:
        return A::recoverLocalPlayback;
    case R::reconnectTimeline:
        return A::reconnectTimeline;
    case R::resolveAmbiguousLocalMatch:
        return A::resolveAmbiguousLocalMatch;
    case R::reconnectChangedTimeline:
        return A::reconnectChangedTimeline;
    case R::openTranscript:
        return A::openTranscript;
    }
    return std::nullopt;
}

// Gives a control only if three checks pass: the decision wants it shown, its action maps to a
// workflow action, and the capabilities permit that action. Otherwise the result is none, not a
// disabled control.
std::optional<MaterialsWorkflowActionControl> MaterialsContinuitySurfaceModel::primaryActionControl(
    TavlinPresentationLocale l, const MaterialsWorkflowActionCapabilities &capabilities) const
{
    if (!panelDecision().showsPrimaryAction)
        return std::nullopt;
    const std::optional<MaterialsWorkflowAction> action = primaryWorkflowAction();
    if (!action || !capabilities.permits(*action))
        return std::nullopt;
    return MaterialsWorkflowActionControl{*action, materialsActionTitle(*action, l)};
}

} // namespace tavlin
