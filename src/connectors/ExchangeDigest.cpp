/*
 * Turns bytes into lower-case hexadecimal, and gets the SHA-256 text by sending the finished
 * digest through that same conversion.
 */
#include "connectors/ExchangeDigest.h"

namespace tavlin {

QList<QString> lowercaseHexBytes(QByteArrayView bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    QList<QString> texts;
    texts.reserve(bytes.size());
    for (const char byte : bytes) {
        // Without the unsigned cast, a byte of 0x80 or more could give a negative index.
        const auto value = static_cast<unsigned char>(byte);
        const QChar pair[2] = {QLatin1Char(digits[value >> 4]), QLatin1Char(digits[value & 0x0f])};
        texts.append(QString(pair, 2));
    }
    return texts;
}

QString exchangeDigestText(QByteArrayView bytes)
{
    SHA256Digest digest;
    updateDigest(digest, bytes);
    return lowercaseHexBytes(digest.finish()).join(QString());
}

} // namespace tavlin
