#include "connectors/ExchangeLayout.h"

#include <QUuid>

namespace tavlin {

QString ExchangeLayout::newTemporaryName(QStringView prefix)
{
    return prefix.toString() + QUuid::createUuid().toString(QUuid::WithoutBraces).toLower() +
           temporarySuffix.toString();
}

bool ExchangeLayout::isHiddenTemporaryName(QStringView name)
{
    return name.startsWith(temporaryPrefix) && name.endsWith(temporarySuffix);
}

bool ExchangeLayout::isReceiptState(QStringView state)
{
    return state == importing || state == imported || state == failed || state == needsUserAction ||
           state == unknown;
}

} // namespace tavlin
