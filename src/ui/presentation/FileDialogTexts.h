#pragma once

#include "ui/presentation/TavlinPresentationLocale.h"

#include <QString>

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

} // namespace tavlin
