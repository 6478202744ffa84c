// The uploaded timeline itself, with a marker for every beat.
#include "TimelineExportParts.h"
#include "TimelineReaderFcpxmlSound.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>
#include <numeric>

namespace tavlin::devcloud {

using namespace exports;

namespace {

struct DocumentDeleter
{
    void operator()(xmlDoc *document) const { xmlFreeDoc(document); }
};

xmlNodePtr child(xmlNodePtr node, const char *name)
{
    for (xmlNodePtr each = node ? node->children : nullptr; each; each = each->next) {
        if (each->type == XML_ELEMENT_NODE && xmlStrEqual(each->name, BAD_CAST name))
            return each;
    }
    return nullptr;
}

xmlNodePtr firstDescendant(xmlNodePtr node, const char *name, const char *stopAt)
{
    for (xmlNodePtr each = node ? node->children : nullptr; each; each = each->next) {
        if (each->type != XML_ELEMENT_NODE)
            continue;
        if (xmlStrEqual(each->name, BAD_CAST name))
            return each;
        if (stopAt && xmlStrEqual(each->name, BAD_CAST stopAt))
            continue;
        if (xmlNodePtr found = firstDescendant(each, name, stopAt))
            return found;
    }
    return nullptr;
}

std::optional<QString> property(xmlNodePtr node, const char *name)
{
    xmlChar *value = xmlGetProp(node, BAD_CAST name);
    if (!value)
        return std::nullopt;
    QString text = QString::fromUtf8(reinterpret_cast<const char *>(value));
    xmlFree(value);
    return text;
}

QByteArray utf8(const QString &text)
{
    return text.toUtf8();
}

// Before the first child that must come after markers, so the document keeps to its grammar.
void insertMarker(xmlNodePtr item, xmlNodePtr marker)
{
    for (xmlNodePtr each = item->children; each; each = each->next) {
        if (each->type != XML_ELEMENT_NODE)
            continue;
        const QByteArray name(reinterpret_cast<const char *>(each->name));
        if (name.startsWith("filter-") || name == "metadata" || name == "audio-channel-source" ||
            name == "audio-role-source" || name == "sync-source") {
            xmlAddPrevSibling(each, marker);
            return;
        }
    }
    xmlAddChild(item, marker);
}

} // namespace

std::expected<QByteArray, QString> annotatedTimeline(const QByteArray &uploaded, const Timeline &timeline,
                                                     const QList<ExportBeat> &beats)
{
    // The bytes have passed the reader's screening; the tree is read the same way: no network,
    // no entities, no document type.
    std::unique_ptr<xmlDoc, DocumentDeleter> document(
        xmlReadMemory(uploaded.constData(), int(uploaded.size()), "timeline.xml", nullptr,
                      XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_NOERROR));
    if (!document)
        return std::unexpected(QStringLiteral("The uploaded timeline cannot be read."));
    xmlNodePtr root = xmlDocGetRootElement(document.get());
    const Frames frames(timeline.frame);
    if (timeline.dialect == TimelineDialect::xmeml) {
        xmlNodePtr sequence = firstDescendant(root, "sequence", "clipitem");
        if (!sequence)
            return std::unexpected(QStringLiteral("The uploaded timeline has no sequence."));
        xmlNodePtr media = child(sequence, "media");
        for (const ExportBeat &beat : beats) {
            xmlNodePtr marker = xmlNewNode(nullptr, BAD_CAST "marker");
            xmlNewTextChild(marker, nullptr, BAD_CAST "name",
                            BAD_CAST utf8(QStringLiteral("Beat %1").arg(beat.position + 1)).constData());
            xmlNewTextChild(marker, nullptr, BAD_CAST "comment", BAD_CAST utf8(markerText(beat)).constData());
            xmlNewTextChild(marker, nullptr, BAD_CAST "in",
                            BAD_CAST QByteArray::number(frames.count(beat.start)).constData());
            xmlNewTextChild(marker, nullptr, BAD_CAST "out",
                            BAD_CAST QByteArray::number(frames.count(beat.end)).constData());
            if (media)
                xmlAddPrevSibling(media, marker);
            else
                xmlAddChild(sequence, marker);
        }
    } else {
        // A marker on the primary storyline's item under each beat's start, in that item's time.
        xmlNodePtr spine = nullptr;
        for (xmlNodePtr project = firstDescendant(root, "project", "resources"); project && !spine;
             project = nullptr)
            spine = child(child(project, "sequence"), "spine");
        if (!spine)
            return std::unexpected(QStringLiteral("The uploaded timeline has no sequence."));
        const Rational &frame = timeline.frame;
        struct Item
        {
            xmlNodePtr node;
            xmlNodePtr placed; // the spine's child: the item, or the audition that holds it
            Rational from; // on the sequence, from its first frame
            Rational to;
            Rational start;
            double speed = 1; // of its own time against the sequence's
        };
        const auto time = [](const std::optional<QString> &text) {
            return text.and_then([](const QString &t) { return Rational::parse(t); });
        };
        // A clip without a start of its own starts where what it plays does: an asset clip at its
        // asset's start, a compound clip at its sequence's first timecode, a multicam clip at its
        // multicam's.
        QHash<QString, Rational> assetStarts;
        QHash<QString, Rational> mediaStarts;
        QHash<QString, QString> assetFormats;
        QHash<QString, Rational> formatFrames;
        for (xmlNodePtr each = child(root, "resources") ? child(root, "resources")->children : nullptr; each;
             each = each->next) {
            if (each->type != XML_ELEMENT_NODE)
                continue;
            const auto id = property(each, "id");
            if (!id)
                continue;
            if (xmlStrEqual(each->name, BAD_CAST "asset")) {
                assetStarts.insert(*id, time(property(each, "start")).value_or(Rational{}));
                assetFormats.insert(*id, property(each, "format").value_or(QString()));
            } else if (xmlStrEqual(each->name, BAD_CAST "format")) {
                if (const auto frame = time(property(each, "frameDuration")); frame && *frame > Rational{})
                    formatFrames.insert(*id, *frame);
            } else if (xmlStrEqual(each->name, BAD_CAST "media"))
                for (const char *held : {"sequence", "multicam"})
                    if (xmlNodePtr container = child(each, held))
                        mediaStarts.insert(QString::fromLatin1(held) + u'/' + *id,
                                           time(property(container, "tcStart")).value_or(Rational{}));
        }
        const auto startOf = [&](xmlNodePtr item) {
            const QString ref = property(item, "ref").value_or(QString());
            if (xmlStrEqual(item->name, BAD_CAST "asset-clip"))
                return assetStarts.value(ref);
            if (xmlStrEqual(item->name, BAD_CAST "ref-clip"))
                return mediaStarts.value(QStringLiteral("sequence/") + ref);
            if (xmlStrEqual(item->name, BAD_CAST "mc-clip"))
                return mediaStarts.value(QStringLiteral("multicam/") + ref);
            return Rational{};
        };
        // A conformed clip's own time is its medium's, which it plays at the conform's speed: a
        // marker that many frames into it stands at that much of the medium's time.
        const auto conformSpeed = [&](xmlNodePtr item) -> double {
            xmlNodePtr conform = child(item, "conform-rate");
            if (!conform || child(item, "timeMap") ||
                property(conform, "scaleEnabled").value_or(QString()) == u"0")
                return 1;
            std::optional<double> rate =
                reading::fcpxml::namedFrameRate(property(conform, "srcFrameRate").value_or(QString()));
            if (!rate && xmlStrEqual(item->name, BAD_CAST "asset-clip"))
                if (const auto frame =
                        formatFrames.constFind(assetFormats.value(property(item, "ref").value_or(QString())));
                    frame != formatFrames.cend())
                    rate = 1.0 / frame->seconds();
            return reading::fcpxml::conformedSpeed(timeline.fps, rate).value_or(1);
        };
        std::vector<Item> items;
        Rational running = timeline.origin;
        for (xmlNodePtr each = spine->children; each; each = each->next) {
            if (each->type != XML_ELEMENT_NODE || xmlStrEqual(each->name, BAD_CAST "transition"))
                continue;
            // An audition plays its active pick, its first clip: the marker goes there.
            xmlNodePtr item = each;
            if (xmlStrEqual(each->name, BAD_CAST "audition"))
                for (item = each->children; item && item->type != XML_ELEMENT_NODE; item = item->next) {
                }
            if (!item)
                continue;
            const auto duration = time(property(item, "duration"));
            if (!duration)
                continue;
            const Rational offset = time(property(each, "offset"))
                                        .or_else([&] { return time(property(item, "offset")); })
                                        .value_or(running);
            const Rational start = time(property(item, "start")).value_or(startOf(item));
            items.push_back({item, each, offset - timeline.origin, offset - timeline.origin + *duration,
                             start, conformSpeed(item)});
            running = offset + *duration;
        }
        // The first item in the document's order under a time.
        Lanes<Rational> spans;
        for (std::size_t k = 0; k < items.size(); ++k)
            spans.add(0, items[k].from, items[k].to, qsizetype(k));
        spans.finish();
        // Where the spine leaves a hole (it opens after the sequence does, or one item's offset lies
        // past the last one's end), a beat that starts there is marked on a gap laid into the hole,
        // as the editor's application writes one, so that it plays as before. One gap a hole.
        std::vector<std::size_t> byStart(items.size());
        std::iota(byStart.begin(), byStart.end(), 0);
        std::ranges::stable_sort(byStart, {}, [&](std::size_t k) { return items[k].from; });
        std::vector<Rational> reached; // the furthest end of the items up to each in byStart
        for (const std::size_t k : byStart)
            reached.push_back(reached.empty() ? items[k].to : std::max(reached.back(), items[k].to));
        QHash<qsizetype, std::size_t> holes; // by the place in byStart of the item after the hole
        const auto holeUnder = [&](const Rational &at) -> std::optional<std::size_t> {
            if (at < Rational{} || !(at < timeline.duration))
                return std::nullopt;
            const auto next =
                std::ranges::upper_bound(byStart, at, {}, [&](std::size_t k) { return items[k].from; });
            const qsizetype place = next - byStart.begin();
            if (const auto hole = holes.constFind(place); hole != holes.cend())
                return *hole;
            const Rational from = place > 0 ? reached[std::size_t(place) - 1] : Rational{};
            const Rational to = next != byStart.end() ? items[*next].from : timeline.duration;
            if (at < from || !(from < to))
                return std::nullopt;
            xmlNodePtr gap = xmlNewNode(nullptr, BAD_CAST "gap");
            xmlNewProp(gap, BAD_CAST "name", BAD_CAST "Gap");
            xmlNewProp(gap, BAD_CAST "offset", BAD_CAST utf8((timeline.origin + from).text()).constData());
            xmlNewProp(gap, BAD_CAST "start", BAD_CAST "3600s");
            xmlNewProp(gap, BAD_CAST "duration", BAD_CAST utf8((to - from).text()).constData());
            if (next != byStart.end())
                xmlAddPrevSibling(items[*next].placed, gap);
            else
                xmlAddChild(spine, gap);
            items.push_back({gap, gap, from, to, Rational::of(3600, 1), 1});
            holes.insert(place, items.size() - 1);
            return items.size() - 1;
        };
        for (const ExportBeat &beat : beats) {
            std::optional<std::size_t> under;
            spans.each(0, 0, beat.start, beat.start, false, [&](qint64, qsizetype k) {
                if (beat.start < items[std::size_t(k)].to)
                    under = std::min(under.value_or(std::size_t(k)), std::size_t(k));
            });
            if (!under)
                under = holeUnder(beat.start);
            if (!under)
                continue;
            const auto found = items.begin() + qsizetype(*under);
            // On the clip under the beat's first frame, and within it: a beat that runs on into the
            // next clip is marked up to this one's end.
            const qint64 into = frames.count(beat.start) - frames.count(found->from);
            const qint64 length = std::max<qint64>(
                1, std::min(frames.count(beat.end), frames.count(found->to)) - frames.count(beat.start));
            xmlNodePtr marker = xmlNewNode(nullptr, BAD_CAST "marker");
            xmlNewProp(marker, BAD_CAST "start",
                       BAD_CAST utf8((found->start + playedLength(frame.times(into), found->speed)).text())
                           .constData());
            xmlNewProp(marker, BAD_CAST "duration",
                       BAD_CAST utf8(playedLength(frame.times(length), found->speed).text()).constData());
            xmlNewProp(marker, BAD_CAST "value", BAD_CAST utf8(markerText(beat)).constData());
            insertMarker(found->node, marker);
        }
    }
    xmlChar *bytes = nullptr;
    int size = 0;
    xmlDocDumpMemoryEnc(document.get(), &bytes, &size, "UTF-8");
    QByteArray result(reinterpret_cast<const char *>(bytes), size);
    xmlFree(bytes);
    return result;
}

} // namespace tavlin::devcloud
