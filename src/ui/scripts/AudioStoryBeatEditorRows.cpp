/*
 * Derives one row of text and control states for each beat of a draft and serves the rows to QML
 * by role. The rows hold no state of their own: after a change to the draft, the pending removal
 * or the write flag, the list is built anew and passed to setRows(). There beats are matched by
 * id, and data() then answers from the stored rows.
 */
#include "ui/scripts/AudioStoryBeatEditorRows.h"

#include "ui/scripts/AudioStoryVersionCard.h"

namespace tavlin {

// With three beats and no write in flight, row 0 can only move down, row 1 both ways and row 2
// only up, and all three can be removed. An empty draft gives an empty list.
QList<AudioStoryBeatEditorRow> beatEditorRows(const QList<AudioStoryBeat> &draft,
                                              const std::optional<QUuid> &pendingRemoval,
                                              bool mutationInFlight, const AudioSpeakerNames &names)
{
    QList<AudioStoryBeatEditorRow> rows;
    rows.reserve(draft.size());
    for (qsizetype i = 0; i < draft.size(); ++i) {
        AudioStoryBeatEditorRow row;
        row.beat = draft[i];
        // A speaker without a known name becomes an empty string, so the role still yields text.
        row.speaker = names.name(draft[i].speaker).value_or(QString());
        row.index = i;
        row.moveUpEnabled = !mutationInFlight && i > 0;
        row.moveDownEnabled = !mutationInFlight && i + 1 < draft.size();
        row.removeEnabled = !mutationInFlight && draft.size() >= 2;
        // Set on rows that are not pending too; isPendingRemoval tells which row is being
        // confirmed.
        row.cancelRemovalEnabled = !mutationInFlight;
        // An empty optional equals no id, so without a pending removal the flag is false on each
        // row.
        row.isPendingRemoval = pendingRemoval == draft[i].id;
        rows.append(std::move(row));
    }
    return rows;
}

void AudioStoryBeatEditorRowsModel::setRows(QList<AudioStoryBeatEditorRow> rows)
{
    // Only the id decides whether two rows are the same beat. A changed text or flag must not
    // count here, or an edit would look like another beat.
    replaceRows(m_rows, std::move(rows), [](const auto &a, const auto &b) { return a.beat.id == b.beat.id; });
}

int AudioStoryBeatEditorRowsModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: rows have no children, so a valid parent has to report 0.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant AudioStoryBeatEditorRowsModel::data(const QModelIndex &index, int role) const
{
    // A valid index can still lie past the end if it was made before the list shrank.
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const AudioStoryBeatEditorRow &row = m_rows[index.row()];
    // Built from the beat's id, not its place, so the identifiers below stay with a beat when it
    // moves.
    const QString suffix = identifierSuffix(row.beat.id);
    switch (role) {
    case beatIDRole:
        return upperUUIDText(row.beat.id);
    case indexRole:
        return int(row.index);
    case positionLabelRole:
        // Counts from one: index 0 is shown as "1".
        return QString::number(row.index + 1);
    case speakerRole:
        return row.speaker;
    case textRole:
        return row.beat.text;
    case moveUpEnabledRole:
        return row.moveUpEnabled;
    case moveDownEnabledRole:
        return row.moveDownEnabled;
    case removeEnabledRole:
        return row.removeEnabled;
    case cancelRemovalEnabledRole:
        return row.cancelRemovalEnabled;
    case isPendingRemovalRole:
        return row.isPendingRemoval;
    case upIdentifierRole:
        return QStringLiteral("audio-story-beat-up-") + suffix;
    case downIdentifierRole:
        return QStringLiteral("audio-story-beat-down-") + suffix;
    case removeIdentifierRole:
        return QStringLiteral("audio-story-beat-remove-") + suffix;
    case confirmIdentifierRole:
        return QStringLiteral("audio-story-beat-remove-confirm-") + suffix;
    case cancelIdentifierRole:
        return QStringLiteral("audio-story-beat-remove-cancel-") + suffix;
    default:
        return {};
    }
}

// QML delegates bind to these names, and some differ from the enum: indexRole is "draftIndex" and
// textRole is "quote". A new role needs an entry here and a case in data().
QHash<int, QByteArray> AudioStoryBeatEditorRowsModel::roleNames() const
{
    return {{beatIDRole, "beatID"},
            {indexRole, "draftIndex"},
            {positionLabelRole, "positionLabel"},
            {speakerRole, "speaker"},
            {textRole, "quote"},
            {moveUpEnabledRole, "moveUpEnabled"},
            {moveDownEnabledRole, "moveDownEnabled"},
            {removeEnabledRole, "removeEnabled"},
            {cancelRemovalEnabledRole, "cancelRemovalEnabled"},
            {isPendingRemovalRole, "isPendingRemoval"},
            {upIdentifierRole, "upIdentifier"},
            {downIdentifierRole, "downIdentifier"},
            {removeIdentifierRole, "removeIdentifier"},
            {confirmIdentifierRole, "confirmIdentifier"},
            {cancelIdentifierRole, "cancelIdentifier"}};
}

} // namespace tavlin
