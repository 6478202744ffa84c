#pragma once

#include <QString>

#include <functional>

namespace tavlin {

// What a file dialog is for: saving a delivery (it opens beside the timeline it came from) or choosing a
// file or folder to read (it opens where the user last answered a dialog).
enum class FileDialogPurpose { saving, opening };

// The folder a dialog opens in, of the timeline's folder, the last folder used and the home folder, the
// first that exists in the order the purpose gives; never the process's working folder.
QString fileDialogStartFolder(FileDialogPurpose purpose, const QString &timelineFolder,
                              const QString &lastFolder, const QString &homeFolder,
                              const std::function<bool(const QString &)> &isFolder);

// The folders the window's dialogs remember, kept in the user defaults between runs.
namespace FileDialogFolders {
// Where a dialog for the purpose opens now.
QString startFolder(FileDialogPurpose purpose);
// A file or folder chosen in a dialog: its folder (or the folder itself) is the last one used.
void rememberChoice(const QString &path);
// A timeline the user chose or dropped: deliveries are saved beside it.
void rememberTimeline(const QString &path);
} // namespace FileDialogFolders

} // namespace tavlin
