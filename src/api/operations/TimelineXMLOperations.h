#pragma once

#include "core/Expected.h"

#include "api/APIClient.h"
#include "api/APIClientProtocol.h"
#include "api/GeneratedAPIMaterials.h"
#include "api/GeneratedAPITimeline.h"
#include "api/PortableXMLMetadataFailure.h"
#include "api/ProjectTimelineSummarySnapshot.h"
#include "api/TimelinePreviewResponse.h"
#include "api/operations/PortableXMLURLReply.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QCoro/QCoroTask>
#include <QString>
#include <QUuid>

#include <functional>
#include <initializer_list>
#include <stop_token>
#include <variant>

namespace tavlin {

// The file name written into the preview's form part: its last path piece (either slash),
// "timeline.xml" when there is none, with double quotes, carriage returns and line feeds
// replaced by "_".
QString safeMultipartFilename(const QString &filename);

// "Tavlin-" and an upper-case UUID from nextUUID, drawn again while it occurs in any of contents.
QByteArray multipartBoundary(std::initializer_list<QByteArrayView> contents,
                             const std::function<QUuid()> &nextUUID);

// Sends the sanitised timeline as a one-part form (field "file") and returns the service's
// reading of it. The base URL and the token are checked before the body is built.
QCoro::Task<APICallOutcome<GeneratedAPI::XmlParsePreviewResponse>>
parseTimelinePreview(APIClient client, QByteArray xml, QString filename, QString token, std::stop_token stop);

// The preview reply as the application's own record, through its JSON form; decoding when it
// does not convert.
std::expected<TimelinePreviewResponse, APIError>
timelinePreviewResponse(const GeneratedAPI::XmlParsePreviewResponse &reply);

// The address and metadata of the portable XML of one context at one material revision, as the
// service sent them (the caller checks them against what it asked). The reply is read with a
// 65,536-byte limit. A negative revision is validation before anything else.
QCoro::Task<std::expected<GeneratedAPI::PortableXmlUrlResponse, PortableXMLURLError>>
portableXMLURL(APIClient client, QUuid projectID, QUuid fileID, QUuid contextID, qint64 materialRevision,
               QString token, std::stop_token stop);

// The stored timeline context of a file, checked against the request and folded into a summary.
QCoro::Task<APICallOutcome<ProjectTimelineSummarySnapshot>> timelineSummary(APIClient client, QUuid projectID,
                                                                            QUuid fileID, QUuid contextID,
                                                                            QString token,
                                                                            std::stop_token stop);

class ProjectTimelineSummaryAPI
{
public:
    virtual ~ProjectTimelineSummaryAPI() = default;

    virtual QCoro::Task<APICallOutcome<ProjectTimelineSummarySnapshot>>
    timelineSummary(QUuid projectID, QUuid fileID, QUuid contextID, QString token, std::stop_token stop) = 0;
};

class LiveProjectTimelineSummaryAPI final : public ProjectTimelineSummaryAPI
{
public:
    explicit LiveProjectTimelineSummaryAPI(APIClient client) : m_client(std::move(client)) {}

    QCoro::Task<APICallOutcome<ProjectTimelineSummarySnapshot>>
    timelineSummary(QUuid projectID, QUuid fileID, QUuid contextID, QString token,
                    std::stop_token stop) override;

private:
    APIClient m_client;
};

} // namespace tavlin
