/*
 * Holds the sheet's wording as two constant tables, one per language, and picks one by locale.
 * Callers get a reference to a shared table, so switching language means asking again with the new
 * locale, not changing a table.
 */
#include "ui/compose/AudioShortGenerationSheetCatalog.h"

namespace tavlin {

// Both tables are function-local statics: they are built on the first call, whichever locale it
// asks for, and then live until the program ends, so a returned reference can be kept. The
// language initializes such statics once even if several threads make the first call.
const AudioShortGenerationSheetCatalog &
AudioShortGenerationSheetCatalog::catalog(TavlinPresentationLocale locale)
{
    // The designators must follow the order of the fields in the struct. A field left out still
    // compiles and becomes an empty text, so a new field needs an entry in both tables.
    // fragmentsPrepared keeps its trailing space because the count is appended directly, giving
    // "Fragments prepared: 3", while secondsUnit has none because the caller puts a space before
    // it.
    static const AudioShortGenerationSheetCatalog english{
        .title = QStringLiteral("Create Short"),
        .cancel = QStringLiteral("Cancel"),
        .generate = QStringLiteral("Generate"),
        .openShort = QStringLiteral("Open Short"),
        .targetDuration = QStringLiteral("Target duration"),
        .secondsUnit = QStringLiteral("s"),
        .durationAccessibilityLabel = QStringLiteral("Short duration"),
        .excludeSpeakers = QStringLiteral("Exclude speakers"),
        .directionHeading = QStringLiteral("Extra direction (optional)"),
        .directionPlaceholder = QStringLiteral("For example, a shorter opening\u2026"),
        .generating = QStringLiteral("Generating Short\u2026"),
        .verifying = QStringLiteral("Opening the completed version\u2026"),
        .fragmentsPrepared = QStringLiteral("Fragments prepared: "),
        .cancelNote = QStringLiteral("Cancel stops waiting. The server may have completed generation; check "
                                     "Versions before retrying."),
        .unknownOutcome =
            QStringLiteral("The request was sent, but its outcome is not yet known. Check Versions. "
                           "Another paid generation of this moment is blocked."),
        .materialChanged =
            QStringLiteral("The material changed. Close this window and select the moment again."),
        .resultReported =
            QStringLiteral("The server reported a result. Open Short to check the completed version. "
                           "This does not generate again."),
        .couldNotComplete = QStringLiteral("The request could not complete. Check Versions before retrying."),
    };
    // The count comes after the colon here too, so the noun needs no agreement with the number and
    // one text serves 1, 2 and 5 alike.
    static const AudioShortGenerationSheetCatalog russian{
        .title = QStringLiteral("Создать шортс"),
        .cancel = QStringLiteral("Отмена"),
        .generate = QStringLiteral("Создать"),
        .openShort = QStringLiteral("Открыть шортс"),
        .targetDuration = QStringLiteral("Длительность"),
        .secondsUnit = QStringLiteral("с"),
        .durationAccessibilityLabel = QStringLiteral("Длительность шортса"),
        .excludeSpeakers = QStringLiteral("Исключить спикеров"),
        .directionHeading = QStringLiteral("Пожелания (необязательно)"),
        .directionPlaceholder = QStringLiteral("Например, короче вступление\u2026"),
        .generating = QStringLiteral("Создаём шортс\u2026"),
        .verifying = QStringLiteral("Открываем готовую версию\u2026"),
        .fragmentsPrepared = QStringLiteral("Подготовлено фрагментов: "),
        .cancelNote =
            QStringLiteral("Отмена прекращает ожидание. Генерация на сервере могла завершиться \u2014 "
                           "перед повтором проверьте версии."),
        .unknownOutcome =
            QStringLiteral("Запрос уже отправлен. Его результат пока неизвестен \u2014 проверьте "
                           "раздел «Версии». Повторная платная генерация этого момента "
                           "заблокирована."),
        .materialChanged = QStringLiteral("Материал изменился. Закройте окно и выберите момент заново."),
        .resultReported =
            QStringLiteral("Сервер сообщил о результате. Откройте шортс, чтобы проверить готовую "
                           "версию. Это не запускает генерацию повторно."),
        .couldNotComplete = QStringLiteral("Не удалось завершить запрос. Перед повтором проверьте версии."),
    };
    // English is the fallback: a locale added to the enum would show English until it gets a
    // branch here.
    return locale == TavlinPresentationLocale::ru ? russian : english;
}

} // namespace tavlin
