/*
 * Turns one set of stage values into the story picker, its segment chip and the status row, and
 * passes a picked index back as a story selection. The story on show is worked out in one place,
 * so the picker's index and the chip's count refer to the same story. Apart from that selection
 * call, the functions here depend only on their arguments. The readiness text also feeds the story
 * task's identity, so it must stay distinct for each case and story.
 */
#include "ui/export/AudioExportStorySelection.h"

#include "ui/export/AudioExportSettingsResolution.h"

namespace tavlin {

namespace {

using Readiness = AudioExportStoryReadiness;

// The pointer refers into the given values and must not outlive them; null means not loaded, while
// a loaded but empty list is returned as such.
const QList<AudioStorySummary> *loadedList(const AudioExportStageValues &values)
{
    return values.stories.kind == AudioStoriesState::Kind::loaded ? &values.stories.stories : nullptr;
}

} // namespace

std::optional<QUuid> firstExportStoryID(const AudioExportStageValues &values)
{
    const QList<AudioStorySummary> *list = loadedList(values);
    if (!list || list->isEmpty())
        return std::nullopt;
    return list->first().id;
}

std::optional<QUuid> selectedExportStoryID(const AudioExportStageValues &values)
{
    // A loading or failed story keeps its own ID, so the picker does not jump to the first story
    // during a read or after a failure. Only the idle state falls back to the list.
    switch (values.detail.kind) {
    case AudioStoryDetailState::Kind::loaded:
        if (const AudioStoryDetail *detail = values.loadedDetail())
            return detail->id;
        return std::nullopt;
    case AudioStoryDetailState::Kind::loading:
    case AudioStoryDetailState::Kind::unavailable:
        return values.detail.storyID;
    case AudioStoryDetailState::Kind::idle:
        break;
    }
    return firstExportStoryID(values);
}

qint64 exportStoryBeatCount(const AudioExportStageValues &values)
{
    // The loaded detail takes precedence over the list's summary count. The summary fills in while
    // the detail is not loaded, and a story absent from the list counts 0.
    if (const AudioStoryDetail *detail = values.loadedDetail())
        return detail->beats.size();
    const QList<AudioStorySummary> *list = loadedList(values);
    const std::optional<QUuid> shown = selectedExportStoryID(values);
    if (!list || !shown)
        return 0;
    for (const AudioStorySummary &summary : *list) {
        if (summary.id == *shown)
            return summary.beatsCount;
    }
    return 0;
}

QString exportStoryReadinessText(const Readiness &readiness)
{
    // Used only for cases that concern one story, so two stories in the same state still give
    // different texts.
    const auto withStory = [&readiness](const char *name) {
        return QLatin1StringView(name) + u'(' + readiness.storyID.toString(QUuid::WithoutBraces).toUpper() +
               u')';
    };
    switch (readiness.kind) {
    case Readiness::Kind::loadingStory:
        return withStory("loadingStory");
    case Readiness::Kind::storyFailed:
        return withStory("storyFailed");
    case Readiness::Kind::ready:
        return withStory("ready");
    case Readiness::Kind::loadingStories:
        return QStringLiteral("loadingStories");
    case Readiness::Kind::storiesFailed:
        return QStringLiteral("storiesFailed");
    case Readiness::Kind::noStories:
        break;
    }
    return QStringLiteral("noStories");
}

QString exportStoryTaskIdentity(const AudioExportStageValues &values)
{
    // A change in any of the three parts gives a new identity: moving from generation 3 to 4
    // changes the text even if the project and readiness stay the same.
    return QString::number(values.sessionGeneration) + u':' +
           exportIdentityProjectText(values.selectedProjectID) + u':' +
           exportStoryReadinessText(values.readiness);
}

AudioExportStorySelectionPresentation exportStorySelection(const AudioExportStageValues &values,
                                                           AudioExportMode mode,
                                                           const TavlinExportCatalog &catalog, bool russian)
{
    AudioExportStorySelectionPresentation selection;
    // The heading names the mode on show.
    selection.title = mode == AudioExportMode::timecodes ? catalog.timecodes : catalog.montage;
    selection.montageTitle = catalog.montage;
    selection.timecodesTitle = catalog.timecodes;
    selection.mode = rawValue(mode);

    if (const QList<AudioStorySummary> *list = loadedList(values)) {
        selection.showsStorySelector = true;
        selection.storyLabel = catalog.storyLabel;
        const std::optional<QUuid> shown = selectedExportStoryID(values);
        for (const AudioStorySummary &summary : *list) {
            // The number of titles gathered so far is this story's index, so it must be read
            // before the append: a match on the third story gives 2. The check for a negative
            // index keeps the first match, and the index stays -1 when the shown story is not
            // listed.
            if (shown && selection.selectedStoryIndex < 0 && summary.id == *shown)
                selection.selectedStoryIndex = int(selection.storyTitles.size());
            selection.storyTitles.append(summary.title);
        }
        // The count is written without digit grouping, so 1200 beats start the chip with "1200".
        // The cast matches the argument to the format.
        selection.segmentChip =
            QString::asprintf("%lld", static_cast<long long>(exportStoryBeatCount(values))) + u' ' +
            catalog.fragments;
    }

    const Readiness &readiness = values.readiness;
    // A ready story needs no status row, so the status fields, the timecodes identifier included,
    // keep their defaults.
    if (readiness.kind == Readiness::Kind::ready)
        return selection;
    selection.showsStatusRow = true;
    selection.statusText = exportStoryStatusText(readiness, russian);
    // The indicator turns only while a read runs; a list nobody has asked for yet says so instead.
    const bool listIdle = values.stories.kind == AudioStoriesState::Kind::idle;
    // Replaces the general loading text assigned above, so it has to come after that assignment.
    if (readiness.kind == Readiness::Kind::loadingStories && listIdle)
        selection.statusText = exportStoriesAwaitTranscriptText(russian);
    selection.statusShowsProgress = readiness.kind == Readiness::Kind::loadingStory ||
                                    (readiness.kind == Readiness::Kind::loadingStories && !listIdle);
    // Loading offers no button. The ready case cannot arrive here because of the earlier return.
    switch (readiness.kind) {
    case Readiness::Kind::storyFailed:
    case Readiness::Kind::storiesFailed:
        selection.statusButton = QStringLiteral("retry");
        selection.statusButtonTitle = exportRetryLoadingTitle(russian);
        break;
    case Readiness::Kind::noStories:
        selection.statusButton = QStringLiteral("createStory");
        selection.statusButtonTitle = exportCreateStoryTitle(russian);
        break;
    case Readiness::Kind::loadingStory:
    case Readiness::Kind::loadingStories:
    case Readiness::Kind::ready:
        break;
    }
    // Follows the progress flag rather than the readiness, so an idle list is marked unavailable
    // although its readiness is loadingStories.
    if (mode == AudioExportMode::timecodes)
        selection.timecodesStatusIdentifier = selection.statusShowsProgress
                                                  ? QStringLiteral("audio-export-timecodes-loading")
                                                  : QStringLiteral("audio-export-timecodes-unavailable");
    return selection;
}

void selectExportStory(const AudioExportStageContext &context, int index)
{
    if (!context.source)
        return;
    // The list is read at the moment of the pick, and the index is checked against its present
    // length: with three stories, -1 and 3 are both ignored.
    const AudioStoriesState stories = context.source->audioStoriesState();
    if (stories.kind != AudioStoriesState::Kind::loaded || index < 0 || index >= stories.stories.size())
        return;
    context.actions.call(&ExportActions::selectAudioStory, stories.stories.at(index).id);
}

} // namespace tavlin
