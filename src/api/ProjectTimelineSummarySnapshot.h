#pragma once

#include "api/RecordCoding.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QUuid>

#include <optional>
#include <tuple>

namespace tavlin {

// A short summary of a project's stored timeline context. Its JSON form has the snake_case keys
// below, all required when read (other keys are ignored); UUIDs are written upper-case.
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

    // Decodes without judging validity; nothing when the document does not decode.
    static std::optional<ProjectTimelineSummarySnapshot> fromJSON(QByteArrayView json);
    // Compact, keys sorted; fails only on a number that is not finite.
    coding::Result<QByteArray> toJSON() const;

    friend bool operator==(const ProjectTimelineSummarySnapshot &,
                           const ProjectTimelineSummarySnapshot &) = default;

    static constexpr auto fields()
    {
        using R = ProjectTimelineSummarySnapshot;
        return std::tuple{
            coding::required("format_version", &R::formatVersion),
            coding::required("project_id", &R::projectID),
            coding::required("file_id", &R::fileID),
            coding::required("context_id", &R::contextID),
            coding::required("display_name", &R::displayName),
            coding::required("dialect", &R::dialect),
            coding::required("duration_seconds", &R::durationSeconds),
            coding::required("frames_per_second", &R::framesPerSecond),
            coding::required("clip_count", &R::clipCount),
            coding::required("source_count", &R::sourceCount),
            coding::required("resolved_media_count", &R::resolvedMediaCount),
            coding::required("missing_media_count", &R::missingMediaCount),
            coding::required("warning_count", &R::warningCount),
        };
    }
};

// Non-empty, at most 160 characters (grapheme clusters), no "/" or "\" and no control character.
bool isValidDisplayName(QStringView text);

} // namespace tavlin
