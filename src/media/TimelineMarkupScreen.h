#pragma once

#include "core/WorkProgress.h"
#include "media/TimelineSanitizerError.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <expected>
#include <optional>
#include <stop_token>

namespace tavlin {

// How a timeline's bytes were decoded, from their byte-order mark.
enum class TimelineTextEncoding {
    utf8,
    utf16LittleEndian,
    utf16BigEndian,
};

// A timeline's text, held as UTF-8 whatever the encoding it was read in.
struct TimelineText
{
    QByteArray utf8;
    TimelineTextEncoding encoding = TimelineTextEncoding::utf8;

    friend bool operator==(const TimelineText &, const TimelineText &) = default;
};

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(QByteArrayView bytes);

// Removes a UTF-8 or UTF-16 byte-order mark and decodes the rest; bytes that are not valid in the
// chosen encoding are invalidXML.
std::expected<TimelineText, TimelineSanitizerError> decodeTimelineText(const QByteArray &bytes);

// The most attributes (namespace declarations included) one start tag may hold, and the most in a
// whole timeline. Real exports hold a few dozen on one element at most; the parser's duplicate
// check grows with the square of a tag's attributes, so the bounds keep its work to a fraction of a
// second on the largest timeline.
inline constexpr qint64 largestAttributeCountPerElement = 256;
inline constexpr qint64 largestAttributeCountInDocument = 4'194'304;
// The most elements in a whole timeline. Real exports hold a few thousand; six hours of XMEML that
// writes every file whole hold some 600,000. The service holds every element of a timeline it
// reads: the bound keeps a document of nothing but small elements from taking gigabytes there.
inline constexpr qint64 largestElementCountInDocument = 1'048'576;
// The most elements a timeline may hold open at once, as the service reads it.
inline constexpr int largestTimelineNesting = 128;
// The most bytes, as written, of one text: the character data between two tags, comments or
// processing instructions, CDATA sections and references included. It is the parser's own bound on
// one text node of a document tree, which the service's reading keeps; the parser looks at it only
// now and then as a text grows, so it refuses a longer text late, or not at all.
inline constexpr qint64 largestTextNodeSize = 10'000'000;

// Refuses, as invalidXML, every construct that could pull content in, declare entities, hide
// markup from the locator rewrite or name another document type, and a start tag, a text or a
// document over the attribute and text bounds (with the bound). Returns the name of the one bare
// document type declaration the prolog may hold ("fcpxml" or "xmeml"). A stop ends the screen
// with the cancellation. Reports the bytes screened once a mebibyte.
std::expected<std::optional<QString>, TimelineSanitizerFailure>
screenTimelineMarkup(const TimelineText &text, std::stop_token stop = {}, const WorkProgress &progress = {});

} // namespace tavlin
