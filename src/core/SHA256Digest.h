#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

struct evp_md_ctx_st;

namespace tavlin {

// A running SHA-256 over bytes fed in order.
class SHA256Digest
{
public:
    SHA256Digest();
    SHA256Digest(const SHA256Digest &) = delete;
    SHA256Digest &operator=(const SHA256Digest &) = delete;
    ~SHA256Digest();

    void update(QByteArrayView bytes);
    // The 32-byte digest; the state is spent afterwards.
    QByteArray finish();

private:
    evp_md_ctx_st *m_context = nullptr;
};

void updateDigest(SHA256Digest &digest, QByteArrayView bytes);

// The text of a finished digest: each byte as two lower-case hexadecimal digits, in order, with
// no separator (64 characters for SHA-256).
QString sha256HexString(QByteArrayView digest);

// Exactly 64 characters, each 0-9 or a-f: the text form of a digest.
bool isLowerHexDigest(const QString &text);

} // namespace tavlin
