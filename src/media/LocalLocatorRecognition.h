#pragma once

#include "media/TimelineSanitizerError.h"

#include <QByteArrayView>
#include <QString>

#include <expected>
#include <optional>

// What counts as a local locator: a text that points at a file on this machine or on a local or
// network volume (absolute, drive and network paths, "file:" URLs, home-folder paths, one's own
// ("~/") or a named user's ("~name/"), classic colon-separated volume paths).
namespace tavlin {

// The local locator a media reference holds, trimmed and percent-decoded as far as needed to
// become one; nothing when it holds none. A text that still changes at the fifth decoding is
// residualLocalLocator.
std::expected<std::optional<QString>, TimelineSanitizerError> localLocator(const QString &text);

// Whether a local locator appears anywhere in the text, free text included. Quotes, brackets and
// spaces of any script end a path as ASCII ones do ("«/home/me/a.wav»"), and so do backticks and
// asterisks. Asset identities and plain secure web addresses do not count, nor does a path after
// a host; a path after an empty host does ("https:///home/me/a.wav"). What a web address carries in
// its user part, query or fragment, and a route without a scheme ("docs#/install", "?next=/home"),
// is read as any other text, except that an absolute path there counts only when it names a local
// file (a home or volume folder, a media or project file): "?path=/Users/me/a.wav" does, the
// route "#/projects/12" does not. Fails as normalizedForLocatorScan does.
std::expected<bool, TimelineSanitizerError> containsLocalLocator(const QString &text);

// The same two rules over UTF-8 bytes, without a detour through QString for plain ASCII texts
// (the common case in a timeline), which neither normalisation nor percent-decoding can change.
std::expected<std::optional<QString>, TimelineSanitizerError> localLocatorInUtf8(QByteArrayView text);
std::expected<bool, TimelineSanitizerError> containsLocalLocatorInUtf8(QByteArrayView text);

// The wider rule for the values of a timeline beyond its media references: a local locator anywhere
// in the text, an address of any scheme but https and asset that names a host ("smb://nas/a.wav",
// "afp://", "nfs://", "http://"), a relative "file:" form ("file:Media/a.wav"), or a relative path
// with a separator that names a media or project file by its extension ("../user/Media/a.wav",
// "./user-a.wav", "user/Media/a.wav"; not "and/or", "24/7" or "1/2"), its names holding spaces as
// editors' folders and files do ("Media/Take 1.mov", "Cards/Card 1/Take 1.mov", "Card 1/Clip 2.mov",
// "Media/take 2 final.mov", "Media/Take 1 (copy).mov"; not "and/or a.wav" or "his/her take 2.mov").
// Each names a file on this machine or a share it reaches. Fails as normalizedForLocatorScan does.
std::expected<bool, TimelineSanitizerError> containsPrivateLocatorInUtf8(QByteArrayView text);

// The bytes without which neither rule can find a locator: "/", "\\", ":", "%" and any byte of a
// character beyond ASCII. Most values in a timeline hold none.
constexpr bool isLocatorTellingByte(unsigned char byte)
{
    return byte >= 0x80 || byte == '/' || byte == '\\' || byte == ':' || byte == '%';
}

// A media reference that holds no local locator by localLocator's rule and is no asset identity or
// secure web address either: a path relative to the timeline ("../Media/a.mov", "..\\a.mov",
// "..%2Fa.mov"), a bare file name or an address of another scheme. Each can name a file on this
// machine, so it is replaced like a local locator, as is a secure web address whose query or
// fragment names a file by containsPrivateLocatorInUtf8's rule. The text comes back trimmed and
// percent-decoded as far as it changes; nothing for a blank text, a local locator or an allowed
// remote reference.
std::expected<std::optional<QString>, TimelineSanitizerError> unlistedMediaLocatorInUtf8(QByteArrayView text);

// Whether a media reference (a media-rep's or asset's src, an XMEML pathurl) holds what may not
// leave this machine: a local locator, a relative path, a bare file name, another scheme's
// address, or a text whose reading fails. Only an asset identity, a secure web address with a
// host whose query and fragment name no file, or a blank text passes.
bool isPrivateMediaLocatorInUtf8(QByteArrayView value);

// A relative path that unlistedMediaLocatorInUtf8 gave, read against the folder of the timeline
// document, backslashes as separators: an absolute path. Nothing when the text names a scheme or
// a drive, or when no folder is known.
std::optional<QString> resolvedRelativeLocator(const QString &locator, const QString &documentFolder);

// Whether the whole text, already trimmed, is a local locator.
bool localLocatorCandidate(const QString &text);

// An asset identity or a secure web address with a host, without whitespace.
bool isAllowedRemoteReference(const QString &text);

// Compatibility composition and percent-decoding repeated until nothing changes; a text that
// still changes after four decodings is residualLocalLocator.
std::expected<QString, TimelineSanitizerError> normalizedForLocatorScan(const QString &text);

} // namespace tavlin
