#pragma once

#include <QString>
#include <QUuid>

#include <optional>

namespace tavlin {

// One ranked quote of a file.
struct AudioQuote
{
    QUuid id;
    QUuid fileID;
    QString text; // as sent, never blank
    std::optional<QString> speaker;
    double startTime = 0;
    double endTime = 0;
    qint64 rank = 0;
    bool pinned = false;

    bool operator==(const AudioQuote &) const = default;
};

} // namespace tavlin
