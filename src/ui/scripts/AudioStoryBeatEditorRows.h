#pragma once

#include "content/AudioSpeakerNames.h"
#include "content/AudioStoryDetail.h"
#include "ui/common/KeyedRowListModel.h"

#include <QList>
#include <QString>
#include <QUuid>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>

namespace tavlin {

// One editable card of the beat editor: the beat at its place in the draft and which of its
// controls may be used now.
struct AudioStoryBeatEditorRow
{
    AudioStoryBeat beat;
    QString speaker; // the beat's speaker by her name; empty without one
    qsizetype index = 0;
    bool moveUpEnabled = false;
    bool moveDownEnabled = false;
    bool removeEnabled = false; // also the confirmation's Delete
    bool cancelRemovalEnabled = false;
    bool isPendingRemoval = false;

    bool operator==(const AudioStoryBeatEditorRow &) const = default;
};

// The cards of the draft in draft order: a write in flight disables every control, the first beat
// cannot move up, the last cannot move down and the only beat cannot be removed.
QList<AudioStoryBeatEditorRow> beatEditorRows(const QList<AudioStoryBeat> &draft,
                                              const std::optional<QUuid> &pendingRemoval,
                                              bool mutationInFlight, const AudioSpeakerNames &names = {});

class AudioStoryBeatEditorRowsModel : public tavlin::KeyedRowListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the scripts stage")

public:
    enum Role {
        beatIDRole = Qt::UserRole + 1,
        indexRole,
        positionLabelRole,
        speakerRole,
        textRole,
        moveUpEnabledRole,
        moveDownEnabledRole,
        removeEnabledRole,
        cancelRemovalEnabledRole,
        isPendingRemovalRole,
        upIdentifierRole,
        downIdentifierRole,
        removeIdentifierRole,
        confirmIdentifierRole,
        cancelIdentifierRole,
    };

    using KeyedRowListModel::KeyedRowListModel;

    // Rows of the same beats in the same order are updated in place.
    void setRows(QList<AudioStoryBeatEditorRow> rows);
    const QList<AudioStoryBeatEditorRow> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<AudioStoryBeatEditorRow> m_rows;
};

} // namespace tavlin
