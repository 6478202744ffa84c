#pragma once

#include "ui/common/KeyedRowListModel.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace tavlin {

// One row of the transcript stage's speaker filter column: the all-speakers row (no label) or a
// speaker, with its number of quotes. Its identifiers end in the row suffix.
struct AudioTranscriptSpeakerFilterRow
{
    std::optional<QString> label;
    QString title;
    qint64 count = 0;
    QColor dotColor; // speaker rows only
    bool isSelected = false;

    bool operator==(const AudioTranscriptSpeakerFilterRow &) const = default;

    QString suffix() const;
    QString buttonIdentifier() const;
    QString rowFrameIdentifier() const;
    QString nameFrameIdentifier() const;
    QString countFrameIdentifier() const;
};

// The filter rows for a ListView. Rows keep their place while their labels do, so a change of the
// chosen filter redraws only the rows it touches.
class AudioTranscriptSpeakerFilterListModel : public tavlin::KeyedRowListModel
{
    Q_OBJECT

public:
    enum Role {
        TitleRole = Qt::UserRole + 1,
        CountRole,
        IsSpeakerRole,
        DotColorRole,
        IsSelectedRole,
        ButtonIdentifierRole,
        RowFrameIdentifierRole,
        NameFrameIdentifierRole,
        CountFrameIdentifierRole,
    };

    explicit AudioTranscriptSpeakerFilterListModel(QObject *parent = nullptr);

    const QList<AudioTranscriptSpeakerFilterRow> &rows() const { return m_rows; }
    void setRows(QList<AudioTranscriptSpeakerFilterRow> rows);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<AudioTranscriptSpeakerFilterRow> m_rows;
};

} // namespace tavlin
