#pragma once

#include "Transcript.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <vector>

namespace tavlin::devcloud {

struct ProcessingInput
{
    QString fileId;
    QByteArray sha256Hex;
    QString fixturePath; // a transcript fixture of the state folder, used when readable
    AudioAnalysis analysis;
    QString language; // the confirmation's language hint
    int maxSpeakers = 2;
};

// What processing "finds" in a file: its transcript segments, speakers, quotes, summary and
// stories. Deterministic: the segments come from the fixture file when there is a readable one,
// else they are written to the stretches of speech of the analysed mix.
QJsonObject generateContent(const ProcessingInput &input);

// The Short candidates the summary offers: up to three strong lines spread over the transcript,
// candidate i standing on segment shortCandidateSegments(content)[i]. Naming a speaker changes no
// candidate's segment.
QJsonArray shortCandidates(const QJsonObject &content);
std::vector<qsizetype> shortCandidateSegments(const QJsonObject &content);

// The content's material summary as the transcript reads now: its moments, candidates and speakers
// follow every correction of the text and every confirmed name.
QJsonObject currentMaterialSummary(const QString &fileId, const QJsonObject &content);

// The generation pins of the content's approved inputs (sync_run_id, project_transcript_id,
// project_transcript_revision, audio_selects_version_id); empty when nothing is approved.
QJsonObject approvalPins(const QJsonObject &content);

// Records built from the stored content.
QJsonObject storyRecord(const QJsonObject &story); // StoryVersionResponse, without the beats
QJsonObject storyDetailRecord(const QJsonObject &story);
// Recomputes a story's beat count, duration and positions after an edit.
void renumberBeats(QJsonObject &story);
// The narrative role of the beat at index of count: words of the beat-role vocabulary clients
// know, so that they label and score every beat.
QString beatRoleAt(qsizetype index, qsizetype count);
// A beat quoting the segment; its role the one at position when none is given.
QJsonObject beatFromSegment(const QString &storyId, const QJsonObject &segment, int position,
                            const QString &quoteId, const QString &role = {});

} // namespace tavlin::devcloud
