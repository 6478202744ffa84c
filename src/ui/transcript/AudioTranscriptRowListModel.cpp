/*
 * Serves transcript rows to a Qt view as a flat list and tells the view what changed. setRows()
 * compares the new rows with the held ones: the same segment ids in the same order lead to
 * dataChanged for single rows, anything else to a full reset. setRow() replaces one row and
 * insists on the same id. data() reads texts, flags and colours from the held row when the view
 * asks, so a row must be stored before its change is signalled.
 */
#include "ui/transcript/AudioTranscriptRowListModel.h"

#include <algorithm>

namespace tavlin {

AudioTranscriptRowListModel::AudioTranscriptRowListModel(QObject *parent) : QAbstractListModel(parent)
{
}

void AudioTranscriptRowListModel::setRows(std::vector<AudioTranscriptReadableRow> rows, bool redrawAll)
{
    // Length and order count as well as the ids: going from a, b to b, a or to a, b, c resets the
    // model.
    const bool sameIdentities = std::ranges::equal(
        m_rows, rows, [](const auto &lhs, const auto &rhs) { return lhs.segment.id == rhs.segment.id; });
    if (!sameIdentities) {
        // A reset makes the view read everything again, so redrawAll plays no part in this branch.
        // The rows may change only between the two calls.
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
        return;
    }
    // The comparison needs the old rows, so the changed positions are gathered before the move;
    // the signals come after it because a view may call data() while handling them.
    std::vector<int> changed;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (redrawAll || !(m_rows[i] == rows[i]))
            changed.push_back(int(i));
    m_rows = std::move(rows);
    for (const int row : changed)
        Q_EMIT dataChanged(index(row), index(row));
}

void AudioTranscriptRowListModel::setRow(int row, AudioTranscriptReadableRow value)
{
    // A position out of range or another segment's value is dropped without a signal, since a
    // change of identity takes the reset in setRows().
    if (row < 0 || std::size_t(row) >= m_rows.size() ||
        m_rows[std::size_t(row)].segment.id != value.segment.id)
        return;
    const bool changed = !(m_rows[std::size_t(row)] == value);
    // Stored even when it compares equal: callbacks and the colour scheme lie outside the equality
    // and may be new.
    m_rows[std::size_t(row)] = std::move(value);
    if (changed)
        Q_EMIT dataChanged(index(row), index(row));
}

int AudioTranscriptRowListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so a valid parent, which stands for a row, has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant AudioTranscriptRowListModel::data(const QModelIndex &index, int role) const
{
    // Turns away an invalid index, one of another model, one past the end and one with a parent,
    // which keeps the lookup in m_rows within bounds.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const AudioTranscriptReadableRow &row = m_rows[std::size_t(index.row())];
    switch (role) {
    case SegmentIDRole:
        return row.segment.id.toString(QUuid::WithoutBraces);
    case TimeLabelRole:
        return row.timeLabel();
    case SpeakerNameRole:
        return row.speakerName();
    case QuoteTextRole:
        return row.segment.text;
    case SpeakerColorRole:
        return row.speakerColor();
    case TintColorRole:
        return row.tintColor();
    case SpeakerTextColorRole:
        return row.speakerTextColor();
    case SpeakerBadgeColorRole:
        return row.speakerBadgeColor();
    case DividerColorRole:
        return row.dividerColor();
    case IsActiveRole:
        return row.isActive;
    case IsSelectedRole:
        return row.isSelected;
    case IsPlayingRole:
        return row.isPlaying;
    case IsAvailableRole:
        return row.isAvailable;
    case CanEditRole:
        return row.canEdit;
    case CanReassignRole:
        return row.canReassign;
    case IsSelectingRole:
        return row.isSelecting;
    case IsCheckedRole:
        return row.isChecked;
    case IsTintedRole:
        return row.isTinted();
    case PlaySymbolRole:
        return row.playSymbol();
    case PlayLabelRole:
        return row.playAccessibilityLabel();
    case CheckLabelRole:
        return row.checkAccessibilityLabel();
    case CheckFrameLabelRole:
        return row.checkFrameLabel();
    case EditTextRole:
        return row.editText();
    case ReassignToolTipRole:
        return row.reassignToolTip();
    case RowFrameIdentifierRole:
        return row.rowFrameIdentifier();
    case CheckIdentifierRole:
        return row.checkIdentifier();
    case CheckFrameIdentifierRole:
        return row.checkFrameIdentifier();
    case PlayIdentifierRole:
        return row.playIdentifier();
    case PlayFrameIdentifierRole:
        return row.playFrameIdentifier();
    case ReassignIdentifierRole:
        return row.reassignIdentifier();
    case ReassignFrameIdentifierRole:
        return row.reassignFrameIdentifier();
    case TextFrameIdentifierRole:
        return row.textFrameIdentifier();
    case EditIdentifierRole:
        return row.editIdentifier();
    case EditFrameIdentifierRole:
        return row.editFrameIdentifier();
    // Standard roles such as Qt::DisplayRole are not served and give an empty QVariant.
    default:
        return {};
    }
}

QHash<int, QByteArray> AudioTranscriptRowListModel::roleNames() const
{
    // QML delegates reach a role by these names, so a new role needs an entry here, a value in the
    // enum and a case in data().
    return {
        {SegmentIDRole, "segmentID"},
        {TimeLabelRole, "timeLabel"},
        {SpeakerNameRole, "speakerName"},
        {QuoteTextRole, "quoteText"},
        {SpeakerColorRole, "speakerColor"},
        {TintColorRole, "tintColor"},
        {SpeakerBadgeColorRole, "speakerBadgeColor"},
        {SpeakerTextColorRole, "speakerTextColor"},
        {DividerColorRole, "dividerColor"},
        {IsActiveRole, "isActive"},
        {IsSelectedRole, "isSelected"},
        {IsPlayingRole, "isPlaying"},
        {IsAvailableRole, "isAvailable"},
        {CanEditRole, "canEdit"},
        {CanReassignRole, "canReassign"},
        {IsSelectingRole, "isSelecting"},
        {IsCheckedRole, "isChecked"},
        {IsTintedRole, "isTinted"},
        {PlaySymbolRole, "playSymbol"},
        {PlayLabelRole, "playLabel"},
        {CheckLabelRole, "checkLabel"},
        {CheckFrameLabelRole, "checkFrameLabel"},
        {EditTextRole, "editText"},
        {ReassignToolTipRole, "reassignToolTip"},
        {RowFrameIdentifierRole, "rowFrameIdentifier"},
        {CheckIdentifierRole, "checkIdentifier"},
        {CheckFrameIdentifierRole, "checkFrameIdentifier"},
        {PlayIdentifierRole, "playIdentifier"},
        {PlayFrameIdentifierRole, "playFrameIdentifier"},
        {ReassignIdentifierRole, "reassignIdentifier"},
        {ReassignFrameIdentifierRole, "reassignFrameIdentifier"},
        {TextFrameIdentifierRole, "textFrameIdentifier"},
        {EditIdentifierRole, "editIdentifier"},
        {EditFrameIdentifierRole, "editFrameIdentifier"},
    };
}

} // namespace tavlin
