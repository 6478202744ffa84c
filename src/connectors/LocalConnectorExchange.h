#pragma once

#include "api/RecordCoding.h"
#include "connectors/ExchangeFiles.h"
#include "connectors/LocalConnectorConnection.h"
#include "connectors/LocalConnectorError.h"
#include "connectors/LocalConnectorReceipt.h"
#include "connectors/LocalConnectorRequest.h"
#include "content/FCPXMLDeliveryError.h"
#include "core/UniqueFd.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>
#include <QUrl>

#include <cstdint>
#include <expected>
#include <optional>
#include <system_error>
#include <type_traits>
#include <utility>
#include <variant>

namespace tavlin {

// Why a job-file operation failed: an exchange failure, or the error of the JSON reader or the
// record decoder, of the payload's XML parser, of the timeline delivery check, or of the file
// system while listing jobs, passed on unchanged.
struct LocalConnectorJobError
{
    using Cause = std::variant<LocalConnectorError, coding::CodingError, PayloadXMLParseError,
                               FCPXMLDeliveryError, std::error_code>;

    Cause cause;

    LocalConnectorJobError(LocalConnectorError error) : cause(error) {}
    LocalConnectorJobError(coding::CodingError error) : cause(std::move(error)) {}
    LocalConnectorJobError(PayloadXMLParseError error) : cause(std::move(error)) {}
    LocalConnectorJobError(FCPXMLDeliveryError error) : cause(error) {}
    LocalConnectorJobError(std::error_code error) : cause(error) {}
    LocalConnectorJobError(PayloadScreenFailure failure);

    // The exchange failure, when the cause is one.
    std::optional<LocalConnectorError> connectorError() const;

    bool operator==(const LocalConnectorJobError &) const = default;
};

template<class T> using LocalConnectorJobResult = std::expected<T, LocalConnectorJobError>;

// Whole seconds since 1970 by the system clock, the fraction dropped.
std::int64_t localConnectorNow();

// The application's handle on one editor's exchange folder. Every operation opens the folder
// afresh, proves that its "connection.json" still names `connection`, and then works only
// through descriptors below it. A plain value: no state, any thread; the operations block.
struct LocalConnectorExchange
{
    // A verified incoming job together with the identity of its payload file, so an unchanged
    // job need not be read and hashed again.
    struct IncomingStamp
    {
        LocalConnectorRequest request;
        std::uint64_t inode = 0;
        std::int64_t size = 0;
        std::int64_t modifiedSeconds = 0;
        std::int64_t modifiedNanoseconds = 0;
        std::int64_t changedSeconds = 0;
        std::int64_t changedNanoseconds = 0;

        bool operator==(const IncomingStamp &) const = default;
    };

    // A fully verified job: its accepted request and the payload whose digest and content passed.
    struct IncomingJob
    {
        LocalConnectorRequest request;
        QByteArray payload;

        bool operator==(const IncomingJob &) const = default;
    };

    // More entries than this in "jobs" are refused rather than processed.
    static constexpr qsizetype maximumJobEntries = 4096;

    QUrl folder; // the editor's exchange folder (a local file URL)
    LocalConnectorConnection connection;

    bool operator==(const LocalConnectorExchange &) const = default;

    // The exchange folder opened without following a link, once its "connection.json" has the
    // record's keys only and equals `connection`.
    LocalConnectorJobResult<UniqueFd> openVerifiedFolder() const;
    // "jobs" and the job folder below the verified folder; the exchange folder's descriptor is
    // not needed afterwards.
    LocalConnectorJobResult<UniqueFd> openJobDirectory(QStringView jobID) const;

    // Runs `body` with the verified folder's descriptor and closes it afterwards. The body
    // returns a std::expected whose error converts to LocalConnectorJobError.
    template<class Body> auto withVerifiedFolder(Body body) const
    {
        using Result = std::invoke_result_t<Body &, int>;
        using Value = typename Result::value_type;
        LocalConnectorJobResult<UniqueFd> opened = openVerifiedFolder();
        if (!opened)
            return LocalConnectorJobResult<Value>(std::unexpected(std::move(opened.error())));
        return passOn<Value>(body(opened->get()));
    }

    // The same for one job folder inside "jobs" of the verified folder.
    template<class Body> auto withJobDirectory(QStringView jobID, Body body) const
    {
        using Result = std::invoke_result_t<Body &, int>;
        using Value = typename Result::value_type;
        LocalConnectorJobResult<UniqueFd> opened = openJobDirectory(jobID);
        if (!opened)
            return LocalConnectorJobResult<Value>(std::unexpected(std::move(opened.error())));
        return passOn<Value>(body(opened->get()));
    }

    // The job folder names in "jobs" that are canonical lower-case identifiers, ascending.
    LocalConnectorJobResult<QList<QString>> listJobNames() const;

    // The job's accepted "receiveTimeline" request and the identity of its payload file; the
    // payload is neither read nor hashed.
    LocalConnectorJobResult<IncomingStamp> readIncomingStamp(QStringView jobID, std::int64_t now) const;
    // The job's accepted request and its payload, whose digest and content were checked. With an
    // expected operation, a request of any other operation is refused.
    LocalConnectorJobResult<IncomingJob> readIncomingJob(QStringView jobID, std::int64_t now,
                                                         const std::optional<QString> &operation) const;
    // The job's receipt when it answers `request`.
    LocalConnectorJobResult<LocalConnectorReceipt> readReceipt(QStringView jobID,
                                                               const LocalConnectorRequest &request) const;

    // First step of an outgoing job: the new job folder with its payload, no "request.json".
    LocalConnectorJobResult<void> writeOutgoingJob(const LocalConnectorRequest &request,
                                                   const QByteArray &payload) const;
    LocalConnectorJobResult<void> writeOutgoingJob(const LocalConnectorRequest &request,
                                                   const QByteArray &payload, std::int64_t now) const;
    // Second step: publishes the job by writing its "request.json", which is never replaced.
    LocalConnectorJobResult<void> writeOutgoingRequest(const LocalConnectorRequest &request) const;
    LocalConnectorJobResult<void> writeOutgoingRequest(const LocalConnectorRequest &request,
                                                       std::int64_t now) const;

    // Creates the job's empty "accepted-by-tavlin" marker; replay when it exists already.
    LocalConnectorJobResult<void> markAccepted(QStringView jobID) const;
    // Whether the job folder has an entry of that name, of any kind.
    LocalConnectorJobResult<bool> isAccepted(QStringView jobID) const;

private:
    template<class Value, class Result> static LocalConnectorJobResult<Value> passOn(Result &&result)
    {
        if (!result)
            return std::unexpected(LocalConnectorJobError(std::move(result.error())));
        if constexpr (std::is_void_v<Value>)
            return {};
        else
            return std::move(*result);
    }
};

} // namespace tavlin
