#pragma once

#include "TimelineReaderFcpxmlSound.h"
#include "TimelineTree.h"

#include <functional>

// The editor's own markers on the clips of an uploaded timeline, noted against the media those
// clips play, at the media's own times, with where on the sequence each clip the editor marked
// plays, once the timeline's clips and media are read.
namespace tavlin::devcloud::reading {

// How an FCPXML clip's own time plays the time of its contents: its time map or conform.
using RetimingOf =
    std::function<fcpxml::Retiming(const Node &item, const Rational &start, const Node *asset)>;

// The markers of the clips the project's sequence plays, through compound and multicam clips.
void noteFcpxmlMarkers(const Node &root, const Node &sequence, const RetimingOf &retiming, Timeline &timeline,
                       qint64 budget);

// The markers of the clip items of the sequence's tracks, through nested sequences, and the
// sequence's own markers, which mark a time of the sequence rather than a medium.
void noteXmemlMarkers(const Node &root, const Node &sequence, Timeline &timeline, qint64 budget);

} // namespace tavlin::devcloud::reading
