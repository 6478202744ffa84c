#pragma once

#include "ui/presentation/TavlinPresentationLocale.h"

#include <QString>

namespace tavlin {

// The transcript reader's texts in one language.
struct AudioTranscriptReaderCatalog
{
    QString noMatchingQuotes;
    QString selectQuote;
    QString playQuote;
    QString pause;
    QString editQuoteText;
    QString assignAnotherSpeaker;
    QString unknownSpeaker;

    bool operator==(const AudioTranscriptReaderCatalog &) const = default;

    // The Russian texts for `ru`, the English ones otherwise.
    static const AudioTranscriptReaderCatalog &catalog(TavlinPresentationLocale locale);
};

} // namespace tavlin
