/*
 * Builds the phrase for a relative date from a count, a unit and a direction. Each language has
 * its own unit lookup, and relativeDateText puts the number before the unit, then adds a leading
 * word for the future or a trailing one for the past. The direction comes from the flag alone, so
 * a count of 3 hours with future false gives "3 hr. ago".
 */
#include "ui/scripts/AudioVersionsRelativeDateTexts.h"

namespace tavlin {

namespace {

// Only the day unit depends on the count: 1 gives "1 day", while 0 or 2 gives "days". The
// abbreviations of the other units serve every count.
QString englishUnit(RelativeUnit unit, qint64 count)
{
    switch (unit) {
    case RelativeUnit::second:
        return QStringLiteral("sec.");
    case RelativeUnit::minute:
        return QStringLiteral("min.");
    case RelativeUnit::hour:
        return QStringLiteral("hr.");
    case RelativeUnit::day:
        return count == 1 ? QStringLiteral("day") : QStringLiteral("days");
    case RelativeUnit::week:
        return QStringLiteral("wk.");
    case RelativeUnit::month:
        return QStringLiteral("mo.");
    case RelativeUnit::year:
        return QStringLiteral("yr.");
    }
    // The switch has no default, so an enumerator added without a case ends here with an empty
    // unit, and the phrase would read "3  ago".
    return {};
}

// No count is needed, since each abbreviation serves every number: "1 дн." and "5 дн." share one
// form.
QString russianUnit(RelativeUnit unit)
{
    switch (unit) {
    case RelativeUnit::second:
        return QStringLiteral("сек.");
    case RelativeUnit::minute:
        return QStringLiteral("мин.");
    case RelativeUnit::hour:
        return QStringLiteral("ч");
    case RelativeUnit::day:
        return QStringLiteral("дн.");
    case RelativeUnit::week:
        return QStringLiteral("нед.");
    case RelativeUnit::month:
        return QStringLiteral("мес.");
    case RelativeUnit::year:
        return QStringLiteral("г.");
    }
    return {};
}

} // namespace

QString relativeDateText(qint64 count, RelativeUnit unit, bool future, bool russian)
{
    const QString number = QString::number(count);
    if (russian) {
        const QString phrase = number + u' ' + russianUnit(unit);
        return future ? QStringLiteral("через ") + phrase : phrase + QStringLiteral(" назад");
    }
    const QString phrase = number + u' ' + englishUnit(unit, count);
    return future ? QStringLiteral("in ") + phrase : phrase + QStringLiteral(" ago");
}

} // namespace tavlin
