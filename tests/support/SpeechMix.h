#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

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

// A medium made once for the build tree and shared by every test program, shard and later run
// that asks for the same recipe: the path of the file `make` wrote (named by suffix, "m4a"), made
// now unless it is there already; empty when make failed. The recipe says everything the file
// depends on (tool arguments, texts); the build's ffmpeg and espeak-ng are counted in, so a tool
// built or installed again makes the file again. Programs making one at once each write a file of
// their own and rename it into place.
QString sharedMedium(const QString &recipe, const QString &suffix,
                     const std::function<bool(const QString &path)> &make);
// The same for one run of the build's ffmpeg with these arguments, the output last.
QString sharedFFmpegMedium(const QStringList &arguments, const QString &suffix, int timeoutMs = 120000);

} // namespace tavlin::test
