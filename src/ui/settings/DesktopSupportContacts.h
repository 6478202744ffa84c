#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QUrl>

// Where users reach support. These are deployment settings: change them here.
namespace tavlin {

// The address problem reports are mailed to.
inline constexpr QLatin1StringView supportEmailAddress("support@tavlin.pro");
// The support bot's name on Telegram, without the leading "@".
inline constexpr QLatin1StringView supportBotName("TavlinSupportBot");

// "@" followed by the bot's name, as the sheet texts show it.
inline QString supportBotHandle()
{
    return u'@' + QString(supportBotName);
}

// The link that opens the chat with the support bot.
inline QUrl supportChatURL()
{
    return QUrl(QStringLiteral("https://t.me/") + supportBotName, QUrl::StrictMode);
}

} // namespace tavlin
