#pragma once

#include "ui/transcript/AudioTranscriptReadableRow.h"

#include <QAbstractListModel>

#include <vector>

namespace tavlin {

// The reader's rows for a ListView, identified by segment id. Replacing the rows signals only the
// rows that changed by value; a different sequence of ids resets the model.
class AudioTranscriptRowListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        SegmentIDRole = Qt::UserRole + 1,
        TimeLabelRole,
        SpeakerNameRole,
        QuoteTextRole,
        SpeakerColorRole,
        TintColorRole,
        SpeakerBadgeColorRole,
        SpeakerTextColorRole,
        DividerColorRole,
        IsActiveRole,
        IsSelectedRole,
        IsPlayingRole,
        IsAvailableRole,
        CanEditRole,
        CanReassignRole,
        IsSelectingRole,
        IsCheckedRole,
        IsTintedRole,
        PlaySymbolRole,
        PlayLabelRole,
        CheckLabelRole,
        CheckFrameLabelRole,
        EditTextRole,
        ReassignToolTipRole,
        RowFrameIdentifierRole,
        CheckIdentifierRole,
        CheckFrameIdentifierRole,
        PlayIdentifierRole,
        PlayFrameIdentifierRole,
        ReassignIdentifierRole,
        ReassignFrameIdentifierRole,
        TextFrameIdentifierRole,
        EditIdentifierRole,
        EditFrameIdentifierRole,
    };

    explicit AudioTranscriptRowListModel(QObject *parent = nullptr);

    const std::vector<AudioTranscriptReadableRow> &rows() const { return m_rows; }
    // `redrawAll` signals every row, for changes the row equality leaves out (the colour scheme).
    void setRows(std::vector<AudioTranscriptReadableRow> rows, bool redrawAll = false);
    // Replaces one row, signalling it only when it changed by value.
    void setRow(int row, AudioTranscriptReadableRow value);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    std::vector<AudioTranscriptReadableRow> m_rows;
};

} // namespace tavlin
