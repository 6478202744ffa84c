#pragma once

#include "api/APIError.h"
#include "api/GeneratedAPIStories.h"
#include "content/AudioStoryQualityMetadata.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringView>
#include <QUuid>

#include <expected>
#include <optional>

namespace tavlin {

// One story version as the versions list shows it.
struct AudioStorySummary
{
    QUuid id;
    QUuid fileID;
    QString title; // as sent, never blank
    QString mode;  // as sent, never blank
    double totalDuration = 0;
    qint64 beatsCount = 0;
    bool isStale = false;
    QDateTime createdAt; // UTC; storyDistantPast() when the service's text could not be read
    bool isShort = false;
    std::optional<QString> shortCategory;
    AudioStoryQualityMetadata quality;

    bool operator==(const AudioStorySummary &) const = default;
};

// The start of year 1, UTC: earlier than any creation time the service can send.
QDateTime storyDistantPast();

// An RFC 3339 date-time with milliseconds, a longer or shorter fraction cut or padded to
// milliseconds, or without a fraction; anything else is storyDistantPast(). Never fails.
QDateTime parseStoryCreationDate(QStringView text);

// A duration in seconds that is finite, not negative and whose milliseconds fit a signed 64-bit
// integer.
bool isStoryDurationInRange(double seconds);

// A Short's category as the service sent it, trimmed; none when nothing is left.
std::optional<QString> storyShortCategory(const std::optional<QString> &category);

// invalidResponse when the record belongs to another file, has a blank title or mode, a duration
// out of range or a negative beat count.
std::expected<AudioStorySummary, APIError>
makeAudioStorySummary(const GeneratedAPI::StoryVersionResponse &record, const QUuid &fileID);

// Newest createdAt first; equal times by the ids' upper-case text, ascending; stable.
void sortStorySummaries(QList<AudioStorySummary> &summaries);

} // namespace tavlin
