#pragma once

#include <QString>
#include <QStringView>
#include <QUuid>

namespace tavlin {

// A short summary of a project's stored timeline context.
struct ProjectTimelineSummarySnapshot
{
    qint64 formatVersion = 1;
    QUuid projectID;
    QUuid fileID;
    QUuid contextID;
    QString displayName;
    QString dialect;
    double durationSeconds = 0;
    double framesPerSecond = 0;
    qint64 clipCount = 0;
    qint64 sourceCount = 0;
    qint64 resolvedMediaCount = 0;
    qint64 missingMediaCount = 0;
    qint64 warningCount = 0;

    // Format 1, displayable names, a duration in [0, 2^63 ms), a frame rate in (0, 1000], no
    // negative count and no more resolved and missing media than sources.
    bool isValid() const;

    friend bool operator==(const ProjectTimelineSummarySnapshot &,
                           const ProjectTimelineSummarySnapshot &) = default;
};

// Non-empty, at most 160 characters (grapheme clusters), no "/" or "\" and no control character.
bool isValidDisplayName(QStringView text);

} // namespace tavlin
