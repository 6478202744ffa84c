#pragma once

#include "ui/transcript/AudioSpeakerIdentityRows.h"

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QUuid>
#include <QtQmlIntegration/qqmlintegration.h>

namespace tavlin {

// The speaker rows of the identity sheet. Rows keep their delegates while the same speakers are
// listed, so a field being typed in is not rebuilt under the cursor; only a changed set of
// speakers resets the list.
class AudioSpeakerIdentityRowListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the speaker identity sheet")

public:
    enum Role {
        speakerIdRole = Qt::UserRole + 1,
        positionRole,
        numberTextRole,
        titleRole,
        personIdentifierRole,
        nameIdentifierRole,
        roleIdentifierRole,
        rowProbeIdentifierRole,
        shownNameRole,
        noteRole,
        changesSelectedRole,
        changesPendingRole,
        roleTitlesRole,
        roleIndexRole,
        nameToggleRole,
        roleToggleRole,
        noteToggleRole,
        hasSuggestionRole,
        hasSuggestionContextRole,
        suggestionContextRole,
        noteTitleRole,
        noteExpandedRole,
    };

    using QAbstractListModel::QAbstractListModel;

    void setRows(QList<AudioSpeakerIdentityRow> rows, const QSet<QUuid> &expandedNotes);
    const QList<AudioSpeakerIdentityRow> &rows() const { return m_rows; }
    const AudioSpeakerIdentityRow *row(const QUuid &speakerID) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<AudioSpeakerIdentityRow> m_rows;
    QSet<QUuid> m_expanded;
};

} // namespace tavlin
