#pragma once

#include "ui/presentation/TavlinPresentationLocale.h"

#include <QDateTime>
#include <QMutex>
#include <QString>

#include <memory>

namespace tavlin {

// A relative date-time text in one language with abbreviated units: "3 hr. ago", "in 2 days",
// "5 мин. назад", "через 2 дн.". The largest unit of which at least one whole unit lies between
// the two dates is used: years, months, weeks, days, hours, minutes, then seconds.
class RelativeDateTimeFormatter
{
public:
    explicit RelativeDateTimeFormatter(QString localeIdentifier)
        : m_localeIdentifier(std::move(localeIdentifier))
    {
    }

    const QString &localeIdentifier() const { return m_localeIdentifier; }
    QString localizedString(const QDateTime &date, const QDateTime &relativeTo) const;

private:
    QString m_localeIdentifier; // "ru" gives Russian, anything else English
};

// One shared formatter and the lock that every use of it holds.
struct LockedRelativeDateFormatter
{
    QMutex lock;
    RelativeDateTimeFormatter formatter;

    explicit LockedRelativeDateFormatter(QString localeIdentifier) : formatter(std::move(localeIdentifier)) {}
};

std::unique_ptr<LockedRelativeDateFormatter> makeRelativeDateFormatter(const QString &localeIdentifier);

// The process's two formatters ("en" and "ru"), each made once on first use, safely from any thread.
LockedRelativeDateFormatter &englishRelativeDateFormatter();
LockedRelativeDateFormatter &russianRelativeDateFormatter();

// How long ago a version was created, in the user's language: "—" for the distant past (an
// unreadable creation time); otherwise the shared formatter's text with one leading sign removed.
QString relativeDateLabel(const QDateTime &date, const QDateTime &relativeTo,
                          TavlinPresentationLocale locale);

// A formatter's text after the sign rule: when the first character that is not white space is "-"
// or U+2212, that character goes and spaces and tabs are trimmed from both ends; any other text is
// kept as it is.
QString withoutLeadingSign(const QString &text);

} // namespace tavlin
