#pragma once

#include "media/TimelineSanitizerError.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <expected>
#include <optional>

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

// Refuses, as invalidXML, every construct that could pull content in, declare entities, hide
// markup from the locator rewrite or name another document type. Returns the name of the one bare
// document type declaration the prolog may hold ("fcpxml" or "xmeml").
std::expected<std::optional<QString>, TimelineSanitizerError> screenTimelineMarkup(const TimelineText &text);

} // namespace tavlin
