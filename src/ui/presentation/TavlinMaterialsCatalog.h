/*
 * Gives the interface's materials texts one plain aggregate per language, so views read named
 * fields and need no language checks of their own. A caller takes an object from englishCatalog or
 * russianCatalog, reads fixed texts straight from its fields and asks the methods ending in Text
 * for those that need a number or another text put in. Those methods are const and return new
 * strings, so one object can be filled again and again with fresh values. The struct has no
 * constructor, and a field that an initializer leaves out compiles and stays a null string.
 */
#pragma once

#include <QString>

namespace tavlin {

// Texts of the materials stage: timeline import and its failures, media locations, audio mixdown, upload,
// processing, durations and transcription languages.
struct TavlinMaterialsCatalog
{
    QString uploadFiles;
    QString uploadDescription;
    QString audioFiles;
    QString xmlFiles;
    QString chooseTimeline;
    QString dropTimeline;
    QString supportedTimelineFormats;
    QString readingXML;
    // A text that changes with a value; views get it through readingXMLProgressText, since reading
    // the field directly would show it without the number.
    QString readingXMLProgress;
    QString parsingTimeline;
    QString locatingMedia;
    QString timelineReady;
    QString duration;
    QString frameRate;
    QString sources;
    QString clips;
    QString format;
    QString unknown;
    QString diagnostics;
    QString recommendations;
    QString noIssues;
    QString parseWarnings;
    QString showDiagnostics;
    QString hideDiagnostics;
    QString timelineAttached;
    QString attachTimeline;
    QString attachTimelineExplanation;
    QString attachingTimeline;
    QString timelineAttachmentFailed;
    QString audioMixdown;
    QString mixAudio;
    QString preparingAudio;
    QString mixingAudio;
    QString localAudioReady;
    QString mixdownFailed;
    QString uploadAudio;
    QString uploadingAudio;
    QString uploadPaused;
    QString resume;
    QString retry;
    QString cancel;
    QString chooseLanguage;
    QString audioLanguage;
    QString processingStarted;
    QString processingQueued;
    QString processingPreparing;
    QString processingAudio;
    QString processingReady;
    QString processingStopped;
    QString processingUnavailable;
    QString speakerWarning;
    QString speakers;
    QString mono;
    QString stereo;
    QString mediaLocations;
    // The Format ending marks a pattern rather than a finished text; mediaSummaryText gives the
    // form to show.
    QString mediaSummaryFormat;
    QString mediaAudioOnlyNote;
    QString unresolvedMedia;
    QString resolvedMediaFormat;
    QString filterMedia;
    QString addFolder;
    QString addFolderAccessibility;
    QString folder;
    QString replace;
    QString remove;
    QString locate;
    QString replaceFolderAccessibility;
    QString removeFolderAccessibility;
    QString cancelSearchAccessibility;
    QString mediaAvailable;
    QString mediaNeedsReplacement;
    QString mediaAccessUnavailable;
    QString mediaFolderUnavailable;
    QString mediaChooseFileOrFolder;
    QString mediaNotFound;
    QString mediaAmbiguous;
    QString mediaSearchLimit;
    QString mediaSearchFailed;
    QString mediaSearchNotice;
    QString searchPreparing;
    QString searchProgress;
    QString retrySearch;
    QString mediaLocationsPending;
    QString gettingStarted;
    QString stepCreate;
    QString stepAudio;
    QString stepXML;
    QString stepTranscript;
    QString stepStory;
    QString stepExport;
    // From here to timelineTimeoutBody the texts come in pairs, a title followed by its body. A
    // new failure needs both fields, in both languages.
    QString unsupportedTimelineTitle;
    QString unsupportedTimelineBody;
    QString sessionExpiredTitle;
    QString sessionExpiredBody;
    QString accessDeniedTitle;
    QString accessDeniedBody;
    QString rateLimitedTitle;
    QString rateLimitedBody;
    QString timelineRejectedTitle;
    QString timelineRejectedBody;
    QString serverErrorTitle;
    QString serverErrorBody;
    QString offlineTitle;
    QString offlineBody;
    QString unavailableTitle;
    QString unavailableBody;
    QString timelineTimeoutTitle;
    QString timelineTimeoutBody;
    QString tryAnotherTimeline;
    QString chooseMediaFolderNext;
    QString chooseMediaFolderNextBody;
    QString mixAudioNextBody;
    QString locateOneFile;
    QString relinkingMedia;
    QString relinkFailed;
    QString statusPending;
    QString statusReadyToMix;
    QString mixAudioBlocked;
    QString localPlaybackAfterMixdown;
    QString localPlaybackInterrupted;
    QString localPlaybackFailed;
    QString statusUploaded;
    QString statusProcessing;
    QString statusReady;
    QString statusDegraded;
    QString statusFailed;
    QString estimateFormat;
    QString etaFormat;
    // The unit word is already part of the text that etaText receives, so the choice between
    // singular and plural is made before that call.
    QString hourSingular;
    QString hourPlural;
    QString minuteSingular;
    QString minutePlural;
    QString secondSingular;
    QString secondPlural;
    QString hourShort;
    QString minuteShort;
    QString secondShort;
    QString audioTimelineActivity;
    QString languageMulti;
    QString languageRussian;
    QString languageEnglish;
    QString languageSpanish;
    QString languageFrench;
    QString languageGerman;
    QString languageItalian;
    QString languagePortuguese;
    QString languageJapanese;
    QString languageKorean;
    QString languageChinese;

    // Compares field by field in declaration order and stops at the first difference; a new field
    // takes part without a change here.
    bool operator==(const TavlinMaterialsCatalog &) const = default;

    // The texts with placeholders, filled; numbers in plain decimal digits.
    QString mixingAudioText(int progress) const;
    QString readingXMLProgressText(int progress) const;
    QString speakersText(qint64 count) const;
    // Three counts of one type stand side by side, so the compiler accepts them in a wrong order:
    // found, then total, then missing.
    QString mediaSummaryText(qint64 found, qint64 total, qint64 missing) const;
    QString resolvedMediaText(qint64 count) const;
    // `index` is the folder's position as shown.
    QString replaceFolderAccessibilityText(qint64 index) const;
    QString removeFolderAccessibilityText(qint64 index) const;
    // Folders come first and items second; swapped arguments would still compile.
    QString searchProgressText(qint64 folders, qint64 items) const;
    // Both arguments arrive as ready texts, already formatted for the reader's language.
    QString estimateText(const QString &duration, const QString &size) const;
    // `time` is a whole number, a space and a unit word ("3 minutes").
    QString etaText(const QString &time) const;

    // Returned by value; TavlinPresentationStrings keeps the result in its materials field.
    static TavlinMaterialsCatalog englishCatalog();
    static TavlinMaterialsCatalog russianCatalog();
};

} // namespace tavlin
