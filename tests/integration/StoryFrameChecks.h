// A saved story or edit list, read by the test tree's own reading (support/StoryFrames.h), against
// what the editor plays in the cut it was made of: at every frame, the medium and the frame of it
// shown, and every medium, channel and frame of it sounded, exactly.
#pragma once

#include "support/EditorPlays.h"
#include "support/PanelCut.h"
#include "support/StoryFrames.h"

#include <QSet>
#include <QStringList>

#include <functional>
#include <optional>

namespace tavlin::test {

// The frame of the cut a frame of the story quotes; none past every beat.
using StoryToCut = std::function<std::optional<qint64>(qint64)>;

// What the story plays that the editor does not at the frame it quotes, and what the editor plays
// there that the story leaves out, as runs of frames; `optional` media (a bed a story of quotes may
// leave out from under the voices) may be left out, never played where the editor does not.
// `editor` starts every fault. A list of edits names record frames of the cut itself, and sounds
// a medium of one or two channels on its tracks, not by channel: `editList` compares it so, and only
// over the frames its events cover.
// A fault found, and the area of the known faults it belongs to (empty: none).
struct StoryFrameFault
{
    QString area;
    QString text;
};

QList<StoryFrameFault> storyFrameFaults(const PanelCut &cut, const EditorPlays &plays, const StoryReading &story,
                                        const StoryToCut &toCut, const QSet<QString> &optional,
                                        const QString &editor, bool editList = false);

// The clocks of the cut's media as an edit list names them, by file name and by name without its
// extension (as a list's source file line writes it).
QHash<QString, EditListClock> editListClocks(const PanelCut &cut);

} // namespace tavlin::test
