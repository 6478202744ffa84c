#pragma once

#include "content/TimelineDeliveryTarget.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace tavlin::test {

// Two interview clips as an editor exports them, A then B, each from its own point of its own
// medium under `folder`: A from 10 s into a medium whose timecode starts at one hour, B from 5 s
// into one that starts at zero. Each clip lasts `half` seconds. `dialect` is "fcpxml" or "xmeml".
QByteArray editorTimeline(const QString &dialect, const QString &folder, qint64 half);

// FCPXML rational time text ("1001/30000s", "5s") in seconds; nothing when it is not one.
std::optional<double> rationalSeconds(const QString &text);

// How many frames of `frame` seconds a time of `seconds` holds, where it is a whole number of them
// (a sound file's start, which its own timecode counts at its format's rate); nothing otherwise.
std::optional<qint64> wholeFrameCount(double seconds, double frame);

// The asset identity the sanitizer gave the medium whose local locator ends with `name`.
QString identityOf(const QHash<QString, QString> &locatorByAssetID, const QString &name);

// Where each beat's first clip starts in its medium, in seconds from the medium's first frame,
// and which medium that is, in beat order.
QList<std::pair<QString, double>> firstSourcePoints(const QByteArray &document, const QString &dialect);

// Checks that every beat of a narrative export of editorTimeline() starts in a medium at a point
// that plays a time of the mix within the beat's head: from its start (`beatStarts`) less
// `buffer` to its start, the head of a beat whose neighbour's tail meets it being shorter;
// `dialect` is the export's own. Empty when it holds, else what failed.
QString sourcePointsFault(const QByteArray &body, const QString &dialect, const QList<double> &beatStarts,
                          double buffer, qint64 half, const QHash<QString, QString> &locatorByAssetID);

// Whether xmllint finds `document` valid against the shared DTD of `version`; its complaints go
// to `output`.
bool validAgainstDtd(const QByteArray &document, const QString &version, QString &output);

// Checks that an XMEML timeline puts one transition item on each edit point of a track, as its
// importers read it: no two items of a track, with no clip item between them, that meet or
// overlap. Empty when it holds, else where two do.
QString xmemlTransitionFault(const QByteArray &document);

// Checks how an XMEML timeline lays its sound out on tracks: no two clip items of a track at once
// (but for the media a transition between them runs on), the channels of one sound on tracks side
// by side in the order of its channels (a stereo clip's first side above its second), and a sound
// on a track only where each run of as many tracks above it is busy at some point of it, so sounds
// that follow one another share tracks. Empty when it holds, else what breaks it.
QString xmemlSoundTrackFault(const QByteArray &document);

// Checks a narrative export for `target` as the client receives it: the client's delivery check
// passes, and the client's locator re-derivation gives a document that names no asset identity
// and points into `mediaFolder`. A FCPXML export is valid against its DTD when the shared
// definitions are beside the checkout. Empty when it holds, else what failed.
QString narrativeExportFault(const QByteArray &body, TimelineDeliveryTarget target,
                             const QHash<QString, QString> &locatorByAssetID, const QString &mediaFolder);

} // namespace tavlin::test
