/*
 * Collects mismatches between the clip names written in a story's exports and the names the editor
 * gave its clips. Each format has a reader that finds its pieces, turns each piece's start into
 * seconds from the beginning of its medium and passes that with the written name to one shared
 * check. The readers also look at how the medium itself is named. Faults gather in a single list
 * in the order the documents are read, and a fault does not stop the reading.
 */
#include "StoryClipNames.h"

#include "DevCloudTimelineExportFixture.h"

#include <QHash>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace dev_cloud_timeline_export_test::side_files {

namespace {

struct Named
{
    const test::EditorPlays &plays;
    double frame; // of the sequence, in seconds
    QStringList faults;

    // A piece of `file` from `at` seconds into it, named `name`, in `where`.
    void check(const QString &where, const QString &file, double at, const QString &name)
    {
        QStringList names;
        // Tells a medium the editor's table does not list, which is passed over, from one it lists
        // without a clip at this point, which is a fault.
        bool listed = false;
        for (const test::ClipName &clip : plays.clipNames) {
            if (clip.medium != file)
                continue;
            listed = true;
            // Both bounds sit half a frame early, so a start rounded to a frame still finds its
            // clip, and one at a cut goes to the clip that begins there. At 25 frames a second, a
            // clip from 2 s to 4 s takes starts between 1.98 s and 3.98 s.
            if (at > clip.from - frame / 2 && at < clip.to - frame / 2)
                names.append(clip.name);
        }
        if (!listed)
            return;
        // Several clips can play the same moment of a medium; the written name has to equal just
        // one of theirs.
        if (names.isEmpty())
            faults.append(u"%1: %2 from %3 s, where no clip of the editor plays it"_s.arg(where, file)
                              .arg(at, 0, 'f', 3));
        else if (!names.contains(name))
            faults.append(
                u"%1: %2 from %3 s named \"%4\", where the editor's clip is \"%5\""_s.arg(where, file)
                    .arg(at, 0, 'f', 3)
                    .arg(name, names.join(u"\" or \""_s)));
    }
};

// FCPXML: each asset clip by its asset, whose name stays its medium's.
void checkFcpxml(Named &named, const QByteArray &document, const Uploaded &uploaded, const QString &where)
{
    const QList<ReadElement> elements = readElements(document);
    QHash<QString, Medium> media; // by asset id
    for (const ReadElement &element : elements)
        if (element.name == u"asset"_s) {
            const auto medium = uploaded.media.constFind(element.attribute(u"name"_s));
            if (medium == uploaded.media.constEnd())
                named.faults.append(where + u": an asset named \""_s + element.attribute(u"name"_s) +
                                    u"\", which names no medium of the timeline"_s);
            else
                media.insert(element.attribute(u"id"_s), *medium);
        }
    for (const ReadElement &element : elements) {
        if (element.name != u"asset-clip"_s)
            continue;
        const auto medium = media.constFind(element.attribute(u"ref"_s));
        // The clip's start counts on from its asset's start, so that is taken off: 3602.5 s in a
        // medium starting at 3600 s is 2.5 s into it.
        if (medium != media.constEnd())
            named.check(where, medium->file,
                        rationalSeconds(element.attribute(u"start"_s)).value_or(0) - medium->start,
                        element.attribute(u"name"_s));
    }
}

// XMEML: each clip item by its file, whose name stays its medium's.
void checkXmeml(Named &named, const QByteArray &document, const Uploaded &uploaded)
{
    const QList<ReadElement> elements = readElements(document);
    QHash<QString, QString> files; // file name by id
    for (qsizetype k = 0; k < elements.size(); ++k) {
        // A file element without a name only refers by id to one described elsewhere, so it adds
        // nothing to the table.
        if (elements[k].name != u"file"_s || childNamed(elements, k, u"name"_s) < 0)
            continue;
        const QString path = childText(elements, k, u"pathurl"_s);
        const QString file = path.isEmpty() ? childText(elements, k, u"name"_s) : fileNameOf(path);
        const QString name = childText(elements, k, u"name"_s);
        const auto medium = uploaded.media.constFind(name);
        if (medium == uploaded.media.constEnd() || medium->file != file)
            named.faults.append(u"xmeml: the file of %1 is named \"%2\""_s.arg(file, name));
        // Kept even after a fault, so the clip items that use this file are still checked.
        files.insert(elements[k].attribute(u"id"_s), file);
    }
    for (qsizetype k = 0; k < elements.size(); ++k) {
        if (elements[k].name != u"clipitem"_s)
            continue;
        const qsizetype file = childNamed(elements, k, u"file"_s);
        const QString frame = xmemlFrame(elements, childNamed(elements, k, u"rate"_s));
        if (file < 0 || frame.isEmpty())
            continue;
        // Frames into the medium times the seconds of one frame at the item's own rate.
        named.check(u"xmeml"_s, files.value(elements[file].attribute(u"id"_s)),
                    xmemlMediumFrames(elements, k, childText(elements, k, u"in"_s)) *
                        rationalSeconds(frame).value_or(0),
                    childText(elements, k, u"name"_s));
    }
}

// The edit list: each event by the source file it names after its comment, else by its clip name.
void checkEdl(Named &named, const QByteArray &document, const Uploaded &uploaded)
{
    const SequenceClock &clock = uploaded.clock;
    // Matches only cuts from reel AX; its one capture is the source in point.
    static const QRegularExpression eventLine(uR"(^\d{3}  AX       \S+ +C        (\S+) \S+ \S+ \S+$)"_s);
    const QStringList lines = QString::fromUtf8(document).split(u'\n');
    for (qsizetype k = 0; k < lines.size(); ++k) {
        const auto event = eventLine.match(lines[k]);
        if (!event.hasMatch())
            continue;
        const auto [name, file] = edlNames(lines, k);
        if (file == name)
            named.faults.append(u"edl: %1 names its source file as its clip"_s.arg(lines[k]));
        // Without a source file comment, the clip name has to be the medium's own.
        const auto medium = uploaded.media.constFind(file.isEmpty() ? name : file);
        if (medium == uploaded.media.constEnd())
            continue; // the mix itself
        const MediumClock own = uploaded.clockOf(*medium);
        named.check(
            u"edl "_s + lines[k], medium->file,
            edlSecondsIntoMedium(event.captured(1), clock.rate(), &own, clock.dropFrame, medium->start),
            name);
    }
}

} // namespace

QStringList storyClipNameFaults(const QByteArray &fcpxml, const QByteArray &xmeml, const QByteArray &edl,
                                const QByteArray &titles, const Uploaded &uploaded,
                                const test::EditorPlays &plays)
{
    Named named{plays, 1.0 / uploaded.clock.rate(), {}};
    // With no clip names to compare, nothing is read, so the media's own names go unchecked too.
    if (plays.clipNames.isEmpty())
        return {};
    checkFcpxml(named, fcpxml, uploaded, u"fcpxml"_s);
    checkFcpxml(named, titles, uploaded, u"titles"_s);
    checkXmeml(named, xmeml, uploaded);
    checkEdl(named, edl, uploaded);
    return named.faults;
}

} // namespace dev_cloud_timeline_export_test::side_files
