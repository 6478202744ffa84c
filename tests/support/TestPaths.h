#pragma once

#include <QString>
#include <QStringList>

namespace tavlin::test {

QString sourceDir();          // the repository
QString binaryDir();          // the build tree
QString sharedFixturesDir();  // real editor exports beside the repository
bool haveSharedFixtures();    // whether that folder is there
QString fixturePath(const QString &relative); // tests/fixtures/<relative>
QString builtFFmpegPath();    // the build's own ffmpeg, beside the engine

// Runs the build's ffmpeg with "-v error -y" and the arguments; true when it exited cleanly within
// the time.
bool runBuiltFFmpeg(const QStringList &arguments, int timeoutMs = 120000);

} // namespace tavlin::test
