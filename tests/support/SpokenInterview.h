#pragma once

#include <QString>

#include <optional>

namespace tavlin::test {

// A small spoken interview made for a run: two speakers (espeak-ng voices) in one WAV file of a
// whole number of seconds, and the timelines an editor would hand over for it.
struct SpokenInterview
{
    QString audio;  // interview.wav, 48 kHz stereo
    QString fcpxml; // Interview.fcpxml
    QString bundle; // Interview.fcpxmld, holding Info.fcpxml
    QString xmeml;  // Interview.xml
    int seconds = 0;
};

// Writes the interview into folder. Empty when espeak-ng or the build's ffmpeg cannot make it;
// error says why.
std::optional<SpokenInterview> makeSpokenInterview(const QString &folder, QString *error);

} // namespace tavlin::test
