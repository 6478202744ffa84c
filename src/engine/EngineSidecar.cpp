#include "engine/EngineSidecar.h"

namespace tavlin {

QString SidecarFailure::localizedDescription(Locale locale) const
{
    const bool ru = locale == Locale::russian;
    switch (kind) {
    case Kind::notFound:
        return (ru ? QStringLiteral("Локальный движок не найден: ")
                   : QStringLiteral("The local engine was not found: ")) +
               message;
    case Kind::launchFailed:
        return (ru ? QStringLiteral("Не удалось запустить локальный движок: ")
                   : QStringLiteral("The local engine could not be started: ")) +
               message;
    case Kind::commandTimedOut:
        return (ru ? QStringLiteral("Локальный движок не ответил вовремя на команду ")
                   : QStringLiteral("The local engine did not answer in time: ")) +
               message;
    case Kind::protocolViolation:
        return (ru ? QStringLiteral("Локальный движок ответил не по протоколу: ")
                   : QStringLiteral("The local engine broke its protocol: ")) +
               message;
    case Kind::remote:
        return (ru ? QStringLiteral("Локальный движок сообщил об ошибке: ")
                   : QStringLiteral("The local engine reported an error: ")) +
               message;
    case Kind::notRunning:
        return ru ? QStringLiteral("Локальный движок не запущен.")
                  : QStringLiteral("The local engine is not running.");
    case Kind::eof:
        return ru ? QStringLiteral("Локальный движок неожиданно завершил работу.")
                  : QStringLiteral("The local engine stopped unexpectedly.");
    case Kind::cancelled:
        return ru ? QStringLiteral("Команда локальному движку отменена.")
                  : QStringLiteral("The command to the local engine was cancelled.");
    case Kind::unencodable:
        return (ru ? QStringLiteral("Команду для локального движка не удалось записать: ")
                   : QStringLiteral("The command for the local engine could not be written: ")) +
               message;
    }
    return {};
}

QString SidecarFailure::logDescription() const
{
    auto quoted = [](const QString &text) { return u'"' + text + u'"'; };
    switch (kind) {
    case Kind::notFound:
        return QStringLiteral("notFound(%1)").arg(quoted(message));
    case Kind::launchFailed:
        return QStringLiteral("launchFailed(%1)").arg(quoted(message));
    case Kind::commandTimedOut:
        return QStringLiteral("commandTimedOut(%1)").arg(quoted(message));
    case Kind::protocolViolation:
        return QStringLiteral("protocolViolation(%1)").arg(quoted(message));
    case Kind::remote:
        return QStringLiteral("remote(%1, %2)").arg(quoted(code), quoted(message));
    case Kind::notRunning:
        return QStringLiteral("notRunning");
    case Kind::eof:
        return QStringLiteral("eof");
    case Kind::cancelled:
        return QStringLiteral("cancelled");
    case Kind::unencodable:
        return QStringLiteral("unencodable(%1)").arg(quoted(message));
    }
    return {};
}

std::optional<QString> pingEngineVersion(const SidecarEvent &reply)
{
    const auto &payload = reply.payload;
    const auto ok = payload.find(QStringLiteral("ok"));
    const auto version = payload.find(QStringLiteral("engineVersion"));
    if (reply.type != SidecarEvent::Type::result || ok == payload.end() ||
        ok->second.asBool() != std::optional(true) || version == payload.end() || !version->second.asString())
        return std::nullopt;
    return *version->second.asString();
}

} // namespace tavlin
