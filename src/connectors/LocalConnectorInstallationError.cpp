#include "connectors/LocalConnectorInstallationError.h"

namespace tavlin {

namespace {

QString russianText(LocalConnectorInstallationError error)
{
    using enum LocalConnectorInstallationError;
    switch (error) {
    case unavailable:
        return QStringLiteral("Редактор или необходимый SDK недоступен. Проверьте указанную версию.");
    case packageMissing:
        return QStringLiteral("Пакет коннектора отсутствует или повреждён. Загрузите Tavlin повторно.");
    case wrongBundle:
        return QStringLiteral("Не удалось заменить установленный коннектор. Проверьте его установку.");
    case failed:
        return QStringLiteral("Установка не завершена. Повторите её и выполните инструкции редактора.");
    case groupUnavailable:
        return QStringLiteral("Не удалось открыть общий контейнер. Используйте подписанную сборку Tavlin.");
    case companionSignatureFailed:
        return QStringLiteral(
            "Не удалось проверить подпись помощника Final Cut внутри Tavlin. Загрузите сборку повторно.");
    case installedCompanionSignatureFailed:
        return QStringLiteral(
            "Не удалось проверить подпись уже установленного помощника Final Cut. Замена остановлена.");
    case companionCopyFailed:
        return QStringLiteral("Не удалось скопировать помощник Final Cut в папку приложений вашего "
                              "пользователя. Проверьте свободное место и права на папку.");
    case companionLaunchFailed:
        return QStringLiteral(
            "Помощник установлен, но система не смогла его открыть. Откройте Tavlin Final Cut "
            "Connector из меню приложений.");
    }
    return {};
}

} // namespace

QString description(LocalConnectorInstallationError error)
{
    using enum LocalConnectorInstallationError;
    switch (error) {
    case unavailable:
        return QStringLiteral("The editor or its required integration SDK is unavailable.");
    case packageMissing:
        return QStringLiteral("The connector package is missing or damaged. Download Tavlin again.");
    case wrongBundle:
        return QStringLiteral("The existing connector cannot be safely replaced.");
    case failed:
        return QStringLiteral(
            "Installation did not complete. Retry the installation and follow the editor's instructions.");
    case groupUnavailable:
        return QStringLiteral("The shared container is unavailable. Open the signed Tavlin build.");
    case companionSignatureFailed:
        return QStringLiteral(
            "Could not verify the bundled Final Cut companion signature. Download Tavlin again.");
    case installedCompanionSignatureFailed:
        return QStringLiteral(
            "Could not verify the installed Final Cut companion signature. Its replacement was stopped.");
    case companionCopyFailed:
        return QStringLiteral("Could not copy the Final Cut companion to your applications folder. Check "
                              "available space and folder permissions.");
    case companionLaunchFailed:
        return QStringLiteral(
            "The Final Cut companion was installed, but the system could not open it. Open Tavlin "
            "Final Cut Connector from your applications menu.");
    }
    return {};
}

QString userText(LocalConnectorInstallationError error, Locale locale)
{
    return locale == Locale::russian ? russianText(error) : description(error);
}

} // namespace tavlin
