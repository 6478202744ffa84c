#pragma once

#include "content/AudioTranscript.h"
#include "ui/presentation/TavlinPresentationLocale.h"
#include "ui/presentation/TavlinTheme.h"
#include "ui/transcript/AudioTranscriptFollowingState.h"
#include "ui/transcript/AudioTranscriptReadableRow.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

namespace tavlin {

// The reduce-motion choice of the reader's scrolling: the override when present, else the
// application's own setting.
bool audioTranscriptReducesMotion(std::optional<bool> reduceMotionOverride, bool reduceMotion);

// The value the transcript stage hands the reader: the quotes, their flags and the following
// state. Equality compares what is shown, never the callbacks or the environment.
struct AudioTranscriptSegmentList
{
    // What the list must scroll to. Two requests are the same while they name the same target and
    // return and their segments stand in the same places (ids and times): a segment's new words move
    // no row, and the list stays where the user is working.
    struct RevealRequest
    {
        QUuid targetID;
        quint64 returnRequest = 0;
        QList<AudioTranscriptSegment> segments;

        bool operator==(const RevealRequest &other) const;
    };

    QList<AudioTranscriptSegment> segments;
    std::optional<QUuid> activeID;
    std::optional<QUuid> selectedID;
    bool isPlaying = false;
    bool isAvailable = false;
    bool canEdit = false;
    bool canReassign = false;
    bool isSelecting = false;
    QSet<QUuid> checkedIDs;
    std::function<void(const QUuid &)> toggleSelection;
    TavlinPresentationLocale locale = TavlinPresentationLocale::en;
    SpeakerPalette speakerPalette; // of the whole transcript, not only the listed segments
    AudioTranscriptFollowingState following;
    bool permitsFollowing = false;
    std::function<void()> manualScroll;
    std::function<void(const AudioTranscriptSegment &)> play;
    std::function<void(const AudioTranscriptSegment &)> reassign;
    std::function<void(const AudioTranscriptSegment &)> edit;
    bool reduceMotion = false;                // environment
    std::optional<bool> reduceMotionOverride; // environment

    static inline const QString feedIdentifier = QStringLiteral("audio-transcript-feed");
    static inline const QString viewportIdentifier = QStringLiteral("audio-transcript-document-viewport");

    friend bool operator==(const AudioTranscriptSegmentList &, const AudioTranscriptSegmentList &);

    // One row per segment, in order; `colorScheme` is the drawing view's.
    std::vector<AudioTranscriptReadableRow> rows(TavlinTheme colorScheme) const;
    AudioTranscriptReadableRow row(const AudioTranscriptSegment &segment, TavlinTheme colorScheme) const;
    // Present only while following is on and permitted and the active quote is among the segments.
    std::optional<RevealRequest> revealRequest() const;
    // The same where the caller already knows whether the active quote is among the segments.
    std::optional<RevealRequest> revealRequest(bool activeIsListed) const;
    bool reducesMotion() const { return audioTranscriptReducesMotion(reduceMotionOverride, reduceMotion); }
    QString emptyText() const;
};

} // namespace tavlin
