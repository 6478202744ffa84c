#pragma once

#include "ui/presentation/TavlinPresentationLocale.h"

#include <QString>

namespace tavlin {

// Texts of the transcript stage: reader, search, speaker filter and local playback. `locale` lets a view
// that holds only this catalog make locale-dependent choices.
struct TavlinTranscriptCatalog
{
    TavlinPresentationLocale locale = TavlinPresentationLocale::en;
    QString speakersTitle;
    QString allSpeakers;
    QString segments;
    QString speakers;
    QString transcriptReady;
    QString noTranscript;
    QString loadingTranscript;
    QString buildingTranscript;
    QString noSegmentsFrom;
    QString noSegments;
    QString searchPlaceholder;
    QString searchShowing;
    QString searchNoMatches;
    QString editTranscript;
    QString editModeHint;
    QString speakersActivity;
    QString filterPinned;
    QString filterHint;
    QString back15;
    QString forward15;
    QString nextSpeaker;
    QString listen;
    QString pause;
    QString speed;
    QString shortcutsHint;
    QString audioUnavailable;
    QString audioInterrupted;
    QString audioFailed;
    QString retryAudio;
    QString identityMismatch;
    QString malformedTranscript;
    QString partialTranscript;
    QString loadingAudio;
    QString speakingNow;
    QString speakingHere;
    QString pauseBetween;
    QString durationFormat;
    QString regionsShownFormat;
    QString moreSpeakersFormat;
    QString waveformSeek;
    QString unidentifiedSpeaker;

    bool operator==(const TavlinTranscriptCatalog &) const = default;

    // The texts with placeholders, filled; a query is inserted as it is, never filled again.
    QString searchShowingText(qint64 shown, qint64 total, const QString &query) const;
    QString searchNoMatchesText(const QString &query) const;
    QString durationText(const QString &duration) const;
    QString regionsShownText(qint64 shown, qint64 total) const;
    QString moreSpeakersText(qint64 count) const;

    static TavlinTranscriptCatalog englishCatalog();
    static TavlinTranscriptCatalog russianCatalog();
};

} // namespace tavlin
