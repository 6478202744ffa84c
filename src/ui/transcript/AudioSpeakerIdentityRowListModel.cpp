/*
 * Holds finished speaker rows and serves them to the view through named roles. A caller hands over
 * a complete new list each time; the model compares it with the held one and either resets or
 * replaces just the rows that differ. Which notes are open is kept apart from the rows, in a set
 * of speaker IDs, so both have to be compared to find what changed.
 */
#include "ui/transcript/AudioSpeakerIdentityRowListModel.h"

#include <algorithm>
#include <utility>

namespace tavlin {

void AudioSpeakerIdentityRowListModel::setRows(QList<AudioSpeakerIdentityRow> rows,
                                               const QSet<QUuid> &expandedNotes)
{
    // Compares length, IDs and positions in order, so a moved speaker also counts as a change.
    // When it holds, index i means the same speaker in both lists, which the loop below relies on.
    const bool sameSpeakers = std::ranges::equal(rows, m_rows, [](const auto &a, const auto &b) {
        return a.speakerID == b.speakerID && a.position == b.position;
    });
    if (!sameSpeakers) {
        beginResetModel();
        m_rows = std::move(rows);
        m_expanded = expandedNotes;
        endResetModel();
        return;
    }
    // The old set is kept for the comparison: opening a note leaves the row itself equal, yet its
    // delegate must still be told.
    const QSet<QUuid> wasExpanded = std::exchange(m_expanded, expandedNotes);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QUuid id = rows[i].speakerID;
        if (rows[i] == m_rows[i] && expandedNotes.contains(id) == wasExpanded.contains(id))
            continue;
        m_rows[i] = std::move(rows[i]);
        // No roles are named, so the view rereads all of them for this row.
        Q_EMIT dataChanged(index(int(i)), index(int(i)));
    }
}

// The pointer leads into m_rows and is good only until the next setRows; an unknown speaker gives
// nullptr.
const AudioSpeakerIdentityRow *AudioSpeakerIdentityRowListModel::row(const QUuid &speakerID) const
{
    const auto found = std::ranges::find(m_rows, speakerID, &AudioSpeakerIdentityRow::speakerID);
    return found == m_rows.end() ? nullptr : &*found;
}

int AudioSpeakerIdentityRowListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant AudioSpeakerIdentityRowListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const AudioSpeakerIdentityRow &row = m_rows[index.row()];
    const QString prefix = QStringLiteral("audio-speaker-identity-");
    switch (Role(role)) {
    case speakerIdRole:
        return row.idText;
    case positionRole:
        return int(row.position);
    case numberTextRole:
        return row.numberText;
    case titleRole:
        return row.title;
    case personIdentifierRole:
        return prefix + QStringLiteral("person-") + row.idText;
    case nameIdentifierRole:
        return prefix + QStringLiteral("name-") + row.idText;
    case roleIdentifierRole:
        return prefix + QStringLiteral("role-") + row.idText;
    case rowProbeIdentifierRole:
        // Built from the zero-based position, not the ID: the third speaker gives
        // "audio-speaker-identity-row-2-frame".
        return prefix + QStringLiteral("row-") + QString::number(row.position) + QStringLiteral("-frame");
    case shownNameRole:
        return row.shownName;
    case noteRole:
        return row.draft.note;
    case changesSelectedRole:
        return row.changesSelected;
    case changesPendingRole:
        return row.changesPending;
    case roleTitlesRole:
        return row.roleTitles;
    case roleIndexRole:
        return row.roleIndex;
    case nameToggleRole:
        return QVariant::fromValue(row.nameToggle);
    case roleToggleRole:
        return QVariant::fromValue(row.roleToggle);
    case noteToggleRole:
        return QVariant::fromValue(row.noteToggle);
    case hasSuggestionRole:
        return row.hasSuggestion;
    case hasSuggestionContextRole:
        // Lets the view tell an absent context from an empty one, since the next role returns an
        // empty string for both.
        return row.suggestionContext.has_value();
    case suggestionContextRole:
        return row.suggestionContext.value_or(QString());
    case noteTitleRole:
        return row.noteTitle;
    case noteExpandedRole:
        return m_expanded.contains(row.speakerID);
    }
    return {};
}

// A new role needs an entry here, an enumerator and a case in data.
QHash<int, QByteArray> AudioSpeakerIdentityRowListModel::roleNames() const
{
    return {
        {speakerIdRole, "speakerId"},
        {positionRole, "position"},
        {numberTextRole, "numberText"},
        {titleRole, "title"},
        {personIdentifierRole, "personIdentifier"},
        {nameIdentifierRole, "nameIdentifier"},
        {roleIdentifierRole, "roleIdentifier"},
        {rowProbeIdentifierRole, "rowProbeIdentifier"},
        {shownNameRole, "shownName"},
        {noteRole, "note"},
        {changesSelectedRole, "changesSelected"},
        {changesPendingRole, "changesPending"},
        {roleTitlesRole, "roleTitles"},
        {roleIndexRole, "roleIndex"},
        {nameToggleRole, "nameToggle"},
        {roleToggleRole, "roleToggle"},
        {noteToggleRole, "noteToggle"},
        {hasSuggestionRole, "hasSuggestion"},
        {hasSuggestionContextRole, "hasSuggestionContext"},
        {suggestionContextRole, "suggestionContext"},
        {noteTitleRole, "noteTitle"},
        {noteExpandedRole, "noteExpanded"},
    };
}

} // namespace tavlin
