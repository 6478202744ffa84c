/*
 * Builds the export stage's view of its owners: desktop defaults fill in collaborators that were
 * not given, and the accessors check a weakly held owner and fall back to a neutral result when it
 * is gone. Calls that need the window go through liveWindow(), so the raw window pointer is not
 * used once its lifetime object has been destroyed. values() copies state from the source, the
 * presentation owner and the export state into one object, which the story selection code can
 * evaluate without asking the owners again.
 */
#include "ui/export/AudioExportStageContext.h"

#include "content/WorkspaceFCPXMLFileOpener.h"
#include "media/TimelineHeardSpans.h"
#include "media/TimelinePreviewMixdown.h"
#include "ui/export/AppKitTimelineSavePanelPresenter.h"
#include "ui/workspace/StageWindow.h"

#include <QDesktopServices>

namespace tavlin {

namespace {

class DesktopSideFileOpener final : public SideFileOpening
{
public:
    bool open(const QUrl &file) override { return QDesktopServices::openUrl(file); }
};

} // namespace

AudioExportStageContext AudioExportStageContext::withDesktopDefaults() const
{
    // The work is done on a copy, so the context this is called on keeps its gaps. Collaborators
    // already present are kept, which makes a second call on the result change nothing.
    AudioExportStageContext context = *this;
    if (!context.sideFileOpener)
        context.sideFileOpener = std::make_shared<DesktopSideFileOpener>();
    if (!context.timelineSavePanel)
        context.timelineSavePanel = std::make_shared<AppKitTimelineSavePanelPresenter>();
    if (!context.additionalFileSavePanel)
        context.additionalFileSavePanel = std::make_shared<AudioExportSavePanelPresenter>();
    if (!context.fileOpener)
        context.fileOpener = std::make_shared<WorkspaceFCPXMLFileOpener>();
    // The qualified name reaches the namespace function; plain syncDirectory would name the member
    // being filled here.
    if (!context.syncDirectory)
        context.syncDirectory = [](const QUrl &folder) { return tavlin::syncDirectory(folder); };
    return context;
}

AudioWorkspaceSnapshot AudioExportStageContext::currentSnapshot() const
{
    const StageWindow *shown = liveWindow();
    return shown ? shown->audioWorkspaceSnapshot() : AudioWorkspaceSnapshot{};
}

bool AudioExportStageContext::canStartTimelineImport() const
{
    const StageWindow *shown = liveWindow();
    return shown && shown->canStartTimelineImport();
}

void AudioExportStageContext::presentConnectors() const
{
    if (StageWindow *shown = liveWindow())
        shown->presentConnectors();
}

TavlinPresentationLocale AudioExportStageContext::locale() const
{
    // English is the fallback once the settings object is gone, so strings() still has a catalog
    // to return.
    return settings ? settings->locale() : TavlinPresentationLocale::en;
}

std::optional<QUuid> AudioExportStageContext::selectedProjectID() const
{
    return source ? source->selectedProjectID() : std::nullopt;
}

AudioExportDestinationSelection AudioExportStageContext::effectiveExportDestinationSelection() const
{
    // Without the state there is no stored choice to check against the project, so the user has to
    // choose.
    if (!state)
        return AudioExportDestinationSelection::requiresExplicitSelection();
    return state->effectiveExportDestinationSelection(selectedProjectID());
}

AudioExportStageValues AudioExportStageContext::values() const
{
    AudioExportStageValues v;
    if (source) {
        v.sessionGeneration = source->sessionGeneration();
        v.selectedProjectID = source->selectedProjectID();
        v.stories = source->audioStoriesState();
        v.detail = source->audioStoryDetailState();
        v.speakerNames = source->speakerNames();
        v.narrativeExport = source->narrativeFCPXMLExportState();
        // The preview pointer below is used only while this local copy of the timeline state is in
        // scope.
        const TimelinePreviewState timeline = source->timelineState();
        if (const TimelinePreview *preview = timeline.loadedPreview()) {
            v.previewFPS = framesPerSecond(preview->response);
            v.sequenceStart = SequenceTimecode::of(preview->response);
        }
        // A service that does not say where the sequence starts: the timeline's own first timecode.
        if (!v.sequenceStart)
            v.sequenceStart = source->localSequenceStart();
        v.musicBedTracks = source->localMusicBedTracks();
        // loadedDetail() reads v.detail, so the detail has to be assigned before this point. An
        // empty list of heard spans marks no beat at all; without that check, having no span
        // information could list every beat as silent.
        if (const AudioStoryDetail *detail = v.loadedDetail()) {
            const QList<std::pair<double, double>> heard = source->localHeardSpans();
            for (const AudioStoryBeat &beat : detail->beats)
                if (!heard.isEmpty() && !heardWithin(heard, beat.startTime, beat.endTime))
                    v.silentBeatPositions.append(beat.position);
        }
        const ProjectTimelineSummaryState summary = source->timelineSummary();
        if (summary.kind == ProjectTimelineSummaryState::Kind::loaded)
            v.loadedTimelineSummary = summary.snapshot;
        v.hasNarrativeFCPXMLAPI = source->hasNarrativeFCPXMLAPI();
        v.timelineVerifiedForExport = source->timelineVerifiedForExport();
    }
    // Runs after the stories and detail are filled in, and outside the source block, so a missing
    // source still yields a readiness, worked out from the default states.
    v.readiness = exportStoryReadiness(v.stories, v.detail);
    // Without this owner the defaults of the values remain: the premiere target, no chosen rate
    // and a buffer of 0.5.
    if (presentation) {
        v.selectedDeliveryTarget = presentation->selectedDeliveryTarget();
        v.selectedExportFPS = presentation->selectedExportFPS();
        v.selectedExportFPSHeld = presentation->selectedExportFPSHeld();
        v.selectedExportBuffer = presentation->selectedExportBuffer();
    }
    if (state) {
        // Uses the project read above instead of asking the source again, so the destination and
        // the project in one set of values belong together.
        v.destination = state->effectiveExportDestinationSelection(v.selectedProjectID);
        v.settingsResolution = state->exportSettingsResolution();
    }
    return v;
}

} // namespace tavlin
