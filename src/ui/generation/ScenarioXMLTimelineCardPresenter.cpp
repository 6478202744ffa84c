/*
 * Turns the preview, the generation progress and the zoom and focus state into the texts, flags
 * and drawing content of the timeline card. Inputs arrive through the setters and user actions
 * through the invokable methods. Whatever alters the viewport or the beats ends in refresh(),
 * which rebuilds the shared content and then publishes; changes that touch only texts, colours,
 * expansion or reveal go straight to publishChanges(). That method compares each property with its
 * last published value, signals the differences and finishes with changed(), on which the painted
 * items redraw.
 */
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

// Members initialise in declaration order, and m_preview is declared before m_layout, so the
// layout is built from the preview already moved in. Reordering those fields would break this.
ScenarioXMLTimelineCardPresenter::ScenarioXMLTimelineCardPresenter(TimelinePreview preview,
                                                                   ScenarioGenerationProgress progress,
                                                                   double reveal, bool animatesChanges,
                                                                   TavlinStudioCatalog strings,
                                                                   QObject *parent)
    : QObject(parent), m_preview(std::move(preview)), m_progress(std::move(progress)), m_reveal(reveal),
      m_animatesChanges(animatesChanges), m_strings(std::move(strings)), m_layout(m_preview)
{
    // Counting the beats already present keeps the first later setProgress() from treating them as
    // new.
    m_previousExactBeatCount = exactBeatCount(m_progress.beats);
    m_content.reveal = m_reveal;
    // Besides filling the content, this first publish records the starting value of each property,
    // so later publishes signal only differences.
    refresh();
}

void ScenarioXMLTimelineCardPresenter::setPreview(TimelinePreview preview)
{
    // Compared before the move below, which overwrites the old response. When the responses are
    // equal, the new preview is still stored but zoom, focus and layout stay.
    const bool newTimeline = !(preview.response == m_preview.response);
    m_preview = std::move(preview);
    if (!newTimeline)
        return;
    m_layout = ScenarioXMLTimelineLayout(m_preview.response);
    m_zoomScale = 1;
    // The focused frame was a position in the old timeline, so it is dropped along with the old
    // layout.
    m_focusedCutFrame.reset();
    // Beats received before the new timeline do not trigger the follow zoom.
    m_previousExactBeatCount = exactBeatCount(m_progress.beats);
    refresh();
}

void ScenarioXMLTimelineCardPresenter::setProgress(ScenarioGenerationProgress progress)
{
    if (progress == m_progress)
        return;
    // Has to be worked out before m_progress is replaced; afterwards there is nothing left to
    // compare with.
    const bool beatsChanged = !(progress.beats == m_progress.beats);
    m_progress = std::move(progress);
    // Runs before refresh(), because it only sets the focus and zoom that refresh() then builds
    // the viewport from.
    if (beatsChanged)
        followBeats();
    refresh();
}

void ScenarioXMLTimelineCardPresenter::setReveal(double reveal)
{
    if (reveal == m_reveal)
        return;
    m_reveal = reveal;
    // refresh() does not copy the reveal into the content, so it is written here directly. No
    // property depends on it; the closing changed() is what gets the new value drawn.
    m_content.reveal = reveal;
    publishChanges();
}

void ScenarioXMLTimelineCardPresenter::setAnimatesChanges(bool animates)
{
    if (animates == m_animatesChanges)
        return;
    m_animatesChanges = animates;
    publishChanges();
}

void ScenarioXMLTimelineCardPresenter::setStrings(TavlinStudioCatalog strings)
{
    if (strings == m_strings)
        return;
    m_strings = std::move(strings);
    publishChanges();
}

void ScenarioXMLTimelineCardPresenter::setTheme(TavlinTheme theme)
{
    if (theme == m_theme)
        return;
    m_theme = theme;
    publishChanges();
}

void ScenarioXMLTimelineCardPresenter::setThemeRawValue(const QString &theme)
{
    // A string that does not parse to a theme leaves the current one in place.
    if (const auto parsed = themeFromRawValue(theme))
        setTheme(*parsed);
}

// Moves the view to the newest exact beat, but only when their number grew: going from 2 to 3
// follows, while staying at 3 or dropping to 1 does not. It publishes nothing itself, so the
// caller must refresh.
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
    // Raises the zoom to followZoom but never lowers a closer one the user chose: scale 1 becomes
    // 1.5, while 2 stays 2 as long as maximumZoom allows it.
    if (!m_reduceMotion)
        m_zoomScale = std::min(std::max(m_zoomScale, followZoom), ScenarioXMLTimelineViewport::maximumZoom);
}

// The shared path of the zoom, fit and step actions. The scale is stored as given, so callers pass
// one taken from a viewport or the fit value 1. An unchanged state returns early, without a
// repaint.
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
    // Must come first: the incisions and the highlighted count below are both taken for this
    // viewport's frame range.
    m_content.viewport = ScenarioXMLTimelineViewport(m_layout, m_zoomScale, m_focusedCutFrame);
    m_content.beats = m_progress.beats;
    const ScenarioXMLTimelineFrameRange window = m_content.viewport.frameRange;
    m_content.incisions = m_layout.beatIncisions(m_progress.beats, window);
    // Counts covered clips of the visible window only, so zooming or stepping can change the count
    // without a new beat.
    m_highlightedCount = m_layout.coveredClipCount(m_progress.beats, window);
    publishChanges();
}

void ScenarioXMLTimelineCardPresenter::toggleExpanded()
{
    // Expansion affects the card's height and texts but not the viewport, so publishing is enough.
    m_isExpanded = !m_isExpanded;
    publishChanges();
}

void ScenarioXMLTimelineCardPresenter::fit()
{
    setViewState(1, std::nullopt);
}

void ScenarioXMLTimelineCardPresenter::zoomOut()
{
    const ScenarioXMLTimelineViewport &current = viewport();
    // A temporary viewport is built just to read back the scale it settles on for the divided
    // value. The stored focus is passed on unchanged, so zooming does not turn the viewport's own
    // focus frame into a focused cut. The arguments are complete before setViewState() replaces
    // the viewport that `current` refers to.
    setViewState(ScenarioXMLTimelineViewport(
                     m_layout, current.zoomScale / ScenarioXMLTimelineViewport::zoomStep, current.focusFrame)
                     .zoomScale,
                 m_focusedCutFrame);
}

void ScenarioXMLTimelineCardPresenter::zoomIn()
{
    const ScenarioXMLTimelineViewport &current = viewport();
    // Works like zoomOut(), with the scale multiplied by the step.
    setViewState(ScenarioXMLTimelineViewport(
                     m_layout, current.zoomScale * ScenarioXMLTimelineViewport::zoomStep, current.focusFrame)
                     .zoomScale,
                 m_focusedCutFrame);
}

void ScenarioXMLTimelineCardPresenter::stepToPreviousCut()
{
    const auto previous = viewport().previousCutViewport();
    // Keeps the zoom and takes only the focus from the neighbouring viewport. If there is no
    // previous cut, the focus is cleared; canStepToPreviousCut() tells the controls this
    // beforehand.
    setViewState(m_zoomScale, previous ? previous->focusFrame : std::nullopt);
}

void ScenarioXMLTimelineCardPresenter::stepToNextCut()
{
    const auto next = viewport().nextCutViewport();
    setViewState(m_zoomScale, next ? next->focusFrame : std::nullopt);
}

void ScenarioXMLTimelineCardPresenter::appear()
{
    // Neither focus nor zoom moves here; only beats arriving after this call can trigger a follow.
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
    return ScenarioXMLTimelineRuler::accessibilityValue(viewport(), locale());
}

QString ScenarioXMLTimelineCardPresenter::clipsText() const
{
    // The preview holds the clips that play. Where the editor switched some off, the card says the
    // timeline's own count, the one the files stage says, and how many of them play.
    const qint64 playing = m_preview.response.clips.size();
    // With 12 clips in the timeline and 9 playing, both numbers are shown. An unknown count, or
    // one not above the playing clips, gives the plain text.
    if (m_timelineClipCount && *m_timelineClipCount > playing)
        return ScenarioGenerationViewTexts::of(ru()).timelineClipsPlayingText(*m_timelineClipCount, playing);
    return m_strings.generationTimelineClipsText(playing);
}

void ScenarioXMLTimelineCardPresenter::setTimelineClipCount(std::optional<qint64> count)
{
    if (count == m_timelineClipCount)
        return;
    // Kept apart from the preview: setPreview() does not touch this count.
    m_timelineClipCount = count;
    publishChanges();
}

QString ScenarioXMLTimelineCardPresenter::highlightedText() const
{
    return m_strings.generationTimelineHighlightedClipsText(m_highlightedCount);
}

QString ScenarioXMLTimelineCardPresenter::evidenceText() const
{
    // The count covers the visible window, so this text can also appear while beats exist outside
    // it.
    if (m_highlightedCount < 1)
        return ScenarioGenerationViewTexts::of(ru()).waitingForConfirmedBeatRanges;
    return beatRangesOnClipsText(m_highlightedCount, m_strings.locale);
}

qreal ScenarioXMLTimelineCardPresenter::contentHeight() const
{
    // One row pitch per track plus 8, with at least one row for a timeline without tracks: 0
    // tracks give 30, 5 give 118 and 12 give 272. The last two equal collapsedHeight and
    // expandedHeight, so changing rowPitch or the 8 means changing those too.
    return qreal(std::max<qsizetype>(m_layout.trackKeys().size(), 1)) * ScenarioXMLTimelineCanvas::rowPitch +
           8;
}

qreal ScenarioXMLTimelineCardPresenter::canvasAreaHeight() const
{
    // The area shrinks to its content and is capped by the expansion state: 8 tracks need 184,
    // which shows as 118 collapsed and 184 expanded.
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
    // 125 seconds read "2:05" and 3725 read "62:05". Rounding comes before the split, so 59.5
    // becomes 60 and reads "1:00".
    return QString::asprintf("%lld:%02lld", *seconds / 60, *seconds % 60);
}

QString ScenarioXMLTimelineCardPresenter::statusText() const
{
    return generationStatusText(m_progress, m_strings);
}

// Setters must store all their state before calling this, since each value is recomputed through
// its getter. A new notifying property needs its own entry here and in PublishedValues, or its
// bindings keep the old value.
void ScenarioXMLTimelineCardPresenter::publishChanges()
{
    if (m_published.theme.update(themeRawValue()))
        Q_EMIT themeChanged();
    if (m_published.colors.update(colors()))
        Q_EMIT colorsChanged();
    if (m_published.animatesChanges.update(animatesChanges()))
        Q_EMIT animatesChangesChanged();
    if (m_published.titleText.update(titleText()))
        Q_EMIT titleTextChanged();
    if (m_published.isExpanded.update(isExpanded()))
        Q_EMIT isExpandedChanged();
    if (m_published.toggleText.update(toggleText()))
        Q_EMIT toggleTextChanged();
    if (m_published.fitTitle.update(fitTitle()))
        Q_EMIT fitTitleChanged();
    if (m_published.fitAccessibilityLabel.update(fitAccessibilityLabel()))
        Q_EMIT fitAccessibilityLabelChanged();
    if (m_published.zoomOutAccessibilityLabel.update(zoomOutAccessibilityLabel()))
        Q_EMIT zoomOutAccessibilityLabelChanged();
    if (m_published.zoomInAccessibilityLabel.update(zoomInAccessibilityLabel()))
        Q_EMIT zoomInAccessibilityLabelChanged();
    if (m_published.previousCutAccessibilityLabel.update(previousCutAccessibilityLabel()))
        Q_EMIT previousCutAccessibilityLabelChanged();
    if (m_published.nextCutAccessibilityLabel.update(nextCutAccessibilityLabel()))
        Q_EMIT nextCutAccessibilityLabelChanged();
    if (m_published.canZoomOut.update(canZoomOut()))
        Q_EMIT canZoomOutChanged();
    if (m_published.canZoomIn.update(canZoomIn()))
        Q_EMIT canZoomInChanged();
    if (m_published.canStepToPreviousCut.update(canStepToPreviousCut()))
        Q_EMIT canStepToPreviousCutChanged();
    if (m_published.canStepToNextCut.update(canStepToNextCut()))
        Q_EMIT canStepToNextCutChanged();
    if (m_published.zoomLabel.update(zoomLabel()))
        Q_EMIT zoomLabelChanged();
    if (m_published.rangeLabel.update(rangeLabel()))
        Q_EMIT rangeLabelChanged();
    if (m_published.rulerAccessibilityValue.update(rulerAccessibilityValue()))
        Q_EMIT rulerAccessibilityValueChanged();
    if (m_published.clipsText.update(clipsText()))
        Q_EMIT clipsTextChanged();
    if (m_published.showsBeatCounts.update(showsBeatCounts()))
        Q_EMIT showsBeatCountsChanged();
    if (m_published.highlightedText.update(highlightedText()))
        Q_EMIT highlightedTextChanged();
    if (m_published.evidenceText.update(evidenceText()))
        Q_EMIT evidenceTextChanged();
    if (m_published.contentHeight.update(contentHeight()))
        Q_EMIT contentHeightChanged();
    if (m_published.canvasAreaHeight.update(canvasAreaHeight()))
        Q_EMIT canvasAreaHeightChanged();
    if (m_published.showsScrollIndicators.update(showsScrollIndicators()))
        Q_EMIT showsScrollIndicatorsChanged();
    if (m_published.accessibilitySummary.update(accessibilitySummary()))
        Q_EMIT accessibilitySummaryChanged();
    if (m_published.canvasAccessibilityValue.update(canvasAccessibilityValue()))
        Q_EMIT canvasAccessibilityValueChanged();
    if (m_published.dialectText.update(dialectText()))
        Q_EMIT dialectTextChanged();
    if (m_published.durationText.update(durationText()))
        Q_EMIT durationTextChanged();
    if (m_published.statusText.update(statusText()))
        Q_EMIT statusTextChanged();
    // Emitted even when no property differed, because the drawing can change without one, as with
    // a new reveal. Coming last, it lets the property signals go out first.
    Q_EMIT changed();
}

} // namespace tavlin
