/*
 * Builds and sends the requests for timeline exports, side files and a project's export settings.
 * The free coroutines do the work: they check their input, fill an APIRequestSpec, await the reply
 * and return failures as values. updateExportSettings writes through putExportSettings and then
 * compares the echo, while exportSettings checks that the record belongs to the project asked for.
 * The Live classes keep a client and forward to these functions.
 */
#include "api/operations/ExportOperations.h"

#include "api/APIRequestFrame.h"
#include "content/StandardFrameRate.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace tavlin {

namespace {

// Both limits apply. 512 positions of seven digits make 3,584 digits and 511 commas, 4,095
// characters, and fit; with eight digits each the text limit already stops at 455 positions.
constexpr qsizetype maximumOmittedBeats = 512;
constexpr qsizetype maximumOmitBeatsText = 4096;

// The shortest text that reads back as the same double, with ".0" on whole numbers.
QString numberText(double value)
{
    // For example 24 becomes "24" and then "24.0", 23.976 stays as it is, and a text with an
    // exponent gets no suffix. Infinity and NaN are not handled here; callers must rule them out
    // first.
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // Negative zero is written by hand to keep its sign, ending as "-0.0". It can arrive as a
    // buffer, since -0.0 >= 0 is true.
    if (value == 0 && std::signbit(value))
        text = QStringLiteral("-0");
    if (!text.contains(u'.') && !text.contains(u'e'))
        text.append(QStringLiteral(".0"));
    return text;
}

// The omitted positions as "omit_beats" text: ascending, comma-joined; none when they break a rule.
std::optional<QString> omitBeatsText(QList<qint64> positions)
{
    if (positions.size() > maximumOmittedBeats)
        return std::nullopt;
    // Sorting comes first because the next two checks depend on it: the smallest position is then
    // in front and repeats are neighbours. 7, 0, 3 gives "0,3,7"; 5, 2, 5 is refused. The list is
    // a copy, so the caller's order stays.
    std::sort(positions.begin(), positions.end());
    if (!positions.isEmpty() && positions.front() < 0)
        return std::nullopt;
    if (std::adjacent_find(positions.cbegin(), positions.cend()) != positions.cend())
        return std::nullopt;
    QStringList texts;
    texts.reserve(positions.size());
    for (const qint64 position : positions)
        texts.append(QString::number(position));
    QString joined = texts.join(u',');
    if (joined.size() > maximumOmitBeatsText)
        return std::nullopt;
    return joined;
}

} // namespace

// Parameters are taken by value because the coroutine can be suspended while the caller goes on;
// references to the caller's temporaries would dangle after the first co_await.
QCoro::Task<APICallResult<QByteArray>>
narrativeExport(APIClient client, QUuid projectID, QUuid fileID, QUuid storyID, QUuid xmlFileID,
                TimelineDeliveryTarget target, double fps, double buffer, bool allowStale,
                QList<qint64> omittedBeatPositions, QString token, std::stop_token stop)
{
    const auto refused = std::unexpected(APICallError(APIError::validation));
    // The ranges are written as negated conditions so that NaN is refused too: every comparison
    // with it is false, and a test such as fps <= 0 || fps > 120 would let it pass.
    if (!(fps > 0 && fps <= 120) || !(buffer >= 0 && buffer <= 2))
        co_return refused;

    const bool finalCut = target == TimelineDeliveryTarget::finalCut;
    APIRequestSpec spec;
    spec.operation = finalCut ? APIOperation::narrativeFCPXMLExport : APIOperation::narrativeXMLExport;
    spec.pathParameters = fileParameters(projectID, fileID);
    spec.query = {{QStringLiteral("buffer"), numberText(buffer)},
                  {QStringLiteral("fps"), numberText(fps)},
                  {QStringLiteral("story_id"), pathUUID(storyID)},
                  {QStringLiteral("xml_file_id"), pathUUID(xmlFileID)}};

    // Must be read before the list is moved away on the next line.
    const bool omits = !omittedBeatPositions.isEmpty();
    const auto omitBeats = omitBeatsText(std::move(omittedBeatPositions));
    // An empty list yields a present but empty text, not none, so omits decides whether the item
    // is sent. An empty list is therefore fine for every target, a filled one only for finalCut.
    if (!omitBeats || (omits && !finalCut))
        co_return refused;
    if (allowStale)
        spec.query.insert(QStringLiteral("allow_stale"), QStringLiteral("true"));
    if (omits)
        spec.query.insert(QStringLiteral("omit_beats"), *omitBeats);
    // Any target other than finalCut and premiere goes out as davinci, so a new enum value needs
    // its own case here.
    if (!finalCut)
        spec.query.insert(QStringLiteral("nle_target"), target == TimelineDeliveryTarget::premiere
                                                            ? QStringLiteral("premiere")
                                                            : QStringLiteral("davinci"));
    spec.accept = QStringLiteral("application/xml");
    spec.token = std::move(token);
    co_return co_await performRequest<QByteArray>(client, std::move(spec), std::move(stop));
}

// Sends the body with the caller's inputs and hands back the decoded record without judging it;
// comparing it with what was sent is left to updateExportSettings.
QCoro::Task<APICallOutcome<GeneratedAPI::ExportSettingResponse>>
putExportSettings(APIClient client, GeneratedAPI::ExportSettingPayload body, RequestFunctionInputs inputs,
                  std::stop_token stop)
{
    APIRequestSpec spec;
    spec.operation = APIOperation::saveExportSettings;
    spec.pathParameters = std::move(inputs.pathParameters);
    spec.query = std::move(inputs.query);
    spec.extraHeaders = std::move(inputs.extraHeaders);
    // Without a caller's value the default of APIRequestSpec stays in place.
    if (inputs.accept)
        spec.accept = std::move(inputs.accept);
    spec.token = inputs.token.value_or(QString());
    // Encoding and request building can each fail; both errors return before anything is executed.
    auto encoded = encodeRequestBody(body);
    if (!encoded)
        co_return std::unexpected(APICallError(encoded.error()));
    spec.jsonBody = std::move(*encoded);
    auto request = makeRequest(client, spec);
    if (!request)
        co_return std::unexpected(APICallError(request.error()));
    const APIOperationProfile &profile = operationProfile(APIOperation::saveExportSettings);
    // A byte limit in the inputs takes precedence over the one in the operation's profile.
    auto reply = co_await executeRequest<GeneratedAPI::ExportSettingResponse>(
        client, std::move(*request), inputs.byteLimit ? inputs.byteLimit : profile.byteLimit, profile,
        std::move(stop));
    if (!reply)
        co_return std::unexpected(std::move(reply.error()));
    co_return std::move(reply->body);
}

QCoro::Task<APICallOutcome<std::optional<AudioExportSettings>>>
exportSettings(APIClient client, QUuid projectID, QString token, std::stop_token stop)
{
    APIRequestSpec spec;
    spec.operation = APIOperation::exportSettings;
    spec.pathParameters = {{QStringLiteral("project_id"), pathUUID(projectID)}};
    spec.token = std::move(token);
    auto reply = co_await performRequest<std::optional<GeneratedAPI::ExportSettingResponse>>(
        client, std::move(spec), std::move(stop));
    if (!reply)
        co_return std::unexpected(std::move(reply.error()));
    // A successful reply without a record means that no settings are stored; this is a result, not
    // an error.
    if (!reply->body)
        co_return std::optional<AudioExportSettings>();
    const GeneratedAPI::ExportSettingResponse &record = *reply->body;
    if (record.projectId != projectID)
        co_return std::unexpected(APICallError(APIError::invalidResponse));
    // Since a non-standard rate reads as 25, saving these settings again unchanged would write 25
    // over the stored rate.
    co_return AudioExportSettings{projectID, AudioExportDestination::fromWireWord(record.nleChoice),
                                  standardFrameRate(record.framerate).value_or(25.0)};
}

QCoro::Task<APICallOutcome<void>> updateExportSettings(APIClient client, AudioExportSettings settings,
                                                       QString token, std::stop_token stop)
{
    using Kind = AudioExportDestination::Kind;
    const Kind kind = settings.destination.kind;
    if (kind != Kind::premiere && kind != Kind::resolve && kind != Kind::finalCut)
        co_return std::unexpected(APICallError(APIError::invalidResponse));
    // Kept apart from the payload, which is moved into the call, because the echo is compared with
    // it afterwards.
    const QString word = settings.destination.id();

    RequestFunctionInputs inputs;
    inputs.token = std::move(token);
    inputs.pathParameters = {{QStringLiteral("project_id"), pathUUID(settings.projectID)}};
    // A named payload: GCC 12 destroys a braced temporary inside a co_await expression twice.
    GeneratedAPI::ExportSettingPayload payload{word, settings.frameRate};
    auto reply = co_await putExportSettings(client, std::move(payload), std::move(inputs), std::move(stop));
    if (!reply)
        co_return std::unexpected(std::move(reply.error()));
    // Only the echoed rate is snapped, so settings.frameRate must already be a value
    // standardFrameRate returns, or the comparison fails. An error from here on comes after the
    // request went out: the service may have stored the write all the same.
    const auto echoedRate = standardFrameRate(reply->framerate);
    if (reply->projectId != settings.projectID || reply->nleChoice != word || !echoedRate ||
        *echoedRate != settings.frameRate)
        co_return std::unexpected(APICallError(APIError::invalidResponse));
    co_return {};
}

QCoro::Task<APICallResult<QByteArray>> exportAdditionalFile(APIClient client, QUuid projectID, QUuid fileID,
                                                            QUuid storyID, AudioExportAdditionalFile kind,
                                                            double fps, bool allowStale, QString token,
                                                            std::stop_token stop)
{
    // The snapped rate is what gets sent, not the caller's fps.
    const auto rate = standardFrameRate(fps);
    const bool annotated = kind == AudioExportAdditionalFile::annotatedXML;
    if (!rate || (annotated && allowStale))
        co_return std::unexpected(APICallError(APIError::validation));

    APIRequestSpec spec;
    spec.operation = annotated ? APIOperation::annotatedXMLExport : APIOperation::markersExport;
    spec.pathParameters = fileParameters(projectID, fileID);
    spec.query.insert(QStringLiteral("fps"), numberText(*rate));
    // Only kinds with a markers format send format, story_id and allow_stale; for the others
    // storyID does not enter the request.
    if (const auto format = markersFormat(kind)) {
        spec.query.insert(QStringLiteral("format"), QString(*format));
        spec.query.insert(QStringLiteral("story_id"), pathUUID(storyID));
        if (allowStale)
            spec.query.insert(QStringLiteral("allow_stale"), QStringLiteral("true"));
    }
    spec.accept = QStringLiteral("*/*");
    spec.token = std::move(token);
    co_return co_await performRequest<QByteArray>(client, std::move(spec), std::move(stop));
}

// The tavlin:: prefix is needed, as the bare name would find this member again. The free function
// takes the client by value, so the task works on its own copy and not on client_.
QCoro::Task<APICallResult<QByteArray>> LiveNarrativeFCPXMLAPI::narrativeExport(
    QUuid projectID, QUuid fileID, QUuid storyID, QUuid xmlFileID, TimelineDeliveryTarget target, double fps,
    double buffer, bool allowStale, QList<qint64> omittedBeatPositions, QString token, std::stop_token stop)
{
    return tavlin::narrativeExport(client_, projectID, fileID, storyID, xmlFileID, target, fps, buffer,
                                   allowStale, std::move(omittedBeatPositions), std::move(token),
                                   std::move(stop));
}

QCoro::Task<APICallOutcome<std::optional<AudioExportSettings>>>
LiveAudioExportAPI::exportSettings(QUuid projectID, QString token, std::stop_token stop)
{
    return tavlin::exportSettings(client_, projectID, std::move(token), std::move(stop));
}

QCoro::Task<APICallOutcome<void>>
LiveAudioExportAPI::updateExportSettings(AudioExportSettings settings, QString token, std::stop_token stop)
{
    return tavlin::updateExportSettings(client_, std::move(settings), std::move(token), std::move(stop));
}

QCoro::Task<APICallResult<QByteArray>>
LiveAudioExportAPI::exportAdditionalFile(QUuid projectID, QUuid fileID, QUuid storyID,
                                         AudioExportAdditionalFile kind, double fps, bool allowStale,
                                         QString token, std::stop_token stop)
{
    return tavlin::exportAdditionalFile(client_, projectID, fileID, storyID, kind, fps, allowStale,
                                        std::move(token), std::move(stop));
}

} // namespace tavlin
