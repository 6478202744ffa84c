#include "engine/EngineSidecar.h"

namespace tavlin {

QString SidecarFailure::localizedDescription(Locale locale) const
{
    const bool ru = locale == Locale::russian;
    switch (kind) {
    case Kind::notFound:
        return (ru ? QStringLiteral("Локальный движок не найден: ") : QStringLiteral("The local engine was not found: "))
               + message;
    case Kind::launchFailed:
        return (ru ? QStringLiteral("Не удалось запустить локальный движок: ")
                   : QStringLiteral("The local engine could not be started: "))
               + message;
    case Kind::commandTimedOut:
        return (ru ? QStringLiteral("Локальный движок не ответил вовремя на команду ")
                   : QStringLiteral("The local engine did not answer in time: "))
               + message;
    case Kind::protocolViolation:
        return (ru ? QStringLiteral("Локальный движок ответил не по протоколу: ")
                   : QStringLiteral("The local engine broke its protocol: "))
               + message;
    case Kind::remote:
        return (ru ? QStringLiteral("Локальный движок сообщил об ошибке: ")
                   : QStringLiteral("The local engine reported an error: "))
               + message;
    case Kind::notRunning:
        return ru ? QStringLiteral("Локальный движок не запущен.") : QStringLiteral("The local engine is not running.");
    case Kind::eof:
        return ru ? QStringLiteral("Локальный движок неожиданно завершил работу.")
                  : QStringLiteral("The local engine stopped unexpectedly.");
    }
    return {};
}

} // namespace tavlin
