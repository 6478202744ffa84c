/*
 * Turns the host's overlay value into the properties, rows and child presenters that a QML card
 * binds to. A new overlay, theme or reduce-motion setting goes through sync(), which rebuilds the
 * activity rows, feeds the thought queue presenter, creates or updates the timeline card, and then
 * publishes. The getters compute from the current overlay, and publishChanges() compares their
 * results with the values last announced to decide which signals to emit. Changes in the thought
 * queue skip sync() and only publish, on a later turn of the event loop.
 */
#include "ui/generation/ScenarioGenerationOverlayPresenter.h"

#include "ui/generation/ScenarioGenerationStatusTexts.h"
#include "ui/generation/ScenarioGenerationViewTexts.h"
#include "ui/generation/ScenarioXMLTimelineViewport.h"

#include <utility>
#include <variant>

namespace tavlin {

namespace {

constexpr qsizetype shownActivityLines = 5;

// Merges several lambdas into one visitor: the using-declaration puts the call operators of all
// bases into one overload set, and std::visit picks by the type held. An event alternative without
// a matching lambda does not compile.
template<class... F> struct Overloaded : F...
{
    using F::operator()...;
};

} // namespace

// Fields not set here keep their defaults: with no retry title and showsCancel true, actionKind()
// gives "cancel".
ScenarioGenerationOverlay ScenarioGenerationOverlay::running(ScenarioGenerationProgress progress,
                                                             std::optional<TimelinePreview> timeline,
                                                             TavlinStudioCatalog strings,
                                                             ScenarioGenerationThoughts *thoughts,
                                                             Action cancel)
{
    ScenarioGenerationOverlay made;
    made.progress = std::move(progress);
    made.timeline = std::move(timeline);
    made.strings = std::move(strings);
    made.thoughts = thoughts;
    made.cancel = std::move(cancel);
    return made;
}

QStringList generationPulseFrames()
{
    return {QStringLiteral("▁▃▅"), QStringLiteral("▃▅▇"), QStringLiteral("▅▇▅"),
            QStringLiteral("▇▅▃"), QStringLiteral("▅▃▁"), QStringLiteral("▃▁▃")};
}

QString generationPulseFrame(bool isPaused, const QStringList &frames)
{
    if (frames.isEmpty())
        return {};
    // With the six pulse frames, 6 / 2 picks index 3, "▇▅▃"; paused picks index 0, "▁▃▅".
    return frames[isPaused ? 0 : frames.size() / 2];
}

QStringList generationActivityLines(const QList<ScenarioGenerationActivityEvent> &activity,
                                    const TavlinStudioCatalog &strings)
{
    QStringList lines;
    for (const ScenarioGenerationActivityEvent &event : activity) {
        // The empty Thinking handler is needed even though it adds no line, because the visitor
        // must accept every alternative of the event.
        std::visit(Overloaded{
                       [&](const ScenarioGenerationActivityEvent::Started &) {
                           lines.append(strings.generationStartingStatus);
                       },
                       [&](const ScenarioGenerationActivityEvent::Stage &stage) {
                           lines.append(generationStageText(stage.stage, strings));
                       },
                       [&](const ScenarioGenerationActivityEvent::Retrying &) {
                           lines.append(strings.retryingStatus);
                       },
                       [](const ScenarioGenerationActivityEvent::Thinking &) {},
                   },
                   event.value);
    }
    // Keeps the newest lines in their order: 7 lines start at index 2 and leave five, while 3
    // lines would give -2, which is raised to 0 so that all three stay.
    return lines.mid(std::max<qsizetype>(0, lines.size() - shownActivityLines));
}

ScenarioGenerationOverlayPresenter::ScenarioGenerationOverlayPresenter(ScenarioGenerationOverlay overlay,
                                                                       QObject *parent)
    : QObject(parent), m_overlay(std::move(overlay)), m_thoughts(nullptr)
{
    // Connected before the first sync(), so that a queue change caused by filling the queue
    // presenter is already relayed.
    connect(&m_thoughts, &ScenarioGenerationThoughtQueuePresenter::changed, this,
            &ScenarioGenerationOverlayPresenter::relayQueueChange);
    sync();
    {
        const QSignalBlocker quiet(this);
        publishChanges();
    }
}

// Unlike the two setters below, this one makes no comparison: each assignment runs a full sync()
// and emits changed(), even for an equal overlay.
void ScenarioGenerationOverlayPresenter::setOverlay(ScenarioGenerationOverlay overlay)
{
    m_overlay = std::move(overlay);
    sync();
}

void ScenarioGenerationOverlayPresenter::setReduceMotion(bool reduceMotion)
{
    // An unchanged value ends here, so writing the same setting again neither updates the children
    // nor emits changed().
    if (reduceMotion == m_reduceMotion)
        return;
    m_reduceMotion = reduceMotion;
    sync();
}

void ScenarioGenerationOverlayPresenter::setTheme(TavlinTheme theme)
{
    if (theme == m_theme)
        return;
    m_theme = theme;
    sync();
}

void ScenarioGenerationOverlayPresenter::setThemeRawValue(const QString &theme)
{
    // A raw value that names no theme is ignored and the current theme stays.
    if (const auto parsed = themeFromRawValue(theme))
        setTheme(*parsed);
}

void ScenarioGenerationOverlayPresenter::followThoughts(ScenarioGenerationThoughts *thoughts)
{
    // sync() calls this on every pass; without this check each pass would add another connection
    // to the same thoughts.
    if (m_followedThoughts == thoughts)
        return;
    // Drops the connections from the old thoughts to this presenter only; other listeners of
    // theirs keep theirs. The QPointer is null if the old thoughts were destroyed, and Qt has then
    // already removed the connection.
    if (m_followedThoughts)
        disconnect(m_followedThoughts, nullptr, this, nullptr);
    m_followedThoughts = thoughts;
    // Whether the model notes are shown can depend on the queue alone.
    if (thoughts)
        connect(thoughts, &ScenarioGenerationThoughts::changed, this,
                &ScenarioGenerationOverlayPresenter::relayQueueChange);
}

// The queue changes while its view is being built (its first feed happens as it appears), and the
// card decides from this presenter whether to build that view: the change reaches the card on the
// next turn of the event loop, once for however many changes the turn held.
void ScenarioGenerationOverlayPresenter::relayQueueChange()
{
    // The exchange returns the earlier flag: of three changes in one turn, the first finds false
    // and queues a call, the other two find true and leave.
    if (std::exchange(m_queueChangePending, true))
        return;
    // With this presenter as the context object, Qt discards the queued call if the presenter is
    // destroyed before it runs.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before publishing, so that a queue change set off by one of the emitted
            // signals queues another pass instead of being swallowed.
            m_queueChangePending = false;
            publishChanges();
        },
        Qt::QueuedConnection);
}

// Brings the children in line with the overlay first and publishes last. The order matters because
// activityAccessibilityLabel() reads the activity rows and showsTimelineCard() the flag, both of
// which are set here.
void ScenarioGenerationOverlayPresenter::sync()
{
    const QStringList lines = generationActivityLines(m_overlay.progress.activity, m_overlay.strings);
    QList<ScenarioGenerationRowListModel::Row> rows;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const bool last = i == lines.size() - 1;
        // A line's identity is its text: a changed line at the same place is a new row.
        rows.append({lines[i], lines[i], last ? QStringLiteral("◆") : QStringLiteral("·"), last});
    }
    m_activityRows.setRows(rows);

    // Comes before the queue presenter's setters, so that a change in these thoughts made while
    // they run is heard here too.
    followThoughts(m_overlay.thoughts);
    m_thoughts.setThoughts(m_overlay.thoughts);
    m_thoughts.setTheme(m_theme);
    m_thoughts.setTitle(ScenarioGenerationViewTexts::of(ru()).modelNotes);
    m_thoughts.setSettlesImmediately(m_overlay.settlesThoughtsImmediately);
    m_thoughts.setElapsedOverrideMilliseconds(std::nullopt);
    m_thoughts.setReduceMotion(effectiveReduceMotion());
    m_thoughts.setNotes(m_overlay.progress.modelNotes);

    // The card follows the beats by the environment's setting; the override only quiets the overlay.
    const bool wantsCard = m_overlay.showsTimeline && m_overlay.timeline;
    // Three cases: a card that was hidden or never built is created, a card already shown is
    // updated in place and so keeps its view state, and one no longer wanted is only marked
    // hidden.
    if (wantsCard && !m_showsCard) {
        // A card that comes back starts afresh; the one shown before is dropped.
        if (m_card)
            m_card->deleteLater();
        // The new card is a child of this presenter and dies with it. The old one goes through
        // deleteLater() because views may stay bound to it until timelineCardChanged() is emitted
        // at the end of this pass.
        m_card = new ScenarioXMLTimelineCardPresenter(*m_overlay.timeline, m_overlay.progress, reveal(),
                                                      animatesChanges(), m_overlay.strings, this);
        m_card->setTheme(m_theme);
        m_card->setReduceMotion(m_reduceMotion);
        m_card->setTimelineClipCount(m_overlay.timelineClipCount);
        m_showsCard = true;
    } else if (wantsCard) {
        // Whatever the creating branch hands to the card must be set here as well; a value passed
        // only at construction would stay at its first state for as long as the card is shown.
        m_card->setTheme(m_theme);
        m_card->setReduceMotion(m_reduceMotion);
        m_card->setStrings(m_overlay.strings);
        m_card->setAnimatesChanges(animatesChanges());
        m_card->setReveal(reveal());
        m_card->setPreview(*m_overlay.timeline);
        m_card->setTimelineClipCount(m_overlay.timelineClipCount);
        m_card->setProgress(m_overlay.progress);
    } else {
        // m_card itself is left alone, since timelineCard() still hands it out; it is replaced
        // when a card is next wanted.
        m_showsCard = false;
    }
    publishChanges();
}

// The share of the timeline the card is given to reveal. An animated overlay with no exact beats
// gets 0.22 while the stage is unknown or preparing, and 1 from any other stage on. The same
// progress under reduced motion, or once settled, gets 1 at once.
double ScenarioGenerationOverlayPresenter::reveal() const
{
    if (isQuiet() || exactBeatCount(m_overlay.progress.beats) > 0)
        return 1;
    const auto stage = m_overlay.progress.stage;
    return !stage || *stage == ScenarioGenerationProgressStage::preparing ? 0.22 : 1;
}

QString ScenarioGenerationOverlayPresenter::pulseFrame() const
{
    return generationPulseFrame(!animatesChanges(), generationPulseFrames());
}

QString ScenarioGenerationOverlayPresenter::badgeText() const
{
    // The settled wording is picked by ru() from the view texts, the running one comes from the
    // catalogue carried in the overlay; both follow the overlay's locale.
    if (m_overlay.isSettled)
        return ScenarioGenerationViewTexts::of(ru()).generationStopped.toUpper();
    return m_overlay.strings.generationEngineBadge.toUpper();
}

QString ScenarioGenerationOverlayPresenter::badgeIdentifier() const
{
    return m_overlay.isSettled ? QStringLiteral("audio-studio-generation-settled-badge")
                               : QStringLiteral("audio-studio-generation-running-badge");
}

QString ScenarioGenerationOverlayPresenter::stageText() const
{
    if (m_overlay.isSettled)
        return ScenarioGenerationViewTexts::of(ru()).lastConfirmedStage;
    return generationStatusText(m_overlay.progress, m_overlay.strings);
}

QString ScenarioGenerationOverlayPresenter::activityHeading() const
{
    return ScenarioGenerationViewTexts::of(ru()).generationStatus.toUpper();
}

QString ScenarioGenerationOverlayPresenter::activityAccessibilityLabel() const
{
    QStringList parts{activityHeading()};
    // Reads the rows as the model holds them, so the label matches the visible list: the heading
    // and at most five lines.
    for (const ScenarioGenerationRowListModel::Row &row : m_activityRows.rows())
        parts.append(row.text);
    return parts.join(u", ");
}

bool ScenarioGenerationOverlayPresenter::showsModelNotes() const
{
    // Notes in the progress are enough on their own; otherwise the queue must hold a visible or a
    // pending entry.
    if (!m_overlay.progress.modelNotes.isEmpty())
        return true;
    if (!m_overlay.thoughts)
        return false;
    // Held as a local value so that the queue reference taken from it stays valid until the
    // return.
    const ScenarioGenerationThoughtLifecycleState lifecycle = m_overlay.thoughts->lifecycle();
    const ScenarioGenerationThoughtQueueState &queue = lifecycle.queue;
    return !queue.visibleEntries().isEmpty() || !queue.pendingEntries.isEmpty();
}

QString ScenarioGenerationOverlayPresenter::beatCountText() const
{
    return m_overlay.strings.beatCountText(m_overlay.progress.beatCount.value_or(0));
}

QString ScenarioGenerationOverlayPresenter::actionKind() const
{
    // Retry wins over cancel but needs both a title and an action. A title without an action falls
    // through to "cancel" if showsCancel is set, else to "none".
    if (m_overlay.retryTitle && m_overlay.retry)
        return QStringLiteral("retry");
    if (m_overlay.showsCancel)
        return QStringLiteral("cancel");
    return QStringLiteral("none");
}

QString ScenarioGenerationOverlayPresenter::unavailableTitle() const
{
    return ScenarioGenerationViewTexts::of(ru()).xmlVisualizationUnavailable;
}

QString ScenarioGenerationOverlayPresenter::unavailableExplanation() const
{
    return ScenarioGenerationViewTexts::of(ru()).itAppearsOnlyForA;
}

// The action runs from a copy: the host may assign a new overlay, and with it new actions, from it.
void ScenarioGenerationOverlayPresenter::retry()
{
    // QML can call this whatever the button shows, so the conditions are tested again. A disabled
    // retry still has the kind "retry", hence the second test; the kind already proves that the
    // action is not empty.
    if (actionKind() != u"retry" || !m_overlay.retryEnabled)
        return;
    const ScenarioGenerationOverlay::Action action = m_overlay.retry;
    action();
}

void ScenarioGenerationOverlayPresenter::cancel()
{
    // Here the kind rests on showsCancel alone, so the action needs its own test: calling an empty
    // std::function throws.
    if (actionKind() != u"cancel" || !m_overlay.cancel)
        return;
    const ScenarioGenerationOverlay::Action action = m_overlay.cancel;
    action();
}

// A new property with a notify signal needs a PublishedValue and an entry here, or its bindings
// keep the old value. The two constant pointers, activityRows and thoughts, need none. Each getter
// runs just before its comparison, so if a slot assigns another overlay midway, the remaining
// entries compare the newer state.
void ScenarioGenerationOverlayPresenter::publishChanges()
{
    if (m_published.reduceMotion.update(reduceMotion()))
        Q_EMIT reduceMotionChanged();
    if (m_published.theme.update(themeRawValue()))
        Q_EMIT themeChanged();
    if (m_published.colors.update(colors()))
        Q_EMIT colorsChanged();
    if (m_published.locale.update(localeRawValue()))
        Q_EMIT localeChanged();
    if (m_published.isSettled.update(isSettled()))
        Q_EMIT isSettledChanged();
    if (m_published.effectiveReduceMotion.update(effectiveReduceMotion()))
        Q_EMIT effectiveReduceMotionChanged();
    if (m_published.animatesChanges.update(animatesChanges()))
        Q_EMIT animatesChangesChanged();
    if (m_published.pulseFrame.update(pulseFrame()))
        Q_EMIT pulseFrameChanged();
    if (m_published.badgeText.update(badgeText()))
        Q_EMIT badgeTextChanged();
    if (m_published.badgeIdentifier.update(badgeIdentifier()))
        Q_EMIT badgeIdentifierChanged();
    if (m_published.stageText.update(stageText()))
        Q_EMIT stageTextChanged();
    if (m_published.activityHeading.update(activityHeading()))
        Q_EMIT activityHeadingChanged();
    if (m_published.activityAccessibilityLabel.update(activityAccessibilityLabel()))
        Q_EMIT activityAccessibilityLabelChanged();
    if (m_published.showsPoolWarning.update(showsPoolWarning()))
        Q_EMIT showsPoolWarningChanged();
    if (m_published.poolWarningText.update(poolWarningText()))
        Q_EMIT poolWarningTextChanged();
    if (m_published.showsModelNotes.update(showsModelNotes()))
        Q_EMIT showsModelNotesChanged();
    if (m_published.showsStopMessage.update(showsStopMessage()))
        Q_EMIT showsStopMessageChanged();
    if (m_published.stopMessage.update(stopMessage()))
        Q_EMIT stopMessageChanged();
    if (m_published.showsSupportDetail.update(showsSupportDetail()))
        Q_EMIT showsSupportDetailChanged();
    if (m_published.supportDetail.update(supportDetail()))
        Q_EMIT supportDetailChanged();
    if (m_published.showsBeatCount.update(showsBeatCount()))
        Q_EMIT showsBeatCountChanged();
    if (m_published.beatCountText.update(beatCountText()))
        Q_EMIT beatCountTextChanged();
    if (m_published.actionKind.update(actionKind()))
        Q_EMIT actionKindChanged();
    if (m_published.retryTitle.update(retryTitle()))
        Q_EMIT retryTitleChanged();
    if (m_published.retryEnabled.update(retryEnabled()))
        Q_EMIT retryEnabledChanged();
    if (m_published.cancelTitle.update(cancelTitle()))
        Q_EMIT cancelTitleChanged();
    // A view built in answer to this signal already reads the new card, because timelineCard()
    // returns m_card directly and sync() set it before publishing.
    if (m_published.showsTimelineCard.update(showsTimelineCard()))
        Q_EMIT showsTimelineCardChanged();
    if (m_published.timelineCard.update(timelineCard()))
        Q_EMIT timelineCardChanged();
    if (m_published.showsTimelineUnavailable.update(showsTimelineUnavailable()))
        Q_EMIT showsTimelineUnavailableChanged();
    if (m_published.unavailableTitle.update(unavailableTitle()))
        Q_EMIT unavailableTitleChanged();
    if (m_published.unavailableExplanation.update(unavailableExplanation()))
        Q_EMIT unavailableExplanationChanged();
    // Emitted even when no property differed, and after the individual signals of this pass.
    Q_EMIT changed();
}

} // namespace tavlin
