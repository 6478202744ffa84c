/*
 * Converts a registration to and from JSON by way of a private object that keeps the bookmark as
 * text. Decoding first reads that object through its field table and then turns the text into
 * bytes; encoding takes the same two steps backwards.
 */
#include "connectors/LocalConnectorRegistration.h"

#include <tuple>

namespace tavlin {

namespace {

// The stored object, with the bookmark still as its Base64 text.
struct RegistrationObject
{
    LocalConnectorConnection connection;
    QString bookmark;
    std::optional<bool> managed;
    std::optional<QString> lastKnownAdapterVersion;

    static constexpr auto fields()
    {
        using R = RegistrationObject;
        return std::tuple{coding::required("connection", &R::connection),
                          coding::required("bookmark", &R::bookmark),
                          coding::optional("managed", &R::managed),
                          coding::optional("lastKnownAdapterVersion", &R::lastKnownAdapterVersion)};
    }
};

// Standard Base64 with padding and nothing else (no line breaks, no spaces, no URL alphabet).
std::optional<QByteArray> strictBase64(const QString &text)
{
    // Padded Base64 comes in groups of four, so "QUI=" goes on while the unpadded "QUI" stops
    // here. An empty text passes and gives empty bytes, which is what a managed folder's
    // registration stores.
    if (text.size() % 4 != 0)
        return std::nullopt;
    for (const QChar character : text) {
        // Checked before toLatin1, which would replace characters it cannot represent instead of
        // reporting them.
        if (character.unicode() > 0x7f)
            return std::nullopt;
    }
    QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
        text.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return std::move(decoded.decoded);
}

} // namespace

} // namespace tavlin

namespace tavlin::coding {

Result<LocalConnectorRegistration> Coder<LocalConnectorRegistration>::decode(const JSONValue &value)
{
    Result<RegistrationObject> object = coding::decode<RegistrationObject>(value);
    if (!object)
        return std::unexpected(std::move(object.error()));
    std::optional<QByteArray> bookmark = strictBase64(object->bookmark);
    // The error is placed under the "bookmark" key, so its description points to the field like an
    // error from the generic decoder.
    if (!bookmark)
        return std::unexpected(atKey(CodingError{{}, QStringLiteral("invalid Base64 data")}, "bookmark"));
    return LocalConnectorRegistration{std::move(object->connection), std::move(*bookmark), object->managed,
                                      std::move(object->lastKnownAdapterVersion)};
}

Result<JSONValue> Coder<LocalConnectorRegistration>::encode(const LocalConnectorRegistration &registration)
{
    return coding::encode(RegistrationObject{registration.connection,
                                             QString::fromLatin1(registration.bookmark.toBase64()),
                                             registration.managed, registration.lastKnownAdapterVersion});
}

} // namespace tavlin::coding
