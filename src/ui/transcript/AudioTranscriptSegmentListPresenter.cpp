#include "ui/transcript/AudioTranscriptSegmentListPresenter.h"

#include <QTimer>

namespace tavlin {

AudioTranscriptSegmentListPresenter::AudioTranscriptSegmentListPresenter(QObject *parent) : QObject(parent)
{
}

void AudioTranscriptSegmentListPresenter::setList(const AudioTranscriptSegmentList &list)
{
    const bool redraw = !(m_list == list);
    m_list = list;
    if (!redraw)
        return;
    m_rows.setRows(m_list.rows(m_theme));
    updateReveal();
    Q_EMIT changed();
}

void AudioTranscriptSegmentListPresenter::setTheme(TavlinTheme theme)
{
    if (m_theme == theme)
        return;
    m_theme = theme;
    m_rows.setRows(m_list.rows(m_theme), true);
    Q_EMIT changed();
}

void AudioTranscriptSegmentListPresenter::setThemeRawValue(const QString &theme)
{
    setTheme(themeFromRawValue(theme).value_or(TavlinTheme::light));
}

TavlinPaletteColors AudioTranscriptSegmentListPresenter::colors() const
{
    return TavlinPaletteColors::from(TavlinThemePalette::palette(m_theme));
}

std::optional<AudioTranscriptReadableRow> AudioTranscriptSegmentListPresenter::rowAt(int row) const
{
    if (row < 0 || row >= m_list.segments.size())
        return std::nullopt;
    return m_list.row(m_list.segments.at(row), m_theme);
}

void AudioTranscriptSegmentListPresenter::toggleSelection(int row)
{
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
    std::optional<AudioTranscriptSegmentList::RevealRequest> request = m_list.revealRequest();
    if (request == m_reveal)
        return;
    m_reveal = std::move(request);
    const quint64 serial = ++m_revealSerial;
    if (m_reveal)
        QTimer::singleShot(0, this, [this, serial] { reveal(serial); });
}

void AudioTranscriptSegmentListPresenter::reveal(quint64 serial)
{
    // A newer request supersedes this one, even when it came within the same turn.
    if (serial != m_revealSerial)
        return;
    const std::optional<AudioTranscriptSegmentList::RevealRequest> request = m_list.revealRequest();
    if (!request)
        return;
    for (qsizetype i = 0; i < m_list.segments.size(); ++i) {
        if (m_list.segments.at(i).id == request->targetID) {
            Q_EMIT revealRow(int(i), !m_list.reducesMotion());
            return;
        }
    }
}

} // namespace tavlin
