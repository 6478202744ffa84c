/*
 * Holds the transcript reader's texts in English and Russian and hands out the set for a locale by
 * reference.
 */
#include "ui/transcript/AudioTranscriptReaderCatalog.h"

namespace tavlin {

const AudioTranscriptReaderCatalog &AudioTranscriptReaderCatalog::catalog(TavlinPresentationLocale locale)
{
    // Each set is built once, on the first call, and lives until the program ends, so callers may
    // keep the reference. The initializers must follow the order of the fields in the header, and
    // a field left out becomes an empty text.
    static const AudioTranscriptReaderCatalog english{
        .noMatchingQuotes = QStringLiteral("No matching quotes"),
        .selectQuote = QStringLiteral("Select quote"),
        .playQuote = QStringLiteral("Play quote"),
        .pause = QStringLiteral("Pause"),
        .editQuoteText = QStringLiteral("Edit quote text"),
        .assignAnotherSpeaker = QStringLiteral("Assign another speaker to this quote"),
        .unknownSpeaker = QStringLiteral("Unknown speaker"),
    };
    static const AudioTranscriptReaderCatalog russian{
        .noMatchingQuotes = QStringLiteral("Нет подходящих реплик"),
        .selectQuote = QStringLiteral("Выбрать реплику"),
        .playQuote = QStringLiteral("Слушать реплику"),
        .pause = QStringLiteral("Пауза"),
        .editQuoteText = QStringLiteral("Править текст реплики"),
        .assignAnotherSpeaker = QStringLiteral("Назначить другого спикера этой реплике"),
        .unknownSpeaker = QStringLiteral("Неизвестный спикер"),
    };
    return locale == TavlinPresentationLocale::ru ? russian : english;
}

} // namespace tavlin
