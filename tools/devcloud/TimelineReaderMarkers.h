#pragma once

#include "TimelineReaderFcpxmlSound.h"
#include "TimelineTree.h"

#include <functional>

// The editor's own markers on the clips of an uploaded timeline, noted against the media those
// clips play, at the media's own times, once the timeline's clips and media are read.
namespace tavlin::devcloud::reading {

// How an FCPXML clip's own time plays the time of its contents: its time map or conform.
using RetimingOf = std::function<fcpxml::Retiming(const Node &item, double start, const Node *asset)>;

// The markers of the clips the project's sequence plays, through compound and multicam clips.
void noteFcpxmlMarkers(const Node &root, const Node &sequence, const RetimingOf &retiming,
                       Timeline &timeline);

// The markers of the clip items of the sequence's tracks, through nested sequences. The sequence's
// own markers mark the editor's sequence, not a medium, and are not noted.
void noteXmemlMarkers(const Node &root, const Node &sequence, Timeline &timeline);

} // namespace tavlin::devcloud::reading
