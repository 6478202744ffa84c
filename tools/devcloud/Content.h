#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace tavlin::devcloud {

// What processing "finds" in a file: its transcript segments, speakers, quotes, summary and
// stories. Deterministic: the segments come from the fixture file when there is a readable one,
// else from the file's SHA-256.
QJsonObject generateContent(const QString &fileId, const QByteArray &sha256Hex, const QString &fixturePath);

// The Short candidates the summary offers: a few segments spread over the transcript, candidate
// i standing on segment shortCandidateSegment(i, segment count).
QJsonArray shortCandidates(const QJsonArray &segments);
qsizetype shortCandidateSegment(qsizetype candidate, qsizetype segmentCount);

// Records built from the stored content.
QJsonObject storyRecord(const QJsonObject &story); // StoryVersionResponse, without the beats
QJsonObject storyDetailRecord(const QJsonObject &story);
// Recomputes a story's beat count, duration and positions after an edit.
void renumberBeats(QJsonObject &story);
QJsonObject beatFromSegment(const QString &storyId, const QJsonObject &segment, int position,
                            const QString &quoteId);

// Timeline documents of a story's beats.
QByteArray narrativeXmeml(const QString &title, const QJsonArray &beats, const QString &mediaName, double fps,
                          double buffer);
QByteArray narrativeFcpxml(const QString &title, const QJsonArray &beats, const QString &mediaName,
                           double fps, double buffer, const QList<int> &omitted);

} // namespace tavlin::devcloud
