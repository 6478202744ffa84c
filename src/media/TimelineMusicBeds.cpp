#include "media/TimelineMusicBeds.h"

#include "media/TimelineMusicNames.h"

#include <algorithm>
#include <set>

namespace tavlin {

namespace {

bool isMusicRole(QStringView role)
{
    // A role of split channels is named after its channels first: "1+2: music".
    if (const qsizetype colon = role.lastIndexOf(u':'); colon >= 0)
        role = role.sliced(colon + 1);
    role = role.trimmed();
    return role.compare(u"music", Qt::CaseInsensitive) == 0 ||
           role.startsWith(u"music.", Qt::CaseInsensitive);
}

} // namespace

QStringList musicBedTracks(const TimelinePreviewResponse &overview)
{
    const bool xmeml = overview.dialect == u"xmeml";
    std::set<qint64> tracks;
    for (const TimelinePreviewClip &clip : overview.clips) {
        if (clip.trackType != u"audio" || !clip.enabled.value_or(true))
            continue;
        if (xmeml && !clip.role && xmemlClipNamesMusic(clip.name)) {
            tracks.insert(clip.trackIndex);
            continue;
        }
        if (!clip.role)
            continue;
        const QStringList roles = clip.role->split(QStringLiteral(", "), Qt::SkipEmptyParts);
        if (std::ranges::any_of(roles, [](const QString &role) { return isMusicRole(role); }))
            tracks.insert(clip.trackIndex);
    }
    QStringList labels;
    for (const qint64 track : tracks)
        labels.append(QStringLiteral("A") + QString::number(track));
    return labels;
}

} // namespace tavlin
