#include "ui/common/FileDialogListing.h"

#include "ui/presentation/FileDialogTexts.h"
#include "ui/presentation/TavlinLabelTexts.h"

#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QList>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QTreeView>
#include <QXmlStreamReader>

#include <algorithm>

namespace tavlin {

namespace {

// The columns of QFileSystemModel.
constexpr int nameColumn = 0;
constexpr int sizeColumn = 1;
constexpr int kindColumn = 2;
constexpr int dateColumn = 3;

TavlinPresentationLocale &listingLanguage()
{
    static TavlinPresentationLocale language = TavlinPresentationLocale::en;
    return language;
}

// Every listing alive, told when the language changes (main thread only, as the dialogs are).
QList<FileDialogListing *> &liveListings()
{
    static QList<FileDialogListing *> listings;
    return listings;
}

// The Russian description of a MIME type from the shared MIME database's file of that type
// ("<data folder>/mime/application/xml.xml"); empty where it gives none.
QString russianMimeComment(const QString &mimeType)
{
    static QHash<QString, QString> known;
    if (const auto found = known.constFind(mimeType); found != known.cend())
        return *found;
    QString comment;
    const QString path = QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                                QStringLiteral("mime/") + mimeType + QStringLiteral(".xml"));
    if (QFile file(path); !path.isEmpty() && file.open(QIODevice::ReadOnly)) {
        // A small file of the system's own; nothing it declares is loaded.
        QXmlStreamReader reader(&file);
        while (comment.isEmpty() && reader.readNextStartElement()) {
            if (reader.name() == u"mime-type")
                continue;
            if (reader.name() == u"comment" && reader.attributes().value(QStringLiteral("xml:lang")) == u"ru")
                comment = reader.readElementText().trimmed();
            else
                reader.skipCurrentElement();
        }
    }
    known.insert(mimeType, comment);
    return comment;
}

} // namespace

FileDialogListing::FileDialogListing(QObject *parent) : QIdentityProxyModel(parent)
{
    liveListings().append(this);
}

FileDialogListing::~FileDialogListing()
{
    liveListings().removeOne(this);
}

void FileDialogListing::setLanguage(TavlinPresentationLocale locale)
{
    if (std::exchange(listingLanguage(), locale) == locale)
        return;
    for (FileDialogListing *listing : std::as_const(liveListings()))
        listing->relist();
}

TavlinPresentationLocale FileDialogListing::language()
{
    return listingLanguage();
}

void FileDialogListing::attach(QFileDialog *dialog)
{
    if (!dialog || !dialog->testOption(QFileDialog::DontUseNativeDialog))
        return;
    auto *listing = new FileDialogListing(dialog);
    dialog->setProxyModel(listing);
    dialog->installEventFilter(listing);
    dialog->resize(dialog->size().expandedTo(QSize(960, 560)));
}

bool FileDialogListing::eventFilter(QObject *watched, QEvent *event)
{
    // A dialog restores the columns' widths it last had as it is shown, so they are fitted then.
    if (event->type() == QEvent::Show)
        if (auto *dialog = qobject_cast<QFileDialog *>(watched))
            fitColumns(*dialog);
    return QIdentityProxyModel::eventFilter(watched, event);
}

void FileDialogListing::fitColumns(QFileDialog &dialog)
{
    // The size, kind and date columns take what their cells say, in either language, so that a date
    // is never cut in its middle; the name takes the rest.
    if (auto *view = dialog.findChild<QTreeView *>(QStringLiteral("treeView"))) {
        for (const int column : {sizeColumn, kindColumn, dateColumn})
            view->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
        view->header()->setStretchLastSection(false);
        view->header()->setSectionResizeMode(nameColumn, QHeaderView::Stretch);
    }
}

QVariant FileDialogListing::data(const QModelIndex &index, int role) const
{
    const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
    if (role != Qt::DisplayRole || !files || index.column() < sizeColumn || index.column() > dateColumn)
        return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    const QLocale locale = interfaceFormattingLocale(language());
    switch (index.column()) {
    case sizeColumn:
        if (files->isDir(source))
            return QIdentityProxyModel::data(index, role);
        return fileSizeText(files->size(source), language());
    case kindColumn:
        return kindText(*files, source);
    default: {
        const QDateTime modified = files->lastModified(source);
        return modified.isValid() ? locale.toString(modified, QLocale::ShortFormat) : QString();
    }
    }
}

QString FileDialogListing::kindText(const QFileSystemModel &files, const QModelIndex &source) const
{
    const FileDialogTexts &texts = FileDialogTexts::of(language());
    const QString path = files.filePath(source);
    if (files.isDir(source))
        return QDir(path).isRoot() ? texts.drive : texts.folder;
    const QString qtKind = files.data(source, Qt::DisplayRole).toString();
    if (language() != TavlinPresentationLocale::ru)
        return qtKind;
    auto type = m_mimeTypes.constFind(path);
    if (type == m_mimeTypes.cend())
        type = m_mimeTypes.insert(path, QMimeDatabase().mimeTypeForFile(files.fileInfo(source)).name());
    const QString russian = russianMimeComment(*type);
    return russian.isEmpty() ? qtKind : russian;
}

void FileDialogListing::relist()
{
    // The texts are worded as they are read: every view reads them again.
    Q_EMIT layoutAboutToBeChanged();
    Q_EMIT layoutChanged();
    if (const int columns = columnCount(); columns > 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, columns - 1);
}

} // namespace tavlin
