/*
 * Supplies the report sheet's texts in English or Russian and formats its byte counts. The text
 * functions pass both variants to reportText, which picks one, while formatReportByteCount
 * branches by itself because units and number format differ too. A locale other than ru gets
 * English. Nothing is cached, so callers ask again after a locale change.
 */
#include "ui/settings/DesktopProblemReportTexts.h"

#include <QLocale>

#include <cmath>

namespace tavlin {

namespace {

bool reportInRussian(TavlinPresentationLocale locale)
{
    return locale == TavlinPresentationLocale::ru;
}

// Both variants are built before the choice is made, including any handle joined into them.
QString reportText(TavlinPresentationLocale locale, const QString &english, const QString &russian)
{
    return reportInRussian(locale) ? russian : english;
}

} // namespace

QString formatReportByteCount(qint64 bytes, TavlinPresentationLocale locale)
{
    const bool russian = reportInRussian(locale);
    // In English, 1 gives "1 byte" and 0 gives "0 bytes"; the Russian text uses one form for every
    // count.
    if (bytes < 1000) {
        if (russian)
            return QString::number(bytes) + QStringLiteral(" байт");
        return QString::number(bytes) + (bytes == 1 ? QStringLiteral(" byte") : QStringLiteral(" bytes"));
    }
    // The limit sits below one million because 999500 would round to "1000 KB". So 999499 gives
    // "999 KB" and 999500 gives "1.0 MB".
    if (bytes < 999500)
        return QString::number(std::llround(double(bytes) / 1000)) +
               (russian ? QStringLiteral(" КБ") : QStringLiteral(" KB"));
    // 2340000 bytes become "2.3 MB" in English and "2,3 МБ" in Russian, whatever the system locale
    // is.
    const QLocale numbers = russian ? QLocale(QLocale::Russian) : QLocale::c();
    return numbers.toString(double(bytes) / 1000000, 'f', 1) +
           (russian ? QStringLiteral(" МБ") : QStringLiteral(" MB"));
}

QString reportChannelLabel(TavlinPresentationLocale locale)
{
    return reportText(locale, QStringLiteral("Support channel"), QStringLiteral("Канал поддержки"));
}

QString reportBotExplanation(const QString &handle, TavlinPresentationLocale locale)
{
    // The handle is inserted unchanged, so the pieces around it must carry the spaces.
    return reportText(locale,
                      QStringLiteral("Save the report, then attach the file in ") + handle +
                          QStringLiteral(" and send it. Nothing is sent automatically."),
                      QStringLiteral("Сохраните отчёт, затем прикрепите файл в ") + handle +
                          QStringLiteral(" и отправьте его. Автоматически ничего не отправляется."));
}

QString reportSaveFailedText(TavlinPresentationLocale locale)
{
    return reportText(locale, QStringLiteral("Could not save the report. Choose another location."),
                      QStringLiteral("Не удалось сохранить отчёт. Выберите другое место."));
}

QString reportLinkFailedText(const QString &handle, TavlinPresentationLocale locale)
{
    // Naming the handle lets the user find the bot by hand when the link does not open.
    return reportText(locale,
                      QStringLiteral("Could not open the link. Open ") + handle +
                          QStringLiteral(" in Telegram; your saved file is still available."),
                      QStringLiteral("Не удалось открыть ссылку. Откройте ") + handle +
                          QStringLiteral(" в Telegram; файл остаётся у вас."));
}

QString reportOpenBotTitle(TavlinPresentationLocale locale)
{
    return reportText(locale, QStringLiteral("Open bot"), QStringLiteral("Открыть бота"));
}

QString reportSaveTitle(TavlinPresentationLocale locale)
{
    return reportText(locale, QStringLiteral("Save report\u2026"), QStringLiteral("Сохранить отчёт\u2026"));
}

QString reportShowFileTitle(TavlinPresentationLocale locale)
{
    return reportText(locale, QStringLiteral("Show file"), QStringLiteral("Показать файл"));
}

QString reportLinkAccountTitle(TavlinPresentationLocale locale)
{
    return reportText(locale, QStringLiteral("Link account to bot"),
                      QStringLiteral("Подключить аккаунт к боту"));
}

} // namespace tavlin
