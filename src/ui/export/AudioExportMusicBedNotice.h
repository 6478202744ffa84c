#pragma once

#include <QString>
#include <QStringList>

namespace tavlin {

// What the export stage says of the editor's music, which a story of quotes does not carry:
// "Music on A2 is not part of the story"; empty without music tracks.
QString exportMusicBedNotice(const QStringList &tracks, bool russian);

} // namespace tavlin
