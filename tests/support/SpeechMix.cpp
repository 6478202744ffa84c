#include "support/SpeechMix.h"

#include "support/TestPaths.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace tavlin::test {

bool haveSpeechSynthesis()
{
    return !QStandardPaths::findExecutable(QStringLiteral("espeak-ng")).isEmpty();
}

bool makeSpeechMix(const QString &path, const QList<SpokenLine> &lines, bool russian)
{
    QTemporaryDir work;
    if (lines.isEmpty() || !work.isValid() || !haveSpeechSynthesis())
        return false;
    const QString voices[2] = {russian ? QStringLiteral("ru") : QStringLiteral("en-us"),
                               russian ? QStringLiteral("ru+f3") : QStringLiteral("en-gb+f3")};
    QStringList arguments;
    QString graph;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString wav = work.filePath(QStringLiteral("line-%1.wav").arg(i));
        QProcess speak;
        speak.start(QStringLiteral("espeak-ng"), {QStringLiteral("-v"), voices[lines[i].voice % 2],
                                                  QStringLiteral("-w"), wav, lines[i].text});
        if (!speak.waitForFinished(60000) || speak.exitCode() != 0 || !QFileInfo(wav).size())
            return false;
        arguments << QStringLiteral("-i") << wav;
        // Every line at one rate and layout, followed by a second of silence.
        graph +=
            QStringLiteral("[%1:a]aresample=22050,aformat=channel_layouts=mono,apad=pad_dur=1[l%1];").arg(i);
    }
    for (qsizetype i = 0; i < lines.size(); ++i)
        graph += QStringLiteral("[l%1]").arg(i);
    graph += QStringLiteral("concat=n=%1:v=0:a=1[mix]").arg(lines.size());
    arguments << QStringLiteral("-filter_complex") << graph << QStringLiteral("-map")
              << QStringLiteral("[mix]") << QStringLiteral("-c:a") << QStringLiteral("aac")
              << QStringLiteral("-b:a") << QStringLiteral("96k") << path;
    return runBuiltFFmpeg(arguments);
}

} // namespace tavlin::test
