/*
 * Derives what the reader draws and scrolls to from one list value. row() combines a segment with
 * the list's flags and callbacks into a self-contained row, and revealRequest() names the quote to
 * scroll to while following. The two equalities decide how much work a new list causes: one
 * whether anything is redrawn, the other whether the list scrolls again.
 */
#include "ui/transcript/AudioTranscriptSegmentList.h"

#include "ui/transcript/AudioTranscriptReaderCatalog.h"

#include <algorithm>

namespace tavlin {

bool audioTranscriptReducesMotion(std::optional<bool> reduceMotionOverride, bool reduceMotion)
{
    // The override wins in both directions: false keeps motion on even when the application
    // reduces it.
    return reduceMotionOverride.value_or(reduceMotion);
}

bool operator==(const AudioTranscriptSegmentList &lhs, const AudioTranscriptSegmentList &rhs)
{
    // A new field that changes what is shown must be compared here, or the presenter takes the
    // list as unchanged and skips the redraw.
    return lhs.segments == rhs.segments && lhs.activeID == rhs.activeID && lhs.selectedID == rhs.selectedID &&
           lhs.isPlaying == rhs.isPlaying && lhs.isAvailable == rhs.isAvailable &&
           lhs.canEdit == rhs.canEdit && lhs.canReassign == rhs.canReassign &&
           lhs.isSelecting == rhs.isSelecting && lhs.checkedIDs == rhs.checkedIDs &&
           lhs.locale == rhs.locale && lhs.speakerPalette == rhs.speakerPalette &&
           lhs.following == rhs.following && lhs.permitsFollowing == rhs.permitsFollowing;
}

AudioTranscriptReadableRow AudioTranscriptSegmentList::row(const AudioTranscriptSegment &segment,
                                                           TavlinTheme colorScheme) const
{
    AudioTranscriptReadableRow made;
    made.segment = segment;
    made.isActive = activeID == segment.id;
    made.isSelected = selectedID == segment.id;
    // isPlaying speaks for the whole list; only the active quote's row may show it.
    made.isPlaying = isPlaying && made.isActive;
    made.isAvailable = isAvailable;
    made.canEdit = canEdit;
    made.canReassign = canReassign;
    made.isSelecting = isSelecting;
    made.isChecked = checkedIDs.contains(segment.id);
    made.locale = locale;
    made.colorScheme = colorScheme;
    made.speakerPalette = speakerPalette;
    // An empty callback stays empty in the row, so the caller can test it; a wrapper around it
    // would throw when called. The captures are copies, so the row still works after this list is
    // gone.
    if (toggleSelection)
        made.toggleSelection = [callback = toggleSelection, id = segment.id] { callback(id); };
    if (play)
        made.play = [callback = play, segment] { callback(segment); };
    if (reassign)
        made.reassign = [callback = reassign, segment] { callback(segment); };
    if (edit)
        made.edit = [callback = edit, segment] { callback(segment); };
    return made;
}

std::vector<AudioTranscriptReadableRow> AudioTranscriptSegmentList::rows(TavlinTheme colorScheme) const
{
    std::vector<AudioTranscriptReadableRow> made;
    made.reserve(std::size_t(segments.size()));
    for (const AudioTranscriptSegment &segment : segments)
        made.push_back(row(segment, colorScheme));
    return made;
}

bool AudioTranscriptSegmentList::RevealRequest::operator==(const RevealRequest &other) const
{
    // Going from return request 3 to 4 makes the same target a new request, so the list scrolls to
    // it again.
    return targetID == other.targetID && returnRequest == other.returnRequest &&
           std::ranges::equal(segments, other.segments, [](const auto &a, const auto &b) {
               return a.id == b.id && a.startTime == b.startTime && a.endTime == b.endTime;
           });
}

std::optional<AudioTranscriptSegmentList::RevealRequest> AudioTranscriptSegmentList::revealRequest() const
{
    // Scans the segments on each call; the presenter passes the answer from its id index instead.
    return revealRequest(activeID &&
                         std::ranges::any_of(segments, [&](const AudioTranscriptSegment &segment) {
                             return segment.id == *activeID;
                         }));
}

std::optional<AudioTranscriptSegmentList::RevealRequest>
AudioTranscriptSegmentList::revealRequest(bool activeIsListed) const
{
    if (!following.isFollowing || !permitsFollowing || !activeID || !activeIsListed)
        return std::nullopt;
    return RevealRequest{*activeID, following.returnRequest, segments};
}

QString AudioTranscriptSegmentList::emptyText() const
{
    return AudioTranscriptReaderCatalog::catalog(locale).noMatchingQuotes;
}

} // namespace tavlin
