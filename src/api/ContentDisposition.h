#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace tavlin {

// The file name of an "attachment" Content-Disposition header value: the UTF-8 "filename*" when
// present, else the quoted "filename"; nothing for anything malformed. The name is not checked
// for path characters here: callers pass it through a file-name check of their own.
std::optional<QString> contentDispositionFilename(const std::optional<QString> &headerValue);

// A header value's bytes as text: UTF-8 when they are valid UTF-8 (a service that writes a plain
// "filename" in UTF-8), else one character per byte, as HTTP defines header bytes.
QString headerValueText(QByteArrayView bytes);

// A character below U+0020 or U+007F.
bool containsHeaderControlCharacter(QStringView text);

// The text cut at semicolons outside quoted strings; pieces keep their quotes and backslashes.
// Nothing when the text ends inside a quoted string or right after an escaping backslash.
std::optional<QStringList> splitHeaderParameters(QStringView text);

// The value of a "filename" parameter: a quoted string with "\\" and "\"" escapes, non-empty.
std::optional<QString> decodeQuotedFilename(QStringView value);

// The value of a "filename*" parameter: UTF-8'language'percent-encoded bytes.
std::optional<QString> decodeExtendedFilename(QStringView value);

// A character other than an ASCII letter, an ASCII digit or "-".
bool containsNonLanguageTagCharacter(QStringView text);

} // namespace tavlin
