#pragma once

#include "api/RecordCoding.h"

#include <QByteArrayView>
#include <QString>

#include <optional>
#include <variant>

namespace tavlin {

// The body of a refused approval request: {"detail": {"code": "..."}} or {"detail": "..."}.
struct LegacyAudioApprovalErrorEnvelope
{
    struct Detail
    {
        struct Code
        {
            QString code;
            bool operator==(const Code &) const = default;
        };
        struct Message
        {
            QString message;
            bool operator==(const Message &) const = default;
        };

        std::variant<Code, Message> value;

        bool operator==(const Detail &) const = default;
    };

    Detail detail;

    static coding::Result<LegacyAudioApprovalErrorEnvelope> decode(QByteArrayView body);

    // Only a code detail names a failure code; a message detail carries none.
    std::optional<QString> failureCode() const;

    bool operator==(const LegacyAudioApprovalErrorEnvelope &) const = default;
};

} // namespace tavlin
