#include "ui/presentation/TavlinDiscardChangesCatalog.h"

namespace tavlin {

const TavlinDiscardChangesCatalog &TavlinDiscardChangesCatalog::catalog(TavlinPresentationLocale locale)
{
    static const TavlinDiscardChangesCatalog english{
        .title = QStringLiteral("Discard what you typed?"),
        .message = QStringLiteral("The text you entered in this window will be lost."),
        .discard = QStringLiteral("Discard"),
        .keepEditing = QStringLiteral("Keep Editing"),
    };
    static const TavlinDiscardChangesCatalog russian{
        .title = QStringLiteral("Закрыть без сохранения?"),
        .message = QStringLiteral("Текст, введённый в этом окне, будет потерян."),
        .discard = QStringLiteral("Закрыть"),
        .keepEditing = QStringLiteral("Продолжить"),
    };
    return locale == TavlinPresentationLocale::ru ? russian : english;
}

} // namespace tavlin
