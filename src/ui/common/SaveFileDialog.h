#pragma once

#include "ui/common/FileDialogFolders.h"

#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QFileDialog;

namespace tavlin {

struct SaveFileDialogOptions
{
    QString proposedName;
    QString fileExtension; // without the dot; the only kind of file offered
    bool canCreateDirectories = true;
    // A delivery opens beside its timeline; anything else where the user last saved.
    FileDialogPurpose startsAt = FileDialogPurpose::saving;

    bool operator==(const SaveFileDialogOptions &) const = default;
};

// A modeless save dialog (not a sheet) that starts with the proposed name, offers only files with
// the extension and asks before replacing a file. The chosen file once the user confirmed, none
// when they cancelled or without a QApplication. `opened` sees the dialog once it is shown.
QCoro::Task<std::optional<QUrl>> chooseSaveFile(SaveFileDialogOptions options,
                                                std::function<void(QFileDialog *)> opened);

} // namespace tavlin
