#pragma once

#include "content/AudioTranscript.h"

#include <QList>

#include <optional>

namespace tavlin {

// A balanced interval tree over segments sorted by start time, each node carrying the largest end time of
// its subtree, so the segment heard at a time is found by visiting about log2(n) nodes.
struct AudioTranscriptIntervalIndex
{
    struct Node
    {
        qsizetype segmentIndex = 0;     // position in the sorted segments
        std::optional<qsizetype> left;  // position in `nodes`; earlier segments
        std::optional<qsizetype> right; // position in `nodes`; later segments
        double maximumEnd = 0;          // largest end time in the subtree, never below 0

        friend bool operator==(const Node &, const Node &) = default;
    };

    QList<Node> nodes; // children before their parent
    std::optional<qsizetype> root;

    // `segments` must be sorted by start time (ties in any fixed order); built in O(n).
    static AudioTranscriptIntervalIndex build(const QList<AudioTranscriptSegment> &segments);

    // The position in `segments` of the first segment in sorted order with start <= time <= end, or none.
    // `visited` grows by the number of nodes examined. `segments` are the ones the index was built over.
    std::optional<qsizetype> lookup(double time, const QList<AudioTranscriptSegment> &segments,
                                    qsizetype &visited) const;

    friend bool operator==(const AudioTranscriptIntervalIndex &,
                           const AudioTranscriptIntervalIndex &) = default;

private:
    std::optional<qsizetype> buildRange(const QList<AudioTranscriptSegment> &segments, qsizetype low,
                                        qsizetype high);
    std::optional<qsizetype> lookupFrom(qsizetype node, double time,
                                        const QList<AudioTranscriptSegment> &segments,
                                        qsizetype &visited) const;
};

} // namespace tavlin
