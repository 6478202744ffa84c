/*
 * Sends the three speaker identity requests of a file and turns their replies into typed records.
 * read(), identify() and save() call the virtual request function for their exchange, await its
 * JSON object and hand it to decodeReplyObject(). In the live class those functions add the stored
 * client and forward to the free functions, which choose the operation and go through
 * performJSONObjectRequest(). Another subclass can thus replace the sending while the typed calls
 * and their decoding stay the same. Errors travel back as values.
 */
#include "api/operations/SpeakerIdentityOperations.h"

#include "api/APIRequestFrame.h"
#include "api/operations/TranscriptOperations.h"

namespace tavlin {

namespace {

// Gives either the decoded Record or one error: a failed request keeps its own error, while an
// object that does not fit Record becomes APIError::decoding, without the details decode reported.
template<class Record> APICallOutcome<Record> decodeReplyObject(APICallResult<JSONObjectReply> reply)
{
    if (!reply)
        return std::unexpected(std::move(reply.error()));
    JSONValue::Object object;
    // The decoder is given a JSONValue, so the members are first copied into its object type, key
    // by key.
    for (auto member = reply->body.cbegin(); member != reply->body.cend(); ++member)
        object.insert_or_assign(member.key(), member.value());
    auto decoded = coding::decode<Record>(JSONValue(std::move(object)));
    if (!decoded)
        return std::unexpected(APICallError(APIError::decoding));
    return std::move(*decoded);
}

} // namespace

QCoro::Task<APICallResult<JSONObjectReply>>
getSpeakerIdentities(APIClient client, std::optional<QString> token, QMap<QString, QString> pathParameters,
                     QMap<QString, QString> query, QMap<QString, QString> extraHeaders,
                     std::optional<QString> accept, std::optional<qint64> byteLimit, std::stop_token stop)
{
    // Returns the inner task instead of awaiting it, so this function has no coroutine frame of
    // its own. The nullopt is the absent body.
    return performJSONObjectRequest(client, APIOperation::speakerIdentities, std::nullopt, std::move(token),
                                    std::move(pathParameters), std::move(query), std::move(extraHeaders),
                                    std::move(accept), byteLimit, std::move(stop));
}

QCoro::Task<APICallResult<JSONObjectReply>>
postSpeakersIdentify(APIClient client, std::optional<QString> token, QMap<QString, QString> pathParameters,
                     QMap<QString, QString> query, QMap<QString, QString> extraHeaders,
                     std::optional<QString> accept, std::optional<qint64> byteLimit, std::stop_token stop)
{
    // Differs from the read above only in its operation; the body is absent here too.
    return performJSONObjectRequest(client, APIOperation::identifySpeakers, std::nullopt, std::move(token),
                                    std::move(pathParameters), std::move(query), std::move(extraHeaders),
                                    std::move(accept), byteLimit, std::move(stop));
}

QCoro::Task<APICallResult<JSONObjectReply>>
patchSpeakerIdentities(APIClient client, std::optional<GeneratedAPI::SpeakerIdentityBatch> body,
                       std::optional<QString> token, QMap<QString, QString> pathParameters,
                       QMap<QString, QString> query, QMap<QString, QString> extraHeaders,
                       std::optional<QString> accept, std::optional<qint64> byteLimit, std::stop_token stop)
{
    // Stays empty when no batch is given, which is passed on as an absent body.
    std::optional<QByteArray> encoded;
    if (body) {
        auto bytes = encodeRequestBody(*body);
        // An encoding failure ends the call before any request is made.
        if (!bytes)
            co_return std::unexpected(APICallError(bytes.error()));
        encoded = std::move(*bytes);
    }
    auto pending =
        performJSONObjectRequest(client, APIOperation::saveSpeakerIdentities, std::move(encoded),
                                 std::move(token), std::move(pathParameters), std::move(query),
                                 std::move(extraHeaders), std::move(accept), byteLimit, std::move(stop));
    co_return co_await std::move(pending);
}

QCoro::Task<APICallOutcome<AudioSpeakerIdentityEnvelope>>
AudioSpeakerIdentityAPI::read(QUuid projectID, QUuid fileID, QString token, std::stop_token stop)
{
    // Calls the virtual member, not the free function of the same name, so the subclass decides
    // how the request is sent. The query and header maps stay empty because this exchange allows
    // neither.
    auto pending = getSpeakerIdentities(std::move(token), fileParameters(projectID, fileID), {}, {},
                                        std::nullopt, std::nullopt, std::move(stop));
    co_return decodeReplyObject<AudioSpeakerIdentityEnvelope>(co_await std::move(pending));
}

QCoro::Task<APICallOutcome<AudioSpeakerIdentityProposals>>
AudioSpeakerIdentityAPI::identify(QUuid projectID, QUuid fileID, QString token, std::stop_token stop)
{
    // This reply decodes to proposals, not to the envelope that read() and save() share.
    auto pending = postSpeakersIdentify(std::move(token), fileParameters(projectID, fileID), {}, {},
                                        std::nullopt, std::nullopt, std::move(stop));
    co_return decodeReplyObject<AudioSpeakerIdentityProposals>(co_await std::move(pending));
}

QCoro::Task<APICallOutcome<AudioSpeakerIdentityEnvelope>>
AudioSpeakerIdentityAPI::save(QUuid projectID, QUuid fileID, GeneratedAPI::SpeakerIdentityBatch body,
                              QString token, std::stop_token stop)
{
    // The batch becomes a filled optional, so a save always has a body to encode. If encoding
    // fails in the live class, that error comes back in place of a reply and is passed on
    // unchanged.
    auto pending =
        patchSpeakerIdentities(std::move(body), std::move(token), fileParameters(projectID, fileID), {}, {},
                               std::nullopt, std::nullopt, std::move(stop));
    co_return decodeReplyObject<AudioSpeakerIdentityEnvelope>(co_await std::move(pending));
}

QCoro::Task<APICallResult<JSONObjectReply>> LiveAudioSpeakerIdentityAPI::getSpeakerIdentities(
    std::optional<QString> token, QMap<QString, QString> pathParameters, QMap<QString, QString> query,
    QMap<QString, QString> extraHeaders, std::optional<QString> accept, std::optional<qint64> byteLimit,
    std::stop_token stop)
{
    // The tavlin:: is needed: inside the class the plain name finds this member, which takes no
    // client. m_client is copied into the call and stays in place for the next one.
    return tavlin::getSpeakerIdentities(m_client, std::move(token), std::move(pathParameters),
                                        std::move(query), std::move(extraHeaders), std::move(accept),
                                        byteLimit, std::move(stop));
}

QCoro::Task<APICallResult<JSONObjectReply>> LiveAudioSpeakerIdentityAPI::postSpeakersIdentify(
    std::optional<QString> token, QMap<QString, QString> pathParameters, QMap<QString, QString> query,
    QMap<QString, QString> extraHeaders, std::optional<QString> accept, std::optional<qint64> byteLimit,
    std::stop_token stop)
{
    return tavlin::postSpeakersIdentify(m_client, std::move(token), std::move(pathParameters),
                                        std::move(query), std::move(extraHeaders), std::move(accept),
                                        byteLimit, std::move(stop));
}

QCoro::Task<APICallResult<JSONObjectReply>> LiveAudioSpeakerIdentityAPI::patchSpeakerIdentities(
    std::optional<GeneratedAPI::SpeakerIdentityBatch> body, std::optional<QString> token,
    QMap<QString, QString> pathParameters, QMap<QString, QString> query, QMap<QString, QString> extraHeaders,
    std::optional<QString> accept, std::optional<qint64> byteLimit, std::stop_token stop)
{
    // The batch goes on unencoded; the free function turns it into bytes.
    return tavlin::patchSpeakerIdentities(
        m_client, std::move(body), std::move(token), std::move(pathParameters), std::move(query),
        std::move(extraHeaders), std::move(accept), byteLimit, std::move(stop));
}

} // namespace tavlin
