#pragma once

#include <QString>
#include <QUuid>

#include <optional>

namespace tavlin {

// One quote the service proposes in place of a beat, with why it chose it. Times are seconds in
// the file's audio: finite, start at least 0 and not after the end; the score is finite.
struct AudioStoryAlternativeCandidate
{
    QUuid quoteID;
    QString text; // as sent, untrimmed
    std::optional<QString> speaker;
    double startTime = 0;
    double endTime = 0;
    double score = 0;
    QString explanation;

    bool operator==(const AudioStoryAlternativeCandidate &) const = default;
};

} // namespace tavlin
