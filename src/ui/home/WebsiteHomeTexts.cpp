/*
 * Holds the feed sentences the screen words itself, in Russian for ru and in English for any other
 * locale. Each keeps a literal "{title}" marker that homeFeedText replaces with the project's
 * title; a changed marker here would stay visible in the feed.
 */
#include "ui/home/WebsiteHomeTexts.h"

namespace tavlin {

std::optional<QString> homeFeedLineTemplate(WebsiteHomeFeedKind kind, TavlinPresentationLocale locale)
{
    const bool russian = locale == TavlinPresentationLocale::ru;
    switch (kind) {
    case WebsiteHomeFeedKind::storyGenerated:
        return russian ? QStringLiteral("Сценарий готов: {title}")
                       : QStringLiteral("Story generated: {title}");
    case WebsiteHomeFeedKind::transcriptReady:
        return russian ? QStringLiteral("Разбор готов: {title}")
                       : QStringLiteral("Transcript ready: {title}");
    case WebsiteHomeFeedKind::generateStory:
        return russian ? QStringLiteral("Создайте сценарий: {title}")
                       : QStringLiteral("Generate a story: {title}");
    case WebsiteHomeFeedKind::uploadXML:
        return russian ? QStringLiteral("Прикрепите таймлайн: {title}")
                       : QStringLiteral("Attach the timeline: {title}");
    case WebsiteHomeFeedKind::retry:
        return russian ? QStringLiteral("Повторите обработку: {title}")
                       : QStringLiteral("Retry processing: {title}");
    case WebsiteHomeFeedKind::other:
        // This kind has no sentence, and the empty result makes homeFeedText show the item's own
        // text.
        break;
    }
    return std::nullopt;
}

} // namespace tavlin
