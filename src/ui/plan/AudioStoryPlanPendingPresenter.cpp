/*
 * Keeps the plan items, beats, locale and open state behind the pending list and tells bindings
 * what changed. The setters end in one path: return if nothing differs, store the value, refresh
 * the rows if the list is open, then publish. Publishing checks every derived property, so a
 * setter need not know which ones it affects.
 */
#include "ui/plan/AudioStoryPlanPendingPresenter.h"

#include <utility>

namespace tavlin {

AudioStoryPlanPendingPresenter::AudioStoryPlanPendingPresenter(TavlinPresentationLocale locale,
                                                               QObject *parent)
    : QObject(parent), m_locale(locale)
{
    {
        // Records the starting values with signals blocked, so that later changes are compared
        // with them.
        const QSignalBlocker quiet(this);
        publishChanges();
    }
}

void AudioStoryPlanPendingPresenter::setProgress(const ScenarioGenerationProgress &progress)
{
    setPlan(progress.storyPlanItems, progress.beats);
}

void AudioStoryPlanPendingPresenter::setPlan(QList<GeneratedAPI::StoryPlanStreamItem> items,
                                             ScenarioGenerationBeatList beats)
{
    if (items == m_items && beats == m_beats)
        return;
    m_items = std::move(items);
    m_beats = std::move(beats);
    // Rows come before the signals, so a handler that reads them while the list is open finds them
    // matching the new plan.
    refreshRows();
    publishChanges();
}

void AudioStoryPlanPendingPresenter::setLocale(TavlinPresentationLocale locale)
{
    if (locale == m_locale)
        return;
    m_locale = locale;
    refreshRows();
    publishChanges();
}

void AudioStoryPlanPendingPresenter::setLocaleRawValue(const QString &locale)
{
    // An unrecognized locale string selects English instead of keeping the current locale.
    setLocale(presentationLocaleFromRawValue(locale).value_or(TavlinPresentationLocale::en));
}

void AudioStoryPlanPendingPresenter::setExpanded(bool expanded)
{
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    // Opening rebuilds the rows from the stored plan, which brings in what arrived while the list
    // was closed. Closing leaves the old rows in place.
    refreshRows();
    publishChanges();
}

QString AudioStoryPlanPendingPresenter::toggleDescription() const
{
    return titleText() + QStringLiteral(", ") + countText() + QStringLiteral(": ") + expansionText();
}

void AudioStoryPlanPendingPresenter::refreshRows()
{
    if (m_expanded)
        m_rows.setRows(storyPlanPendingRows(m_items, m_beats, m_locale));
}

void AudioStoryPlanPendingPresenter::publishChanges()
{
    if (m_published.locale.update(localeRawValue()))
        Q_EMIT localeChanged();
    if (m_published.expanded.update(expanded()))
        Q_EMIT expandedChanged();
    if (m_published.hasItems.update(hasItems()))
        Q_EMIT hasItemsChanged();
    if (m_published.titleText.update(titleText()))
        Q_EMIT titleTextChanged();
    if (m_published.countText.update(countText()))
        Q_EMIT countTextChanged();
    if (m_published.expansionText.update(expansionText()))
        Q_EMIT expansionTextChanged();
    if (m_published.toggleDescription.update(toggleDescription()))
        Q_EMIT toggleDescriptionChanged();
    if (m_published.contentHeight.update(contentHeight()))
        Q_EMIT contentHeightChanged();
    Q_EMIT changed();
}

} // namespace tavlin
