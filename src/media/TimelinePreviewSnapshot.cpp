/*
 * Converts a timeline preview to its stored form and back, and checks a stored snapshot against
 * its own fingerprint. The fingerprint is the SHA-256, in hex, of the payload's canonical JSON, so
 * validate encodes the payload again and compares. Reading goes through fromJSON, which decodes
 * first and hands out only what validate accepts. The limits on content are checked last, once the
 * fingerprint has matched.
 */
#include "media/TimelinePreviewSnapshot.h"

#include "api/TextPredicates.h"
#include "core/SHA256Digest.h"
#include "media/TimelinePreviewSnapshotText.h"

#include <cmath>

// These explicit instantiations emit the coders' code in this translation unit, where other units
// can link to it.
template struct tavlin::coding::Coder<tavlin::TimelinePreviewSnapshotClip>;
template struct tavlin::coding::Coder<tavlin::TimelinePreviewSnapshotSourceFile>;
template struct tavlin::coding::Coder<tavlin::TimelinePreviewSnapshotResponse>;
template struct tavlin::coding::Coder<tavlin::TimelinePreviewSnapshotPayload>;
template struct tavlin::coding::Coder<tavlin::TimelinePreviewSnapshot>;

namespace tavlin {

namespace {

// 128 MiB, measured on the payload's canonical JSON.
constexpr qsizetype largestDocument = 134'217'728;
constexpr qsizetype mostSourceFiles = 2048;
constexpr qsizetype mostParseWarnings = 512;
constexpr qsizetype mostAudioBlocks = 512;
constexpr qsizetype longestToken = 128;
constexpr qint64 snapshotHighestTimebase = 1'000'000;
// 365 days of 86,400 seconds.
constexpr double longestDurationSeconds = 31'536'000.0;
constexpr double snapshotHighestFrameRate = 1000.0;

qsizetype utf8Size(const QString &text)
{
    return text.toUtf8().size();
}

bool isToken(const QString &text)
{
    // The limit holds for UTF-8 bytes as well as UTF-16 units: 100 Cyrillic letters pass the first
    // size test but take 200 bytes and fail the second. Testing the plain size first spares long
    // texts the conversion.
    return !text.isEmpty() && text.size() <= longestToken && utf8Size(text) <= longestToken &&
           !containsNonTokenCharacter(text);
}

bool isNotNegative(const std::optional<qint64> &value)
{
    // An absent value passes, so optional fields need no test of their own before this one.
    return !value || *value >= 0;
}

bool isValidClip(const TimelinePreviewSnapshotClip &clip)
{
    // The timeline range must hold at least one frame: 10 to 11 passes, 10 to 10 fails. A
    // durationFrames of 0 is accepted, and so is a negative startFrames.
    return clip.index >= 0 && clip.startFrames < clip.endFrames && clip.durationFrames >= 0 &&
           isSafeSnapshotText(clip.name) && isToken(clip.trackType) && clip.trackIndex >= 0 &&
           isSafeSnapshotText(clip.sourceName) && isSafeAssetReference(clip.sourceFile) &&
           isSafeAssetReference(clip.fileRefID) &&
           (!clip.premiereChannelType || isToken(*clip.premiereChannelType)) &&
           isNotNegative(clip.sourceTimecodeFrame) &&
           (!clip.sourceTimecodeFPS ||
            (std::isfinite(*clip.sourceTimecodeFPS) && *clip.sourceTimecodeFPS > 0 &&
             *clip.sourceTimecodeFPS <= snapshotHighestTimebase)) &&
           isSafeSnapshotText(clip.angle) && (!clip.speed || std::isfinite(*clip.speed));
}

bool isValidAudioBlock(const TimelinePreviewAudioBlock &block)
{
    // Zero is accepted in each of these fields; only negative values fail.
    return block.channelCount >= 0 && block.sampleRate >= 0 && block.depth >= 0 &&
           isNotNegative(block.sourceChannel);
}

bool isValidSourceFile(const TimelinePreviewSnapshotSourceFile &source)
{
    if (!isSafeAssetReference(source.fileID) || !isSafeSnapshotText(source.name) ||
        !isSafeSnapshotText(source.sourceTimecode))
        return false;
    if (!isNotNegative(source.durationFrames) || !isNotNegative(source.sourceTimecodeFrame) ||
        !isNotNegative(source.videoWidth) || !isNotNegative(source.videoHeight))
        return false;
    // Zero is refused here, unlike in the counts and sizes around it.
    if (source.videoTimebase &&
        (*source.videoTimebase < 1 || *source.videoTimebase > snapshotHighestTimebase))
        return false;
    if (source.audioChannelCount < 0 || source.audioSampleRate < 0 || source.audioDepth < 0)
        return false;
    if (source.audioBlocks) {
        if (source.audioBlocks->size() > mostAudioBlocks)
            return false;
        for (const TimelinePreviewAudioBlock &block : *source.audioBlocks) {
            if (!isValidAudioBlock(block))
                return false;
        }
    }
    return true;
}

bool isValidContent(const TimelinePreviewSnapshotResponse &response)
{
    // Comparing the list sizes first refuses an overlong list before its entries are walked.
    if (response.sourceFiles.size() > mostSourceFiles || response.parseWarnings.size() > mostParseWarnings)
        return false;
    if (response.timebase < 1 || response.timebase > snapshotHighestTimebase || response.durationFrames < 0)
        return false;
    const double seconds = response.durationSeconds;
    // The finite test is needed for NaN, which compares false with both bounds and would otherwise
    // pass.
    if (!std::isfinite(seconds) || seconds < 0 || seconds > longestDurationSeconds)
        return false;
    if (response.fps &&
        (!std::isfinite(*response.fps) || *response.fps <= 0 || *response.fps > snapshotHighestFrameRate))
        return false;
    if (!isToken(response.dialect) || !isSafeSnapshotText(response.sequenceName))
        return false;
    if (!isNotNegative(response.sequenceTimecodeFrame))
        return false;
    for (const TimelinePreviewSnapshotClip &clip : response.clips) {
        if (!isValidClip(clip))
            return false;
    }
    for (const TimelinePreviewSnapshotSourceFile &source : response.sourceFiles) {
        if (!isValidSourceFile(source))
            return false;
    }
    for (const QString &warning : response.parseWarnings) {
        // Warnings must also be free of local paths. A single one that fails refuses the whole
        // snapshot.
        if (!isSafeSnapshotText(warning) || containsLocalPath(warning))
            return false;
    }
    return true;
}

} // namespace

TimelinePreviewSnapshotResponse
TimelinePreviewSnapshotResponse::fromResponse(const TimelinePreviewResponse &response)
{
    TimelinePreviewSnapshotResponse stored;
    stored.dialect = response.dialect;
    stored.sequenceName = response.sequenceName;
    stored.timebase = response.timebase;
    stored.ntsc = response.ntsc;
    stored.fps = response.fps;
    stored.durationFrames = response.durationFrames;
    stored.durationSeconds = response.durationSeconds;
    stored.clips.reserve(response.clips.size());
    for (const TimelinePreviewClip &c : response.clips) {
        // Filled by position, so the order must follow the members of TimelinePreviewSnapshotClip;
        // two neighbouring frame counts swapped here would still compile.
        stored.clips.append({c.index, c.name, c.trackType, c.trackIndex, c.startFrames, c.endFrames,
                             c.inFrames, c.outFrames, c.durationFrames, c.sourceFile, c.sourceName,
                             c.fileRefID, c.sourceTrackIndex, c.premiereChannelType, c.sourceTimecodeFrame,
                             c.sourceTimecodeFPS, c.sourceTimecodeDropFrame, c.angle, c.speed});
    }
    stored.sourceFiles.reserve(response.sourceFiles.size());
    for (const TimelinePreviewSourceFile &s : response.sourceFiles) {
        stored.sourceFiles.append({s.fileID, s.name, s.durationFrames, s.sourceTimecode,
                                   s.sourceTimecodeFrame, s.hasVideo, s.videoWidth, s.videoHeight,
                                   s.videoTimebase, s.videoNTSC, s.audioBlocks, s.audioChannelCount,
                                   s.audioSampleRate, s.audioDepth});
    }
    for (const QString &warning : response.parseWarnings) {
        // An unsafe warning is dropped here, while isValidContent would refuse the whole snapshot
        // for it. Losing one message keeps the rest storable.
        if (isSafeSnapshotText(warning))
            stored.parseWarnings.append(warning);
    }
    stored.sequenceTimecodeFrame = response.sequenceTimecodeFrame;
    stored.sequenceTimecodeDropFrame = response.sequenceTimecodeDropFrame;
    return stored;
}

TimelinePreviewResponse TimelinePreviewSnapshotResponse::toResponse() const
{
    TimelinePreviewResponse response;
    response.dialect = dialect;
    response.sequenceName = sequenceName;
    response.timebase = timebase;
    response.ntsc = ntsc;
    response.fps = fps;
    response.durationFrames = durationFrames;
    response.durationSeconds = durationSeconds;
    response.clips.reserve(clips.size());
    for (const TimelinePreviewSnapshotClip &c : clips) {
        TimelinePreviewClip &clip = response.clips.emplace_back();
        // The braces set the leading members by position and the rest follow by name. The snapshot
        // supplies neither role nor enabled, so after a round trip both have their defaults and
        // musicBedTracks cannot find music by role.
        clip = {c.index,      c.name,      c.trackType,        c.trackIndex,         c.startFrames,
                c.endFrames,  c.inFrames,  c.outFrames,        c.durationFrames,     c.sourceFile,
                c.sourceName, c.fileRefID, c.sourceTrackIndex, c.premiereChannelType};
        clip.sourceTimecodeFrame = c.sourceTimecodeFrame;
        clip.sourceTimecodeFPS = c.sourceTimecodeFPS;
        clip.sourceTimecodeDropFrame = c.sourceTimecodeDropFrame;
        clip.angle = c.angle;
        clip.speed = c.speed;
    }
    response.sourceFiles.reserve(sourceFiles.size());
    for (const TimelinePreviewSnapshotSourceFile &s : sourceFiles) {
        // The nullopt fills a place for which the snapshot has no value. No path URL is restored,
        // so playedSourceLocators can match such a source only by its fileID.
        response.sourceFiles.append({s.fileID, s.name, std::nullopt, s.durationFrames, s.sourceTimecode,
                                     s.sourceTimecodeFrame, s.hasVideo, s.videoWidth, s.videoHeight,
                                     s.videoTimebase, s.videoNTSC, s.audioBlocks, s.audioChannelCount,
                                     s.audioSampleRate, s.audioDepth});
    }
    response.parseWarnings = parseWarnings;
    response.sequenceTimecodeFrame = sequenceTimecodeFrame;
    response.sequenceTimecodeDropFrame = sequenceTimecodeDropFrame;
    return response;
}

coding::Result<QByteArray> TimelinePreviewSnapshotPayload::canonicalJSON() const
{
    return coding::encodeJSON(*this);
}

// validate repeats these steps on its own to reuse the JSON, so a change to how the digest is
// formed must be made in both places or fresh snapshots stop validating.
coding::Result<QString> TimelinePreviewSnapshotPayload::fingerprint() const
{
    coding::Result<QByteArray> json = canonicalJSON();
    // An encoding error is passed on as it is, so the caller sees the coder's own reason.
    if (!json)
        return std::unexpected(std::move(json.error()));
    SHA256Digest digest;
    updateDigest(digest, *json);
    return sha256HexString(digest.finish());
}

std::expected<void, TimelinePreviewSnapshotStoreError> TimelinePreviewSnapshot::validate() const
{
    // Each failure gives this same error, so a caller cannot tell a wrong fingerprint from content
    // out of range.
    const auto invalid = std::unexpected(TimelinePreviewSnapshotStoreError::invalidData);
    // Cheap tests come first: another schema version or a malformed fingerprint is refused before
    // anything is encoded.
    if (payload.schemaVersion != 1 || !isHexDigest(fingerprint))
        return invalid;
    // One encoding serves the fingerprint and the size check: the routine is deterministic.
    coding::Result<QByteArray> json = payload.canonicalJSON();
    if (!json)
        return invalid;
    SHA256Digest digest;
    updateDigest(digest, *json);
    // The comparison is exact, so the stored digest must have the same letter case as
    // sha256HexString produces.
    if (sha256HexString(digest.finish()) != fingerprint)
        return invalid;
    // The size is that of the payload encoded again, not of the bytes that fromJSON received, so
    // whitespace in the input does not count towards it.
    if (json->size() > largestDocument || !isValidContent(payload.response))
        return invalid;
    return {};
}

std::expected<TimelinePreviewSnapshot, TimelinePreviewSnapshotStoreError>
TimelinePreviewSnapshot::fromJSON(QByteArrayView json)
{
    coding::Result<TimelinePreviewSnapshot> decoded = coding::decodeJSON<TimelinePreviewSnapshot>(json);
    if (!decoded)
        return std::unexpected(TimelinePreviewSnapshotStoreError::invalidData);
    // Decoding only shows that the JSON has the right shape; ranges, texts and the fingerprint are
    // checked here.
    std::expected<void, TimelinePreviewSnapshotStoreError> valid = decoded->validate();
    if (!valid)
        return std::unexpected(valid.error());
    // Dereferencing decoded gives an lvalue, so without the move the whole snapshot would be
    // copied.
    return std::move(*decoded);
}

coding::Result<QByteArray> TimelinePreviewSnapshot::toJSON() const
{
    // Nothing is validated on the way out: a snapshot with a stale fingerprint can be encoded, but
    // fromJSON will refuse it.
    return coding::encodeJSON(*this);
}

} // namespace tavlin
