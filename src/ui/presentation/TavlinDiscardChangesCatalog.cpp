/*
 * Chooses the texts of the question asked before something is thrown away, by subject and
 * language. Six constant records cover three subjects in two languages, and the lookup tests the
 * subject first and the locale second.
 */
#include "ui/presentation/TavlinDiscardChangesCatalog.h"

namespace tavlin {

const TavlinDiscardChangesCatalog &TavlinDiscardChangesCatalog::catalog(TavlinPresentationLocale locale,
                                                                        Subject subject)
{
    // The records are function-local statics, built on the first call and shared by later ones, so
    // the returned reference stays valid while the program runs. This pair speaks of typed text
    // and is also the fallback.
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
    static const TavlinDiscardChangesCatalog englishChanges{
        .title = QStringLiteral("Discard your changes?"),
        .message = QStringLiteral("The changes you made here have not been saved and will be lost."),
        .discard = QStringLiteral("Discard"),
        .keepEditing = QStringLiteral("Keep Editing"),
    };
    static const TavlinDiscardChangesCatalog russianChanges{
        .title = QStringLiteral("Отменить изменения?"),
        .message = QStringLiteral("Изменения не сохранены и будут потеряны."),
        .discard = QStringLiteral("Отменить"),
        .keepEditing = QStringLiteral("Продолжить"),
    };
    // The same fields serve a running task here: discard carries the label that stops it and
    // keepEditing the one that lets it go on.
    static const TavlinDiscardChangesCatalog englishGeneration{
        .title = QStringLiteral("Stop this generation?"),
        .message =
            QStringLiteral("The script being written now will not be finished. You can start it again."),
        .discard = QStringLiteral("Stop Generation"),
        .keepEditing = QStringLiteral("Keep Generating"),
    };
    static const TavlinDiscardChangesCatalog russianGeneration{
        .title = QStringLiteral("Остановить создание сценария?"),
        .message =
            QStringLiteral("Сценарий, который пишется сейчас, не будет дописан. Его можно создать заново."),
        .discard = QStringLiteral("Остановить"),
        .keepEditing = QStringLiteral("Продолжить создание"),
    };
    // A new subject needs its own test before the last return, or it will show the typed-text
    // question. For example, changes with ru gives "Отменить изменения?", and with a locale other
    // than ru "Discard your changes?".
    if (subject == Subject::generation)
        return locale == TavlinPresentationLocale::ru ? russianGeneration : englishGeneration;
    if (subject == Subject::changes)
        return locale == TavlinPresentationLocale::ru ? russianChanges : englishChanges;
    return locale == TavlinPresentationLocale::ru ? russian : english;
}

} // namespace tavlin
