/*
 * Keeps the row model in step with the latest list and theme, passes row actions to the list's
 * callbacks and asks the view to scroll to the active quote. setList() stores the list, redraws
 * the rows, updates the reveal and then signals, in that order: the reveal looks up rows in the id
 * index that the redraw brings up to date. Scrolling waits for a later turn of the event loop, and
 * a serial number cancels requests overtaken by then.
 */
#include "ui/transcript/AudioTranscriptSegmentListPresenter.h"

#include <QSet>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace tavlin {

AudioTranscriptSegmentListPresenter::AudioTranscriptSegmentListPresenter(QObject *parent) : QObject(parent)
{
}

void AudioTranscriptSegmentListPresenter::setList(const AudioTranscriptSegmentList &list)
{
    const bool redraw = !(m_list == list);
    // Stored even when equal, since callbacks and the reduce-motion values take no part in the
    // equality and are read from m_list later.
    AudioTranscriptSegmentList previous = std::exchange(m_list, list);
    if (!redraw)
        return;
    redrawRows(previous);
    updateReveal();
    publishChanges();
}

void AudioTranscriptSegmentListPresenter::redrawRows(const AudioTranscriptSegmentList &previous)
{
    // QList compares shared contents in constant time: during playback the segments are the
    // same list each time.
    const bool sameMarksForAll =
        previous.segments == m_list.segments && previous.isAvailable == m_list.isAvailable &&
        previous.canEdit == m_list.canEdit && previous.canReassign == m_list.canReassign &&
        previous.isSelecting == m_list.isSelecting && previous.locale == m_list.locale &&
        m_rows.rows().size() == std::size_t(m_list.segments.size());
    // A change in these values can alter any row, so the whole list is rebuilt; the model still
    // signals just the rows that differ.
    if (!sameMarksForAll) {
        m_rows.setRows(m_list.rows(m_theme));
        indexSegments();
        return;
    }
    // Moving the active quote from row 4 to row 5 touches just those two. A change of isPlaying
    // needs no entry of its own, as it shows on the active row.
    QSet<int> touched;
    for (const std::optional<QUuid> &id :
         {previous.activeID, m_list.activeID, previous.selectedID, m_list.selectedID}) {
        if (const std::optional<int> row = rowOf(id))
            touched.insert(*row);
    }
    // A quote checked or unchecked: the ids in one set and not the other.
    const auto addChecked = [&](const QSet<QUuid> &ids, const QSet<QUuid> &other) {
        for (const QUuid &id : ids) {
            if (!other.contains(id))
                if (const std::optional<int> row = rowOf(id))
                    touched.insert(*row);
        }
    };
    // Both directions are needed: from {a, b} to {b, c}, the first call finds a, the second c, and
    // b stays untouched.
    if (previous.checkedIDs != m_list.checkedIDs) {
        addChecked(previous.checkedIDs, m_list.checkedIDs);
        addChecked(m_list.checkedIDs, previous.checkedIDs);
    }
    // A QSet has no fixed order; sorting sends the signals from top to bottom.
    QList<int> rows(touched.cbegin(), touched.cend());
    std::sort(rows.begin(), rows.end());
    for (const int row : std::as_const(rows))
        m_rows.setRow(row, m_list.row(m_list.segments.at(row), m_theme));
}

void AudioTranscriptSegmentListPresenter::indexSegments()
{
    m_rowOfID.clear();
    m_rowOfID.reserve(m_list.segments.size());
    for (qsizetype i = 0; i < m_list.segments.size(); ++i)
        m_rowOfID.insert(m_list.segments.at(i).id, int(i));
}

std::optional<int> AudioTranscriptSegmentListPresenter::rowOf(const std::optional<QUuid> &id) const
{
    if (!id)
        return std::nullopt;
    const auto found = m_rowOfID.constFind(*id);
    if (found == m_rowOfID.cend())
        return std::nullopt;
    return *found;
}

void AudioTranscriptSegmentListPresenter::setTheme(TavlinTheme theme)
{
    if (m_theme == theme)
        return;
    m_theme = theme;
    // The row equality ignores the theme, so without redrawAll the old colours would stay on
    // screen.
    m_rows.setRows(m_list.rows(m_theme), true);
    publishChanges();
}

void AudioTranscriptSegmentListPresenter::setThemeRawValue(const QString &theme)
{
    // An unknown name falls back to light.
    setTheme(themeFromRawValue(theme).value_or(TavlinTheme::light));
}

std::optional<AudioTranscriptReadableRow> AudioTranscriptSegmentListPresenter::rowAt(int row) const
{
    if (row < 0 || row >= m_list.segments.size())
        return std::nullopt;
    // Built anew from m_list, because a row in the model may still hold callbacks from an earlier
    // list. The returned copy also stays whole if its callback replaces the list.
    return m_list.row(m_list.segments.at(row), m_theme);
}

void AudioTranscriptSegmentListPresenter::toggleSelection(int row)
{
    // A callback alone isn't enough: the row's flag must permit the action, or the call does
    // nothing. play(), reassign() and edit() follow the same rule.
    if (const auto found = rowAt(row); found && found->toggleSelection && found->isSelecting)
        found->toggleSelection();
}

void AudioTranscriptSegmentListPresenter::play(int row)
{
    if (const auto found = rowAt(row); found && found->play && found->isAvailable)
        found->play();
}

void AudioTranscriptSegmentListPresenter::reassign(int row)
{
    if (const auto found = rowAt(row); found && found->reassign && found->canReassign)
        found->reassign();
}

void AudioTranscriptSegmentListPresenter::edit(int row)
{
    if (const auto found = rowAt(row); found && found->edit && found->canEdit)
        found->edit();
}

void AudioTranscriptSegmentListPresenter::reportManualScroll()
{
    if (m_list.manualScroll)
        m_list.manualScroll();
}

void AudioTranscriptSegmentListPresenter::updateReveal()
{
    std::optional<AudioTranscriptSegmentList::RevealRequest> request =
        m_list.revealRequest(rowOf(m_list.activeID).has_value());
    if (request == m_reveal)
        return;
    m_reveal = std::move(request);
    // Counts up even when the request has gone, so a reveal already waiting is cancelled once
    // following stops or the active quote leaves the list.
    const quint64 serial = ++m_revealSerial;
    if (m_reveal)
        QTimer::singleShot(0, this, [this, serial] { reveal(serial); });
}

void AudioTranscriptSegmentListPresenter::reveal(quint64 serial)
{
    // A newer request supersedes this one, even when it came within the same turn.
    if (serial != m_revealSerial)
        return;
    const std::optional<AudioTranscriptSegmentList::RevealRequest> request =
        m_list.revealRequest(rowOf(m_list.activeID).has_value());
    if (!request)
        return;
    if (const std::optional<int> row = rowOf(request->targetID))
        Q_EMIT revealRow(*row, !m_list.reducesMotion());
}

void AudioTranscriptSegmentListPresenter::publishChanges()
{
    if (m_published.theme.update(themeRawValue()))
        Q_EMIT themeChanged();
    if (m_published.isEmpty.update(isEmpty()))
        Q_EMIT isEmptyChanged();
    if (m_published.emptyText.update(emptyText()))
        Q_EMIT emptyTextChanged();
    // Sent on each call, even when none of the three properties above changed.
    Q_EMIT changed();
}

} // namespace tavlin
