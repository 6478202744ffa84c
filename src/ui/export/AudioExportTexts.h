#pragma once

// The export stage's own texts, in English and Russian, beside the shared ones of
// TavlinExportCatalog: the story status lines, the delivery summary's words, the side files and the
// recovery offers. Pure functions of their inputs and the language.

#include "content/AudioExportAdditionalFile.h"
#include "content/ExportFrameRate.h"
#include "content/TimelineDeliveryTarget.h"
#include "ui/export/AudioExportStageValues.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tavlin {

// What the export stage says of the editor's music, which a story of quotes does not carry:
// "Music on A2 is not part of the story"; empty without music tracks.
QString exportMusicBedNotice(const QStringList &tracks, bool russian);

// What the export stage says of the story's beats under which the editor's timeline sounds
// nothing, which no story export carries: "Fragment 3 is not part of the story: the timeline is
// silent under it"; empty without such beats.
QString exportSilentFragmentsNotice(const QList<qint64> &positions, bool russian);

// The line shown beside the story selector.
QString exportStoryStatusText(const AudioExportStoryReadiness &readiness, bool russian);
// The status line while the story list waits for the transcript.
QString exportStoriesAwaitTranscriptText(bool russian);
QString exportRetryLoadingTitle(bool russian);
QString exportCreateStoryTitle(bool russian);

// Where the export frame rate came from, in words.
QString frameRateOriginText(ExportFrameRateOrigin origin, bool russian);

// The line under the summary: what the primary action will do with the timeline.
QString deliveryDescription(const AudioExportStageValues &values, bool sendsToConnector, bool russian);
// "Send to Final Cut Pro".
QString exportSendToTitle(TimelineDeliveryTarget target, bool russian);
// "Prepare " and the format word.
QString exportPrepareTitle(const QString &formatWord, bool russian);
QString exportDeliveryMethodLabel(bool russian);
QString exportSaveFileTitle(bool russian);
QString exportToEditorTitle(bool russian);

// How long a saved timeline runs, said after the save: the cuts carry the head and tail buffer, so
// it runs longer than the story's quotes. "It runs 0:12, with the head and tail buffer of each
// segment."
QString savedTimelineLengthText(double seconds, bool russian);

// The message of a send to the editor while this machine has no prepared source XML to bind it to.
QString connectorSourceXMLMissingText(bool russian);

QString additionalFileTitle(AudioExportAdditionalFile kind, bool russian);
QString additionalFilesNote(bool russian);
// The stale-source notice of the side files, which can fall back to the saved version.
QString additionalFilesStaleText(bool russian);
QString exportSavedVersionTitle(bool russian);
// The word that marks a markers file's name, without a space ("markers", "маркеры").
QString markersFileWord(bool russian);

// The recovery offers of a narrative export that failed.
QString exportStaleSourceText(bool russian);
// "Media could not be matched for fragments: 2, 5."
QString exportUnmatchedFragmentsText(const QString &positions, bool russian);
// "Export without these fragments (2)".
QString exportWithoutFragmentsTitle(qsizetype count, bool russian);

QString exportSourceMediaNote(bool russian);

} // namespace tavlin
