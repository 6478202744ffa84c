#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The text rules that keep local paths out of a stored timeline preview.
namespace tavlin {

// An absolute, network or drive path starting a token: at the start or after whitespace or one
// of : = ( [ { < > | " '. A slash inside a word or number is no path.
bool containsLocalPath(QStringView text);

// At most 512 UTF-8 bytes, no control character, no file URL, no local path and no leading
// "/" (unless followed by whitespace), "~/", "\\" or drive letter. Absent text is safe.
bool isSafeSnapshotText(const std::optional<QString> &text);

// "asset://" and a non-empty rest without "/", "\" or whitespace, at most 512 UTF-8 bytes and
// no control character. Absent is accepted.
bool isSafeAssetReference(const std::optional<QString> &value);

// A scalar that is neither a letter, mark or digit of any script nor "-", "_" or ".".
bool containsNonTokenCharacter(QStringView text);

} // namespace tavlin
