/*
 * Words folder and drive kinds and file sizes in Russian or English. FileDialogTexts::of hands out
 * one of two shared constant records, while fileSizeText builds a new string for each call; in
 * both, a locale other than ru gets English.
 */
#include "ui/presentation/FileDialogTexts.h"

#include "ui/presentation/TavlinLabelTexts.h"

#include <QLocale>

#include <array>

namespace tavlin {

const FileDialogTexts &FileDialogTexts::of(TavlinPresentationLocale locale)
{
    static const FileDialogTexts english{
        .folder = QStringLiteral("Folder"),
        .drive = QStringLiteral("Drive"),
    };
    static const FileDialogTexts russian{
        .folder = QStringLiteral("Папка"),
        .drive = QStringLiteral("Диск"),
    };
    return locale == TavlinPresentationLocale::ru ? russian : english;
}

QString fileSizeText(qint64 bytes, TavlinPresentationLocale locale)
{
    const QLocale formatting = interfaceFormattingLocale(locale);
    if (locale != TavlinPresentationLocale::ru)
        return bytes == 1 ? QStringLiteral("1 byte") : formatting.formattedDataSize(bytes);
    if (bytes < 1024) {
        // Russian picks the noun by the last digit, except for 11 to 14: 1 and 21 take "байт", 2
        // and 22 take "байта", 12 goes back to "байт".
        const qint64 lastDigit = bytes % 10;
        const qint64 lastTwo = bytes % 100;
        const QString noun = lastDigit == 1 && lastTwo != 11 ? QStringLiteral("байт")
                             : lastDigit >= 2 && lastDigit <= 4 && (lastTwo < 12 || lastTwo > 14)
                                 ? QStringLiteral("байта")
                                 : QStringLiteral("байт");
        return QString::number(bytes) + u' ' + noun;
    }
    static const std::array units{QStringLiteral("КБ"), QStringLiteral("МБ"), QStringLiteral("ГБ"),
                                  QStringLiteral("ТБ"), QStringLiteral("ПБ")};
    double value = double(bytes) / 1024;
    std::size_t unit = 0;
    // The bound on unit keeps the index inside the array, so larger sizes stay in the last unit.
    // For 1572864 bytes value starts at 1536, one division makes it 1.5, and the result is "1,5
    // МБ".
    while (value >= 1024 && unit + 1 < units.size()) {
        value /= 1024;
        ++unit;
    }
    return formatting.toString(value, 'f', 1) + u' ' + units[unit];
}

} // namespace tavlin
