#pragma once

#include <QByteArray>

#include <optional>

namespace tavlin {

// How long the one sequence of an FCPXML or XMEML document runs, in seconds, read the way a local
// timeline's overview is; none for a document that reading refuses.
std::optional<double> timelineRunningSeconds(const QByteArray &xml);

} // namespace tavlin
