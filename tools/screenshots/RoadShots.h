#pragma once

#include <QString>

namespace tavlin::screenshots {

// Walks a new project along the road against a stand-in service of its own (sign-in, timeline,
// XML, mixdown, analysis, approval, one generation) and saves every stage it passes as
// road-<stage>-<en|ru>-<light|dark>.png in directory. False, with the reason on the standard
// error, when a step does not arrive. With auditsContrast, each image gets a text file beside it
// that lists the texts it shows below 4.5:1 on their grounds.
bool renderRoad(const QString &directory, bool auditsContrast);

} // namespace tavlin::screenshots
