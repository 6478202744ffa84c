/*
 * Finds the audio tracks that carry music and returns them as labels. The overview's clips mark
 * their track by role or, in an XMEML clip without a role, by name; when the document's bytes are
 * given too, its XML is read again to mark tracks by the media their clip items play. Both passes
 * put track numbers into one ordered set, so a track found twice is labelled once. They must
 * therefore number tracks alike, from 1.
 */
#include "media/TimelineMusicBeds.h"

#include "media/TimelineMusicNames.h"
#include "media/TimelineXMLDocument.h"
#include "media/TimelineXMLNodes.h"

#include <QHash>

#include <algorithm>
#include <set>

namespace tavlin {

namespace {

bool isMusicRole(QStringView role)
{
    // A role of split channels is named after its channels first: "1+2: music".
    if (const qsizetype colon = role.lastIndexOf(u':'); colon >= 0)
        role = role.sliced(colon + 1);
    // In "1+2: music" the part after the colon is " music"; untrimmed, it would match neither test
    // below.
    role = role.trimmed();
    // The dot limits the prefix to subroles: "Music.score" matches, "musical" does not.
    return role.compare(u"music", Qt::CaseInsensitive) == 0 ||
           role.startsWith(u"music.", Qt::CaseInsensitive);
}

using namespace timeline_xml;

// What an XMEML document's files written whole say of their picture and sound, by their ids.
void describeFiles(xmlNodePtr node, QHash<QString, XmemlFileSound> &files)
{
    for (xmlNodePtr child = node->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        // A file element that only refers to another by id has no media child. Skipping it keeps
        // the full description under that id from being overwritten by an empty one.
        if (xmlNodePtr media = childNamed(child, "media");
            isNamed(child, "file") && media && !property(child, "id").isEmpty()) {
            XmemlFileSound described;
            described.picture = childNamed(media, "video") != nullptr;
            described.timecode = childNamed(child, "timecode") != nullptr;
            described.name = textAt(child, {"name"});
            for (xmlNodePtr audio = media->children; audio; audio = audio->next) {
                if (!isNamed(audio, "audio"))
                    continue;
                QStringList labels;
                for (xmlNodePtr channel = audio->children; channel; channel = channel->next)
                    if (isNamed(channel, "audiochannel"))
                        labels.append(textAt(channel, {"channellabel"}));
                // A missing or unreadable count becomes 0 and a negative one is raised to 0. The
                // stream is still listed, because the music test depends on how many streams a
                // file has.
                described.streams.append({std::max(0, textAt(audio, {"channelcount"}).toInt()),
                                          textAt(audio, {"layout"}), labels});
            }
            files.insert(property(child, "id"), described);
        }
        describeFiles(child, files);
    }
}

// XMEML: the sound tracks of the document's sequence, by their place from 1, on which a clip item
// switched on plays a medium that is music by itself.
std::set<qint64> xmemlTracksOfMusicMedia(const QByteArray &document)
{
    std::set<qint64> tracks;
    const auto parsed = TimelineXMLDocument::parse(document);
    if (!parsed)
        return tracks;
    xmlNodePtr root = xmlDocGetRootElement(parsed->get());
    if (!isNamed(root, "xmeml"))
        return tracks;
    QHash<QString, XmemlFileSound> files;
    // All files are gathered before any track is read, since a clip item may name its file by id
    // alone.
    describeFiles(root, files);
    xmlNodePtr audio = childNamed(childNamed(firstSequence(root), "media"), "audio");
    qint64 index = 0;
    for (xmlNodePtr track = audio ? audio->children : nullptr; track; track = track->next) {
        if (!isNamed(track, "track"))
            continue;
        // Counted before the switched-off test, so a silent track keeps its place: with the first
        // track off, the next one is still 2.
        ++index;
        if (switchedOffInXmeml(track))
            continue;
        for (xmlNodePtr item = track->children; item; item = item->next) {
            if (!isNamed(item, "clipitem") || switchedOffInXmeml(item))
                continue;
            const auto file = files.constFind(property(childNamed(item, "file"), "id"));
            // With an empty name the file alone decides.
            if (file != files.cend() && xmemlClipIsMusic({}, *file)) {
                tracks.insert(index);
                break;
            }
        }
    }
    return tracks;
}

} // namespace

QStringList musicBedTracks(const TimelinePreviewResponse &overview, const QByteArray &document)
{
    const bool xmeml = overview.dialect == u"xmeml";
    std::set<qint64> tracks =
        xmeml && !document.isEmpty() ? xmemlTracksOfMusicMedia(document) : std::set<qint64>{};
    for (const TimelinePreviewClip &clip : overview.clips) {
        if (clip.trackType != u"audio" || !clip.enabled.value_or(true))
            continue;
        // A role outranks the name: a clip called "Music" with the role "dialogue" does not mark
        // its track here.
        if (xmeml && !clip.role && xmemlClipNamesMusic(clip.name)) {
            tracks.insert(clip.trackIndex);
            continue;
        }
        if (!clip.role)
            continue;
        // One music role among several is enough, as in "dialogue, music.score".
        const QStringList roles = clip.role->split(QStringLiteral(", "), Qt::SkipEmptyParts);
        if (std::ranges::any_of(roles, [](const QString &role) { return isMusicRole(role); }))
            tracks.insert(clip.trackIndex);
    }
    QStringList labels;
    // The set is ordered by number, so A2 comes before A10.
    for (const qint64 track : tracks)
        labels.append(QStringLiteral("A") + QString::number(track));
    return labels;
}

} // namespace tavlin
