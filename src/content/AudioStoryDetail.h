#pragma once

#include "api/APIError.h"
#include "api/GeneratedAPIStories.h"
#include "content/AudioStoryQualityMetadata.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <expected>
#include <optional>

namespace tavlin {

// Per-beat facts beside the quote itself.
struct AudioStoryBeatMetadata
{
    std::optional<QString> storyContext;
    std::optional<QString> perspectiveType;
    std::optional<double> speakerRoleConfidence;
    std::optional<double> asrConfidence;      // flags "asr_confidence"
    std::optional<double> diarizerConfidence; // flags "speaker_confidence"
    bool timingApproximate = false;           // flags "timing_approx"

    bool operator==(const AudioStoryBeatMetadata &) const = default;
};

struct AudioStoryBeat
{
    QUuid id;
    qint64 position = 0;
    QString role;
    QString text;
    std::optional<QString> speaker;
    double startTime = 0;
    double endTime = 0;
    double score = 0;
    std::optional<QString> reason; // only when the service sent a JSON string
    std::optional<QString> emotionTier;
    std::optional<QString> narrativeRole;
    std::optional<QString> arcState;
    std::optional<QString> emotionalArc;
    std::optional<QString> rationale;
    std::optional<double> emotionalScore;
    AudioStoryBeatMetadata metadata;

    bool operator==(const AudioStoryBeat &) const = default;
};

// One story version with its beats, ordered by position; ids and positions are unique.
struct AudioStoryDetail
{
    QUuid id;
    QUuid fileID;
    QString title;
    QString mode;
    double totalDuration = 0;
    bool isStale = false;
    QList<AudioStoryBeat> beats;
    QDateTime createdAt;
    bool isShort = false;
    std::optional<QString> shortCategory;
    AudioStoryQualityMetadata quality;

    bool operator==(const AudioStoryDetail &) const = default;
};

// Copies one checked beat record; texts as sent.
AudioStoryBeat makeAudioStoryBeat(const GeneratedAPI::StoryBeatResponse &record);

// Ascending position; equal positions by the ids' upper-case text.
void sortStoryBeatResponses(QList<GeneratedAPI::StoryBeatResponse> &beats);

// invalidResponse when the record is not the requested story of the requested file, breaks a
// rule of the summary, miscounts its beats, repeats a beat id or position, or holds a beat with a
// negative position, a blank role or text, or times or a score out of range.
std::expected<AudioStoryDetail, APIError>
makeAudioStoryDetail(const GeneratedAPI::StoryVersionDetailResponse &record, const QUuid &fileID,
                     const QUuid &storyID);

} // namespace tavlin
