/*
 * Turns a story written as FCPXML, XMEML or an edit list into runs: which medium plays over which
 * of the story's frames, on what layer or channel, and by what map from story seconds to medium
 * seconds. The XML kinds are parsed into a tree first and then walked by a reader of their own,
 * while the edit list is matched line by line. Times stay exact fractions, so frame numbers do not
 * drift by rounding. A reading that goes wrong carries its reason in problem and may still hold
 * runs found before or after, so callers look at problem first. writtenCutSummary() works apart
 * from this and counts elements.
 */
#include "support/StoryFrames.h"

#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QUrl>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>

namespace tavlin::test {

namespace {

// The ticks a second of the time an XMEML item's pproTicks count.
constexpr qint64 ticksPerSecond = 254016000000;

// Euclid's algorithm on absolute values, so the result is not negative. For 12 and 18 the pairs
// run (18, 12), (12, 6), (6, 0) and give 6; with one value 0 the result is the other.
__int128 gcd128(__int128 a, __int128 b)
{
    if (a < 0)
        a = -a;
    if (b < 0)
        b = -b;
    while (b != 0) {
        const __int128 r = a % b;
        a = b;
        b = r;
    }
    return a;
}

} // namespace

// Brings a fraction to one form: lowest terms with a positive denominator, so 2002/-60000 is kept
// as -1001/30000. The arithmetic below relies on the positive denominator. A zero denominator
// gives 0 in place of a division fault.
ExactTime::ExactTime(__int128 n, __int128 d) : num(n), den(d)
{
    if (den == 0) {
        num = 0;
        den = 1;
        return;
    }
    if (den < 0) {
        num = -num;
        den = -den;
    }
    const __int128 g = gcd128(num, den);
    if (g > 1) {
        num /= g;
        den /= g;
    }
}

// Rounds to the nearest step of 1/denominator: 59.9 with a denominator of 1000 becomes 59900/1000,
// kept as 599/10.
ExactTime ExactTime::ofDouble(double seconds, qint64 denominator)
{
    return {__int128(std::llround(seconds * double(denominator))), denominator};
}

ExactTime ExactTime::operator+(const ExactTime &o) const
{
    // Dividing by the common factor before multiplying keeps the products small, since 128 bits
    // can still overflow. For 1/4 + 1/6 the factor is 2, which gives (1*3 + 1*2) / (2*6) = 5/12.
    const __int128 g = gcd128(den, o.den);
    return {num * (o.den / g) + o.num * (den / g), den / g * o.den};
}

ExactTime ExactTime::operator-(const ExactTime &o) const
{
    return *this + (-o);
}

ExactTime ExactTime::operator*(const ExactTime &o) const
{
    // Cancels crosswise before multiplying, for the same reason: 2/3 * 3/4 takes out 2 and 3 first
    // and multiplies 1/1 by 1/2.
    const __int128 a = gcd128(num, o.den), b = gcd128(o.num, den);
    return {(num / (a ? a : 1)) * (o.num / (b ? b : 1)), (den / (b ? b : 1)) * (o.den / (a ? a : 1))};
}

ExactTime ExactTime::operator/(const ExactTime &o) const
{
    // Multiplies by the reciprocal. The constructor moves a negative sign back to the numerator
    // and turns a reciprocal of zero into 0, so dividing by zero gives 0.
    return *this * ExactTime(o.den, o.num);
}

qint64 ExactTime::floor() const
{
    // Integer division cuts towards zero, so a negative value with a remainder needs one less:
    // -7/2 is cut to -3 and becomes -4.
    __int128 q = num / den;
    if (num % den != 0 && num < 0)
        --q;
    return qint64(q);
}

QString ExactTime::text() const
{
    // Whole seconds read as "5s", others as the fraction with its decimal value, such as
    // "1001/30000s (0.03337 s)".
    if (den == 1)
        return QString::number(qint64(num)) + u's';
    return QStringLiteral("%1/%2s (%3 s)").arg(qint64(num)).arg(qint64(den)).arg(toDouble(), 0, 'f', 5);
}

// Reads the map at x along straight stretches between its points, which must be in rising order of
// their first value. No points mean the time passes unchanged, and a single point means its value
// throughout.
ExactTime TimeLine::at(const ExactTime &x) const
{
    if (points.isEmpty())
        return x;
    if (points.size() == 1)
        return points.front().second;
    qsizetype k = 0;
    // Stops at the last stretch at the latest, so an x outside the points is read along the first
    // or last stretch extended. With (0, 0) and (1, 2), x = 5 gives 10. An x on an inner point
    // belongs to the stretch after it.
    while (k + 2 < points.size() && points[k + 1].first <= x)
        ++k;
    const auto &[x0, y0] = points[k];
    const auto &[x1, y1] = points[k + 1];
    // Two points at one time are a jump, which has no slope to divide by.
    if (x1 == x0)
        return y0;
    return y0 + (y1 - y0) * (x - x0) / (x1 - x0);
}

// How many medium seconds pass for each second at x, taken from the stretch that begins at x where
// x is a point. Negative means backwards and 0 a held picture.
ExactTime TimeLine::slopeAfter(const ExactTime &x) const
{
    if (points.size() < 2)
        return ExactTime(1);
    qsizetype k = 0;
    while (k + 2 < points.size() && points[k + 1].first <= x)
        ++k;
    const auto &[x0, y0] = points[k];
    const auto &[x1, y1] = points[k + 1];
    return x1 == x0 ? ExactTime(0) : (y1 - y0) / (x1 - x0);
}

// True where the values grow strictly from point to point. A held stretch fails as a backwards one
// does, since either would leave a value without a single time of its own.
bool TimeLine::rises() const
{
    for (qsizetype k = 1; k < points.size(); ++k)
        if (points[k].second <= points[k - 1].second)
            return false;
    return points.size() >= 2;
}

// Finds the time at which the map reaches y, by the search of at() with the two sides swapped.
// rises() is asked first, so y1 - y0 below cannot be 0. With (0, 3600) and (1, 3601), y = 3605
// gives 5, read beyond the last point.
std::optional<ExactTime> TimeLine::inverseAt(const ExactTime &y) const
{
    if (!rises())
        return std::nullopt;
    qsizetype k = 0;
    while (k + 2 < points.size() && points[k + 1].second <= y)
        ++k;
    const auto &[x0, y0] = points[k];
    const auto &[x1, y1] = points[k + 1];
    return x0 + (x1 - x0) * (y - y0) / (y1 - y0);
}

// Composes two maps over from..to: x goes through first, and the result goes through this map.
// Both are made of straight stretches, so it is enough to find each x where either one bends and
// to work out the exact value there.
TimeLine TimeLine::after(const TimeLine &first, const ExactTime &from, const ExactTime &to) const
{
    QList<ExactTime> xs{from, to};
    for (const auto &[x, y] : first.points)
        if (from < x && x < to)
            xs.append(x);
    // Where `first` crosses one of this map's points, within each of its stretches.
    std::ranges::sort(xs);
    // A copy, because the loop appends to xs while it goes through the stretches.
    const QList<ExactTime> stretches = xs;
    for (qsizetype k = 0; k + 1 < stretches.size(); ++k) {
        const ExactTime a = stretches[k], b = stretches[k + 1];
        const ExactTime ya = first.at(a), yb = first.at(b);
        // Over a held stretch first crosses nothing, and the division below would be by 0.
        if (ya == yb)
            continue;
        // The outermost points are left out: at() extends the end stretches, so the map does not
        // bend there.
        for (qsizetype p = 1; p + 1 < points.size(); ++p) {
            const ExactTime &y = points[p].first;
            // Solves for the x of the bend by proportion. Where first runs from 0 to 20 over x =
            // 0..10 and this map bends at 6, the new point lies at 10 * 6 / 20 = 3. A bend exactly
            // at a or b is in the list already, hence the strict comparisons.
            if ((ya < y && y < yb) || (yb < y && y < ya))
                xs.append(a + (b - a) * (y - ya) / (yb - ya));
        }
    }
    std::ranges::sort(xs);
    // std::unique removes neighbours only, so it depends on the sort before it.
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    TimeLine composed;
    for (const ExactTime &x : xs)
        composed.points.append({x, at(first.at(x))});
    // Where from equals to, one point is left. A second one a second later keeps the map's slope,
    // which a lone point could not carry.
    if (composed.points.size() == 1)
        composed.points.append({from + ExactTime(1), at(first.at(from + ExactTime(1)))});
    return composed;
}

// Ranges are half-open: a transition of 90..110 covers frame 90 but not 110.
bool StoryReading::underTransition(qint64 frame) const
{
    return std::ranges::any_of(transitions,
                               [&](const auto &t) { return t.first <= frame && frame < t.second; });
}

ExactTime mediumPointOf(const StoryRun &run, const ExactTime &storyFrame, qint64 frame)
{
    // A frame stands for the moment it starts: frame 50 at 1/25 s is story second 2, which the
    // run's map turns into seconds of the medium.
    return run.map.at(storyFrame * ExactTime(frame));
}

// The medium's frame on screen at a frame of the story: the medium's second times its rate,
// rounded down. Story frame 50 at 1/25 s, through a map that adds 10 seconds, is second 12 and
// frame 300 of a medium at 25.
qint64 mediumFrameOf(const StoryRun &run, const ExactTime &storyFrame, qint64 frame, const ExactTime &rate)
{
    const ExactTime at = storyFrame * ExactTime(frame);
    const ExactTime point = run.map.at(at) * rate;
    // Run backwards, the frame shown is the one that ends at the point.
    if (run.map.slopeAfter(at) < ExactTime(0)) {
        // Backwards, the point 100 gives frame 99, and 99.5 gives 99 as well.
        const qint64 whole = point.floor();
        return ExactTime(whole) == point ? whole - 1 : whole;
    }
    return point.floor();
}

// Turns a timecode label into a count of frames from 00:00:00:00, or nothing where the label
// cannot exist at this timebase. At 25, 01:00:00:00 is 90000. Hours are not limited to 23; callers
// wrap at midnight themselves.
std::optional<qint64> labelFrames(const QString &label, int timebase, bool dropFrame)
{
    static const QRegularExpression shape(
        QStringLiteral("^(\\d{1,2})[:;.](\\d\\d)[:;.](\\d\\d)[:;.](\\d\\d)$"));
    const auto match = shape.match(label.trimmed());
    if (!match.hasMatch() || timebase <= 0)
        return std::nullopt;
    const qint64 h = match.captured(1).toLongLong(), m = match.captured(2).toLongLong(),
                 s = match.captured(3).toLongLong(), f = match.captured(4).toLongLong();
    // The frame field has to be below the timebase: 25 is no frame number at 25 a second.
    if (m > 59 || s > 59 || f >= timebase)
        return std::nullopt;
    const qint64 minutes = 60 * h + m;
    qint64 frames = (minutes * 60 + s) * timebase + f;
    if (dropFrame) {
        // Two numbers a minute for each 30 of the timebase, but every tenth minute.
        const qint64 dropped = 2 * (timebase / 30);
        // These labels are skipped by the count and name no frame: at 30, 00:00:59:29 is followed
        // by 00:01:00:02.
        if (m % 10 != 0 && s == 0 && f < dropped)
            return std::nullopt;
        // At 30, 00:01:00:02 is 1802 - 2 = 1800, and 01:00:00:00 is 108000 - 2 * (60 - 6) =
        // 107892. Below a timebase of 30 dropped is 0 and nothing changes.
        frames -= dropped * (minutes - minutes / 10);
    }
    return frames;
}

namespace {

// A document as a tree, small enough for the stories and cuts read here.
struct Node
{
    QString name;
    // Keyed by the name without its namespace prefix.
    QHash<QString, QString> attributes;
    // The element's own characters joined, without those of its children.
    QString text;
    // Held by pointer, so a node keeps its address while the list grows. The readers keep bare
    // pointers to nodes and rely on this as long as the root lives.
    QList<std::shared_ptr<Node>> children;

    // The fallback serves for a missing attribute; one that is present but empty comes back empty.
    QString attr(const QString &key, const QString &otherwise = {}) const
    {
        return attributes.value(key, otherwise);
    }
    // The first direct child of that name, or null; deeper nodes are not searched.
    const Node *child(const QString &n) const
    {
        for (const auto &c : children)
            if (c->name == n)
                return c.get();
        return nullptr;
    }
    QList<const Node *> all(const QString &n) const
    {
        QList<const Node *> found;
        for (const auto &c : children)
            if (c->name == n)
                found.append(c.get());
        return found;
    }
    QString childText(const QString &n) const
    {
        const Node *c = child(n);
        return c ? c->text.trimmed() : QString();
    }
    // Visits this node before its children, in document order, so the first match a caller sees is
    // the first in the file.
    template<typename F> void walk(F &&f) const
    {
        f(*this);
        for (const auto &c : children)
            c->walk(f);
    }
};

// Builds the tree with a stack of open elements. The node returned is a nameless holder above the
// document's own element, which is why callers ask it for the child "fcpxml" or "xmeml". A
// document that is not well formed gives null and a problem, even where part of it was read.
std::shared_ptr<Node> parseTree(const QByteArray &document, QString *problem)
{
    QXmlStreamReader xml(document);
    auto root = std::make_shared<Node>();
    QList<Node *> open{root.get()};
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            auto node = std::make_shared<Node>();
            node->name = xml.name().toString();
            for (const QXmlStreamAttribute &a : xml.attributes())
                node->attributes.insert(a.name().toString(), a.value().toString());
            // Taken before the node moves into its parent's list. The list owns it, and the stack
            // borrows it until the end tag.
            Node *raw = node.get();
            open.back()->children.append(std::move(node));
            open.append(raw);
        } else if (token == QXmlStreamReader::EndElement) {
            open.removeLast();
        } else if (token == QXmlStreamReader::Characters) {
            // Appended, since the reader may hand over one text in several pieces, for instance
            // around a child element.
            open.back()->text += xml.text();
        }
    }
    if (xml.hasError()) {
        *problem =
            QStringLiteral("not well formed: %1 at line %2").arg(xml.errorString()).arg(xml.lineNumber());
        return nullptr;
    }
    return root;
}

// "1001/30000s", "3600s", "0.5s", "7s" (FCPXML); nothing where it is none.
std::optional<ExactTime> fcpxmlTime(const QString &text)
{
    static const QRegularExpression shape(QStringLiteral("^(-?\\d+)(?:/(\\d+))?s$"));
    static const QRegularExpression decimal(QStringLiteral("^(-?\\d+)\\.(\\d+)s$"));
    const QString t = text.trimmed();
    if (const auto m = shape.match(t); m.hasMatch()) {
        const qint64 d = m.captured(2).isEmpty() ? 1 : m.captured(2).toLongLong();
        // Refused here, because ExactTime would turn a zero denominator into an ordinary 0.
        if (d == 0)
            return std::nullopt;
        return ExactTime(m.captured(1).toLongLong(), d);
    }
    if (const auto m = decimal.match(t); m.hasMatch()) {
        // The power of ten that makes the decimals whole: "2.25s" becomes (2 * 100 + 25) / 100 =
        // 9/4.
        __int128 scale = 1;
        for (qsizetype k = 0; k < m.captured(2).size(); ++k)
            scale *= 10;
        // The sign is read from the text, because the whole part of "-0.5s" is 0 and has lost it.
        // The decimals are then subtracted, which gives -1/2.
        const bool negative = m.captured(1).startsWith(u'-');
        const __int128 whole = m.captured(1).toLongLong();
        const __int128 part = m.captured(2).toLongLong();
        return ExactTime(whole * scale + (negative ? -part : part), scale);
    }
    return std::nullopt;
}

// The file name a locator names: the last part of its path, percent-decoded.
QString fileNameOf(const QString &locator)
{
    QString path = QUrl::fromPercentEncoding(locator.trimmed().toUtf8());
    // With one kind of slash left, a Windows path and a URL are cut alike: "media/a%20b.mov" gives
    // "a b.mov".
    path.replace(u'\\', u'/');
    return path.section(u'/', -1);
}

// A frame rate by its name in a conform ("23.98", "29.97", "25").
std::optional<ExactTime> namedRate(const QString &name)
{
    // These decimal names are short for fractions over 1001 and are looked up, since reading 23.98
    // as a number would give a slightly different rate.
    static const QHash<QString, ExactTime> named{{QStringLiteral("23.98"), ExactTime(24000, 1001)},
                                                 {QStringLiteral("23.976"), ExactTime(24000, 1001)},
                                                 {QStringLiteral("29.97"), ExactTime(30000, 1001)},
                                                 {QStringLiteral("47.95"), ExactTime(48000, 1001)},
                                                 {QStringLiteral("59.94"), ExactTime(60000, 1001)},
                                                 {QStringLiteral("119.88"), ExactTime(120000, 1001)}};
    if (named.contains(name.trimmed()))
        return named.value(name.trimmed());
    // Other names must be positive whole numbers; "12.5" names no rate here.
    bool whole = false;
    const int rate = name.trimmed().toInt(&whole);
    return whole && rate > 0 ? std::optional(ExactTime(rate)) : std::nullopt;
}

// The frames a story's end covers: its length in frames, a part of one counted whole.
qint64 framesIn(const ExactTime &length, const ExactTime &frame)
{
    // 10 s at 1/25 s are 250 frames, while 10.01 s are 250.25 and count as 251.
    const ExactTime count = length / frame;
    const qint64 whole = count.floor();
    return ExactTime(whole) == count ? whole : whole + 1;
}

// The first frame whose start lies at or after a time of the story.
qint64 frameFrom(const ExactTime &at, const ExactTime &frame)
{
    // At 1/25 s, 0.05 s is frame 1.25 and gives 2. Used for a range's start and for its open end,
    // this lets two items that meet at 0.05 s share the cut with neither a gap nor an overlap.
    const ExactTime count = at / frame;
    const qint64 whole = count.floor();
    return ExactTime(whole) == count ? whole : whole + 1;
}

// ---------------------------------------------------------------------------------------------
// FCPXML

struct FcpxmlAsset
{
    QString medium;
    // The asset time at which the medium's first moment lies. playMedium() takes it off.
    ExactTime start;
    bool video = false;
    bool audio = false;
    int channels = 0;
    // Empty where the asset's format is missing or names no frame duration, and a conform then
    // needs a rate of its own.
    std::optional<ExactTime> frame; // of its format
};

// What a container passes to what it holds: the map of the story's time onto the container's own,
// the story's times it is seen within, its layer, and what of its media it lets through.
struct Scope
{
    // Story seconds in, seconds of the container's own clock out. Each level composes its own step
    // onto its parent's map.
    TimeLine storyToLocal;
    ExactTime from, to; // of the story, from its first frame
    // Lanes from the outermost in, with lane 0 adding nothing: the main storyline is {0}, and a
    // clip in lane 1 on it is {0, 1}.
    QList<int> layer;
    bool video = true;
    bool audio = true;
    ExactTime sequenceFrame; // of the sequence the clip sits in (a conform scales against it)
};

// Walks the story from its outer spine inwards. readSpine() gives each item its place, readItem()
// works out the item's scope and retiming, and either goes down into a container or ends in
// playMedium(), which appends the runs. A failure ends the element it is met in, while its
// neighbours are still read.
class FcpxmlStory
{
public:
    explicit FcpxmlStory(StoryReading &reading) : reading_(reading) {}

    void read(const Node &root)
    {
        const Node *fcpxml = root.child(QStringLiteral("fcpxml"));
        if (!fcpxml)
            return fail(QStringLiteral("no fcpxml element"));
        if (const Node *resources = fcpxml->child(QStringLiteral("resources")))
            for (const auto &r : resources->children)
                resources_.insert(r->attr(QStringLiteral("id")), r.get());
        // Done after all resources are stored, since an asset looks up its format by id and the
        // format may stand later in the document.
        for (const Node *r : std::as_const(resources_))
            if (r->name == u"asset")
                readAsset(*r);
        // The first sequence in document order that is not a resource. Those among the resources
        // belong to compounds and are reached through the clips that refer to them.
        const Node *sequence = nullptr;
        fcpxml->walk([&](const Node &n) {
            if (!sequence && n.name == u"sequence" && !insideResources(*fcpxml, n))
                sequence = &n;
        });
        if (!sequence)
            return fail(QStringLiteral("no sequence outside the resources"));
        const auto frame = formatFrame(sequence->attr(QStringLiteral("format")));
        const auto duration = fcpxmlTime(sequence->attr(QStringLiteral("duration"), QStringLiteral("0s")));
        if (!frame || !duration)
            return fail(QStringLiteral("the sequence names no frame or duration"));
        reading_.frame = *frame;
        // A last frame that is covered in part still counts.
        reading_.frames = framesIn(*duration, *frame);
        const ExactTime tcStart =
            fcpxmlTime(sequence->attr(QStringLiteral("tcStart"), QStringLiteral("0s"))).value_or(ExactTime());
        const Node *spine = sequence->child(QStringLiteral("spine"));
        if (!spine)
            return fail(QStringLiteral("the sequence has no spine"));
        Scope top;
        // Offsets on the spine count from the sequence's tcStart. With a tcStart of 3600s, story
        // second 0 is 3600, so an item at offset 3605s starts at story second 5. Two points are
        // enough, because the line extends past both.
        top.storyToLocal.points = {{ExactTime(0), tcStart}, {ExactTime(1), tcStart + ExactTime(1)}};
        top.from = ExactTime(0);
        top.to = *duration;
        top.layer = {0};
        top.sequenceFrame = *frame;
        readSpine(*spine, top);
    }

private:
    void fail(const QString &what)
    {
        // The first problem is kept, and later ones do not replace it.
        if (reading_.problem.isEmpty())
            reading_.problem = what;
    }

    static bool insideResources(const Node &fcpxml, const Node &n)
    {
        const Node *resources = fcpxml.child(QStringLiteral("resources"));
        bool inside = false;
        // Compares addresses and not names, as a sequence inside the resources has the same name
        // as the one looked for.
        if (resources)
            resources->walk([&](const Node &m) { inside = inside || &m == &n; });
        return inside;
    }

    // The frame duration in seconds of the format with that id, or nothing where there is no such
    // format or no readable duration.
    std::optional<ExactTime> formatFrame(const QString &id) const
    {
        const Node *format = resources_.value(id);
        if (!format)
            return std::nullopt;
        return fcpxmlTime(format->attr(QStringLiteral("frameDuration")));
    }

    void readAsset(const Node &asset)
    {
        FcpxmlAsset a;
        QString src = asset.attr(QStringLiteral("src"));
        // The locator may stand on the asset itself or on its media-rep child; the asset's own
        // comes first.
        if (const Node *rep = asset.child(QStringLiteral("media-rep")); rep && src.isEmpty())
            src = rep->attr(QStringLiteral("src"));
        a.medium = fileNameOf(src);
        // Runs name their medium by this text, so an asset without a locator falls back to its
        // name.
        if (a.medium.isEmpty())
            a.medium = asset.attr(QStringLiteral("name"));
        a.start = fcpxmlTime(asset.attr(QStringLiteral("start"), QStringLiteral("0s"))).value_or(ExactTime());
        a.video = asset.attr(QStringLiteral("hasVideo")) == u"1";
        a.audio = asset.attr(QStringLiteral("hasAudio")) == u"1";
        a.channels = asset.attr(QStringLiteral("audioChannels")).toInt();
        a.frame = formatFrame(asset.attr(QStringLiteral("format")));
        assets_.insert(asset.attr(QStringLiteral("id")), a);
        reading_.channels.insert(a.medium, a.channels);
    }

    // An element's retiming: the map of its own time onto the time of what it holds.
    std::optional<TimeLine> retiming(const Node &e, const ExactTime &start, const ExactTime &sequenceFrame,
                                     const std::optional<ExactTime> &mediumFrame)
    {
        // A time map decides alone: where there is one, the conform is not looked at.
        if (const Node *map = e.child(QStringLiteral("timeMap"))) {
            TimeLine line;
            for (const Node *p : map->all(QStringLiteral("timept"))) {
                const auto t = fcpxmlTime(p->attr(QStringLiteral("time")));
                const auto v = fcpxmlTime(p->attr(QStringLiteral("value")));
                if (!t || !v) {
                    fail(QStringLiteral("a time map's point names no time"));
                    return std::nullopt;
                }
                line.points.append({*t, *v});
            }
            if (line.points.isEmpty()) {
                fail(QStringLiteral("a time map without points"));
                return std::nullopt;
            }
            // A lone point holds one value. A second point with the same value makes that a level
            // line with a slope of 0.
            if (line.points.size() == 1)
                line.points.append({line.points.front().first + ExactTime(1), line.points.front().second});
            // The map is searched in order of time. The sort is stable, so two points at one time,
            // a jump, keep their order in the document.
            std::ranges::stable_sort(line.points, {}, &std::pair<ExactTime, ExactTime>::first);
            return line;
        }
        // A conform scales unless it says "0"; a missing scaleEnabled counts as on.
        if (const Node *conform = e.child(QStringLiteral("conform-rate"));
            conform && conform->attr(QStringLiteral("scaleEnabled"), QStringLiteral("1")) != u"0") {
            // Film and video rates a few per cent apart play frame for frame: each of the medium's
            // frames on one of the sequence's.
            const auto source =
                conform->attributes.contains(QStringLiteral("srcFrameRate"))
                    ? namedRate(conform->attr(QStringLiteral("srcFrameRate")))
                    : (mediumFrame ? std::optional(ExactTime(1) / *mediumFrame) : std::nullopt);
            // Neither the conform nor the asset's format gave a rate, so the scale cannot be
            // known.
            if (!source) {
                fail(QStringLiteral("a conform names no rate it reads"));
                return std::nullopt;
            }
            // Medium seconds for each second of the item: the sequence's rate over the medium's. A
            // medium at 24 in a sequence at 25 gives 25/24, about 1.0417, so 25 of its frames pass
            // in a second.
            const ExactTime scale = ExactTime(1) / sequenceFrame / *source;
            const double apart = std::abs(scale.toDouble() - 1);
            // Below 5 per cent the medium is sped up or slowed, with the item's start as the fixed
            // point. A medium at 29.97 in a sequence at 25 gives about 0.834, which is too far
            // off, and plays at its own speed.
            if (apart > 1e-9 && apart < 0.05)
                return TimeLine{{{start, start}, {start + ExactTime(1), start + scale}}};
        }
        return TimeLine{{{ExactTime(0), ExactTime(0)}, {ExactTime(1), ExactTime(1)}}};
    }

    // The scope of an element placed at `offset` in its parent's time, from its own `start`, for
    // `duration`; nothing where the story never sees it.
    std::optional<Scope> placed(const Scope &parent, const ExactTime &offset, const ExactTime &start,
                                const ExactTime &duration, int lane)
    {
        // To place a child, a time of the container must be turned back into one story time, which
        // a held or backwards container does not allow.
        if (!parent.storyToLocal.rises()) {
            fail(QStringLiteral("a container whose time does not run forwards"));
            return std::nullopt;
        }
        // With a tcStart of 3600s, an item at offset 3605s lasting 4s is seen from story second 5
        // to 9.
        const auto a = parent.storyToLocal.inverseAt(offset);
        const auto b = parent.storyToLocal.inverseAt(offset + duration);
        if (!a || !b)
            return std::nullopt;
        Scope scope = parent;
        // Cut to what is seen of the parent, so an item that reaches past its container is trimmed
        // there.
        scope.from = std::max(parent.from, *a);
        scope.to = std::min(parent.to, *b);
        // Wholly outside the parent's part of the story, or without length: there is nothing to
        // play, and that is no problem to report.
        if (scope.to <= scope.from)
            return std::nullopt;
        // Moves from the parent's clock to the item's own: with offset 3605 and start 10, the
        // parent's 3606 is the item's 11.
        const TimeLine shift{{{offset, start}, {offset + ExactTime(1), start + ExactTime(1)}}};
        scope.storyToLocal = shift.after(parent.storyToLocal, scope.from, scope.to);
        if (lane != 0)
            scope.layer.append(lane);
        return scope;
    }

    void readSpine(const Node &spine, const Scope &scope)
    {
        // Where the item before ended, used for an item that gives no offset or an unreadable one.
        ExactTime next = ExactTime(0);
        for (const auto &c : spine.children) {
            const Node &e = *c;
            const ExactTime offset = e.attributes.contains(QStringLiteral("offset"))
                                         ? fcpxmlTime(e.attr(QStringLiteral("offset"))).value_or(next)
                                         : next;
            const ExactTime duration =
                fcpxmlTime(e.attr(QStringLiteral("duration"), QStringLiteral("0s"))).value_or(ExactTime());
            if (e.name == u"transition") {
                // A transition lies over the items beside it, so it does not move next along.
                markTransition(scope, offset, duration);
                continue;
            }
            readItem(e, scope, offset, std::nullopt);
            next = offset + duration;
        }
    }

    void markTransition(const Scope &scope, const ExactTime &offset, const ExactTime &duration)
    {
        const auto a = scope.storyToLocal.inverseAt(offset);
        const auto b = scope.storyToLocal.inverseAt(offset + duration);
        // Kept in whole story frames as a half-open range, by the rounding that playMedium() uses
        // for runs.
        if (a && b)
            reading_.transitions.append({frameFrom(*a, reading_.frame), frameFrom(*b, reading_.frame)});
    }

    // One item of a storyline or one connected to another: its own scope, then what it plays, then
    // what is connected to it.
    void readItem(const Node &e, const Scope &parent, const ExactTime &offset, std::optional<int> givenLane,
                  const QString &srcEnable = {})
    {
        static const QStringList playing{
            QStringLiteral("asset-clip"), QStringLiteral("clip"),      QStringLiteral("gap"),
            QStringLiteral("ref-clip"),   QStringLiteral("sync-clip"), QStringLiteral("mc-clip"),
            QStringLiteral("audition"),   QStringLiteral("spine"),     QStringLiteral("video"),
            QStringLiteral("audio"),      QStringLiteral("title"),     QStringLiteral("generator")};
        // Other children, such as markers and notes, play nothing and are passed over without a
        // problem.
        if (!playing.contains(e.name))
            return;
        // A switched-off item takes what is connected to it along, because the return comes before
        // its children are read.
        if (e.attr(QStringLiteral("enabled"), QStringLiteral("1")) == u"0")
            return;
        // An audition hands its own lane to its pick, and that one wins over the lane the pick
        // names.
        const int lane = givenLane.value_or(e.attr(QStringLiteral("lane"), QStringLiteral("0")).toInt());
        if (e.name == u"audition") {
            // The audition plays its first pick, at the audition's place where the pick has none.
            for (const auto &pick : e.children) {
                static const QStringList picks{QStringLiteral("asset-clip"), QStringLiteral("clip"),
                                               QStringLiteral("ref-clip"),   QStringLiteral("sync-clip"),
                                               QStringLiteral("mc-clip"),    QStringLiteral("title"),
                                               QStringLiteral("gap")};
                if (!picks.contains(pick->name))
                    continue;
                const ExactTime at = pick->attributes.contains(QStringLiteral("offset"))
                                         ? fcpxmlTime(pick->attr(QStringLiteral("offset"))).value_or(offset)
                                         : offset;
                readItem(*pick, parent, at, lane, srcEnable);
                break;
            }
            return;
        }
        const Node *asset = nullptr;
        const FcpxmlAsset *medium = nullptr;
        if (e.name == u"asset-clip" || e.name == u"video" || e.name == u"audio") {
            asset = resources_.value(e.attr(QStringLiteral("ref")));
            // An id may also belong to a format or a compound, so the kind of the resource is
            // checked too.
            if (!asset || asset->name != u"asset")
                return fail(QStringLiteral("a %1 refers to no asset (%2)")
                                .arg(e.name, e.attr(QStringLiteral("ref"))));
            // The id is known to be in assets_, as read() stored each asset before the first
            // spine. Nothing is added afterwards, so the pointer holds.
            medium = &assets_[e.attr(QStringLiteral("ref"))];
        }
        // An item without a start begins where its content does: at the asset's start, at the
        // compound's tcStart, or at 0.
        const ExactTime defaultStart = medium ? medium->start : ExactTime();
        const auto start = e.attributes.contains(QStringLiteral("start"))
                               ? fcpxmlTime(e.attr(QStringLiteral("start")))
                               : std::optional(compoundStart(e).value_or(defaultStart));
        // A storyline runs as long as what it holds.
        const auto duration =
            fcpxmlTime(e.attr(QStringLiteral("duration"),
                              e.name == u"spine" ? QStringLiteral("10000000s") : QStringLiteral("0s")));
        // A storyline without a duration gets ten million seconds, which placed() cuts back to the
        // part of the parent that is seen.
        if (!start || !duration)
            return fail(QStringLiteral("a %1 names no start or duration").arg(e.name));
        auto scope = placed(parent, offset, *start, *duration, lane);
        if (!scope)
            return;
        const QString enabled =
            srcEnable.isEmpty() ? e.attr(QStringLiteral("srcEnable"), QStringLiteral("all")) : srcEnable;
        // These lines switch picture or sound off and never on, so an item cannot play what its
        // container holds back.
        if (enabled == u"video")
            scope->audio = false;
        else if (enabled == u"audio")
            scope->video = false;
        if (e.name == u"video")
            scope->audio = false;
        if (e.name == u"audio")
            scope->video = false;
        // What it holds runs on its own time, retimed.
        const auto retimed = retiming(e, *start, parent.sequenceFrame, medium ? medium->frame : std::nullopt);
        if (!retimed)
            return;
        // scope runs on the item's own clock and inner on that of its content, after the retiming.
        // Both are needed below: content is read with inner, connected items with scope.
        Scope inner = *scope;
        inner.storyToLocal = retimed->after(scope->storyToLocal, scope->from, scope->to);
        if (medium)
            playMedium(e, *medium, inner);
        else if (e.name == u"clip" || e.name == u"sync-clip") {
            // In a clip, children without a lane are its content and those with one are connected
            // to it. In a sync-clip all children count as content, with or without a lane.
            for (const auto &c : e.children)
                if (!c->attributes.contains(QStringLiteral("lane")) || e.name == u"sync-clip")
                    readItem(*c, inner,
                             fcpxmlTime(c->attr(QStringLiteral("offset"), QStringLiteral("0s")))
                                 .value_or(ExactTime()),
                             std::nullopt, {});
        } else if (e.name == u"spine") {
            readSpine(e, inner);
            // readSpine() has read the children; going on would read those with a lane a second
            // time.
            return;
        } else if (e.name == u"ref-clip") {
            const Node *media = resources_.value(e.attr(QStringLiteral("ref")));
            const Node *sequence = media ? media->child(QStringLiteral("sequence")) : nullptr;
            const Node *spine = sequence ? sequence->child(QStringLiteral("spine")) : nullptr;
            if (!spine)
                return fail(QStringLiteral("a compound refers to no sequence"));
            // Conforms inside the compound scale against the compound's own rate and not the outer
            // sequence's.
            if (const auto frame = formatFrame(sequence->attr(QStringLiteral("format"))))
                inner.sequenceFrame = *frame;
            readSpine(*spine, inner);
        } else if (e.name == u"mc-clip") {
            readMulticam(e, inner);
        }
        // What is connected to it, in its own time (before its retiming).
        for (const auto &c : e.children) {
            // Children without a lane are content read above or no items at all, and a sync-clip
            // has had all of its children read.
            if (!c->attributes.contains(QStringLiteral("lane")) || e.name == u"sync-clip")
                continue;
            const auto at = fcpxmlTime(c->attr(QStringLiteral("offset"), QStringLiteral("0s")));
            if (!at)
                return fail(QStringLiteral("a connected %1 names no offset").arg(c->name));
            // The offset counts on the host's own clock: on a host with start 10s, an item at
            // offset 12s appears 2 seconds after the host does.
            Scope connected = *scope;
            // Connected items are not part of what the host plays, so a host limited to sound can
            // still carry a connected picture.
            connected.video = connected.audio = true;
            readItem(*c, connected, *at, std::nullopt);
        }
    }

    // The time at which the compound or multicam behind a clip begins, which serves as the clip's
    // start when it names none. Elements that do not refer to a media resource give nothing.
    std::optional<ExactTime> compoundStart(const Node &e) const
    {
        const Node *media = resources_.value(e.attr(QStringLiteral("ref")));
        if (!media || media->name != u"media")
            return std::nullopt;
        const Node *inner = media->child(QStringLiteral("sequence"));
        if (!inner)
            inner = media->child(QStringLiteral("multicam"));
        if (!inner)
            return std::nullopt;
        return fcpxmlTime(inner->attr(QStringLiteral("tcStart"), QStringLiteral("0s")));
    }

    void readMulticam(const Node &e, const Scope &inner)
    {
        const Node *media = resources_.value(e.attr(QStringLiteral("ref")));
        const Node *multicam = media ? media->child(QStringLiteral("multicam")) : nullptr;
        if (!multicam)
            return fail(QStringLiteral("a multicam clip refers to no multicam"));
        // Picture and sound may come from different angles. A source for "all" sets both, and
        // where several sources claim one of them the last wins.
        QString videoAngle, audioAngle;
        for (const Node *source : e.all(QStringLiteral("mc-source"))) {
            const QString enable = source->attr(QStringLiteral("srcEnable"), QStringLiteral("all"));
            if (enable == u"all" || enable == u"video")
                videoAngle = source->attr(QStringLiteral("angleID"));
            if (enable == u"all" || enable == u"audio")
                audioAngle = source->attr(QStringLiteral("angleID"));
        }
        for (const Node *angle : multicam->all(QStringLiteral("mc-angle"))) {
            const QString id = angle->attr(QStringLiteral("angleID"));
            // The angle must be the chosen one and the clip must let that part through. An angle
            // chosen for neither is left unread.
            const bool video = id == videoAngle && inner.video, audio = id == audioAngle && inner.audio;
            if (!video && !audio)
                continue;
            Scope scope = inner;
            scope.video = video;
            scope.audio = audio;
            // An angle holds items in a row as a spine does, so it is read as one.
            readSpine(*angle, scope);
        }
    }

    // The picture and sound of a medium over a scope whose time is the medium's (the asset's).
    void playMedium(const Node &e, const FcpxmlAsset &asset, const Scope &scope)
    {
        const qint64 from = frameFrom(scope.from, reading_.frame);
        const qint64 to = frameFrom(scope.to, reading_.frame);
        // An item that lies between the starts of two frames is not seen on any frame and makes no
        // run.
        if (from >= to)
            return;
        // Asset time less the asset's start is time in the medium: with a start of 3600s, asset
        // time 3610 is second 10 of the file.
        const TimeLine toMedium{{{asset.start, ExactTime(0)}, {asset.start + ExactTime(1), ExactTime(1)}}};
        const TimeLine map = toMedium.after(scope.storyToLocal, scope.from, scope.to);
        if (scope.video && asset.video && e.name != u"audio")
            reading_.runs.append({true, asset.medium, 0, from, to, scope.layer, map});
        if (!scope.audio || !asset.audio || e.name == u"video")
            return;
        // The channels it sounds: those its channel sources leave on, else all.
        QList<int> channels;
        // Tells sources that are all switched off from no sources at all. The first leaves the
        // list empty and makes no sound run, the second means the whole sound.
        bool said = false;
        for (const Node *source : e.all(QStringLiteral("audio-channel-source"))) {
            said = true;
            if (source->attr(QStringLiteral("active"), QStringLiteral("1")) == u"0")
                continue;
            // "1, 2" gives channels 1 and 2.
            for (const QString &ch : source->attr(QStringLiteral("srcCh")).split(u',', Qt::SkipEmptyParts))
                channels.append(ch.trimmed().toInt());
        }
        if (e.name == u"audio" && e.attributes.contains(QStringLiteral("srcCh"))) {
            said = true;
            for (const QString &ch : e.attr(QStringLiteral("srcCh")).split(u',', Qt::SkipEmptyParts))
                channels.append(ch.trimmed().toInt());
        }
        // Channel 0 stands for the sound as a whole, where no channel was named.
        if (!said)
            channels = {0};
        // One run for each channel, all with the same range and map; sound has no layer.
        for (const int channel : std::as_const(channels))
            reading_.runs.append({false, asset.medium, channel, from, to, {}, map});
    }

    StoryReading &reading_;
    // By id, pointing into the tree given to read(), which has to outlive this reader.
    QHash<QString, const Node *> resources_;
    QHash<QString, FcpxmlAsset> assets_;
};

// ---------------------------------------------------------------------------------------------
// XMEML

std::optional<ExactTime> xmemlRate(const Node *rate)
{
    if (!rate)
        return std::nullopt;
    // The ok flag tells a missing or unreadable timebase from a number.
    bool ok = false;
    const int base = rate->childText(QStringLiteral("timebase")).toInt(&ok);
    if (!ok || base <= 0)
        return std::nullopt;
    const bool ntsc =
        rate->childText(QStringLiteral("ntsc")).compare(QStringLiteral("TRUE"), Qt::CaseInsensitive) == 0;
    // A timebase of 30 with ntsc TRUE is 30000/1001 a second and without it 30. A missing ntsc
    // counts as FALSE.
    return ntsc ? ExactTime(qint64(base) * 1000, 1001) : ExactTime(base);
}

struct XmemlFile
{
    QString medium;
    // Empty where the file names no rate. Items then use their own or the sequence's, and are not
    // read as conformed.
    std::optional<ExactTime> rate;
    int channels = 0;
};

// Reads the sequence's tracks in two steps: files are gathered from the whole document first, then
// the items on each track become runs with a map built from their in, out, speed and ticks.
class XmemlStory
{
public:
    explicit XmemlStory(StoryReading &reading) : reading_(reading) {}

    void read(const Node &root)
    {
        const Node *xmeml = root.child(QStringLiteral("xmeml"));
        if (!xmeml)
            return fail(QStringLiteral("no xmeml element"));
        // Every file written whole, by its id, wherever it is first written.
        xmeml->walk([&](const Node &n) {
            // A file is described once and elsewhere given as an empty element with its id.
            // Gathering the full ones beforehand lets an item refer to a file that is described
            // later.
            if (n.name == u"file" && !n.children.isEmpty())
                readFile(n);
        });
        const Node *sequence = xmeml->child(QStringLiteral("sequence"));
        // The sequence may stand directly under xmeml or deeper inside a project; the first one
        // found is read.
        if (!sequence)
            if (const Node *project = xmeml->child(QStringLiteral("project")))
                project->walk([&](const Node &n) {
                    if (!sequence && n.name == u"sequence")
                        sequence = &n;
                });
        if (!sequence)
            return fail(QStringLiteral("no sequence"));
        const auto rate = xmemlRate(sequence->child(QStringLiteral("rate")));
        if (!rate)
            return fail(QStringLiteral("the sequence names no rate"));
        reading_.frame = ExactTime(1) / *rate;
        // Already a count of frames, unlike FCPXML, which gives seconds.
        reading_.frames = sequence->childText(QStringLiteral("duration")).toLongLong();
        const Node *media = sequence->child(QStringLiteral("media"));
        if (!media)
            return fail(QStringLiteral("the sequence holds no media"));
        // Runs on over video and audio, and counts disabled tracks too, so switching a track off
        // does not renumber the others. A picture's number becomes its layer.
        int track = 0;
        for (const bool video : {true, false}) {
            const Node *kind = media->child(video ? QStringLiteral("video") : QStringLiteral("audio"));
            if (!kind)
                continue;
            for (const Node *t : kind->all(QStringLiteral("track"))) {
                ++track;
                if (t->childText(QStringLiteral("enabled"))
                        .compare(QStringLiteral("FALSE"), Qt::CaseInsensitive) == 0)
                    continue;
                readTrack(*t, video, track, *rate);
            }
        }
    }

private:
    void fail(const QString &what)
    {
        if (reading_.problem.isEmpty())
            reading_.problem = what;
    }

    void readFile(const Node &file)
    {
        XmemlFile f;
        const QString path = file.childText(QStringLiteral("pathurl"));
        // The path comes first, as the name given to the file in the project may differ from the
        // file's own.
        f.medium = path.isEmpty() ? file.childText(QStringLiteral("name")) : fileNameOf(path);
        f.rate = xmemlRate(file.child(QStringLiteral("rate")));
        if (const Node *media = file.child(QStringLiteral("media")))
            if (const Node *audio = media->child(QStringLiteral("audio"))) {
                f.channels = audio->childText(QStringLiteral("channelcount")).toInt();
                // Without a channel count, the number of audio descriptions stands in for it.
                if (f.channels == 0)
                    f.channels = int(audio->all(QStringLiteral("samplecharacteristics")).size());
            }
        files_.insert(file.attr(QStringLiteral("id")), f);
        reading_.channels.insert(f.medium, f.channels);
    }

    void readTrack(const Node &track, bool video, int index, const ExactTime &rate)
    {
        // Items placed by the transition beside them take its start or end.
        QList<std::pair<qint64, qint64>> transitions;
        QList<const Node *> items;
        for (const auto &c : track.children) {
            if (c->name == u"transitionitem") {
                const qint64 a = c->childText(QStringLiteral("start")).toLongLong();
                const qint64 b = c->childText(QStringLiteral("end")).toLongLong();
                transitions.append({a, b});
                reading_.transitions.append({a, b});
            }
            // Transitions and generators stay in the list beside the clips, because a clip placed
            // by a transition looks at its direct neighbour.
            if (c->name == u"clipitem" || c->name == u"transitionitem" || c->name == u"generatoritem")
                items.append(c.get());
        }
        for (qsizetype k = 0; k < items.size(); ++k) {
            const Node &item = *items[k];
            if (item.name != u"clipitem")
                continue;
            if (item.childText(QStringLiteral("enabled"))
                    .compare(QStringLiteral("FALSE"), Qt::CaseInsensitive) == 0)
                continue;
            qint64 start = item.childText(QStringLiteral("start")).toLongLong();
            qint64 end = item.childText(QStringLiteral("end")).toLongLong();
            // A negative start or end leaves the place to the transition. With one of 90..110
            // between two clips, the first ends at 110 and the second starts at 90, so both run
            // under it.
            if (start < 0) {
                // Without that neighbour the place is unknown, and the rest of the track is left
                // unread.
                if (k == 0 || items[k - 1]->name != u"transitionitem")
                    return fail(QStringLiteral("a clip item placed by no transition before it"));
                start = items[k - 1]->childText(QStringLiteral("start")).toLongLong();
            }
            if (end < 0) {
                if (k + 1 >= items.size() || items[k + 1]->name != u"transitionitem")
                    return fail(QStringLiteral("a clip item ended by no transition after it"));
                end = items[k + 1]->childText(QStringLiteral("end")).toLongLong();
            }
            readItem(item, video, index, rate, start, end);
        }
    }

    void readItem(const Node &item, bool video, int track, const ExactTime &sequenceRate, qint64 start,
                  qint64 end)
    {
        if (item.child(QStringLiteral("sequence")) || item.child(QStringLiteral("multiclip")))
            return fail(QStringLiteral("a nest or multiclip in a story, which this reading does not take"));
        const Node *fileNode = item.child(QStringLiteral("file"));
        if (!fileNode)
            return; // a title or a generator: no medium
        const QString id = fileNode->attr(QStringLiteral("id"));
        if (!files_.contains(id))
            return fail(QStringLiteral("a clip item refers to no file written (%1)").arg(id));
        const XmemlFile &file = files_[id];
        const auto itemRate = xmemlRate(item.child(QStringLiteral("rate")));
        // The item's own rate counts first, then the file's, then the sequence's. in and out are
        // numbers on this clock.
        const ExactTime rate = itemRate.value_or(file.rate.value_or(sequenceRate));
        const qint64 in = item.childText(QStringLiteral("in")).toLongLong();
        const qint64 out = item.childText(QStringLiteral("out")).toLongLong();
        // Its speed: a time remap's, backwards where it says so.
        ExactTime speed(1);
        bool reverse = false;
        for (const Node *filter : item.all(QStringLiteral("filter"))) {
            const Node *effect = filter->child(QStringLiteral("effect"));
            if (!effect || effect->childText(QStringLiteral("effectid")) != u"timeremap")
                continue;
            for (const Node *p : effect->all(QStringLiteral("parameter"))) {
                const QString pid = p->childText(QStringLiteral("parameterid"));
                const QString value = p->childText(QStringLiteral("value"));
                if (pid == u"speed") {
                    // A speed of 50 becomes 1/2. The size and the direction are kept apart: -100
                    // is speed 1 with reverse set, and a reverse parameter has the same effect.
                    const double percent = value.toDouble();
                    speed = ExactTime::ofDouble(std::abs(percent) / 100, 1000000);
                    reverse = reverse || percent < 0;
                } else if (pid == u"reverse") {
                    reverse = reverse || value.compare(QStringLiteral("TRUE"), Qt::CaseInsensitive) == 0;
                } else if (pid == u"variablespeed" && value.toInt() != 0) {
                    return fail(QStringLiteral("a variable speed, which this reading does not take"));
                }
            }
        }
        // Seconds of the medium at the story's seconds: in and out count the item's own frames, of
        // which the medium plays `speed` for each; backwards from its out.
        const ExactTime at = ExactTime(start) / sequenceRate;
        TimeLine map;
        // A conformed file (film at 24 in an item at 25, as the other editor writes one): its in and
        // out its own frames, and its ticks their time in the file, 254016000000 a second; no time
        // remap, or one at the conform's speed, to the remap's few digits. The item plays one of the
        // file's frames a frame of its own.
        const QString ticksIn = item.childText(QStringLiteral("pproTicksIn"));
        const QString ticksOut = item.childText(QStringLiteral("pproTicksOut"));
        // Reads the file's rate, so it may be called only after that is known to be there; the
        // order of the conditions below sees to it. For an item at 25 and a file at 24 the
        // conform's speed is 25/24, and a remap written as 104.1667 lies within the 1/100000
        // allowed.
        const auto conformSpeed = [&] {
            if (speed == ExactTime(1))
                return true;
            const ExactTime apart = speed - rate / *file.rate;
            return (apart < ExactTime(0) ? -apart : apart) < ExactTime(1, 100000);
        };
        if (!reverse && file.rate && !(*file.rate == rate) && conformSpeed() && !ticksIn.isEmpty() &&
            !ticksOut.isEmpty() && out > in) {
            const ExactTime from(ticksIn.toLongLong(), ticksPerSecond);
            const ExactTime to(ticksOut.toLongLong(), ticksPerSecond);
            // The ticks must span exactly as many of the file's frames as the item has of its own:
            // 50 frames of a file at 24 are 50/24 s, or 529200000000 ticks. Where they do not, the
            // map stays empty and the cases below decide.
            if (std::is_eq(to - from <=> ExactTime(out - in) / *file.rate)) {
                // With an item at 25 and a file at 24 this is 25/24: 50 file frames pass in 2
                // seconds of the item.
                const ExactTime played = rate / *file.rate; // of the file's seconds a second of the item
                map.points = {{at, from}, {at + ExactTime(1), from + played}};
            }
        }
        if (!map.points.isEmpty()) {
            // conformed: read from its ticks above
        } else if (speed == ExactTime(0)) {
            // A still: the value is the same at both points. in is not multiplied by the speed,
            // which is 0 and would move the still to the file's first frame.
            const ExactTime held = ExactTime(in) / rate;
            map.points = {{at, held}, {at + ExactTime(1), held}};
        } else if (reverse) {
            // Playing starts at out and the file's time falls from there. With out at 100, 25 a
            // second and speed 1, the map begins at second 4 and is at 3 one second later.
            ExactTime first = ExactTime(out) / rate * speed;
            // Its ticks at out say where it starts finer than its frames (a reversed camera at
            // another rate than the story, whose beat opens between two of them), where they lie
            // within one of those frames of it.
            if (const auto exact = ticksNear(ticksOut, first, speed / rate))
                first = *exact;
            map.points = {{at, first}, {at + ExactTime(1), first - speed}};
        } else {
            // in counts the item's frames after retiming, so the file's time is that count times
            // the speed: in at 50, 25 a second and speed 2 is second 4 of the file.
            ExactTime first = ExactTime(in) / rate * speed;
            // Its ticks say the medium's time at in finer than the frames it counts (a camera at
            // another rate than the story, at its own speed or retimed, whose beat opens between two
            // of them), where they lie within one of those frames of it; ticks further off (a
            // conform's, counting the camera's own frames) leave in as it is.
            if (const auto exact = ticksNear(ticksIn, first, speed / rate))
                first = *exact;
            map.points = {{at, first}, {at + ExactTime(1), first + speed}};
        }
        if (video) {
            reading_.runs.append({true, file.medium, 0, start, end, {track}, map});
            return;
        }
        // Sound without a source track is taken as the file's first channel; counting starts at 1.
        int channel = 1;
        if (const Node *source = item.child(QStringLiteral("sourcetrack")))
            if (const QString index = source->childText(QStringLiteral("trackindex")); !index.isEmpty())
                channel = index.toInt();
        reading_.runs.append({false, file.medium, channel, start, end, {}, map});
    }

    // An item's ticks as the medium's time they say, where they lie less than `within` from `near`
    // (its in or out counted in its frames); nothing for ticks further off or none.
    static std::optional<ExactTime> ticksNear(const QString &ticks, const ExactTime &near,
                                              const ExactTime &within)
    {
        bool ok = false;
        const qint64 count = ticks.toLongLong(&ok);
        // Missing, unreadable and negative ticks say nothing about the time, and the caller keeps
        // the value it counted.
        if (!ok || count < 0)
            return std::nullopt;
        const ExactTime exact(count, ticksPerSecond);
        const ExactTime apart = exact < near ? near - exact : exact - near;
        // Strictly less, so ticks a whole frame away are not taken.
        return apart < within ? std::optional(exact) : std::nullopt;
    }

    StoryReading &reading_;
    QHash<QString, XmemlFile> files_;
};

} // namespace

StoryReading readFcpxmlStory(const QByteArray &document)
{
    StoryReading reading;
    const auto root = parseTree(document, &reading.problem);
    // The problem has been set by parseTree(), and the rest of the reading stays as it was
    // created.
    if (!root)
        return reading;
    FcpxmlStory(reading).read(*root);
    return reading;
}

StoryReading readXmemlStory(const QByteArray &document)
{
    StoryReading reading;
    // Holds the tree until the function returns, as the reader keeps no share in it.
    const auto root = parseTree(document, &reading.problem);
    if (!root)
        return reading;
    XmemlStory(reading).read(*root);
    return reading;
}

// Reads the list's cut events into runs. record is the clock of the list itself, and clocks gives
// the clock of each medium by the name the list uses for it. The first event that cannot be read
// sets problem and ends the reading, with the runs before it kept.
StoryReading readEditList(const QByteArray &list, const EditListClock &record,
                          const QHash<QString, EditListClock> &clocks)
{
    StoryReading reading;
    const ExactTime recordRate =
        record.ntsc ? ExactTime(qint64(record.timebase) * 1000, 1001) : ExactTime(record.timebase);
    reading.frame = ExactTime(1) / recordRate;
    // Event number, reel, tracks, the C of a cut, then source in, source out, record in and record
    // out. Lines of another form do not start an event.
    static const QRegularExpression event(
        QStringLiteral("^(\\d{3,6})\\s+(\\S+)\\s+(\\S+)\\s+C\\s+(\\S+)\\s+(\\S+)\\s+(\\S+)\\s+(\\S+)\\s*$"));
    // The second field is the playing rate in frames a second, which may be negative.
    static const QRegularExpression motion(
        QStringLiteral("^M2\\s+(\\S+)\\s+(-?\\d+(?:\\.\\d+)?)\\s+(\\S+)\\s*$"));
    static const QRegularExpression clipName(QStringLiteral("^\\*\\s*FROM CLIP NAME:\\s*(.*)$"));
    static const QRegularExpression sourceFile(QStringLiteral("^\\*\\s*SOURCE FILE:\\s*(.*)$"));
    static const QRegularExpression audioLine(QStringLiteral("^AUD\\s+(.*)$"));
    const QStringList lines = QString::fromUtf8(list).split(u'\n');
    // The labels in 24 hours, for wrapping at midnight: 2160000 at 25, and 2592000 - 2 * (1440 -
    // 144) = 2589408 at 30 with dropped numbers.
    const qint64 day = qint64(24 * 3600) * record.timebase -
                       (record.dropFrame ? 2 * (record.timebase / 30) * (24 * 60 - 24 * 6) : 0);
    for (qsizetype k = 0; k < lines.size(); ++k) {
        const auto e = event.match(lines[k].trimmed());
        if (!e.hasMatch())
            continue;
        // The lines that follow it, to the next event: its motion, its clip's name, its audio tracks.
        QString name, file;
        std::optional<double> fps;
        QString tracks = e.captured(3);
        // Clip name and source file keep their first mention, the last motion line wins, and AUD
        // lines add up.
        for (qsizetype j = k + 1; j < lines.size() && !event.match(lines[j].trimmed()).hasMatch(); ++j) {
            const QString line = lines[j].trimmed();
            if (const auto m = motion.match(line); m.hasMatch())
                fps = m.captured(2).toDouble();
            else if (const auto n = clipName.match(line); n.hasMatch() && name.isEmpty())
                name = n.captured(1).trimmed();
            else if (const auto f = sourceFile.match(line); f.hasMatch() && file.isEmpty())
                file = f.captured(1).trimmed();
            else if (const auto a = audioLine.match(line); a.hasMatch())
                tracks += u' ' + a.captured(1);
        }
        // The medium by its source file where the list names one, else by its clip's name.
        if (!file.isEmpty())
            name = file;
        if (!clocks.contains(name)) {
            reading.problem =
                QStringLiteral("event %1 names %2, whose clock is not given").arg(e.captured(1), name);
            return reading;
        }
        const EditListClock &own = clocks[name];
        const ExactTime ownRate =
            own.ntsc ? ExactTime(qint64(own.timebase) * 1000, 1001) : ExactTime(own.timebase);
        // A source's label counts the medium's own clock at the list's frames: as a count of them
        // where the two clocks run alike (both 1000/1001 slow or not, dropping numbers alike); else
        // its hours, minutes and seconds on the medium's clock and its frames the list's part of one.
        std::optional<ExactTime> sourceAt;
        const bool listDrop = record.dropFrame && record.ntsc;
        // At 25 on both sides, the source label 00:00:10:12 is 262 frames and so 10.48 s.
        if (own.ntsc == record.ntsc && own.dropFrame == listDrop) {
            if (const auto frames = labelFrames(e.captured(4), record.timebase, listDrop))
                sourceAt = ExactTime(*frames) / recordRate;
        } else {
            // A whole second of a clock that drops numbers is counted as the numbers run, even where
            // its first label is one it drops.
            static const QRegularExpression parts(
                QStringLiteral("^(\\d\\d)[:;](\\d\\d)[:;](\\d\\d)[:;](\\d\\d)$"));
            if (const auto p = parts.match(e.captured(4));
                p.hasMatch() && p.captured(4).toLongLong() < record.timebase) {
                // The whole seconds are counted at the medium's timebase and the frames scaled to
                // it. For a list at 25 and a medium at 24000/1001, 00:00:10:12 is 240 + 12 * 24/25
                // = 251.52 frames, or 10.49048 s.
                const qint64 minutes = p.captured(1).toLongLong() * 60 + p.captured(2).toLongLong();
                qint64 whole = (minutes * 60 + p.captured(3).toLongLong()) * own.timebase;
                if (own.dropFrame)
                    whole -= 2 * (own.timebase / 30) * (minutes - minutes / 10);
                sourceAt = (ExactTime(whole) +
                            ExactTime(p.captured(4).toLongLong() * own.timebase, record.timebase)) /
                           ownRate;
            }
        }
        const auto recordIn = labelFrames(e.captured(6), record.timebase, record.dropFrame);
        const auto recordOut = labelFrames(e.captured(7), record.timebase, record.dropFrame);
        if (!sourceAt || !recordIn || !recordOut) {
            reading.problem = QStringLiteral("event %1 names a timecode that is none: %2")
                                  .arg(e.captured(1), lines[k].simplified());
            return reading;
        }
        // Counted from the list's first frame and wrapped at midnight. The remainder of a negative
        // number is negative, hence the added day: at 25, a story that starts at 2159000 and has
        // an event at 1000 puts it on frame 2000.
        const qint64 from = ((*recordIn - record.firstFrame) % day + day) % day;
        // The end lies after the last frame, so the last frame is wrapped and 1 added afterwards.
        // An end exactly a day after the start thus stays a full day and does not become 0.
        const qint64 to = ((*recordOut - record.firstFrame - 1) % day + day) % day + 1;
        // A motion line's rate counts the list's frames a second (59.9 at twice the speed in a list at
        // 29.97), to a tenth of one.
        const ExactTime listRate =
            record.ntsc ? ExactTime(qint64(record.timebase) * 1000, 1001) : ExactTime(record.timebase);
        // 59.9 in a list at 30000/1001 gives about 1.9987. A rate of 0 holds a frame, a negative
        // one runs backwards, and without a motion line the speed is 1.
        const ExactTime speed = fps ? ExactTime::ofDouble(*fps, 1000) / listRate : ExactTime(1);
        // The label counts from the medium's midnight; taking off its first frame gives seconds
        // from the start of the file.
        ExactTime first = *sourceAt - ExactTime(own.firstFrame) / ownRate;
        // A label a day before the medium's first frame has passed midnight.
        if (first < ExactTime(-1)) {
            const qint64 ownDay = qint64(24 * 3600) * own.timebase -
                                  (own.dropFrame ? 2 * (own.timebase / 30) * (24 * 60 - 24 * 6) : 0);
            first = first + ExactTime(ownDay) / ownRate;
        }
        const ExactTime at = ExactTime(from) * reading.frame;
        const TimeLine map{{{at, first}, {at + ExactTime(1), first + speed}}};
        const QString kind = e.captured(3);
        // "V", "B" and fields such as "AA/V" carry a picture.
        if (kind.endsWith(u'V') || kind == u"B")
            reading.runs.append({true, name, 0, from, to, {0}, map});
        // Its sound: "A" its first channel, "A2" … its others, "AA" and "B" as the field reads them,
        // and the further tracks an AUD line names.
        QList<int> channels;
        // "AA/V" gives channels 1 and 2, "A2" gives 2, and an AUD line of "3 4" adds 3 and 4. The
        // V falls through all cases and adds nothing.
        for (const QString &part :
             tracks.split(QRegularExpression(QStringLiteral("[/ ]+")), Qt::SkipEmptyParts)) {
            if (part == u"AA")
                channels << 1 << 2;
            else if (part == u"B" || part == u"A")
                channels << 1;
            else if (part.startsWith(u'A') && part.mid(1).toInt() > 0)
                channels << part.mid(1).toInt();
            else if (part.toInt() > 0)
                channels << part.toInt();
        }
        std::ranges::sort(channels);
        // A channel may be named both in the event's field and in an AUD line, and must not make
        // two runs.
        channels.erase(std::unique(channels.begin(), channels.end()), channels.end());
        for (const int c : std::as_const(channels))
            reading.runs.append({false, name, c, from, to, {}, map});
        // The story is as long as its latest event, whatever the order of the list.
        reading.frames = std::max(reading.frames, to);
    }
    return reading;
}

// Describes a pair of cut files in one line of counts for a person to read. A document that is not
// well formed is left out of the text, and its problem is not passed on.
QString writtenCutSummary(const QByteArray &fcpxml, const QByteArray &xmeml)
{
    QString problem;
    QStringList parts;
    // QMap keeps its keys sorted, so equal files give the same text. Counts of 0 are left out.
    const auto counted = [](const QMap<QString, int> &counts) {
        QStringList said;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > 0)
                said.append(QStringLiteral("%1 %2").arg(it.value()).arg(it.key()));
        return said.join(QStringLiteral(", "));
    };
    if (const auto root = parseTree(fcpxml, &problem)) {
        QMap<QString, int> counts;
        QString sequence;
        QStringList rates;
        QHash<QString, QString> formats;
        // A walk of its own, so the formats are known before the assets and sequences that refer
        // to them.
        root->walk([&](const Node &n) {
            if (n.name == u"format")
                formats.insert(n.attr(QStringLiteral("id")), n.attr(QStringLiteral("frameDuration")));
        });
        root->walk([&](const Node &n) {
            static const QHash<QString, QString> kinds{
                {QStringLiteral("asset-clip"), QStringLiteral("asset clips")},
                {QStringLiteral("mc-clip"), QStringLiteral("multicam uses")},
                {QStringLiteral("audition"), QStringLiteral("auditions")},
                {QStringLiteral("ref-clip"), QStringLiteral("compound uses")},
                {QStringLiteral("sync-clip"), QStringLiteral("sync clips")},
                {QStringLiteral("timeMap"), QStringLiteral("time maps")},
                {QStringLiteral("conform-rate"), QStringLiteral("conforms")},
                {QStringLiteral("transition"), QStringLiteral("transitions")},
                {QStringLiteral("gap"), QStringLiteral("gaps")},
                {QStringLiteral("title"), QStringLiteral("titles")},
                {QStringLiteral("caption"), QStringLiteral("captions")},
                {QStringLiteral("marker"), QStringLiteral("markers")},
                {QStringLiteral("chapter-marker"), QStringLiteral("chapters")},
                {QStringLiteral("adjust-volume"), QStringLiteral("levels")}};
            if (kinds.contains(n.name))
                ++counts[kinds[n.name]];
            if (n.name == u"asset-clip" && n.attr(QStringLiteral("enabled")) == u"0")
                ++counts[QStringLiteral("switched off")];
            if (n.name == u"timeMap") {
                const QList<const Node *> points = n.all(QStringLiteral("timept"));
                // Two points make a constant speed; more of them let it change along the way.
                if (points.size() > 2)
                    ++counts[QStringLiteral("ramps")];
                // Counted once for a map, however often its values fall.
                for (qsizetype k = 1; k < points.size(); ++k)
                    if (fcpxmlTime(points[k]->attr(QStringLiteral("value"))) <
                        fcpxmlTime(points[k - 1]->attr(QStringLiteral("value")))) {
                        ++counts[QStringLiteral("reversed")];
                        break;
                    }
                if (std::ranges::any_of(points, [](const Node *p) {
                        return p->attr(QStringLiteral("interp")) == u"smooth2";
                    }))
                    ++counts[QStringLiteral("smooth maps")];
            }
            if (n.name == u"media" && n.child(QStringLiteral("multicam")))
                ++counts[QStringLiteral("multicams")];
            if (n.name == u"media" && n.child(QStringLiteral("sequence")))
                ++counts[QStringLiteral("compounds")];
            if (n.name == u"asset" && n.attr(QStringLiteral("audioChannels")) == u"1" &&
                n.attr(QStringLiteral("hasVideo")) != u"1")
                ++counts[QStringLiteral("mono files")];
            if (n.name == u"asset") {
                const QString frame = formats.value(n.attr(QStringLiteral("format")));
                // The rate to three decimals without trailing zeros: 1/25s reads as 25 and
                // 1001/24000s as 23.976.
                if (const auto f = fcpxmlTime(frame))
                    rates.append(QString::number(1 / f->toDouble(), 'f', 3)
                                     .remove(QRegularExpression(QStringLiteral("\\.?0+$"))));
            }
            // The first sequence in document order gives the rate, timecode format and start; the
            // later ones are passed over.
            if (n.name == u"sequence" && sequence.isEmpty()) {
                const auto f = fcpxmlTime(formats.value(n.attr(QStringLiteral("format"))));
                sequence = QStringLiteral("%1 %2 from %3")
                               .arg(f ? QString::number(1 / f->toDouble(), 'f', 3) : QStringLiteral("?"),
                                    n.attr(QStringLiteral("tcFormat")), n.attr(QStringLiteral("tcStart")));
            }
        });
        // Each rate is named once. The rates are text, so they are sorted by their characters and
        // not by value.
        rates.removeDuplicates();
        rates.sort();
        const Node *top = root->child(QStringLiteral("fcpxml"));
        parts.append(QStringLiteral("FCPXML %1 at %2, media at %3: %4")
                         .arg(top ? top->attr(QStringLiteral("version")) : QString(), sequence,
                              rates.join(u'/'), counted(counts)));
    }
    if (const auto root = parseTree(xmeml, &problem)) {
        QMap<QString, int> counts;
        // Kept by id, so a file described in several places counts once.
        QSet<QString> monoFiles;
        root->walk([&](const Node &n) {
            if (n.name == u"file" && n.child(QStringLiteral("media"))) {
                const Node *media = n.child(QStringLiteral("media"));
                const Node *audio = media->child(QStringLiteral("audio"));
                if (!media->child(QStringLiteral("video")) && audio &&
                    audio->childText(QStringLiteral("channelcount")).trimmed() == u"1")
                    monoFiles.insert(n.attr(QStringLiteral("id")));
            }
            // A clip item falls under one of three headings; a multiclip is looked for before a
            // nest.
            if (n.name == u"clipitem")
                ++counts[n.child(QStringLiteral("multiclip"))  ? QStringLiteral("multiclip uses")
                         : n.child(QStringLiteral("sequence")) ? QStringLiteral("nests")
                                                               : QStringLiteral("clip items")];
            if (n.name == u"transitionitem")
                ++counts[QStringLiteral("transitions")];
            if (n.name == u"effectid" && n.text.trimmed() == u"timeremap")
                ++counts[QStringLiteral("time remaps")];
            if (n.name == u"parameter" && n.childText(QStringLiteral("parameterid")) == u"variablespeed" &&
                n.childText(QStringLiteral("value")).toInt() != 0)
                ++counts[QStringLiteral("variable speeds")];
            if (n.name == u"parameter" && n.childText(QStringLiteral("parameterid")) == u"reverse" &&
                n.childText(QStringLiteral("value")).compare(QStringLiteral("TRUE"), Qt::CaseInsensitive) ==
                    0)
                ++counts[QStringLiteral("reversed")];
            if (n.name == u"marker")
                ++counts[QStringLiteral("markers")];
            if (n.name == u"clipitem" && n.childText(QStringLiteral("enabled"))
                                                 .compare(QStringLiteral("FALSE"), Qt::CaseInsensitive) == 0)
                ++counts[QStringLiteral("switched off")];
        });
        // Set even when it is 0, which counted() then leaves out.
        counts[QStringLiteral("mono files")] = int(monoFiles.size());
        const Node *top = root->child(QStringLiteral("xmeml"));
        parts.append(QStringLiteral("XMEML %1: %2")
                         .arg(top ? top->attr(QStringLiteral("version")) : QString(), counted(counts)));
    }
    return parts.join(QStringLiteral("; "));
}

} // namespace tavlin::test
