/*
 * Gathers file identifiers and path URLs in one set, so a locator's key may match either. Since
 * the whole map is returned when nothing matches, an empty result means that the map passed in was
 * empty.
 */
#include "media/TimelinePlayedSources.h"

#include <QSet>

namespace tavlin {

QHash<QString, QString> playedSourceLocators(const QHash<QString, QString> &locatorByAssetID,
                                             const TimelinePreviewResponse &preview)
{
    QSet<QString> named;
    for (const TimelinePreviewSourceFile &source : preview.sourceFiles) {
        named.insert(source.fileID);
        if (source.pathURL)
            named.insert(*source.pathURL);
    }
    QHash<QString, QString> played;
    for (auto it = locatorByAssetID.cbegin(); it != locatorByAssetID.cend(); ++it)
        if (named.contains(it.key()))
            played.insert(it.key(), it.value());
    return played.isEmpty() ? locatorByAssetID : played;
}

} // namespace tavlin
