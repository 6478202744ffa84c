#include "ui/generation/ScenarioXMLTimelineCardPresenter.h"

#include "core/RoundedWholeSeconds.h"
#include "ui/generation/ScenarioGenerationStatusTexts.h"
#include "ui/generation/ScenarioGenerationViewTexts.h"
#include "ui/generation/ScenarioXMLTimelineCanvas.h"
#include "ui/generation/ScenarioXMLTimelineRuler.h"
#include "ui/presentation/TavlinGenerationTexts.h"

#include <QStringList>

#include <algorithm>

namespace tavlin {

ScenarioXMLTimelineCardPresenter::ScenarioXMLTimelineCardPresenter(TimelinePreview preview,
                                                                   ScenarioGenerationProgress progress,
                                                                   double reveal, bool animatesChanges,
                                                                   TavlinStudioCatalog strings,
                                                                   QObject *parent)
    : QObject(parent), m_preview(std::move(preview)), m_progress(std::move(progress)), m_reveal(reveal),
      m_animatesChanges(animatesChanges), m_strings(std::move(strings)), m_layout(m_preview)
{
    m_previousExactBeatCount = exactBeatCount(m_progress.beats);
    m_content.reveal = m_reveal;
    refresh();
}

void ScenarioXMLTimelineCardPresenter::setPreview(TimelinePreview preview)
{
    const bool newTimeline = !(preview.response == m_preview.response);
    m_preview = std::move(preview);
    if (!newTimeline)
        return;
    m_layout = ScenarioXMLTimelineLayout(m_preview.response);
    m_zoomScale = 1;
    m_focusedCutFrame.reset();
    // Beats received before the new timeline do not trigger the follow zoom.
    m_previousExactBeatCount = exactBeatCount(m_progress.beats);
    refresh();
}

void ScenarioXMLTimelineCardPresenter::setProgress(ScenarioGenerationProgress progress)
{
    if (progress == m_progress)
        return;
    const bool beatsChanged = !(progress.beats == m_progress.beats);
    m_progress = std::move(progress);
    if (beatsChanged)
        followBeats();
    refresh();
}

void ScenarioXMLTimelineCardPresenter::setReveal(double reveal)
{
    if (reveal == m_reveal)
        return;
    m_reveal = reveal;
    m_content.reveal = reveal;
    Q_EMIT changed();
}

void ScenarioXMLTimelineCardPresenter::setAnimatesChanges(bool animates)
{
    if (animates == m_animatesChanges)
        return;
    m_animatesChanges = animates;
    Q_EMIT changed();
}

void ScenarioXMLTimelineCardPresenter::setStrings(TavlinStudioCatalog strings)
{
    if (strings == m_strings)
        return;
    m_strings = std::move(strings);
    Q_EMIT changed();
}

void ScenarioXMLTimelineCardPresenter::setTheme(TavlinTheme theme)
{
    if (theme == m_theme)
        return;
    m_theme = theme;
    Q_EMIT changed();
}

void ScenarioXMLTimelineCardPresenter::setThemeRawValue(const QString &theme)
{
    if (const auto parsed = themeFromRawValue(theme))
        setTheme(*parsed);
}

void ScenarioXMLTimelineCardPresenter::followBeats()
{
    const qsizetype count = exactBeatCount(m_progress.beats);
    std::optional<qint64> frame;
    if (count > m_previousExactBeatCount && count > 0)
        frame = ScenarioXMLTimelineViewport(m_layout, 1).latestBeatFrame(m_progress.beats);
    // A list with fewer exact beats (a new run) lowers the count, so its first beat follows again.
    m_previousExactBeatCount = count;
    if (!frame)
        return;
    m_focusedCutFrame = frame;
    if (!m_reduceMotion)
        m_zoomScale = std::min(std::max(m_zoomScale, followZoom), ScenarioXMLTimelineViewport::maximumZoom);
}

void ScenarioXMLTimelineCardPresenter::setViewState(double zoomScale, std::optional<qint64> focusedCutFrame)
{
    if (zoomScale == m_zoomScale && focusedCutFrame == m_focusedCutFrame)
        return;
    m_zoomScale = zoomScale;
    m_focusedCutFrame = focusedCutFrame;
    refresh();
}

void ScenarioXMLTimelineCardPresenter::refresh()
{
    m_content.viewport = ScenarioXMLTimelineViewport(m_layout, m_zoomScale, m_focusedCutFrame);
    m_content.beats = m_progress.beats;
    const ScenarioXMLTimelineFrameRange window = m_content.viewport.frameRange;
    m_content.incisions = m_layout.beatIncisions(m_progress.beats, window);
    m_highlightedCount = m_layout.coveredClipCount(m_progress.beats, window);
    Q_EMIT changed();
}

void ScenarioXMLTimelineCardPresenter::toggleExpanded()
{
    m_isExpanded = !m_isExpanded;
    Q_EMIT changed();
}

void ScenarioXMLTimelineCardPresenter::fit()
{
    setViewState(1, std::nullopt);
}

void ScenarioXMLTimelineCardPresenter::zoomOut()
{
    const ScenarioXMLTimelineViewport &current = viewport();
    setViewState(ScenarioXMLTimelineViewport(
                     m_layout, current.zoomScale / ScenarioXMLTimelineViewport::zoomStep, current.focusFrame)
                     .zoomScale,
                 m_focusedCutFrame);
}

void ScenarioXMLTimelineCardPresenter::zoomIn()
{
    const ScenarioXMLTimelineViewport &current = viewport();
    setViewState(ScenarioXMLTimelineViewport(
                     m_layout, current.zoomScale * ScenarioXMLTimelineViewport::zoomStep, current.focusFrame)
                     .zoomScale,
                 m_focusedCutFrame);
}

void ScenarioXMLTimelineCardPresenter::stepToPreviousCut()
{
    const auto previous = viewport().previousCutViewport();
    setViewState(m_zoomScale, previous ? previous->focusFrame : std::nullopt);
}

void ScenarioXMLTimelineCardPresenter::stepToNextCut()
{
    const auto next = viewport().nextCutViewport();
    setViewState(m_zoomScale, next ? next->focusFrame : std::nullopt);
}

void ScenarioXMLTimelineCardPresenter::appear()
{
    m_previousExactBeatCount = exactBeatCount(m_progress.beats);
}

QString ScenarioXMLTimelineCardPresenter::titleText() const
{
    return m_strings.generationTimelineTitle.toUpper();
}

QString ScenarioXMLTimelineCardPresenter::toggleText() const
{
    if (m_isExpanded)
        return ScenarioGenerationViewTexts::of(ru()).collapseTimeline;
    return ScenarioGenerationViewTexts::of(ru()).expandTimeline;
}

QString ScenarioXMLTimelineCardPresenter::fitTitle() const
{
    return ScenarioGenerationViewTexts::of(ru()).fitTimeline;
}

QString ScenarioXMLTimelineCardPresenter::fitAccessibilityLabel() const
{
    return ScenarioGenerationViewTexts::of(ru()).fitFullTimeline;
}

QString ScenarioXMLTimelineCardPresenter::zoomOutAccessibilityLabel() const
{
    return ScenarioGenerationViewTexts::of(ru()).zoomTimelineOut;
}

QString ScenarioXMLTimelineCardPresenter::zoomInAccessibilityLabel() const
{
    return ScenarioGenerationViewTexts::of(ru()).zoomTimelineIn;
}

QString ScenarioXMLTimelineCardPresenter::previousCutAccessibilityLabel() const
{
    return ScenarioGenerationViewTexts::of(ru()).previousCut;
}

QString ScenarioXMLTimelineCardPresenter::nextCutAccessibilityLabel() const
{
    return ScenarioGenerationViewTexts::of(ru()).nextCut;
}

QString ScenarioXMLTimelineCardPresenter::rulerAccessibilityValue() const
{
    return ScenarioXMLTimelineRuler::accessibilityValue(viewport());
}

QString ScenarioXMLTimelineCardPresenter::clipsText() const
{
    return m_strings.generationTimelineClipsText(m_preview.response.clips.size());
}

QString ScenarioXMLTimelineCardPresenter::highlightedText() const
{
    return m_strings.generationTimelineHighlightedClipsText(m_highlightedCount);
}

QString ScenarioXMLTimelineCardPresenter::evidenceText() const
{
    if (m_highlightedCount < 1)
        return ScenarioGenerationViewTexts::of(ru()).waitingForConfirmedBeatRanges;
    return beatRangesOnClipsText(m_highlightedCount, m_strings.locale);
}

qreal ScenarioXMLTimelineCardPresenter::contentHeight() const
{
    return qreal(std::max<qsizetype>(m_layout.trackKeys().size(), 1)) * ScenarioXMLTimelineCanvas::rowPitch +
           8;
}

qreal ScenarioXMLTimelineCardPresenter::canvasAreaHeight() const
{
    return std::min(contentHeight(), m_isExpanded ? expandedHeight : collapsedHeight);
}

QString ScenarioXMLTimelineCardPresenter::canvasAccessibilityValue() const
{
    QStringList descriptions;
    for (const TimelinePreviewClip &clip : viewport().windowClips())
        descriptions.append(viewport().clipAccessibilityDescription(clip));
    return descriptions.join(u"; ");
}

QString ScenarioXMLTimelineCardPresenter::durationText() const
{
    const std::optional<qint64> seconds = roundedWholeSeconds(
        m_preview.response.durationSeconds, WholeSecondsRoundingRule::toNearestOrAwayFromZero);
    if (!seconds)
        return QStringLiteral("—");
    return QString::asprintf("%lld:%02lld", *seconds / 60, *seconds % 60);
}

QString ScenarioXMLTimelineCardPresenter::statusText() const
{
    return generationStatusText(m_progress, m_strings);
}

} // namespace tavlin
