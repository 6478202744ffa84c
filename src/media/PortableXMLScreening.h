#pragma once

#include "media/ProjectXMLDownloadError.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <expected>

namespace tavlin {

// Limits of one screening: open elements, and UTF-8 bytes of one element's text.
inline constexpr qsizetype maximumPortableXMLOpenElements = 4096;
inline constexpr qsizetype maximumPortableXMLTextBytes = 1'048'576;

// Accepts only well-formed UTF-8 of the dialect's root ("fcpxml" or "xmeml") with at most a bare
// document type declaration, no trace of local storage or credentials anywhere, and opaque asset
// locators ("asset://" and 32 lower-case hexadecimal digits). Fails with invalidXML,
// privacyViolation or locatorViolation. Streams: the document is never held as a tree or as a
// second copy.
std::expected<void, ProjectXMLDownloadError> validatePortableXML(QByteArrayView bytes,
                                                                 const QString &dialect);

// The text in NFKC, then up to five rounds of percent-decoding, each again in NFKC.
QStringList decodedVariants(const QString &text);
// True when the lower-cased text shows no local path, file-sharing URL, credential parameter,
// bearer token or URL with a password.
bool passesPrivacyScan(const QString &text);
bool isOpaqueAssetLocator(const QString &trimmed);

} // namespace tavlin
