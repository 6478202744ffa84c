#include "ui/generation/ScenarioGenerationThoughtQueuePresenter.h"

namespace tavlin {

ScenarioGenerationThoughtQueuePresenter::ScenarioGenerationThoughtQueuePresenter(
    ScenarioGenerationThoughts *thoughts, QObject *parent)
    : QObject(parent)
{
    setThoughts(thoughts);
}

void ScenarioGenerationThoughtQueuePresenter::setThoughts(ScenarioGenerationThoughts *thoughts)
{
    if (m_thoughts == thoughts)
        return;
    if (m_thoughts)
        disconnect(m_thoughts, nullptr, this, nullptr);
    m_thoughts = thoughts;
    if (thoughts)
        connect(thoughts, &ScenarioGenerationThoughts::changed, this,
                &ScenarioGenerationThoughtQueuePresenter::refreshRows);
    refreshRows();
}

void ScenarioGenerationThoughtQueuePresenter::setNotes(const QStringList &notes)
{
    const bool changedNotes = nonBlankNotes(notes) != nonBlankNotes(m_notes);
    m_notes = notes;
    if (changedNotes && m_isShown)
        feed();
}

void ScenarioGenerationThoughtQueuePresenter::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    publishChanges();
}

void ScenarioGenerationThoughtQueuePresenter::setReduceMotion(bool reduceMotion)
{
    if (reduceMotion == m_reduceMotion)
        return;
    m_reduceMotion = reduceMotion;
    if (m_isShown)
        feed();
    publishChanges();
}

void ScenarioGenerationThoughtQueuePresenter::setTheme(TavlinTheme theme)
{
    if (theme == m_theme)
        return;
    m_theme = theme;
    publishChanges();
}

void ScenarioGenerationThoughtQueuePresenter::appear()
{
    m_isShown = true;
    feed();
}

void ScenarioGenerationThoughtQueuePresenter::feed()
{
    // Each write may let the thoughts go: they are asked again for the next one.
    if (!m_thoughts)
        return;
    // With reduced motion every note goes straight into the history.
    m_thoughts->receive(nonBlankNotes(m_notes), m_reduceMotion);
    if (!m_thoughts)
        return;
    if (m_settlesImmediately)
        m_thoughts->settleAndStop();
    else if (m_elapsedOverride)
        m_thoughts->advance(*m_elapsedOverride);
}

void ScenarioGenerationThoughtQueuePresenter::refreshRows()
{
    QList<ScenarioGenerationRowListModel::Row> rows;
    if (m_thoughts) {
        const ScenarioGenerationThoughtLifecycleState lifecycle = m_thoughts->lifecycle();
        const ScenarioGenerationThoughtQueueState &queue = lifecycle.queue;
        const std::optional<qint64> live = queue.liveEntryID();
        for (const ScenarioGenerationThoughtQueueEntry &entry : queue.displayedEntries()) {
            const bool isLive = live == entry.id;
            rows.append({QString::number(entry.id), entry.text,
                         isLive ? QStringLiteral("◆") : QStringLiteral("·"), isLive});
        }
    }
    m_rows.setRows(rows);
    publishChanges();
}

QString ScenarioGenerationThoughtQueuePresenter::accessibilityLabel() const
{
    QStringList parts{heading()};
    for (const ScenarioGenerationRowListModel::Row &row : m_rows.rows())
        parts.append(row.text);
    return parts.join(u", ");
}

void ScenarioGenerationThoughtQueuePresenter::publishChanges()
{
    if (m_published.heading.update(heading()))
        Q_EMIT headingChanged();
    if (m_published.reduceMotion.update(reduceMotion()))
        Q_EMIT reduceMotionChanged();
    if (m_published.theme.update(themeRawValue()))
        Q_EMIT themeChanged();
    if (m_published.colors.update(colors()))
        Q_EMIT colorsChanged();
    if (m_published.accessibilityLabel.update(accessibilityLabel()))
        Q_EMIT accessibilityLabelChanged();
    Q_EMIT changed();
}

} // namespace tavlin
