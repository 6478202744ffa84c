#pragma once

#include <QString>
#include <QStringView>

namespace tavlin {

// The part of a sequence's name that is its title. A name written as a path (from the root, the
// home folder or a drive, a file URL, or one with backslashes) keeps its last piece, so that no
// folder of the editor's machine is shown; any other name is a title and keeps its slashes:
// "Interview 2/3" stays whole. Empty when a path has no piece.
QString sequenceTitle(QStringView name);

} // namespace tavlin
