#include "ui/plan/AudioStoryPlanPendingPresenter.h"

#include <utility>

namespace tavlin {

AudioStoryPlanPendingPresenter::AudioStoryPlanPendingPresenter(TavlinPresentationLocale locale,
                                                               QObject *parent)
    : QObject(parent), m_locale(locale)
{
    m_relay.follow(this, &AudioStoryPlanPendingPresenter::changed);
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
    refreshRows();
    Q_EMIT changed();
}

void AudioStoryPlanPendingPresenter::setLocale(TavlinPresentationLocale locale)
{
    if (locale == m_locale)
        return;
    m_locale = locale;
    refreshRows();
    Q_EMIT changed();
}

void AudioStoryPlanPendingPresenter::setLocaleRawValue(const QString &locale)
{
    setLocale(presentationLocaleFromRawValue(locale).value_or(TavlinPresentationLocale::en));
}

void AudioStoryPlanPendingPresenter::setExpanded(bool expanded)
{
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    refreshRows();
    Q_EMIT changed();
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

} // namespace tavlin
