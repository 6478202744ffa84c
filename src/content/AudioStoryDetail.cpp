/*
 * Converts a story version record from the service into the detail used by the content code.
 * makeAudioStoryDetail validates the whole record before it builds anything, so a failure yields
 * an error and never a partial detail. It then sorts a copy of the beat records, converts them one
 * by one with makeAudioStoryBeat, and adds the creation date, short category and quality data.
 */
#include "content/AudioStoryDetail.h"

#include "content/AudioStorySummary.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tavlin {

namespace {

// Missing flags, a missing key, a value that is not a number and a number that is not finite all
// give the same empty result, so a bad confidence flag never rejects the beat.
std::optional<double> finiteFlag(const std::optional<QMap<QString, JSONValue>> &flags, const QString &key)
{
    if (!flags)
        return std::nullopt;
    const auto it = flags->constFind(key);
    if (it == flags->constEnd())
        return std::nullopt;
    const auto number = it->asNumber();
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    return number;
}

// Equal start and end times are accepted. The score only has to be finite; its range is not
// checked here.
bool isValidBeat(const GeneratedAPI::StoryBeatResponse &beat)
{
    return beat.position >= 0 && !beat.role.trimmed().isEmpty() && !beat.text.trimmed().isEmpty() &&
           std::isfinite(beat.startTime) && beat.startTime >= 0 && std::isfinite(beat.endTime) &&
           beat.startTime <= beat.endTime && isStoryDurationInRange(beat.endTime) &&
           std::isfinite(beat.score);
}

} // namespace

// Performs no validation of its own, so callers run the beat checks first.
AudioStoryBeat makeAudioStoryBeat(const GeneratedAPI::StoryBeatResponse &record)
{
    AudioStoryBeat beat;
    beat.id = record.id;
    beat.position = record.position;
    beat.role = record.role;
    beat.text = record.text;
    beat.speaker = record.speaker;
    beat.startTime = record.startTime;
    beat.endTime = record.endTime;
    beat.score = record.score;
    if (const QString *reason = record.reason.asString())
        beat.reason = *reason;
    beat.emotionTier = record.emotionTier;
    beat.narrativeRole = record.narrativeRole;
    beat.arcState = record.arcState;
    beat.emotionalArc = record.emotionalArc;
    beat.rationale = record.rationale;
    beat.emotionalScore = record.emotionalScore;
    beat.metadata.storyContext = record.storyContext;
    beat.metadata.perspectiveType = record.perspectiveType;
    beat.metadata.speakerRoleConfidence = record.speakerRoleConfidence;
    beat.metadata.asrConfidence = finiteFlag(record.flags, QStringLiteral("asr_confidence"));
    beat.metadata.diarizerConfidence = finiteFlag(record.flags, QStringLiteral("speaker_confidence"));
    if (record.flags) {
        const auto it = record.flags->constFind(QStringLiteral("timing_approx"));
        // Only a flag that is present and reads as true sets this; an absent key or a value of
        // another type counts as false.
        beat.metadata.timingApproximate = it != record.flags->constEnd() && it->asBool().value_or(false);
    }
    return beat;
}

void sortStoryBeatResponses(QList<GeneratedAPI::StoryBeatResponse> &beats)
{
    struct Key
    {
        qint64 position;
        QString id;
        qsizetype index;
    };
    // The sort runs on small keys, so each id is turned into text once instead of at every
    // comparison, and whole records are not shuffled about. The index leads back to the record:
    // positions 2, 0, 1 give the key indexes 1, 2, 0.
    std::vector<Key> keys;
    keys.reserve(size_t(beats.size()));
    for (qsizetype i = 0; i < beats.size(); ++i)
        keys.push_back({beats[i].position, beats[i].id.toString(QUuid::WithoutBraces).toUpper(), i});
    std::stable_sort(keys.begin(), keys.end(), [](const Key &a, const Key &b) {
        if (a.position != b.position)
            return a.position < b.position;
        // Decides only between equal positions, which makeAudioStoryDetail has already ruled out
        // before it calls this.
        return a.id < b.id;
    });
    QList<GeneratedAPI::StoryBeatResponse> sorted;
    sorted.reserve(beats.size());
    for (const Key &key : keys)
        sorted.append(std::move(beats[key.index]));
    // The moves above left the old elements in an unspecified state, so the whole list is
    // replaced.
    beats = std::move(sorted);
}

std::expected<AudioStoryDetail, APIError>
makeAudioStoryDetail(const GeneratedAPI::StoryVersionDetailResponse &record, const QUuid &fileID,
                     const QUuid &storyID)
{
    const auto refused = std::unexpected(APIError::invalidResponse);
    if (record.id != storyID || record.fileId != fileID || record.title.trimmed().isEmpty() ||
        record.mode.trimmed().isEmpty() || !isStoryDurationInRange(record.totalDuration) ||
        record.beatsCount != record.beats.size())
        return refused;

    QSet<QUuid> ids;
    QSet<qint64> positions;
    ids.reserve(record.beats.size());
    positions.reserve(record.beats.size());
    for (const auto &beat : record.beats) {
        ids.insert(beat.id);
        positions.insert(beat.position);
    }
    // A set drops repeats, so three beats with positions 0, 1, 1 leave two entries against three
    // records and the story is refused.
    if (ids.size() != record.beats.size() || positions.size() != record.beats.size())
        return refused;
    if (!std::all_of(record.beats.cbegin(), record.beats.cend(), isValidBeat))
        return refused;

    // The record is const and sorting moves elements, so the work is done on a copy.
    QList<GeneratedAPI::StoryBeatResponse> ordered = record.beats;
    sortStoryBeatResponses(ordered);

    AudioStoryDetail detail;
    detail.id = record.id;
    detail.fileID = record.fileId;
    detail.title = record.title;
    detail.mode = record.mode;
    detail.totalDuration = record.totalDuration;
    detail.isStale = record.isStale;
    detail.beats.reserve(ordered.size());
    for (const auto &beat : ordered)
        detail.beats.append(makeAudioStoryBeat(beat));
    detail.createdAt = parseStoryCreationDate(record.createdAt);
    detail.isShort = record.isShort;
    detail.shortCategory = storyShortCategory(record.shortCategory);
    detail.quality =
        makeAudioStoryQualityMetadata(record.degradationMeta, record.qualityMeta, record.generatorMeta,
                                      record.analysisInsights, record.targetRaisedForPlan);
    return detail;
}

} // namespace tavlin
