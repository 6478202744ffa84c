#pragma once

#include "core/SHA256Digest.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

namespace tavlin {

// One two-character text per byte, in order, each the byte as "%02x"; joined without a
// separator, the lower-case hexadecimal text of the bytes. Empty bytes give an empty list.
QList<QString> lowercaseHexBytes(QByteArrayView bytes);

// The 64-character digest text of the bytes: their SHA-256 fed through updateDigest, in
// lowercaseHexBytes joined.
QString exchangeDigestText(QByteArrayView bytes);

} // namespace tavlin
