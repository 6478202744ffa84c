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

// What is wrong with the editor's markers of a story timeline saved at the sequence's own rate
// (FCPXML or XMEML): each marker sits on a clip of a medium it marks, on the frame of that medium the
// editor marked, inside the clip, with its kind, name and note; none twice at one place; and every
// marker of a medium within the frames a clip plays of it is there, once, at its place on the
// story's sequence. Beat markers (those whose text is one of `beatTexts`) are the story's own.
QStringList storyClipMarkerFaults(const QByteArray &document, const test::EditorPlays &plays,
                                  const SequenceClock &clock, const QSet<QString> &beatTexts);

} // namespace dev_cloud_timeline_export_test::side_files
