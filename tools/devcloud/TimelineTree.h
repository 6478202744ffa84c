#pragma once

#include "TimelineReader.h"

#include <QHash>
#include <QString>
#include <QStringView>

#include <algorithm>

#include <expected>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// What the two dialect readings of a timeline share: the reduced tree the bounded read gives, its
// values, and what a reading does to the timeline it has built.
namespace tavlin::devcloud::reading {

constexpr double maximumSeconds = 31'536'000; // a year of timeline
constexpr double maximumRate = 1000;
constexpr int maximumNesting = 16; // compound and multicam clips inside each other, as the mix reads them

// How many clips a reading may read, and steps it may take following what plays again at each use
// (a compound clip, a nested sequence, a marker through them): as many as the document holds
// elements, and never fewer than a small timeline may need. A timeline lists each of its clips in
// a few elements at least, so every timeline is read whole however long it is, while a short
// document whose nests use each other over and over is refused before it multiplies past memory.
constexpr qint64 smallestReadingBudget = 250'000;
inline qint64 readingBudget(qint64 elements)
{
    return std::max(smallestReadingBudget, elements);
}

using Failure = std::unexpected<TimelineReadError>;

inline Failure failure(const QString &reason)
{
    return std::unexpected(TimelineReadError{reason});
}

// The names and values of the attributes of a tree's nodes, held once for all of them: a name for
// every attribute that has it, a short value for every attribute that has it too, the others one
// after another in large blocks. A document at the bounds holds millions of attributes; each costs
// twelve bytes and the characters of its value.
class AttributeTexts
{
public:
    struct Attribute
    {
        quint32 name;
        quint32 value; // where its characters start
        quint32 size;
    };

    QStringView name(const Attribute &attribute) const { return m_names[attribute.name]; }
    QStringView value(const Attribute &attribute) const
    {
        if (attribute.size == 0)
            return u"";
        return {m_chunks[attribute.value / chunkSize].get() + attribute.value % chunkSize,
                qsizetype(attribute.size)};
    }

    // Holds an attribute of the document being read: its name, and its value as UTF-8.
    Attribute add(const char *name, QByteArrayView value);

private:
    static constexpr quint32 chunkSize = 65'536; // characters; a value the reading keeps fits one
    static_assert(timelineMaximumValueBytes <= qsizetype(chunkSize));
    static constexpr qsizetype longestShared = 16;
    static constexpr qsizetype mostShared = 65'536;

    quint32 nameAt(QByteArrayView utf8);

    std::vector<QString> m_names;
    QHash<QByteArray, quint32> m_nameAt;
    std::vector<std::unique_ptr<char16_t[]>> m_chunks;
    quint32 m_used = 0; // of the last block
    QHash<QStringView, quint32> m_shared;
};

struct Node
{
    using Attribute = AttributeTexts::Attribute;

    // Names are shared between the nodes that carry them; texts are trimmed and hold no room to
    // grow. The names and values of the attributes are held by the tree (`texts`) as long as it is.
    const AttributeTexts *texts = nullptr;
    QString name;
    std::vector<Attribute> attributes;
    QString text;
    std::vector<Node> children;

    std::optional<QString> attribute(QStringView key) const
    {
        for (const Attribute &each : attributes) {
            if (texts->name(each) == key)
                return texts->value(each).toString();
        }
        return std::nullopt;
    }
    const Node *child(QStringView key) const
    {
        for (const Node &node : children) {
            if (node.name == key)
                return &node;
        }
        return nullptr;
    }
    // The trimmed text of the first descendant along the path of child names.
    std::optional<QString> textAt(std::initializer_list<QStringView> path) const
    {
        const Node *node = this;
        for (QStringView step : path) {
            node = node->child(step);
            if (!node)
                return std::nullopt;
        }
        return node->text;
    }
};

// The stretches of a list by where they start, so that those over a stretch are found without
// looking at the others: what a compound clip or a nested sequence plays, at each of its uses.
template<typename T> class SpanIndex
{
public:
    SpanIndex() = default;
    // `span(item)` gives an item's start and end, or nothing for one that is never over a stretch.
    template<typename Range, typename Span> SpanIndex(const Range &items, Span span)
    {
        std::size_t place = 0;
        for (const auto &item : items) {
            if (const std::optional<std::pair<T, T>> found = span(item))
                m_entries.push_back({found->first, found->second, place});
            ++place;
        }
        std::ranges::stable_sort(m_entries, {}, &Entry::start);
        m_reach.reserve(m_entries.size());
        for (const Entry &entry : m_entries)
            m_reach.push_back(m_reach.empty() ? entry.end : std::max(m_reach.back(), entry.end));
    }
    // The places in the list, in its order, of the stretches that start before `to` and end after
    // `from`: every one that overlaps it, and those that only touch it at an end or are empty.
    std::vector<std::size_t> over(T from, T to) const
    {
        std::vector<std::size_t> found;
        const auto below = std::ranges::upper_bound(m_entries, to, {}, &Entry::start);
        for (auto j = std::size_t(below - m_entries.begin()); j-- > 0 && m_reach[j] >= from;)
            if (m_entries[j].end >= from)
                found.push_back(m_entries[j].place);
        std::ranges::sort(found);
        return found;
    }

private:
    struct Entry
    {
        T start;
        T end;
        std::size_t place;
    };
    std::vector<Entry> m_entries; // by their start
    std::vector<T> m_reach;       // the furthest end of the entries up to each
};

std::optional<double> decimal(QStringView text);
std::optional<qint64> integer(const std::optional<QString> &text);
// The last path piece of a name, without control characters, at most 240 characters.
QString displayName(const QString &text, const QString &fallback);
// A sequence's or a clip's name as its title: its slashes stay ("Interview 2/3"), unless it is
// written as a path (from the root, the home folder or a drive, a file URL, or with backslashes),
// which keeps its last piece.
QString sequenceTitleName(const QString &text, const QString &fallback);
bool isAssetIdentity(const QString &text);
// XMEML: a rate element's frame, exactly (1001/30000 s for 30 NTSC); nothing without a time base.
std::optional<Rational> xmemlRateFrame(const Node &node);
// XMEML: whether a track, clip item or filter is switched on; only <enabled>FALSE switches it off.
bool switchedOnInXmeml(const Node &node);
// XMEML: the speed effect of a clip item, as the editors write it: a time remap filter whose speed
// is in percent, negative or flagged reverse when it plays backwards, and flagged variable when it
// follows a curve.
struct ClipSpeed
{
    double factor = 1;
    bool backwards = false;
    bool varying = false;
    bool effect = false; // the clip item has a time remap effect of its own
    // A varying speed's graph: (frame of the item's own time, as its in and out count, frame of its
    // medium there), in time order; the medium's time runs straight between them.
    std::vector<std::pair<double, double>> graph;
};
ClipSpeed speedOf(const Node &item);
// XMEML: what a clip item cut from a multiclip shows (`kind` video) or sounds (audio): the clip
// item (or clip) of its active angle that names the medium, and the medium's first frame the item
// plays, counted at `frame`. Nothing for an item of no multiclip, or of an angle without that kind.
struct XmemlAngleUse
{
    const Node *item = nullptr;
    qint64 in = 0;
    std::optional<Rational> frame;
    QString name{}; // the angle's
    // Of a sound, the channel of the item's medium it sounds (counted from 1), where it names one.
    std::optional<qint64> channel{};
};
// XMEML: the multiclips written whole, by their id, each with the clip item (or clip) it stands
// in. A multiclip used again may be written as its id alone: it plays the angles described there.
struct XmemlMulticlip
{
    const Node *multiclip = nullptr;
    const Node *holder = nullptr;
};
using XmemlMulticlips = QHash<QString, XmemlMulticlip>;
XmemlMulticlips xmemlMulticlips(const Node &root);
std::optional<XmemlAngleUse> xmemlActiveAngle(const Node &clipitem, QStringView kind,
                                              std::optional<qint64> sourceTrack,
                                              const XmemlMulticlips &multiclips);

// Leaves out the media no listed clip plays, keeping the order of first use.
void keepPlayedSources(Timeline &timeline);
// Sound the editor plays in a way the mix cannot (backwards, at a varying speed) is left out of the
// mix, and the preview says which clip it is.
void leaveOutOfTheMix(Timeline &timeline, const QString &name, const QString &why);

// `budget`: the readingBudget of the document.
std::expected<Timeline, TimelineReadError> readFcpxml(const Node &root, qint64 budget);
std::expected<Timeline, TimelineReadError> readXmeml(const Node &root, qint64 budget);

} // namespace tavlin::devcloud::reading
