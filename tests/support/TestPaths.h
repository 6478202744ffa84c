#pragma once

#include <QString>

namespace tavlin::test {

QString sourceDir();          // the repository
QString binaryDir();          // the build tree
QString sharedFixturesDir();  // real editor exports beside the repository
bool haveSharedFixtures();    // whether that folder is there
QString fixturePath(const QString &relative); // tests/fixtures/<relative>

} // namespace tavlin::test
