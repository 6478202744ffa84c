/*
 * Turns a story detail into the drawable arc: a phase, sorted beats, curve points, speaker bands
 * and the beat to label. build checks the file identity first, then the shape of the data, and
 * fills the lists only after both pass, so later steps can rely on unique ids and positions and on
 * finite times and scores. A beat's role words are trimmed and lower-cased before they choose a
 * category, a height offset or label candidacy. validBeatID and labelBeatID query the finished
 * model and give nothing unless its phase is ready.
 */
#include "content/AudioStoryArcModel.h"

#include "api/TextPredicates.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

namespace tavlin {

namespace {

using RoleKind = AudioStoryArcRoleCategory::Kind;

const QString rangeGenerator = QStringLiteral("range_v1");

QString normalised(const QString &text)
{
    return text.trimmed().toLower();
}

// An absent text and a blank one both become the empty string, so callers need a single isEmpty
// test for either.
QString normalised(const std::optional<QString> &text)
{
    return text ? normalised(*text) : QString();
}

// The arc state, or the beat's role when the arc state is blank.
QString stateOrRole(const AudioStoryBeat &beat)
{
    QString word = normalised(beat.arcState);
    return word.isEmpty() ? normalised(beat.role) : word;
}

// Expects a normalised word, since the lookup is case-sensitive: "Hook" would miss where "hook"
// gives peak. A miss returns nothing and leaves the decision to classify.
std::optional<RoleKind> vocabularyKind(const QString &word)
{
    static const QHash<QString, RoleKind> vocabulary = {
        {QStringLiteral("hook"), RoleKind::peak},
        {QStringLiteral("vow"), RoleKind::peak},
        {QStringLiteral("climax"), RoleKind::peak},
        {QStringLiteral("turning_point"), RoleKind::peak},
        {QStringLiteral("peak"), RoleKind::peak},
        {QStringLiteral("arc"), RoleKind::tension},
        {QStringLiteral("perspective"), RoleKind::tension},
        {QStringLiteral("character"), RoleKind::tension},
        {QStringLiteral("conflict"), RoleKind::tension},
        {QStringLiteral("tension"), RoleKind::tension},
        {QStringLiteral("context"), RoleKind::tension},
        {QStringLiteral("resolution"), RoleKind::resolution},
        {QStringLiteral("celebration"), RoleKind::resolution},
        {QStringLiteral("final"), RoleKind::resolution},
        {QStringLiteral("quiet"), RoleKind::quiet},
    };
    const auto found = vocabulary.constFind(word);
    if (found == vocabulary.cend())
        return std::nullopt;
    return *found;
}

// A role word may reach the screen only when it cannot carry a link, a path, a query or a credential.
bool isSafeToShow(const QString &word)
{
    // The literal ends in a null character, so the search below takes one less than the array size
    // to leave the terminator out.
    static constexpr char16_t forbidden[] = u"/\\=:#?&@%";
    static const QStringList secretMarkers = {QStringLiteral("bearer "), QStringLiteral("authorization"),
                                              QStringLiteral("access_token"), QStringLiteral("api_key"),
                                              QStringLiteral("secret=")};
    if (unicodeScalarCount(word) > 80 || containsControlCharacter(word))
        return false;
    for (const QChar c : word)
        if (std::char_traits<char16_t>::find(forbidden, std::size(forbidden) - 1, c.unicode()))
            return false;
    if (word.contains(u"://"))
        return false;
    const QString lower = word.toLower();
    return std::ranges::none_of(secretMarkers, [&](const QString &marker) { return lower.contains(marker); });
}

// Vocabulary words map straight to a scored role and drop the word itself. Other words are kept as
// unknown only after isSafeToShow accepts them, because identifier() hands an unknown word out
// unchanged; a rejected word falls back to quiet and is lost.
AudioStoryArcRoleCategory classify(const QString &word)
{
    if (const std::optional<RoleKind> kind = vocabularyKind(word))
        return {*kind, {}};
    if (isSafeToShow(word))
        return AudioStoryArcRoleCategory::unknown(word);
    return {RoleKind::quiet, {}};
}

// Negative offsets raise a point, because y is measured from the top edge. Roles not listed, and a
// blank role, shift nothing.
double roleOffset(const QString &narrativeRole)
{
    static const QHash<QString, double> offsets = {
        {QStringLiteral("climax"), -0.06},      {QStringLiteral("vow"), -0.05},
        {QStringLiteral("hook"), -0.04},        {QStringLiteral("arc"), -0.02},
        {QStringLiteral("celebration"), -0.02}, {QStringLiteral("resolution"), 0.02},
        {QStringLiteral("final"), 0.03},        {QStringLiteral("origin"), 0.04},
    };
    return offsets.value(narrativeRole, 0.0);
}

// A higher score gives a smaller y, so the point sits higher on the plot. Score 0.5 with role
// "hook" gives 0.88 - 0.415 - 0.04 = 0.425. Score 1 with "climax" gives -0.01 and is clamped to
// 0.05, and score 0 with "origin" gives 0.92 and is clamped to 0.88.
double heightOf(const AudioStoryBeat &beat)
{
    const double y = 0.88 - 0.83 * beat.score + roleOffset(normalised(beat.narrativeRole));
    // NaN compares false with both limits, so std::clamp would hand it through unchanged.
    if (std::isnan(y))
        return 0.05;
    return std::clamp(y, 0.05, 0.88);
}

// Either test is enough. The plain role counts only through stateOrRole, so role "hook" qualifies
// a beat while its arc state is blank, but not when the arc state says "quiet".
bool isLabelCandidate(const AudioStoryBeat &beat)
{
    static const QSet<QString> narrativeRoles = {QStringLiteral("hook"), QStringLiteral("vow"),
                                                 QStringLiteral("climax"), QStringLiteral("turning_point")};
    static const QSet<QString> states = {QStringLiteral("peak"), QStringLiteral("hook"),
                                         QStringLiteral("turning_point")};
    return narrativeRoles.contains(normalised(beat.narrativeRole)) || states.contains(stateOrRole(beat));
}

bool isUnitScore(double score)
{
    return std::isfinite(score) && score >= 0 && score <= 1;
}

// Narrower than the check in makeAudioStoryDetail: a beat whose start equals its end, or whose
// score lies outside 0 to 1, can pass there but makes the whole arc malformed here.
bool isWellFormed(const AudioStoryBeat &beat)
{
    return beat.position >= 0 && std::isfinite(beat.startTime) && beat.startTime >= 0 &&
           std::isfinite(beat.endTime) && beat.endTime > beat.startTime && isUnitScore(beat.score) &&
           (!beat.emotionalScore || isUnitScore(*beat.emotionalScore));
}

bool passesShapeChecks(const AudioStoryDetail &story)
{
    const QList<AudioStoryBeat> &beats = story.beats;
    // The size limit comes first, so an oversized story is turned away before the sets below are
    // filled.
    if (beats.size() > AudioStoryArcModel::maximumBeatCount)
        return false;
    if (!std::isfinite(story.totalDuration) || story.totalDuration < 0)
        return false;
    // A zero duration is accepted only for a story without beats, which then reaches the phase
    // empty instead of malformed.
    if (!beats.isEmpty() && !(story.totalDuration > 0))
        return false;
    QSet<QUuid> ids;
    ids.reserve(beats.size());
    for (const AudioStoryBeat &beat : beats) {
        if (ids.contains(beat.id))
            return false;
        ids.insert(beat.id);
    }
    QSet<qint64> positions;
    positions.reserve(beats.size());
    for (const AudioStoryBeat &beat : beats) {
        if (positions.contains(beat.position))
            return false;
        positions.insert(beat.position);
    }
    return std::ranges::all_of(beats, isWellFormed);
}

// Runs in two passes. The first sums the durations and collects trimmed names, the second lays out
// one band for each beat. Names are compared after trimming but with case kept, so " Ann" and
// "Ann" are one speaker while "ann" is another.
void addSpeakers(AudioStoryArcModel &model)
{
    const qsizetype n = model.beats.size();
    double total = 0;
    QStringList distinct;
    QSet<QString> seen;
    QList<std::optional<QString>> trimmedSpeakers;
    trimmedSpeakers.reserve(n);
    for (const AudioStoryBeat &beat : std::as_const(model.beats)) {
        total += std::max(beat.endTime - beat.startTime, 0.0);
        std::optional<QString> speaker;
        if (beat.speaker) {
            if (QString trimmed = beat.speaker->trimmed(); !trimmed.isEmpty()) {
                if (!seen.contains(trimmed)) {
                    seen.insert(trimmed);
                    distinct.append(trimmed);
                }
                speaker = std::move(trimmed);
            }
        }
        // A beat without a speaker still appends an empty entry, which keeps this list aligned
        // with the beats by index for the second pass.
        trimmedSpeakers.append(std::move(speaker));
    }
    if (distinct.isEmpty())
        return;

    model.speakerBands.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        const AudioStoryBeat &beat = std::as_const(model.beats)[i];
        // A band after the first starts midway between its own point and the previous one: with
        // five beats, band 2 starts at (0.25 + 0.5) / 2 = 0.375. Index 0 is handled apart, which
        // also keeps a single beat from dividing by n - 1 = 0.
        const double x = i == 0 ? 0.0 : (double(i - 1) / double(n - 1) + double(i) / double(n - 1)) / 2;
        // The width is the beat's share of the summed beat durations, not of totalDuration: beats
        // of 2, 3 and 5 seconds get 0.2, 0.3 and 0.5.
        const double width =
            total > 0 ? std::max(beat.endTime - beat.startTime, 0.0) / total : 1.0 / double(n);
        model.speakerBands.append({beat.id, trimmedSpeakers[i], x, width});
    }
    // With eight distinct speakers the first six are listed and the omitted count is 2; the bands
    // still carry all eight names.
    model.speakers = distinct.mid(0, AudioStoryArcModel::maximumListedSpeakers);
    model.omittedSpeakerCount = distinct.size() - model.speakers.size();
}

} // namespace

AudioStoryArcRoleCategory AudioStoryArcRoleCategory::fromBeat(const AudioStoryBeat &beat)
{
    // A narrative role that is not blank settles the category alone, even outside the vocabulary:
    // "origin" gives unknown("origin") whatever the arc state says.
    if (const QString narrativeRole = normalised(beat.narrativeRole); !narrativeRole.isEmpty())
        return classify(narrativeRole);
    const QString word = stateOrRole(beat);
    if (word.isEmpty())
        return {RoleKind::quiet, {}};
    return classify(word);
}

std::array<AudioStoryArcRoleCategory, 4> AudioStoryArcRoleCategory::allCases()
{
    return {{{RoleKind::peak, {}}, {RoleKind::tension, {}}, {RoleKind::resolution, {}}, {RoleKind::quiet, {}}}};
}

QString AudioStoryArcRoleCategory::identifier() const
{
    switch (kind) {
    case RoleKind::peak:
        return QStringLiteral("peak");
    case RoleKind::tension:
        return QStringLiteral("tension");
    case RoleKind::resolution:
        return QStringLiteral("resolution");
    case RoleKind::quiet:
        return QStringLiteral("quiet");
    case RoleKind::unscored:
        return QStringLiteral("unscored");
    case RoleKind::unknown:
        return word;
    }
    return word;
}

QString AudioStoryArcRoleCategory::markerColorHex(bool isDark) const
{
    switch (kind) {
    case RoleKind::peak:
        return isDark ? QStringLiteral("D97757") : QStringLiteral("D67450");
    case RoleKind::tension:
        return isDark ? QStringLiteral("D6A25A") : QStringLiteral("B88735");
    case RoleKind::resolution:
        return isDark ? QStringLiteral("8FBCAB") : QStringLiteral("5F947F");
    case RoleKind::quiet:
        return isDark ? QStringLiteral("93C47D") : QStringLiteral("729A5C");
    case RoleKind::unscored:
    case RoleKind::unknown:
        break;
    }
    return isDark ? QStringLiteral("B9B5AA") : QStringLiteral("6C6A62");
}

QString AudioStoryArcRoleCategory::labelColorHex(bool isDark) const
{
    switch (kind) {
    case RoleKind::peak:
        return isDark ? QStringLiteral("D97757") : QStringLiteral("C6613F");
    case RoleKind::tension:
        return isDark ? QStringLiteral("D6A25A") : QStringLiteral("9A6B3F");
    case RoleKind::resolution:
        return isDark ? QStringLiteral("8FBCAB") : QStringLiteral("4A7766");
    case RoleKind::quiet:
        return isDark ? QStringLiteral("93C47D") : QStringLiteral("5A7D52");
    case RoleKind::unscored:
    case RoleKind::unknown:
        break;
    }
    return isDark ? QStringLiteral("B9B5AA") : QStringLiteral("6C6A62");
}

// Hashes the same two fields that operator== compares, so equal categories always get equal
// hashes.
size_t qHash(const AudioStoryArcRoleCategory &category, size_t seed) noexcept
{
    return qHashMulti(seed, int(category.kind), category.word);
}

AudioStoryArcModel AudioStoryArcModel::build(const AudioStoryDetail &story,
                                             const std::optional<QUuid> &expectedFileID)
{
    AudioStoryArcModel model;
    // These two fields are set before the checks, so a mismatched or malformed model still names
    // its story.
    model.storyID = story.id;
    model.isRangeGeneration = story.quality.generator == rangeGenerator;
    if (!expectedFileID || *expectedFileID != story.fileID) {
        model.phase = AudioStoryArcPhase::identityMismatch;
        return model;
    }
    if (!passesShapeChecks(story)) {
        model.phase = AudioStoryArcPhase::malformed;
        return model;
    }

    model.beats = story.beats;
    // Positions are already known to be unique here, so they alone decide the order.
    std::ranges::stable_sort(model.beats, [](const AudioStoryBeat &a, const AudioStoryBeat &b) {
        return a.position != b.position ? a.position < b.position : a.startTime < b.startTime;
    });
    const qsizetype n = model.beats.size();
    if (n == 0) {
        model.phase = AudioStoryArcPhase::empty;
        return model;
    }
    model.phase = AudioStoryArcPhase::ready;

    model.points.reserve(n);
    std::optional<qsizetype> candidate;
    for (qsizetype i = 0; i < n; ++i) {
        const AudioStoryBeat &beat = std::as_const(model.beats)[i];
        // Points are spaced evenly by index, not by time: five beats land on 0, 0.25, 0.5, 0.75
        // and 1. A single beat is centred, which avoids dividing by zero.
        const double x = n == 1 ? 0.5 : double(i) / double(n - 1);
        // A range generation draws a flat line and skips the candidate search, so labelBeatID
        // falls back to the first beat when no preferred beat is shown.
        if (model.isRangeGeneration) {
            model.points.append({beat, x, 0.5, {RoleKind::unscored, {}}});
            continue;
        }
        model.points.append({beat, x, heightOf(beat), AudioStoryArcRoleCategory::fromBeat(beat)});
        // Ties keep the earliest candidate.
        if (isLabelCandidate(beat) && (!candidate || beat.score > model.beats[*candidate].score))
            candidate = i;
    }
    if (candidate)
        model.labelCandidateID = model.beats[*candidate].id;
    addSpeakers(model);
    return model;
}

std::optional<QUuid> AudioStoryArcModel::validBeatID(const std::optional<QUuid> &beatID) const
{
    if (phase != AudioStoryArcPhase::ready || !beatID)
        return std::nullopt;
    const bool shown =
        std::ranges::any_of(beats, [&](const AudioStoryBeat &beat) { return beat.id == *beatID; });
    return shown ? beatID : std::nullopt;
}

std::optional<QUuid> AudioStoryArcModel::labelBeatID(const std::optional<QUuid> &preferring) const
{
    if (phase != AudioStoryArcPhase::ready || beats.isEmpty())
        return std::nullopt;
    if (const std::optional<QUuid> preferred = validBeatID(preferring))
        return preferred;
    if (labelCandidateID)
        return labelCandidateID;
    return beats.first().id;
}

} // namespace tavlin
