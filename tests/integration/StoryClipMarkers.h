// The editor's own clip markers in a story's timelines, read back at the frames of the media the
// editor marked.
#pragma once

#include "SideFileFrames.h"
#include "support/EditorPlays.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

namespace dev_cloud_timeline_export_test::side_files {

// What is wrong with the editor's markers of a story timeline saved at `clock`'s rate (FCPXML or
// XMEML) of the story `beats` (at that rate, cut without head or tail): each marker sits on a clip
// of a medium it marks, on the frame of that medium the editor marked, inside the clip, with its
// kind, name and note, and only where the story plays the use of the medium the editor marked; none
// twice at one place; and every marker of a medium within the frames a clip plays of it from that
// use is there, once, at its place on the story's sequence. Each marker of the sequence itself is
// at every place of the story that plays its frame of the sequence and nowhere else: XMEML's on
// the story's sequence, FCPXML's on a clip there. Beat markers are the story's own.
QStringList storyClipMarkerFaults(const QByteArray &document, const test::EditorPlays &plays,
                                  const SequenceClock &clock, const QList<BeatFrames> &beats);

} // namespace dev_cloud_timeline_export_test::side_files
