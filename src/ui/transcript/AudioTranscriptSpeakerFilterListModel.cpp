/*
 * Feeds the speaker filter column to a view as a flat list, one row per label. setRows() hands the
 * old and new rows to the keyed base class, which matches them by label, and data() then answers
 * from the stored rows, deriving the identifiers from the label on demand.
 */
#include "ui/transcript/AudioTranscriptSpeakerFilterListModel.h"

#include "ui/transcript/AudioTranscriptStudioReading.h"

namespace tavlin {

// The one place where the label becomes a suffix, so the four identifiers of a row always end
// alike. A row without a label passes an empty optional.
QString AudioTranscriptSpeakerFilterRow::suffix() const
{
    return speakerFilterRowSuffix(label);
}

QString AudioTranscriptSpeakerFilterRow::buttonIdentifier() const
{
    return QStringLiteral("audio-transcript-speaker-") + suffix();
}

QString AudioTranscriptSpeakerFilterRow::rowFrameIdentifier() const
{
    return QStringLiteral("audio-transcript-speaker-row-frame-") + suffix();
}

QString AudioTranscriptSpeakerFilterRow::nameFrameIdentifier() const
{
    return QStringLiteral("audio-transcript-speaker-name-frame-") + suffix();
}

QString AudioTranscriptSpeakerFilterRow::countFrameIdentifier() const
{
    return QStringLiteral("audio-transcript-speaker-count-frame-") + suffix();
}

AudioTranscriptSpeakerFilterListModel::AudioTranscriptSpeakerFilterListModel(QObject *parent)
    : KeyedRowListModel(parent)
{
}

void AudioTranscriptSpeakerFilterListModel::setRows(QList<AudioTranscriptSpeakerFilterRow> rows)
{
    // Only the label is the key; title, count, colour and selection may differ on the same row.
    // Two empty optionals compare equal, so the all-speakers row matches itself, yet it does not
    // match a speaker whose label is an empty string.
    replaceRows(m_rows, std::move(rows),
                [](const auto &lhs, const auto &rhs) { return lhs.label == rhs.label; });
}

int AudioTranscriptSpeakerFilterListModel::rowCount(const QModelIndex &parent) const
{
    // The list has no tree below it, so a valid parent has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant AudioTranscriptSpeakerFilterListModel::data(const QModelIndex &index, int role) const
{
    // Rejects invalid, out-of-range and child indexes before m_rows is accessed by row number.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const AudioTranscriptSpeakerFilterRow &row = m_rows[index.row()];
    switch (role) {
    case TitleRole:
        return row.title;
    case CountRole:
        // Given as text, in plain digits without grouping: 1200 becomes "1200".
        return QString::number(row.count);
    case IsSpeakerRole:
        // The label's presence, not its content, tells a speaker from the all-speakers row.
        return row.label.has_value();
    case DotColorRole:
        return row.dotColor;
    case IsSelectedRole:
        return row.isSelected;
    case ButtonIdentifierRole:
        return row.buttonIdentifier();
    case RowFrameIdentifierRole:
        return row.rowFrameIdentifier();
    case NameFrameIdentifierRole:
        return row.nameFrameIdentifier();
    case CountFrameIdentifierRole:
        return row.countFrameIdentifier();
    default:
        return {};
    }
}

QHash<int, QByteArray> AudioTranscriptSpeakerFilterListModel::roleNames() const
{
    // These names are what a QML delegate binds to. A new role needs an entry here as well as a
    // case in data().
    return {
        {TitleRole, "title"},
        {CountRole, "count"},
        {IsSpeakerRole, "isSpeaker"},
        {DotColorRole, "dotColor"},
        {IsSelectedRole, "isSelected"},
        {ButtonIdentifierRole, "buttonIdentifier"},
        {RowFrameIdentifierRole, "rowFrameIdentifier"},
        {NameFrameIdentifierRole, "nameFrameIdentifier"},
        {CountFrameIdentifierRole, "countFrameIdentifier"},
    };
}

} // namespace tavlin
