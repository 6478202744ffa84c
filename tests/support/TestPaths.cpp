#include "support/TestPaths.h"

#include <QDir>

namespace tavlin::test {

QString sourceDir() { return QStringLiteral(TAVLIN_SOURCE_DIR); }
QString binaryDir() { return QStringLiteral(TAVLIN_BINARY_DIR); }
QString sharedFixturesDir() { return QStringLiteral(TAVLIN_SHARED_FIXTURES_DIR); }
bool haveSharedFixtures() { return QDir(sharedFixturesDir() + QStringLiteral("/timelines")).exists(); }
QString fixturePath(const QString &relative)
{
    return sourceDir() + QStringLiteral("/tests/fixtures/") + relative;
}

} // namespace tavlin::test
