#include "connectors/LocalConnectorHostStatus.h"

#include "connectors/LocalConnectorVersions.h"

#include <limits>

namespace tavlin {

namespace {

constexpr std::int64_t heartbeatPastSeconds = 15;
constexpr std::int64_t heartbeatFutureSeconds = 5;

bool russian(Locale locale)
{
    return locale == Locale::russian;
}

bool announcesFullCapabilities(LocalConnectorHost host, const LocalConnectorHeartbeat &heartbeat)
{
    const QString returned = host == LocalConnectorHost::finalCut ? QStringLiteral("needsUserAction")
                                                                  : QStringLiteral("importNewTimeline");
    return heartbeat.capabilities.contains(QStringLiteral("receiveTimeline")) &&
           heartbeat.capabilities.contains(returned);
}

// Both versions parse; none when either is absent or malformed.
std::optional<std::pair<LocalConnectorAdapterVersion, LocalConnectorAdapterVersion>>
parsedPair(const std::optional<QString> &panel, const std::optional<QString> &packaged)
{
    if (!panel || !packaged)
        return std::nullopt;
    const auto parsedPanel = parseAdapterVersion(*panel);
    const auto parsedPackaged = parseAdapterVersion(*packaged);
    if (!parsedPanel || !parsedPackaged)
        return std::nullopt;
    return std::pair{*parsedPanel, *parsedPackaged};
}

} // namespace

QString text(LocalConnectorHostStatus status, Locale locale)
{
    const bool ru = russian(locale);
    switch (status) {
    case LocalConnectorHostStatus::editorMissing:
        return ru ? QStringLiteral("Редактор не найден") : QStringLiteral("Editor not found");
    case LocalConnectorHostStatus::requirementUnmet:
        return ru ? QStringLiteral("Требуется совместимая версия")
                  : QStringLiteral("Compatible version required");
    case LocalConnectorHostStatus::notInstalled:
        return ru ? QStringLiteral("Коннектор не установлен") : QStringLiteral("Connector not installed");
    case LocalConnectorHostStatus::waitingForPanel:
        return ru ? QStringLiteral("Ожидаем панель редактора")
                  : QStringLiteral("Waiting for the editor panel");
    case LocalConnectorHostStatus::panelConnected:
        return ru ? QStringLiteral("Панель на связи") : QStringLiteral("Panel connected");
    case LocalConnectorHostStatus::panelNeedsTimeline:
        return ru ? QStringLiteral("Панель на связи \u00b7 выберите таймлайн")
                  : QStringLiteral("Panel connected \u00b7 select a timeline");
    case LocalConnectorHostStatus::panelStale:
        return ru ? QStringLiteral("Панель перестала отвечать") : QStringLiteral("Panel stopped responding");
    case LocalConnectorHostStatus::connectionFailed:
        return ru ? QStringLiteral("Не удалось установить связь")
                  : QStringLiteral("Could not establish the connection");
    }
    return {};
}

bool isHeartbeatFresh(std::int64_t updatedAt, std::int64_t now)
{
    if (now < heartbeatPastSeconds || now > std::numeric_limits<std::int64_t>::max() - heartbeatFutureSeconds)
        return false;
    return updatedAt >= now - heartbeatPastSeconds && updatedAt <= now + heartbeatFutureSeconds;
}

LocalConnectorHostStatus hostStatus(LocalConnectorHost host, const LocalConnectorHostState &state,
                                    std::int64_t now)
{
    using enum LocalConnectorHostStatus;
    if (!state.installation || !state.installation->application)
        return editorMissing;
    if (state.installation->requirement)
        return requirementUnmet;
    if (state.connectionFailed)
        return connectionFailed;
    if (state.connected && isHeartbeatFresh(state.connected->updatedAt, now))
        return announcesFullCapabilities(host, *state.connected) ? panelConnected : panelNeedsTimeline;
    if (!state.registered && !state.seen)
        return state.installation->installedVersion ? waitingForPanel : notInstalled;
    if (state.seen)
        return panelStale;
    return waitingForPanel;
}

LocalConnectorVersionEvidence
LocalConnectorVersionEvidence::make(const std::optional<LocalConnectorHeartbeat> &heartbeat, std::int64_t now,
                                    std::optional<QString> packagedVersion,
                                    std::optional<QString> lastVerifiedVersion)
{
    LocalConnectorVersionEvidence evidence;
    if (heartbeat && isHeartbeatFresh(heartbeat->updatedAt, now))
        evidence.livePanelVersion = heartbeat->adapterVersion;
    evidence.packagedVersion = std::move(packagedVersion);
    evidence.lastVerifiedVersion = std::move(lastVerifiedVersion);
    return evidence;
}

bool packagedPanelIsOlder(const LocalConnectorVersionEvidence &evidence)
{
    const auto parsed = parsedPair(evidence.comparedPanelVersion(), evidence.packagedVersion);
    return parsed && adapterVersionIsNewer(parsed->first, parsed->second);
}

bool reinstallBlocked(const LocalConnectorVersionEvidence &evidence)
{
    if (!evidence.livePanelVersion && !evidence.lastVerifiedVersion)
        return false;
    if (!parsedPair(evidence.comparedPanelVersion(), evidence.packagedVersion))
        return true;
    return packagedPanelIsOlder(evidence);
}

std::optional<QString> panelVersionWarning(Locale locale, const LocalConnectorVersionEvidence &evidence)
{
    const std::optional<QString> panel = evidence.comparedPanelVersion();
    if (!panel)
        return std::nullopt;
    const bool ru = russian(locale);
    if (!parsedPair(panel, evidence.packagedVersion)) {
        return ru ? QStringLiteral("Не удалось сравнить версию работающей панели с пакетом Tavlin. "
                                   "Переустановка недоступна; обновите Tavlin.")
                  : QStringLiteral("The running panel version could not be compared with the Tavlin package. "
                                   "Reinstall is unavailable; update Tavlin.");
    }
    const QString &packaged = *evidence.packagedVersion;
    if (*panel == packaged)
        return std::nullopt;
    if (packagedPanelIsOlder(evidence)) {
        return ru ? QStringLiteral("Последняя подтверждённая версия панели: ") + *panel +
                        QStringLiteral(", а эта Tavlin содержит старую ") + packaged +
                        QStringLiteral(". Для переустановки откройте более новую Tavlin.")
                  : QStringLiteral("The last verified panel version is ") + *panel +
                        QStringLiteral(", but this Tavlin contains the older ") + packaged +
                        QStringLiteral(". Open a newer Tavlin to reinstall the panel.");
    }
    return ru ? QStringLiteral("Версии панели различаются. Переустановка предложит ") + packaged + u'.'
              : QStringLiteral("The panel versions differ. Reinstall will offer ") + packaged + u'.';
}

QString panelVersionLine(Locale locale, const std::optional<QString> &livePanelVersion,
                         const std::optional<QString> &packagedVersion)
{
    if (russian(locale)) {
        const QString missing = QStringLiteral("не подтверждена");
        return QStringLiteral("Версия панели: ") + livePanelVersion.value_or(missing) +
               QStringLiteral(" \u00b7 В этой Tavlin: ") + packagedVersion.value_or(missing);
    }
    const QString missing = QStringLiteral("not confirmed");
    return QStringLiteral("Panel version: ") + livePanelVersion.value_or(missing) +
           QStringLiteral(" \u00b7 Bundled with Tavlin: ") + packagedVersion.value_or(missing);
}

} // namespace tavlin
