#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tavlin::test {

// One media file a timeline references, as the timeline describes it.
struct ReferencedMedia
{
    QString fileName;
    double seconds = 0;
    int channels = 2;
    int sampleRate = 48000;
    bool audio = false;
    // The channels of each of its audio streams, where the document says it holds several (a
    // camera's mono tracks); none: one stream of all its channels.
    QList<int> streams{};
};

// The media files a FCPXML or XMEML document references, by file name, in the order the document
// first names them; hasSequence tells whether it holds a sequence at all.
QList<ReferencedMedia> referencedMedia(const QString &path, bool *hasSequence);

// Every medium the way an editor's media folder holds it, written in one run of the built ffmpeg:
// a black picture where it holds no sound, else sound in which every second says where it is, in
// as many streams as the document says it holds.
// Second n of the medium at index k of media sounds two tones at once, secondToneFrequency(n) and
// sourceToneFrequency(k), so a mix shows which medium and which second of it plays at each point
// (the second repeats after a minute).
bool writeMedia(const QString &folder, const QList<ReferencedMedia> &media);
// The media as a file system that keeps names in the other Unicode form holds them: a composed
// name decomposed (a letter, then its combining mark), a decomposed one composed.
QList<ReferencedMedia> inOtherUnicodeForm(QList<ReferencedMedia> media);
double secondToneFrequency(int second);
double sourceToneFrequency(int source);
// Every tone writeMedia sounds for count media.
QList<double> mediaToneFrequencies(qsizetype count);

// Copies a file or a bundle's tree.
bool copyTree(const QString &from, const QString &to);

// The shared editor exports, relative to their folder: "fcpxml/…", "fcpxmld/…", "xmeml/…".
QStringList sharedTimelines();

} // namespace tavlin::test
