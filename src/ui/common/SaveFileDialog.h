#pragma once

#include "ui/common/FileDialogFolders.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QFileDialog;

namespace tavlin {

struct SaveFileDialogOptions
{
    QString proposedName;
    QString fileExtension; // without the dot; the kind of file offered first
    bool canCreateDirectories = true;
    // A delivery opens beside its timeline; anything else where the user last saved.
    FileDialogPurpose startsAt = FileDialogPurpose::saving;
    // The project a delivery is saved for: it starts in that project's folders and is remembered as its.
    std::optional<QUuid> project;
    // Further extensions the file may be saved with, offered after fileExtension.
    QStringList alsoAccepted;

    bool operator==(const SaveFileDialogOptions &) const = default;
};

// The name a save dialog saves under when the user typed typedPath: the same when its extension
// (in any letter case) is one of extensions, else with "." and chosenExtension appended (as a
// save panel that allows only some types does), trailing full stops dropped first.
QString savedFileName(const QString &typedPath, const QStringList &extensions,
                      const QString &chosenExtension);

// The proposed name, or when the folder already holds a file of that name the first of "stem 2.ext",
// "stem 3.ext", … that it does not: a proposal never stands over an existing file, the timeline
// a copy was read from included. The name itself when no free one is found in 999 tries.
QString unusedSaveName(const QString &folder, const QString &name,
                       const std::function<bool(const QString &path)> &exists);

// A modeless save dialog (not a sheet) that starts with the proposed name (a free one, as above), offers only
// files with the extension (and those alsoAccepted, each a filter of its own), saves a name typed with
// another extension under savedFileName with the chosen filter's, and asks before replacing a file. The
// chosen file once the user confirmed, none when they cancelled or without a QApplication. `opened` sees
// the dialog once it is shown.
QCoro::Task<std::optional<QUrl>> chooseSaveFile(SaveFileDialogOptions options,
                                                std::function<void(QFileDialog *)> opened);

} // namespace tavlin
