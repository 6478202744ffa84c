#pragma once

#include "content/AudioStoryDetail.h"

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <array>
#include <optional>

namespace tavlin {

// Whether an arc can be drawn.
enum class AudioStoryArcPhase {
    ready,           // checked, at least one beat
    empty,           // well formed, no beats
    malformed,       // failed a shape check
    identityMismatch // not the story of the expected file, or no expected file
};

// The dramatic role of one point of the arc.
struct AudioStoryArcRoleCategory
{
    // Cases in display order.
    enum class Kind { peak, tension, resolution, quiet, unscored, unknown };
    Kind kind = Kind::quiet;
    QString word; // unknown only: the normalised role word, already found safe to show

    static AudioStoryArcRoleCategory unknown(QString word) { return {Kind::unknown, std::move(word)}; }

    // The role category of a beat, whatever generator made it.
    static AudioStoryArcRoleCategory fromBeat(const AudioStoryBeat &beat);

    // The four scored roles, in the legend's order.
    static std::array<AudioStoryArcRoleCategory, 4> allCases();

    // "peak", "tension", "resolution", "quiet", "unscored", or the unknown word itself.
    QString identifier() const;
    QString id() const { return identifier(); }

    // Six hexadecimal digits for colorFromHex.
    QString markerColorHex(bool isDark) const;
    QString labelColorHex(bool isDark) const;

    bool operator==(const AudioStoryArcRoleCategory &) const = default;
};

size_t qHash(const AudioStoryArcRoleCategory &category, size_t seed = 0) noexcept;

// One point of the curve; fractions of the plot measured from its left and top edges.
struct AudioStoryArcPoint
{
    AudioStoryBeat beat;
    double xFraction = 0; // [0, 1]
    double yFraction = 0; // [0.05, 0.88]; 0.5 for a range generation
    AudioStoryArcRoleCategory category;

    QUuid id() const { return beat.id; }

    bool operator==(const AudioStoryArcPoint &) const = default;
};

// One band under the curve.
struct AudioStoryArcSpeakerBand
{
    QUuid beatID;
    std::optional<QString> speaker; // trimmed; none when blank
    double xFraction = 0;
    double widthFraction = 0;

    QUuid id() const { return beatID; }

    bool operator==(const AudioStoryArcSpeakerBand &) const = default;
};

// What the arc chart draws for one story version. Pure data.
struct AudioStoryArcModel
{
    static constexpr qsizetype maximumBeatCount = 2048;
    static constexpr qsizetype maximumListedSpeakers = 6;

    AudioStoryArcPhase phase = AudioStoryArcPhase::empty;
    QUuid storyID;
    QList<AudioStoryBeat> beats;                  // sorted for display; empty unless ready
    QList<AudioStoryArcPoint> points;             // one per sorted beat
    QList<AudioStoryArcSpeakerBand> speakerBands; // one per sorted beat, or none when nobody speaks
    QStringList speakers;                         // distinct, in order of first appearance, at most six
    qsizetype omittedSpeakerCount = 0;
    std::optional<QUuid> labelCandidateID;
    bool isRangeGeneration = false;

    // Never fails: a story that cannot be drawn gives the phase malformed or identityMismatch.
    static AudioStoryArcModel build(const AudioStoryDetail &story,
                                    const std::optional<QUuid> &expectedFileID);

    // The beat to label: the preferred one when it is shown, else the label candidate, else the first
    // beat; none unless ready.
    std::optional<QUuid> labelBeatID(const std::optional<QUuid> &preferring) const;

    // The id when it names a shown beat of a ready model; none otherwise.
    std::optional<QUuid> validBeatID(const std::optional<QUuid> &beatID) const;

    bool operator==(const AudioStoryArcModel &) const = default;
};

} // namespace tavlin
