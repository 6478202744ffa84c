/*
 * Joins source, build and shared-fixture roots, compiled in as macros, into the paths tests use,
 * and runs the build tree's ffmpeg.
 */
#include "support/TestPaths.h"

#include <QDir>
#include <QProcess>

namespace tavlin::test {

QString sourceDir() { return QStringLiteral(TAVLIN_SOURCE_DIR); }
QString binaryDir() { return QStringLiteral(TAVLIN_BINARY_DIR); }
QString sharedFixturesDir() { return QStringLiteral(TAVLIN_SHARED_FIXTURES_DIR); }
// A root without its timelines folder counts as absent.
bool haveSharedFixtures() { return QDir(sharedFixturesDir() + QStringLiteral("/timelines")).exists(); }
QString fixturePath(const QString &relative)
{
    return sourceDir() + QStringLiteral("/tests/fixtures/") + relative;
}

QString builtFFmpegPath() { return binaryDir() + QStringLiteral("/share/tavlin/bin/ffmpeg"); }

bool runBuiltFFmpeg(const QStringList &arguments, int timeoutMs)
{
    QProcess tool;
    // Without -y, ffmpeg would not overwrite an output that already exists.
    tool.start(builtFFmpegPath(), QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")} +
                                      arguments);
    // The wait is false on a failed start or a timeout; after a timeout, destroying `tool` kills
    // the process.
    return tool.waitForFinished(timeoutMs) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

} // namespace tavlin::test
