/*
 * Chooses the base folder and appends the application's name to it, as a path only.
 */
#include "platform/StorageRoot.h"

#include <QDir>
#include <QStandardPaths>

namespace tavlin {

QString defaultStorageRoot()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // A relative base would make the storage folder depend on the current working directory.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::tempPath();
    return QDir::cleanPath(base + QStringLiteral("/Tavlin"));
}

} // namespace tavlin
