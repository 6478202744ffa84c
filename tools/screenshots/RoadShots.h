#pragma once

#include <QString>

namespace tavlin::screenshots {

// Walks a new project along the road against a stand-in service of its own (sign-in, timeline,
// XML, mixdown, analysis, approval, one generation) and saves every stage it passes as
// road-<stage>-<en|ru>-<light|dark>.png in directory. False, with the reason on the standard
// error, when a step does not arrive.
bool renderRoad(const QString &directory);

} // namespace tavlin::screenshots
