#pragma once

#include <QList>
#include <QString>

namespace tavlin::test {

// One line of a made-up conversation, spoken by voice 0 or voice 1.
struct SpokenLine
{
    int voice = 0;
    QString text;
};

// Whether espeak-ng is there to speak test conversations.
bool haveSpeechSynthesis();

// Speaks the lines with two espeak-ng voices (English, or Russian when russian is set), a second
// of silence between them, and mixes them with the build's ffmpeg into an AAC file in an MP4
// container at path. False when a tool is missing or fails.
bool makeSpeechMix(const QString &path, const QList<SpokenLine> &lines, bool russian = false);

} // namespace tavlin::test
