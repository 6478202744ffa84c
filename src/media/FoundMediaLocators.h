#pragma once

#include "media/LocalMediaResolver.h"

#include <QHash>
#include <QString>

#include <QCoro/QCoroTask>

#include <stop_token>

namespace tavlin {

// The locator map of a timeline (asset identity text to locator text) with every asset that this
// machine has bound to a file pointed at that file instead: the media may have been found in
// another folder than the timeline records, and an editor opening an export must find it where it
// is now. An asset whose binding is missing, stale or no longer resolves keeps the timeline's own
// locator. A medium found where the timeline names it keeps the locator as the editor wrote it; one
// found elsewhere gets a file URL in the form of the locator it replaces ("file://localhost/…" or
// "file:///…") with the escapes that locator used ("%27" for an apostrophe).
QCoro::Task<QHash<QString, QString>> locatorsOfFoundMedia(LocalMediaResolver resolver,
                                                          QHash<QString, QString> locators,
                                                          std::stop_token stop = {});

} // namespace tavlin
