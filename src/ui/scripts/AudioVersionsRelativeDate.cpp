/*
 * Turns a date into a short label relative to another date. relativeDateLabel picks the shared
 * formatter for the locale, holds its lock while formatting and strips a leading sign from the
 * result. The formatter reduces the two dates to one count and unit, then has relativeDateText
 * word them.
 */
#include "ui/scripts/AudioVersionsRelativeDate.h"

#include "content/AudioStorySummary.h"
#include "ui/scripts/AudioVersionsRelativeDateTexts.h"

#include <QMutexLocker>

#include <cmath>
#include <cstdlib>

namespace tavlin {

namespace {

struct RelativeAmount
{
    qint64 count = 0;
    RelativeUnit unit = RelativeUnit::second;
};

constexpr qint64 secondsPerMinute = 60;
constexpr qint64 secondsPerHour = 3600;
constexpr qint64 secondsPerDay = 86400;

// Whole units between the two dates, counted on the calendar for months and years.
RelativeAmount relativeAmount(const QDateTime &from, const QDateTime &to)
{
    // The distance loses its sign here; localizedString works out the direction separately.
    const qint64 seconds = std::llabs(from.secsTo(to));
    const QDateTime earlier = from <= to ? from : to;
    const QDateTime later = from <= to ? to : from;
    qint64 months = 0;
    // No calendar month is shorter than 28 days, so closer dates skip the calendar work.
    if (seconds >= 28 * secondsPerDay) {
        const QDate a = earlier.toUTC().date();
        const QDate b = later.toUTC().date();
        months = (qint64(b.year()) - a.year()) * 12 + (b.month() - a.month());
        // Takes off a month that has begun but is not complete. From 15 January to 14 February at
        // the same hour the count starts at 1, but adding a month gives 15 February, which is too
        // late, so it drops to 0 and the 30 days become 4 weeks.
        if (months > 0 && earlier.toUTC().addMonths(int(months)) > later.toUTC())
            --months;
    }
    // Division drops the remainder throughout: 23 months give 1 year, and 119 seconds give 1
    // minute.
    if (months >= 12)
        return {months / 12, RelativeUnit::year};
    if (months >= 1)
        return {months, RelativeUnit::month};
    if (seconds >= 7 * secondsPerDay)
        return {seconds / (7 * secondsPerDay), RelativeUnit::week};
    if (seconds >= secondsPerDay)
        return {seconds / secondsPerDay, RelativeUnit::day};
    if (seconds >= secondsPerHour)
        return {seconds / secondsPerHour, RelativeUnit::hour};
    if (seconds >= secondsPerMinute)
        return {seconds / secondsPerMinute, RelativeUnit::minute};
    return {seconds, RelativeUnit::second};
}

bool isTrimmedSpace(QChar c)
{
    // Narrower than isSpace: line breaks are not trimmed.
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

} // namespace

QString RelativeDateTimeFormatter::localizedString(const QDateTime &date, const QDateTime &relativeTo) const
{
    if (!date.isValid() || !relativeTo.isValid())
        return {};
    const RelativeAmount amount = relativeAmount(relativeTo, date);
    // Equal dates count as past, with 0 seconds.
    const bool future = date > relativeTo;
    return relativeDateText(amount.count, amount.unit, future, m_localeIdentifier == u"ru");
}

std::unique_ptr<LockedRelativeDateFormatter> makeRelativeDateFormatter(const QString &localeIdentifier)
{
    return std::make_unique<LockedRelativeDateFormatter>(localeIdentifier);
}

LockedRelativeDateFormatter &englishRelativeDateFormatter()
{
    static const std::unique_ptr<LockedRelativeDateFormatter> formatter =
        makeRelativeDateFormatter(QStringLiteral("en"));
    return *formatter;
}

LockedRelativeDateFormatter &russianRelativeDateFormatter()
{
    static const std::unique_ptr<LockedRelativeDateFormatter> formatter =
        makeRelativeDateFormatter(QStringLiteral("ru"));
    return *formatter;
}

QString withoutLeadingSign(const QString &text)
{
    qsizetype first = 0;
    while (first < text.size() && text.at(first).isSpace())
        ++first;
    // Accepts the hyphen and the minus sign U+2212. Text without either comes back untouched,
    // outer spaces included.
    if (first == text.size() || (text.at(first) != u'-' && text.at(first) != QChar(0x2212)))
        return text;
    // Only the sign is cut, so spaces on both sides of it remain to be trimmed: " - 5" becomes two
    // spaces and "5", then "5".
    QString rest = text.left(first) + text.mid(first + 1);
    qsizetype start = 0;
    qsizetype end = rest.size();
    while (start < end && isTrimmedSpace(rest.at(start)))
        ++start;
    while (end > start && isTrimmedSpace(rest.at(end - 1)))
        --end;
    return rest.mid(start, end - start);
}

QString relativeDateLabel(const QDateTime &date, const QDateTime &relativeTo, TavlinPresentationLocale locale)
{
    // Checked first, so this date gets a dash and never reaches the formatter.
    if (date == storyDistantPast())
        return QStringLiteral("\u2014");
    LockedRelativeDateFormatter &shared = locale == TavlinPresentationLocale::ru
                                              ? russianRelativeDateFormatter()
                                              : englishRelativeDateFormatter();
    QString text;
    {
        // The lock covers only the shared formatter; the sign is stripped from a local string
        // after release.
        const QMutexLocker locker(&shared.lock);
        text = shared.formatter.localizedString(date, relativeTo);
    }
    return withoutLeadingSign(text);
}

} // namespace tavlin
