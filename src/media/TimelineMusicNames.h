#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace tavlin {

// XMEML: whether the name the editor gave a sound clip item says it is music under the voices, as
// a role says it in FCPXML: a word of it that starts with "music" or "музык", or the word "bed" or
// one that starts with "подложк" ("Music bed", "Bed", "Музыка фон, Утро"). XMEML names no roles.
bool xmemlClipNamesMusic(QStringView name);

// XMEML: what a file element says of its medium's picture and sound.
struct XmemlFileSound
{
    // One audio element of the file: a stream of its channels, their layout and their labels.
    struct Stream
    {
        int channels = 0;
        QString layout;
        QStringList channelLabels;
    };
    bool picture = false; // it describes a video stream
    QList<Stream> streams;
    bool timecode = false; // it names a timecode of its own, as a camera or a recorder stamps one
    QString name;          // the file's own name
};

// XMEML: the channels of the surround layout (5.1, 7.1) a file lays its sound out in, which an
// editor lays out as a mono clip item a speaker: its one audio stream of more than two channels,
// whose layout names one ("5.1", "7.1", "surround") or whose channels' labels name a centre and a
// low-frequency channel among the speakers; or, where the file says neither, one named for such a
// layout ("Sting 5.1.wav") of six or eight channels without picture, a timecode of its own or
// channels labelled discrete, which no recording is: a mix made for the speakers, a score or a sting.
// 0 for a file that says no such layout: a recorder's channels, each a voice of its own, labelled
// discrete or stamped with its timecode, whatever its name says.
int xmemlSurroundChannels(const XmemlFileSound &file);

// XMEML: whether a sound clip item is the editor's music under the voices. Its name says so
// (xmemlClipNamesMusic), or it plays surround sound made for the speakers alone: a file without
// picture whose sound is laid out for a surround layout (a score, a sting), which no voice is
// recorded in (a recorder writes discrete channels, a camera writes its picture beside them); the
// clip item's name may say the layout as the file's own name does.
bool xmemlClipIsMusic(QStringView name, const XmemlFileSound &file);

} // namespace tavlin
