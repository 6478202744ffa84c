/*
 * Copies the root view's state into plain values and tells the bound views what changed. The flow
 * starts in refresh(): it feeds the stage picker, updates or replaces the header, then compares
 * the bar measurements and the remaining values separately, because the two groups have different
 * signals. What the views report back, such as bar heights, a chosen stage or a drop hovering, is
 * forwarded to the root view and not stored here, so it becomes visible with a later refresh().
 */
#include "ui/shell/AudioWorkspaceShellPresenter.h"

#include "content/AudioWorkspaceStage.h"
#include "ui/presentation/TavlinPresentationSettings.h"
#include "ui/shell/AudioWorkspaceStageContent.h"
#include "ui/shell/ContentView.h"
#include "ui/shell/WebsiteAudioProjectHeader.h"
#include "ui/workspace/AudioWorkspaceRouteController.h"
#include "ui/workspace/AudioWorkspaceStagePickerPresenter.h"
#include "ui/workspace/TimelineDropValidator.h"

namespace tavlin {

AudioWorkspaceShellPresenter::AudioWorkspaceShellPresenter(ContentView &rootView)
    : QObject(&rootView), m_rootView(rootView), m_stagePicker(new AudioWorkspaceStagePickerPresenter(this))
{
    // The route is handed over once, while refresh() renews the picker's strings, palette and
    // snapshot. The root view must therefore have its workspace route before it constructs this
    // object.
    m_stagePicker->setRoute(rootView.workspaceRoute());
}

AudioWorkspaceShellPresenter::~AudioWorkspaceShellPresenter() = default;

QString AudioWorkspaceShellPresenter::projectIDText() const
{
    // Empty while there is no header. Updating a header keeps its project id, so headerChanged is
    // enough to notify this property too.
    return m_header ? m_header->header().project.id.toString(QUuid::WithoutBraces) : QString();
}

void AudioWorkspaceShellPresenter::refresh()
{
    const AudioWorkspaceSnapshot snapshot = m_rootView.audioWorkspaceSnapshot();
    const AudioWorkspaceStage stage = m_rootView.workspaceRoute()->selectedStage();

    m_stagePicker->setStrings(m_rootView.strings().workspace);
    m_stagePicker->setPalette(m_rootView.themePalette());
    m_stagePicker->setSnapshot(snapshot);

    Values values;
    values.selectedStage = rawValue(stage);
    values.showsNextStepBar = m_rootView.showsNextStepBar();
    values.showsComposeActionBar = m_rootView.showsComposeActionBar();
    // While the bar is hidden its content stays default-constructed, so new content behind a
    // hidden bar does not count as a change.
    if (values.showsNextStepBar)
        values.nextStepBar = m_rootView.nextStepBar();
    values.transcriptHint = m_rootView.stageHint(AudioWorkspaceStage::transcript);
    values.isTimelineDropTargeted = m_rootView.isTimelineDropTargeted();
    values.hasGenerationProblem = isGenerationProblem(m_rootView.modelState().composerState);
    values.reducesMotion = m_rootView.reducesMotion();

    // The header and the bars are handled before the comparison below, because they are not part
    // of Values and its early return would skip them.
    refreshHeader();
    const qreal bottomInset = m_rootView.workspaceBottomInset();
    const qreal nextStepBarHeight = m_rootView.workspaceNextStepBarHeight();
    if (bottomInset != m_bottomInset || nextStepBarHeight != m_nextStepBarHeight) {
        // Both members are stored before the one shared signal, so a handler that reads either
        // height gets the new pair.
        m_bottomInset = bottomInset;
        m_nextStepBarHeight = nextStepBarHeight;
        Q_EMIT barsChanged();
    }
    if (values == m_values)
        return;
    // The getters read m_values, and publishChanges() compares what the getters return, so the
    // assignment has to come first.
    m_values = std::move(values);
    publishChanges();
}

void AudioWorkspaceShellPresenter::refreshHeader()
{
    std::optional<WebsiteAudioProjectHeader> header = m_rootView.projectHeader();
    if (!header) {
        if (m_header) {
            // Deferred deletion keeps the old presenter alive until control returns to the event
            // loop, so views can let go of it when headerChanged arrives.
            m_header->deleteLater();
            m_header = nullptr;
            Q_EMIT headerChanged();
        }
        return;
    }
    // The header's view state belongs to one project: another project starts afresh.
    if (m_header && m_header->header().project.id == header->project.id) {
        // The same presenter object stays in place, so no headerChanged is emitted and the
        // bindings keep their pointer.
        m_header->setHeader(std::move(*header));
        return;
    }
    if (m_header)
        m_header->deleteLater();
    m_header = new WebsiteAudioProjectHeaderPresenter(std::move(*header), this);
    Q_EMIT headerChanged();
}

void AudioWorkspaceShellPresenter::acceptNextStepBarHeight(qreal height)
{
    m_rootView.acceptNextStepBarHeight(height);
}

void AudioWorkspaceShellPresenter::acceptComposeActionBarHeight(qreal height)
{
    m_rootView.acceptComposeActionBarHeight(height);
}

void AudioWorkspaceShellPresenter::selectStage(const QString &stage)
{
    // A name that is not a stage is ignored and the selection stays as it is.
    if (const auto parsed = audioWorkspaceStageFromRawValue(stage))
        m_rootView.selectWorkspaceStage(*parsed);
}

bool AudioWorkspaceShellPresenter::offersURLs(const QStringList &formats) const
{
    return TimelineDropValidator::offersURLs(formats);
}

void AudioWorkspaceShellPresenter::setTimelineDropTargeted(bool targeted)
{
    m_rootView.setTimelineDropTargeted(targeted);
}

QString AudioWorkspaceShellPresenter::ownerMarkerIdentifier(const QString &stage, const QString &suffix) const
{
    const auto parsed = audioWorkspaceStageFromRawValue(stage);
    return parsed ? workspaceOwnerMarkerIdentifier(*parsed, suffix) : QString();
}

void AudioWorkspaceShellPresenter::publishChanges()
{
    if (m_published.selectedStage.update(selectedStage()))
        Q_EMIT selectedStageChanged();
    if (m_published.showsNextStepBar.update(showsNextStepBar()))
        Q_EMIT showsNextStepBarChanged();
    if (m_published.showsComposeActionBar.update(showsComposeActionBar()))
        Q_EMIT showsComposeActionBarChanged();
    if (m_published.nextStepBar.update(nextStepBar()))
        Q_EMIT nextStepBarChanged();
    // A hint that gives way to another text keeps hasTranscriptHint true, so that change is
    // announced by transcriptHintChanged alone.
    if (m_published.hasTranscriptHint.update(hasTranscriptHint()))
        Q_EMIT hasTranscriptHintChanged();
    if (m_published.transcriptHint.update(transcriptHint()))
        Q_EMIT transcriptHintChanged();
    if (m_published.isTimelineDropTargeted.update(isTimelineDropTargeted()))
        Q_EMIT isTimelineDropTargetedChanged();
    if (m_published.hasGenerationProblem.update(hasGenerationProblem()))
        Q_EMIT hasGenerationProblemChanged();
    if (m_published.reducesMotion.update(reducesMotion()))
        Q_EMIT reducesMotionChanged();
    Q_EMIT changed();
}

} // namespace tavlin
