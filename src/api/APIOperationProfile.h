#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

#include <optional>

namespace tavlin {

enum class APIReplyForm {
    decoded,  // JSON decoded into the operation's reply type
    noBody,   // the accepted reply must have an empty body
    rawBytes, // the body as received (file exports)
};

// The constant description of one cloud operation that the execute step runs with.
struct APIOperationProfile
{
    QByteArray method;
    QString pathTemplate;     // with its placeholders; also what the error-body classifier matches
    QSet<int> acceptedStatuses;
    QSet<QString> replyHeaders; // copied into the result under their lower-cased names
    APIReplyForm replyForm = APIReplyForm::decoded;
    std::optional<qint64> byteLimit;
    QSet<QString> allowedQueryNames;     // read by the request builder
    QSet<QString> allowedRequestHeaders; // read by the request builder
    // Revision-guarded writes only: their 409 is a structured conflict when 409 is documented.
    std::optional<QSet<int>> documentedStatuses;
    // Raw-bytes exports: the result carries a file name from the reply's Content-Disposition.
    bool suggestsFilename = false;

    bool isRevisionGuarded() const { return documentedStatuses.has_value(); }
};

} // namespace tavlin
