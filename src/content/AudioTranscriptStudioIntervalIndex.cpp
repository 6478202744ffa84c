#include "content/AudioTranscriptStudioIntervalIndex.h"

namespace tavlin {

namespace {

// NaN never raises the maximum, and the maximum never drops below 0.
void raise(double &maximum, double value)
{
    if (value > maximum)
        maximum = value;
}

} // namespace

AudioTranscriptIntervalIndex
AudioTranscriptIntervalIndex::build(const QList<AudioTranscriptSegment> &segments)
{
    AudioTranscriptIntervalIndex index;
    index.nodes.reserve(segments.size());
    index.root = index.buildRange(segments, 0, segments.size());
    return index;
}

std::optional<qsizetype>
AudioTranscriptIntervalIndex::buildRange(const QList<AudioTranscriptSegment> &segments, qsizetype low,
                                         qsizetype high)
{
    if (low >= high)
        return std::nullopt;
    const qsizetype mid = low + (high - low) / 2;
    Node node;
    node.segmentIndex = mid;
    node.left = buildRange(segments, low, mid);
    node.right = buildRange(segments, mid + 1, high);
    raise(node.maximumEnd, segments[mid].endTime);
    if (node.left)
        raise(node.maximumEnd, nodes[*node.left].maximumEnd);
    if (node.right)
        raise(node.maximumEnd, nodes[*node.right].maximumEnd);
    nodes.append(node);
    return nodes.size() - 1;
}

std::optional<qsizetype> AudioTranscriptIntervalIndex::lookup(double time,
                                                              const QList<AudioTranscriptSegment> &segments,
                                                              qsizetype &visited) const
{
    if (!root)
        return std::nullopt;
    return lookupFrom(*root, time, segments, visited);
}

// Recursion depth is the tree's height, about log2 of the segment count. A left subtree that reaches
// the time but holds no covering segment can only fail because its latest-ending segment starts after
// the time, and then so does this node's: so at most one child is searched below each level.
std::optional<qsizetype> AudioTranscriptIntervalIndex::lookupFrom(
    qsizetype position, double time, const QList<AudioTranscriptSegment> &segments, qsizetype &visited) const
{
    if (position < 0 || position >= nodes.size())
        return std::nullopt;
    const Node &node = nodes[position];
    ++visited;
    if (time > node.maximumEnd)
        return std::nullopt;
    if (node.left && *node.left >= 0 && *node.left < nodes.size() && !(time > nodes[*node.left].maximumEnd)) {
        if (auto found = lookupFrom(*node.left, time, segments, visited))
            return found;
    }
    if (node.segmentIndex < 0 || node.segmentIndex >= segments.size())
        return std::nullopt;
    const AudioTranscriptSegment &segment = segments[node.segmentIndex];
    if (segment.startTime > time)
        return std::nullopt;
    if (!(time > segment.endTime))
        return node.segmentIndex;
    if (!node.right)
        return std::nullopt;
    return lookupFrom(*node.right, time, segments, visited);
}

} // namespace tavlin
