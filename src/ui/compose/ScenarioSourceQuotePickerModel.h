#pragma once

#include "content/AudioSpeakerNames.h"
#include "content/AudioTranscript.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>

namespace tavlin {

// The source-quote picker's list: every transcript segment, in transcript order, whose text holds
// the query regardless of case; all of them for an empty query. The query is used as typed.
class ScenarioSourceQuotePickerModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the story settings stage")

public:
    enum Role {
        segmentIdRole = Qt::UserRole + 1, // the UUID without braces
        headingRole,
        segmentTextRole,
    };

    using QAbstractListModel::QAbstractListModel;

    static QList<AudioTranscriptSegment> matching(const QList<AudioTranscriptSegment> &segments,
                                                  const QString &query);

    // Resets the list only when the transcript's segments or the query changed.
    void update(const std::optional<AudioTranscript> &transcript, const QString &query,
                const AudioSpeakerNames &names = {});
    const QList<AudioTranscriptSegment> &segments() const { return m_shown; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<AudioTranscriptSegment> m_source;
    QString m_query;
    AudioSpeakerNames m_names;
    bool m_hasSource = false;
    QList<AudioTranscriptSegment> m_shown;
};

} // namespace tavlin
