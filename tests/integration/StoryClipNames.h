// The names a story's timelines and side files give their pieces, read back against the names the
// editor gave the clips of the uploaded timeline.
#pragma once

#include "SideFileFrames.h"
#include "support/EditorPlays.h"

#include <QByteArray>
#include <QStringList>

namespace dev_cloud_timeline_export_test::side_files {

// What is wrong with the names of a story's pieces where the editor's table lists the clip names of
// their media: every asset clip of a story or titles timeline (FCPXML), every clip item (XMEML) and
// every event of an edit list carries the name of the editor's clip that plays its medium from
// where the piece starts, and the medium stays where it is named (the asset, the file, the edit
// list's source file).
QStringList storyClipNameFaults(const QByteArray &fcpxml, const QByteArray &xmeml, const QByteArray &edl,
                                const QByteArray &titles, const Uploaded &uploaded,
                                const test::EditorPlays &plays);

} // namespace dev_cloud_timeline_export_test::side_files
