/*
 * Turns a keyring failure into log text; the status number appears only for unexpectedStatus.
 */
#include "api/TokenStore.h"

namespace tavlin {

QString TokenStoreError::errorDescription() const
{
    if (kind == Kind::unexpectedStatus)
        return QStringLiteral("Keyring operation failed (%1).").arg(status);
    return QStringLiteral("The keyring held an invalid session.");
}

} // namespace tavlin
