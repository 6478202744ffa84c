#pragma once

#include <QString>
#include <QUuid>

#include <optional>

namespace tavlin {

// The service's acceptance of a request to build a summary in the background.
struct AudioStorySummaryAccepted
{
    QString status; // safe to show; "unknown" when the service's word was not
    QString type;
    std::optional<QUuid> requestID;

    friend bool operator==(const AudioStorySummaryAccepted &, const AudioStorySummaryAccepted &) = default;
};

} // namespace tavlin
