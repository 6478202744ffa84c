/*
 * Supplies the texts of the quote discovery sheets and formats times for display. Each text method
 * passes an English and a Russian literal to `pick`, which chooses by the copy's `locale`; nothing
 * is cached, so a changed `locale` takes effect on the next call. Phases and feedback values are
 * mapped by switches that end in a general text, so an unlisted value still gives a readable
 * sentence.
 */
#include "ui/presentation/AudioStoryQuoteDiscoveryCopy.h"

#include "core/RoundedWholeSeconds.h"

namespace tavlin {

// The dash stands for a time that can't be rounded to whole seconds, so callers need no check of
// their own before showing the result.
QString formatMinutesSeconds(double seconds)
{
    const auto total = roundedWholeSeconds(seconds, WholeSecondsRoundingRule::toNearestOrAwayFromZero);
    if (!total)
        return QStringLiteral("\u2014");
    // The split comes after the rounding, so 59.6 becomes 60 and reads "1:00", not "0:60". Seconds
    // are padded to two digits and minutes are not: 65.5 becomes 66 and reads "1:06".
    return QStringLiteral("%1:%2").arg(*total / 60).arg(*total % 60, 2, 10, QChar(u'0'));
}

// Both strings must end in a null character, as `u""` literals do, because fromUtf16 is given no
// length and reads up to it.
QString AudioStoryQuoteDiscoveryCopy::pick(const char16_t *english, const char16_t *russianText) const
{
    return QString::fromUtf16(russian() ? russianText : english);
}

QString AudioStoryQuoteDiscoveryCopy::title() const
{
    return pick(u"Discover more", u"Найти ещё");
}

QString AudioStoryQuoteDiscoveryCopy::destinationLabel() const
{
    return pick(u"Use in story", u"Добавить в сценарий");
}

QString AudioStoryQuoteDiscoveryCopy::hint() const
{
    return pick(u"Choose a quote and where to use it.", u"Выберите реплику и место в сценарии.");
}

QString AudioStoryQuoteDiscoveryCopy::searchPlaceholder() const
{
    return pick(u"Search quotes\u2026", u"Поиск реплики\u2026");
}

QString AudioStoryQuoteDiscoveryCopy::appendToStory() const
{
    return pick(u"Append to story", u"В конец сценария");
}

// The number is printed as passed, with no offset added, so a caller holding a zero-based index
// has to add one first. The space between words and number is the last character of each literal.
QString AudioStoryQuoteDiscoveryCopy::afterBeat(qsizetype number) const
{
    return pick(u"After beat ", u"После фрагмента ") + QString::number(number);
}

// Follows the same numbering as afterBeat, so one beat must be passed as the same number to both.
QString AudioStoryQuoteDiscoveryCopy::replaceBeat(qsizetype number) const
{
    return pick(u"Replace beat ", u"Заменить фрагмент ") + QString::number(number);
}

QString AudioStoryQuoteDiscoveryCopy::loading() const
{
    return pick(u"Loading quotes\u2026", u"Загружаю реплики\u2026");
}

// Gives the line shown for a phase. An empty result means there is nothing to say, so a caller can
// test for emptiness instead of comparing phases.
QString AudioStoryQuoteDiscoveryCopy::phaseText(AudioStoryQuoteDiscoveryPhase phase) const
{
    switch (phase) {
    case AudioStoryQuoteDiscoveryPhase::loading:
        return loading();
    case AudioStoryQuoteDiscoveryPhase::emptyQuotes:
        return pick(u"No quotes are available.", u"Подходящих реплик нет.");
    case AudioStoryQuoteDiscoveryPhase::noMatches:
        return pick(u"No matching quotes.", u"Совпадений нет.");
    case AudioStoryQuoteDiscoveryPhase::invalidSource:
        return pick(u"The quotes cannot be used safely.", u"Реплики нельзя безопасно использовать.");
    // Once quotes are ready no status line is needed.
    case AudioStoryQuoteDiscoveryPhase::ready:
        return QString();
    // Both leave the switch for the shared text at the end; there is no default, so the compiler
    // can warn when a new phase is not handled.
    case AudioStoryQuoteDiscoveryPhase::idle:
    case AudioStoryQuoteDiscoveryPhase::unavailable:
        break;
    }
    return pick(u"Quotes are unavailable.", u"Реплики недоступны.");
}

QString AudioStoryQuoteDiscoveryCopy::contextHeading() const
{
    return pick(u"Context", u"Контекст");
}

QString AudioStoryQuoteDiscoveryCopy::before() const
{
    return pick(u"Before", u"До");
}

QString AudioStoryQuoteDiscoveryCopy::after() const
{
    return pick(u"After", u"После");
}

QString AudioStoryQuoteDiscoveryCopy::cancel() const
{
    return pick(u"Cancel", u"Отмена");
}

QString AudioStoryQuoteDiscoveryCopy::useRefreshedVersion() const
{
    return pick(u"Use refreshed version", u"Использовать обновлённую версию");
}

QString AudioStoryQuoteDiscoveryCopy::insert() const
{
    return pick(u"Insert", u"Вставить");
}

QString AudioStoryQuoteDiscoveryCopy::replace() const
{
    return pick(u"Replace", u"Заменить");
}

QString AudioStoryQuoteDiscoveryCopy::unavailableTitle() const
{
    return pick(u"Choose quote", u"Выбрать реплику");
}

// Reuses the stale target feedback, so an edit target that is gone is explained in the same words
// in both places; changing that text changes this message too.
QString AudioStoryQuoteDiscoveryCopy::unavailableMessage() const
{
    return feedback(AudioStoryQuoteDiscoveryFeedback::staleTarget);
}

// Explains why an edit did not go through and what the user can do next. Inside the body the
// parameter hides the method of the same name, so `feedback` there means the value.
QString AudioStoryQuoteDiscoveryCopy::feedback(AudioStoryQuoteDiscoveryFeedback feedback) const
{
    switch (feedback) {
    case AudioStoryQuoteDiscoveryFeedback::staleSelection:
        return pick(u"The quote list changed. Close this window and choose the quote again.",
                    u"Список реплик изменился. Закройте окно и выберите реплику заново.");
    case AudioStoryQuoteDiscoveryFeedback::staleTarget:
        return pick(u"The story changed and the edit target is stale. Close this window and start again.",
                    u"Сценарий изменился, и цель редактирования устарела. Закройте окно и начните снова.");
    // The text tells the user that the write was not sent again. This is true only if the caller
    // reports the conflict without retrying by itself; the same goes for the connection message
    // below.
    case AudioStoryQuoteDiscoveryFeedback::conflict:
        return pick(u"The project changed. The write was not replayed; confirm the refreshed version and "
                    u"choose the quote again.",
                    u"Проект изменился. Запись не повторялась; подтвердите обновлённую версию и выберите "
                    u"реплику снова.");
    case AudioStoryQuoteDiscoveryFeedback::authenticationRequired:
        return pick(u"Sign in to Tavlin again.", u"Нужно снова войти в Tavlin.");
    case AudioStoryQuoteDiscoveryFeedback::connectionUnavailable:
        return pick(u"Connection unavailable. The write was not replayed.",
                    u"Нет соединения. Запись не повторялась.");
    case AudioStoryQuoteDiscoveryFeedback::invalidServerState:
        return pick(u"The server rejected the change.", u"Сервер отклонил изменение.");
    // Shares the closing text, which asks for a refresh before any edit.
    case AudioStoryQuoteDiscoveryFeedback::guardUnavailable:
        break;
    }
    return pick(u"Refresh the project version before editing.", u"Сначала обновите версию проекта.");
}

} // namespace tavlin
