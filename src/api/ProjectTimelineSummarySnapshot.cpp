/*
 * Checks a timeline summary and converts it to and from JSON through the shared record coding.
 * Decoding and validation are separate steps: fromJSON hands back a summary that isValid may still
 * refuse, and toJSON does not call isValid either.
 */
#include "api/ProjectTimelineSummarySnapshot.h"

#include "api/TextPredicates.h"
#include "core/Graphemes.h"

#include <cmath>

namespace tavlin {

namespace {

constexpr qsizetype longestDisplayName = 160;
// Seconds whose milliseconds still fit a signed 64-bit integer.
constexpr double summaryDurationLimitSeconds = 9'223'372'036'854'776.0;
constexpr double highestFrameRate = 1000.0;

} // namespace

bool isValidDisplayName(QStringView text)
{
    if (text.isEmpty() || text.contains(u'/') || text.contains(u'\\') || containsControlCharacter(text))
        return false;
    // Checked on code units first so that a huge text is not segmented.
    return !exceedsGraphemes(text, longestDisplayName);
}

bool ProjectTimelineSummarySnapshot::isValid() const
{
    if (formatVersion != 1 || !isValidDisplayName(displayName) || !isValidDisplayName(dialect))
        return false;
    // Doubles of this size are 2 apart, so the longest accepted duration is 9223372036854774 s,
    // whose milliseconds stay below 2^63. NaN compares false with everything and needs the
    // isfinite test.
    if (!std::isfinite(durationSeconds) || durationSeconds < 0 || durationSeconds >= summaryDurationLimitSeconds)
        return false;
    if (!std::isfinite(framesPerSecond) || framesPerSecond <= 0 || framesPerSecond > highestFrameRate)
        return false;
    if (clipCount < 0 || sourceCount < 0 || resolvedMediaCount < 0 || missingMediaCount < 0 ||
        warningCount < 0)
        return false;
    // Subtracting avoids the overflow a sum could hit: with 5 sources and 3 resolved, at most 2
    // may be missing.
    return resolvedMediaCount <= sourceCount && missingMediaCount <= sourceCount - resolvedMediaCount;
}

std::optional<ProjectTimelineSummarySnapshot> ProjectTimelineSummarySnapshot::fromJSON(QByteArrayView json)
{
    coding::Result<ProjectTimelineSummarySnapshot> decoded =
        coding::decodeJSON<ProjectTimelineSummarySnapshot>(json);
    if (!decoded)
        return std::nullopt;
    return std::move(*decoded);
}

coding::Result<QByteArray> ProjectTimelineSummarySnapshot::toJSON() const
{
    return coding::encodeJSON(*this);
}

} // namespace tavlin
