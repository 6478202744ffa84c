#pragma once

#include "core/Expected.h"
#include "core/WorkProgress.h"
#include "media/LocalMediaFailure.h"
#include "media/LocalMediaReference.h"
#include "media/LocalMediaResolutionError.h"
#include "media/LocalMediaResolver.h"
#include "media/LocalMediaSearchState.h"
#include "media/TimelineAssetID.h"
#include "media/TimelineAssetLocator.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

#include <expected>
#include <functional>
#include <stop_token>

namespace tavlin {

// Finds an imported timeline's sources on this machine through the project's resolver and binds
// every file it finds, so the next pass and the next launch find it from the stored binding.
// Holds no state of its own: copies share the resolver's stores and gates.
//
// Every pass answers with one reference per source, sorted by sortReferences; a source that
// cannot be found is listed with the reason. A pass that fails returns nothing, but bindings
// stored for earlier sources stay.
struct TimelineLocalMediaCoordinator
{
    // Same keys in both; each locator's assetID is its key.
    QHash<TimelineAssetID, QString> sourceNames;
    QHash<TimelineAssetID, TimelineAssetLocator> sourceLocators;
    LocalMediaResolver resolver;

    using References = QList<LocalMediaReference>;
    template<class T> using Outcome = QCoro::Task<std::expected<T, LocalMediaFailure>>;
    // Called on the pass's thread and, during a folder walk, on the walk's thread.
    using Progress = std::function<void(LocalMediaSearchProgress)>;
    // Every pass also reports a step per source it looks at, on the pass's thread, to `steps`.

    // One source per entry of the sanitiser's map (identity text to the locator it replaced).
    // Fails as a whole: invalidAssetID for a key that breaks the asset key rule, invalidLocator
    // for a locator that names no file.
    static std::expected<TimelineLocalMediaCoordinator, LocalMediaResolutionError>
    make(const QHash<QString, QString> &locators, LocalMediaResolver resolver);

    // The file name a locator names: of a drive-letter or network path (either slash), of an
    // absolute path or of a file URL (percent escapes decoded); invalidLocator otherwise.
    static std::expected<QString, LocalMediaResolutionError> sourceFilename(const QString &locator);

    // Names that more than one source carries, whatever their case and whether composed or
    // decomposed, keyed as localMediaFileNameKey keys them without case: a file found by such a
    // name alone cannot be attributed.
    QSet<QString> ambiguousFilenames() const;

    // Finder-like order of file names (numbers by value, case ignored); equal names by asset
    // identity. Stable.
    static void sortReferences(References &references);

    // Each source from its stored binding, else from the file at its own locator, which is then
    // bound; needsRelink where neither gives a file.
    Outcome<References> resolveExactPaths(std::stop_token stop, WorkProgress steps = {}) const;
    // The exact-path pass, then one search of the project's media roots for what is left.
    Outcome<References> resolveInMediaRoots(Progress progress, std::stop_token stop,
                                            WorkProgress steps = {}) const;
    // The exact-path pass, then a search of the folder holding the timeline file or bundle:
    // by the trailing parts of each locator, by file name, then by recorded identity. Holds
    // security-scoped access to that folder meanwhile; accessDenied when it is refused,
    // fileUnavailable when the folder is not a directory.
    Outcome<References> resolveTimelineNeighbors(QUrl timeline, Progress progress, std::stop_token stop,
                                                 WorkProgress steps = {}) const;
    // The same in a folder already prepared: standardized, symbolic links resolved, accessible.
    Outcome<References> searchTimelineFolder(QUrl folder, Progress progress, std::stop_token stop,
                                             WorkProgress steps = {}) const;
};

} // namespace tavlin
