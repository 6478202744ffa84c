#pragma once

#include <QString>
#include <QUuid>

#include <optional>

namespace tavlin {

// An audio file already uploaded to a project, offered for reuse.
struct ExistingAudioRecoveryCandidate
{
    QUuid projectID;
    QUuid fileID;
    QString filename;
    std::optional<QString> originalName;
    QString contentType;
    qint64 sizeBytes = 0;
    std::optional<double> durationSeconds;
    QString status;
    QString createdAt;

    // The original name without surrounding white space when one remains, else the stored
    // file name as it is.
    QString displayName() const
    {
        if (originalName) {
            const QString trimmed = originalName->trimmed();
            if (!trimmed.isEmpty())
                return trimmed;
        }
        return filename;
    }

    bool operator==(const ExistingAudioRecoveryCandidate &) const = default;
};

} // namespace tavlin
