#pragma once

#include "ui/presentation/TavlinPresentationLocale.h"

#include <QString>
#include <QtGlobal>

namespace tavlin {

// The words of the open and save dialogs' listing that Qt's own translations leave in English: the
// kind of a folder and of a drive.
struct FileDialogTexts
{
    QString folder;
    QString drive;

    bool operator==(const FileDialogTexts &) const = default;

    // The Russian texts for ru, the English ones otherwise.
    static const FileDialogTexts &of(TavlinPresentationLocale locale);
};

// A file's size as the listing words it: "659 bytes", "209.59 KiB"; in Russian "659 байт",
// "209,6 КБ" (Qt's Russian says "байты" after any number and keeps the units in Latin letters).
QString fileSizeText(qint64 bytes, TavlinPresentationLocale locale);

} // namespace tavlin
