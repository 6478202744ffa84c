#pragma once

#include "ui/presentation/TavlinPresentationLocale.h"

#include <QHash>
#include <QIdentityProxyModel>
#include <QString>

class QFileDialog;
class QFileSystemModel;

namespace tavlin {

// What the open and save dialogs list beside each name, in the interface language. Qt's model words
// a file's date and size in the system's locale and a folder's kind in English whatever translation
// is installed; this proxy over the dialog's model words the size, kind and date columns in the
// language the user chose, and again whenever it changes, also while a dialog is open. A file's kind
// in Russian is its type's Russian description from the system's MIME database, where it has one.
class FileDialogListing : public QIdentityProxyModel
{
    Q_OBJECT

public:
    explicit FileDialogListing(QObject *parent = nullptr);
    ~FileDialogListing() override;

    QVariant data(const QModelIndex &index, int role) const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // The interface language of every dialog's listing; the application sets it as the user picks one.
    static void setLanguage(TavlinPresentationLocale locale);
    static TavlinPresentationLocale language();

    // Gives a dialog drawn by Qt's widgets (DontUseNativeDialog set) the listing, which it then owns;
    // before the dialog is shown.
    static void attach(QFileDialog *dialog);

private:
    void relist();
    static void fitColumns(QFileDialog &dialog);
    QString kindText(const QFileSystemModel &files, const QModelIndex &source) const;

    mutable QHash<QString, QString> m_mimeTypes; // by a file's path: the name of its type
};

} // namespace tavlin
