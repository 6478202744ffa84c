#include "ui/presentation/FileDialogTexts.h"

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

} // namespace tavlin
