/*
 * Joins the track names with commas into one English or Russian sentence, such as "Music on A1, A2
 * is not part of the story".
 */
#include "ui/export/AudioExportMusicBedNotice.h"

namespace tavlin {

QString exportMusicBedNotice(const QStringList &tracks, bool russian)
{
    if (tracks.isEmpty())
        return {};
    const QString joined = tracks.join(QStringLiteral(", "));
    return russian ? QStringLiteral("Музыка на %1 не входит в историю").arg(joined)
                   : QStringLiteral("Music on %1 is not part of the story").arg(joined);
}

} // namespace tavlin
