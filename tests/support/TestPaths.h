#pragma once

#include <QString>

namespace tavlin::test {

QString sourceDir();          // the repository
QString binaryDir();          // the build tree
QString sharedFixturesDir();  // real editor exports beside the repository
QString fixturePath(const QString &relative); // tests/fixtures/<relative>

} // namespace tavlin::test
