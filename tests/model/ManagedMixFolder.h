#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QUuid>

namespace tavlin::test {

// The folder in which the model keeps a project's mixdowns, under the data folder root.
inline QString managedMixFolder(const QString &root, QUuid projectID)
{
    return root + QStringLiteral("/Tavlin/Projects/") + projectID.toString(QUuid::WithoutBraces) +
           QStringLiteral("/audio-mixdowns");
}

// Makes folder, below root, with every folder on the way from root owner-only, as the private-file
// helpers accept them; false when it cannot be made.
inline bool makeOwnerOnlyFolder(const QString &root, const QString &folder)
{
    if (!QDir().mkpath(folder))
        return false;
    for (QString each = QDir::cleanPath(folder); each.startsWith(root + u'/'); each = QFileInfo(each).path())
        QFile::setPermissions(each, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return true;
}

// Writes bytes to path as a file only its owner may read and write; false when it cannot.
inline bool writeOwnerOnlyFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    return file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Removes everything the model stored under the data folder root.
inline void removeStoredData(const QString &root)
{
    QDir(root + QStringLiteral("/Tavlin")).removeRecursively();
}

} // namespace tavlin::test
