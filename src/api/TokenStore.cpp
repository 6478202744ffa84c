#include "api/TokenStore.h"

namespace tavlin {

QString TokenStoreError::errorDescription() const
{
    return userText(Locale::english);
}

QString TokenStoreError::userText(Locale locale) const
{
    const bool russian = locale == Locale::russian;
    if (kind == Kind::unexpectedStatus) {
        return russian ? QStringLiteral("Ошибка связки ключей (%1).").arg(status)
                       : QStringLiteral("Keyring operation failed (%1).").arg(status);
    }
    return russian ? QStringLiteral("В связке ключей оказался недействительный сеанс.")
                   : QStringLiteral("The keyring held an invalid session.");
}

} // namespace tavlin
