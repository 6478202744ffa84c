#pragma once

#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace tavlin {

// What a file dialog is for: saving a delivery (it opens beside the timeline it came from) or choosing a
// file or folder to read (it opens where the user last answered a dialog).
enum class FileDialogPurpose { saving, opening };

// The folder a dialog opens in, of the timeline's folder, the last folder used and the home folder, the
// first that exists in the order the purpose gives; never the process's working folder.
QString fileDialogStartFolder(FileDialogPurpose purpose, const QString &timelineFolder,
                              const QString &lastFolder, const QString &homeFolder,
                              const std::function<bool(const QString &)> &isFolder);

// The folders the window's dialogs remember, kept in the user defaults between runs: the last ones of all,
// and each project's own, so that a project's saves never start in a folder another project chose.
namespace FileDialogFolders {
// Where a dialog for the purpose opens now. A save for a project starts in that project's timeline folder
// or the last folder used for it, else in the home folder.
QString startFolder(FileDialogPurpose purpose, const std::optional<QUuid> &project = std::nullopt);
// A file or folder chosen in a dialog (for the project, when one is given): its folder (or the folder
// itself) is the last one used.
void rememberChoice(const QString &path, const std::optional<QUuid> &project = std::nullopt);
// A timeline the user chose or dropped (for the project, when one is given): deliveries are saved beside
// it.
void rememberTimeline(const QString &path, const std::optional<QUuid> &project = std::nullopt);
} // namespace FileDialogFolders

} // namespace tavlin
