/*
 * Writes a short spoken interview and three timelines that play it whole: an FCPXML file, the same
 * text inside a bundle folder, and an XMEML file. The sound is spoken line by line, joined by
 * ffmpeg inside the function given to sharedMedium(), and copied from there into the caller's
 * folder. The timelines are built from the copy's path and the interview's length, so the sound
 * has to be in place first.
 */
#include "support/SpokenInterview.h"

#include "support/SpeechMix.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <iterator>

using namespace Qt::StringLiterals;

namespace tavlin::test {

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A write of fewer bytes than given counts as a failure too.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray fcpxmlFor(const QString &audio, int seconds)
{
    // Percent-encoded, so a space in the folder's name reaches the XML as %20.
    const QByteArray source = QUrl::fromLocalFile(audio).toEncoded();
    // Asset, sequence and clip share this duration, so the one clip fills the timeline from its
    // start to its end.
    const QByteArray duration = QByteArray::number(seconds) + "s";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE fcpxml>\n<fcpxml version=\"1.11\">\n"
           "<resources><format id=\"r1\" frameDuration=\"1/25s\" width=\"1920\" height=\"1080\"/>"
           "<asset id=\"r2\" name=\"Interview\" start=\"0s\" duration=\"" +
           duration +
           "\" hasAudio=\"1\" "
           "audioSources=\"1\" audioChannels=\"2\" audioRate=\"48000\">"
           "<media-rep kind=\"original-media\" src=\"" +
           source +
           "\"/></asset></resources>\n"
           "<library><event name=\"Day 1\"><project name=\"Interview\"><sequence format=\"r1\" duration=\"" +
           duration +
           "\" tcStart=\"0s\" audioLayout=\"stereo\" audioRate=\"48k\"><spine>"
           "<asset-clip ref=\"r2\" offset=\"0s\" name=\"Interview\" duration=\"" +
           duration +
           "\"/>"
           "</spine></sequence></project></event></library>\n</fcpxml>\n";
}

QByteArray xmemlFor(const QString &audio, int seconds)
{
    // XMEML counts in frames: 20 seconds at 25 a second are 500, used for the sequence, the clip's
    // range and the file alike.
    const QByteArray frames = QByteArray::number(seconds * 25);
    const QByteArray rate = "<rate><timebase>25</timebase><ntsc>FALSE</ntsc></rate>";
    const QByteArray path = QUrl::fromLocalFile(audio).toEncoded();
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE xmeml>\n<xmeml version=\"4\">\n"
           "<sequence id=\"sequence-1\"><name>Interview</name><duration>" +
           frames + "</duration>" + rate +
           "<media><audio><track><clipitem id=\"clipitem-1\"><name>interview.wav</name>"
           "<enabled>TRUE</enabled><duration>" +
           frames + "</duration>" + rate + "<start>0</start><end>" + frames + "</end><in>0</in><out>" +
           frames +
           "</out>"
           "<file id=\"file-1\"><name>interview.wav</name><pathurl>" +
           path + "</pathurl>" + rate + "<duration>" + frames +
           "</duration><media><audio><samplecharacteristics><depth>16</depth>"
           "<samplerate>48000</samplerate></samplecharacteristics><channelcount>2</channelcount></audio>"
           "</media></file><sourcetrack><mediatype>audio</mediatype><trackindex>1</trackindex></sourcetrack>"
           "</clipitem></track></audio></media></sequence>\n</xmeml>\n";
}

} // namespace

// Returns nothing on failure, and error, where given, then holds the reason. What was written
// before the failure stays in the folder.
std::optional<SpokenInterview> makeSpokenInterview(const QString &folder, QString *error)
{
    // Anna asks in one voice, Tom answers in another.
    const struct
    {
        const char *voice;
        const char *line;
    } lines[] = {
        {"en-us", "Tom, what brought you to the harbour this morning?"},
        {"en-gb+m3", "I come here every day before work. The boats leave at six."},
        {"en-us", "What do you remember about the old fish market?"},
        {"en-gb+m3", "It was loud and cold, and everyone knew each other by name."},
    };
    SpokenInterview interview;
    // The file runs a second past the clip, so sample rounding never leaves the clip short.
    interview.seconds = 20;
    interview.audio = QDir(folder).filePath(u"interview.wav"_s);
    // The recipe holds the length, voices and texts. The speaking speed, the pause and the filter
    // are not in it, so a change to one of those needs a change to this string as well, or the
    // file made before is used again.
    QString recipe = u"interview %1\n"_s.arg(interview.seconds);
    for (const auto &line : lines)
        recipe += QString::fromLatin1(line.voice) + u' ' + QString::fromLatin1(line.line) + u'\n';
    // Set by the function below when a tool fails. It stays empty where the shared file could not
    // be put in place or copied, and the message is then the general one.
    QString failure;
    // Spoken once for the build tree (support/SpeechMix.h), then copied into the folder.
    const QString spoken = sharedMedium(recipe, u"wav"_s, [&](const QString &path) {
        QTemporaryDir parts;
        QStringList padded;
        QStringList concat;
        QStringList inputs;
        for (int i = 0; i < int(std::size(lines)); ++i) {
            const QString part = parts.filePath(u"line-%1.wav"_s.arg(i));
            QProcess speak;
            speak.start(u"espeak-ng"_s, {u"-v"_s, QString::fromLatin1(lines[i].voice), u"-s"_s, u"150"_s,
                                         u"-w"_s, part, QString::fromLatin1(lines[i].line)});
            // The exit code means nothing after a crash, so the exit status is checked first.
            if (!parts.isValid() || !speak.waitForFinished(60000) ||
                speak.exitStatus() != QProcess::NormalExit || speak.exitCode() != 0) {
                failure = u"espeak-ng could not speak the interview"_s;
                return false;
            }
            inputs << u"-i"_s << part;
            // A turn ends in a pause, as it does when people talk: the answer does not start on
            // the question's last syllable.
            padded << u"[%1:a]apad=pad_dur=0.9[turn%1]"_s.arg(i);
            concat << u"[turn%1]"_s.arg(i);
        }
        // The last apad adds silence without end, and -t cuts the result: 20 seconds asked for
        // give a file of 21. Without the cut ffmpeg would not finish.
        const QString filter = padded.join(u';') + u';' + concat.join(QString()) +
                               u"concat=n=%1:v=0:a=1,apad"_s.arg(std::size(lines));
        if (!runBuiltFFmpeg(inputs + QStringList{u"-filter_complex"_s, filter, u"-t"_s,
                                                 QString::number(interview.seconds + 1), u"-ar"_s, u"48000"_s,
                                                 u"-ac"_s, u"2"_s, u"-y"_s, path})) {
            failure = u"ffmpeg could not join the interview"_s;
            return false;
        }
        return true;
    });
    // QFile::copy() does not overwrite, so an interview left from an earlier call has to go first.
    QFile::remove(interview.audio);
    if (spoken.isEmpty() || !QFile::copy(spoken, interview.audio)) {
        if (error)
            *error = failure.isEmpty() ? u"the spoken interview could not be copied"_s : failure;
        return std::nullopt;
    }
    const QDir dir(folder);
    interview.fcpxml = dir.filePath(u"Interview.fcpxml"_s);
    interview.bundle = dir.filePath(u"Interview.fcpxmld"_s);
    interview.xmeml = dir.filePath(u"Interview.xml"_s);
    const QByteArray fcpxml = fcpxmlFor(interview.audio, interview.seconds);
    // The bundle is a folder, and Info.fcpxml in it gets the same bytes as the single file, so
    // both forms tell one story.
    if (!writeFile(interview.fcpxml, fcpxml) || !dir.mkpath(interview.bundle) ||
        !writeFile(QDir(interview.bundle).filePath(u"Info.fcpxml"_s), fcpxml) ||
        !writeFile(interview.xmeml, xmemlFor(interview.audio, interview.seconds))) {
        if (error)
            *error = u"the interview's timelines could not be written"_s;
        return std::nullopt;
    }
    return interview;
}

} // namespace tavlin::test
