/*
 * Chooses the folder a file dialog starts in and keeps the folders of earlier choices in
 * QSettings. Each choice is written under a shared key and, when a project is given, also under
 * that key with the project's id appended. Only a save for a project reads the project's keys, and
 * it does not fall back to the shared ones.
 */
#include "ui/common/FileDialogFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace tavlin {
namespace {

const QString timelineFolderKey = QStringLiteral("pro.tavlin.fileDialogs.timelineFolder");
const QString lastFolderKey = QStringLiteral("pro.tavlin.fileDialogs.lastFolder");

// The key of a project's own folder of that kind.
QString projectKey(const QString &key, const QUuid &project)
{
    return key + u'.' + project.toString(QUuid::WithoutBraces);
}

// The folder a chosen path stands for: a folder itself (a timeline bundle is a file to the user), or the
// folder that holds a file.
QString folderOf(const QString &path)
{
    // The empty result makes both remember functions return before they write, so the stored
    // folders stay.
    if (path.isEmpty())
        return {};
    const QFileInfo info(path);
    // A bundle is a directory on disk, so isDir alone would start the next dialog inside it:
    // /a/Cut.fcpxmld gives /a, while an existing folder /a/Clips gives itself.
    if (info.isDir() && !path.endsWith(QStringLiteral(".fcpxmld"), Qt::CaseInsensitive))
        return info.absoluteFilePath();
    return info.absolutePath();
}

} // namespace

QString fileDialogStartFolder(FileDialogPurpose purpose, const QString &timelineFolder,
                              const QString &lastFolder, const QString &homeFolder,
                              const std::function<bool(const QString &)> &isFolder)
{
    const QString order[] = {purpose == FileDialogPurpose::saving ? timelineFolder : lastFolder,
                             purpose == FileDialogPurpose::saving ? lastFolder : timelineFolder};
    for (const QString &folder : order) {
        // A stored folder may be gone by now, and a relative one would depend on the working
        // folder.
        if (!folder.isEmpty() && QDir::isAbsolutePath(folder) && isFolder(folder))
            return folder;
    }
    return homeFolder;
}

namespace FileDialogFolders {

QString startFolder(FileDialogPurpose purpose, const std::optional<QUuid> &project)
{
    const QSettings settings;
    const bool ownFolders = purpose == FileDialogPurpose::saving && project;
    const auto folder = [&](const QString &key) {
        // A key never written reads as an empty string, which fileDialogStartFolder passes over.
        return settings.value(ownFolders ? projectKey(key, *project) : key).toString();
    };
    return fileDialogStartFolder(purpose, folder(timelineFolderKey), folder(lastFolderKey), QDir::homePath(),
                                 [](const QString &folder) { return QFileInfo(folder).isDir(); });
}

void rememberChoice(const QString &path, const std::optional<QUuid> &project)
{
    const QString folder = folderOf(path);
    if (folder.isEmpty())
        return;
    QSettings settings;
    // The timeline folder stays as it was, so choosing another file does not move where saves
    // start.
    settings.setValue(lastFolderKey, folder);
    if (project)
        settings.setValue(projectKey(lastFolderKey, *project), folder);
}

void rememberTimeline(const QString &path, const std::optional<QUuid> &project)
{
    const QString folder = folderOf(path);
    if (folder.isEmpty())
        return;
    QSettings settings;
    settings.setValue(timelineFolderKey, folder);
    settings.setValue(lastFolderKey, folder);
    if (project) {
        settings.setValue(projectKey(timelineFolderKey, *project), folder);
        settings.setValue(projectKey(lastFolderKey, *project), folder);
    }
}

} // namespace FileDialogFolders
} // namespace tavlin
