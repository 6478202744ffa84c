/*
 * Makes spoken test audio with espeak-ng and ffmpeg, and keeps media under the build tree so that
 * a recipe need not be made again. sharedMedium() turns the tools and the recipe into a file name,
 * returns that file where it exists, and otherwise lets the caller's function write a temporary
 * file that is then renamed into place.
 */
#include "support/SpeechMix.h"

#include "support/TestPaths.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>

#include <cstdio>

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
    // A line's voice is taken modulo 2 as an index here, so it must not be negative.
    const QString voices[2] = {russian ? QStringLiteral("ru") : QStringLiteral("en-us"),
                               russian ? QStringLiteral("ru+f3") : QStringLiteral("en-gb+f3")};
    QStringList arguments;
    QString graph;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString wav = work.filePath(QStringLiteral("line-%1.wav").arg(i));
        QProcess speak;
        speak.start(QStringLiteral("espeak-ng"), {QStringLiteral("-v"), voices[lines[i].voice % 2],
                                                  QStringLiteral("-w"), wav, lines[i].text});
        // A missing or empty WAV counts as a failure even where espeak-ng exits with 0.
        if (!speak.waitForFinished(60000) || speak.exitCode() != 0 || !QFileInfo(wav).size())
            return false;
        arguments << QStringLiteral("-i") << wav;
        // Every line at one rate and layout, followed by a second of silence.
        graph +=
            QStringLiteral("[%1:a]aresample=22050,aformat=channel_layouts=mono,apad=pad_dur=1[l%1];").arg(i);
    }
    // For two lines the graph ends in [l0][l1]concat=n=2:v=0:a=1[mix], which joins them in the
    // order given.
    for (qsizetype i = 0; i < lines.size(); ++i)
        graph += QStringLiteral("[l%1]").arg(i);
    graph += QStringLiteral("concat=n=%1:v=0:a=1[mix]").arg(lines.size());
    arguments << QStringLiteral("-filter_complex") << graph << QStringLiteral("-map")
              << QStringLiteral("[mix]") << QStringLiteral("-c:a") << QStringLiteral("aac")
              << QStringLiteral("-b:a") << QStringLiteral("96k") << path;
    return runBuiltFFmpeg(arguments);
}

namespace {

// Which build of a tool made a file: its path, size and time of change.
QByteArray toolIdentity(const QString &path)
{
    const QFileInfo tool(path);
    return (path + u' ' + QString::number(tool.size()) + u' ' +
            QString::number(tool.lastModified().toMSecsSinceEpoch()))
        .toUtf8();
}

} // namespace

QString sharedMedium(const QString &recipe, const QString &suffix,
                     const std::function<bool(const QString &path)> &make)
{
    // Worked out once a process, so a tool replaced during a run is noticed by the next program.
    static const QByteArray tools =
        toolIdentity(builtFFmpegPath()) + '\n' +
        toolIdentity(QStandardPaths::findExecutable(QStringLiteral("espeak-ng"))) + '\n';
    const QString key = QString::fromLatin1(
        QCryptographicHash::hash(tools + recipe.toUtf8(), QCryptographicHash::Sha256).toHex());
    const QString folder = binaryDir() + QStringLiteral("/tests/shared-media");
    const QString path = folder + u'/' + key + u'.' + suffix;
    if (QFileInfo(path).isFile())
        return path;
    if (!QDir().mkpath(folder))
        return {};
    // In the same folder, so the rename stays within one file system and other programs see no
    // file or a whole one. The random part keeps programs apart, and the suffix stays last because
    // ffmpeg picks the container by it.
    const QString made =
        folder + QStringLiteral("/.%1-%2.%3").arg(key, QUuid::createUuid().toString(QUuid::Id128), suffix);
    if (!make(made) || !QFileInfo(made).isFile() ||
        std::rename(QFile::encodeName(made).constData(), QFile::encodeName(path).constData()) != 0) {
        // A failed make may have left part of a file behind.
        QFile::remove(made);
        return {};
    }
    return path;
}

QString sharedFFmpegMedium(const QStringList &arguments, const QString &suffix, int timeoutMs)
{
    return sharedMedium(QStringLiteral("ffmpeg\n") + arguments.join(u'\n'), suffix, [&](const QString &path) {
        return runBuiltFFmpeg(arguments + QStringList{path}, timeoutMs);
    });
}

} // namespace tavlin::test
