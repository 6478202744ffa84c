/*
 * Builds temporary names and recognizes leftovers and receipt states from the text alone, without
 * looking at the disk.
 */
#include "connectors/ExchangeLayout.h"

#include "connectors/ExchangeRules.h"

#include <QUuid>

namespace tavlin {

QString ExchangeLayout::newTemporaryName(QStringView prefix)
{
    // WithoutBraces leaves 36 characters, so the default prefix gives a name of 1 + 36 + 4 = 41.
    return prefix.toString() + QUuid::createUuid().toString(QUuid::WithoutBraces).toLower() +
           temporarySuffix.toString();
}

bool ExchangeLayout::isHiddenTemporaryName(QStringView name)
{
    // Whatever stands between the two ends is accepted: ".notes.tmp" matches as well, while a
    // "ui-" temporary does not.
    return name.startsWith(temporaryPrefix) && name.endsWith(temporarySuffix);
}

bool ExchangeLayout::isPanelTemporaryName(QStringView name)
{
    if (!name.startsWith(temporaryPrefix) || !name.endsWith(panelTemporarySuffix))
        return false;
    const QStringView identifier = name.sliced(temporaryPrefix.size(), name.size() - temporaryPrefix.size() -
                                                                           panelTemporarySuffix.size());
    return isCanonicalLowercaseUUID(identifier);
}

bool ExchangeLayout::isReceiptState(QStringView state)
{
    return state == importing || state == imported || state == failed || state == needsUserAction ||
           state == unknown;
}

} // namespace tavlin
