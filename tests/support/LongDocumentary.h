#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QList>
#include <QString>

// A feature documentary cut at 23.976 from 00:59:50:00, generated from a seed: uneven spine clips
// from camera and recorder media that each carry their own timecode, compounds used several times,
// connected B-roll and music, and markers of every kind named in English and Russian. The same
// edit is written as FCPXML 1.11 and as XMEML, and what it plays is kept beside them so a test can
// check a reader at any point of it, the last frames as well as the first.
namespace tavlin::test {

struct LongDocumentaryMedium
{
    enum class Kind { camera, recorder, music };
    Kind kind = Kind::camera;
    QString name;        // the file name, with its extension
    QString path;        // absolute, on the editor's machine
    qint64 timecode = 0; // the medium's first frame, in frames of 23.976 from midnight
    qint64 frames = 0;   // its length
};

// One stretch of the edit that plays a stretch of one medium, at the top level or inside a use of
// a compound.
struct LongDocumentaryPiece
{
    int medium = 0; // index into media
    qint64 at = 0;  // frames from the sequence's first frame
    qint64 frames = 0;
    qint64 in = 0;     // frames from the medium's first frame
    int lane = 0;      // 0: the spine; 1: B-roll above; -1: music below
    int compound = -1; // the compound whose use plays it, or -1
};

struct LongDocumentaryMarker
{
    enum class Kind { marker, toDo, done, chapter };
    Kind kind = Kind::marker;
    QString name;
    qint64 sequenceFrame = 0; // frames from the sequence's first frame
    int medium = 0;           // the medium under it
    qint64 mediumFrame = 0;   // frames from that medium's first frame
};

struct LongDocumentary
{
    static constexpr qint64 startFrame = (59 * 60 + 50) * 24; // 00:59:50:00, non-drop
    QList<LongDocumentaryMedium> media;
    QList<LongDocumentaryPiece> pieces;   // in time order on each lane
    QList<LongDocumentaryMarker> markers; // in time order
    qint64 frames = 0;                    // the sequence's length
    int spineClips = 0;                   // elements of the spine, uses of compounds among them
    int compoundUses = 0;
    int connectedClips = 0;
    QByteArray fcpxml;
    QByteArray xmeml;
};

// How the film is cut and written beyond its seed.
struct LongDocumentaryShape
{
    // Every shot of the spine (not a compound's use) that many times as long as drawn: 3,096 shots
    // at 3 make a film of some six hours.
    int shotScale = 1;
    // XMEML: every clip item's file written whole, as a finishing application writes version 4,
    // rather than only at its first use.
    bool filesWhole = false;
    // That many times the cameras and recorders, so that the media grow with the shots as well.
    int mediaScale = 1;
};

// spineClips: about 2,500 for a film of some 100 minutes; the connected clips and markers grow with
// it, the media and compounds do not.
LongDocumentary longDocumentary(int spineClips, quint32 seed = 20270102, LongDocumentaryShape shape = {});

// A story of `count` beats, one every few shots from the film's first frame to its last, in
// English and Russian by two speakers: the lines a transcript or a stored story of the film holds.
QJsonArray longDocumentaryBeats(const LongDocumentary &film, int count);

// "HH:MM:SS:FF" at 24 frames a second, non-drop.
QString longDocumentaryTimecode(qint64 frames);

} // namespace tavlin::test
