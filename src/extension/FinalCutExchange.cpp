/*
 * Sets up the panel's link to the exchange folder and verifies it again later. Control runs from
 * open, which derives two paths from the container, to connect, which checks the connection record
 * before it makes the private folder. The result holds paths and the record but no descriptor.
 * openVerifiedFolder therefore opens the path afresh and compares the record on disk with the one
 * kept.
 */
#include "extension/FinalCutExchange.h"

#include "extension/FinalCutExchangeFiles.h"
#include "extension/FinalCutRecordCoding.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <system_error>

#include <sys/stat.h>

namespace tavlin::fcp {

namespace {

using Layout = FinalCutExchangeLayout;

QString childPath(const QString &folder, QStringView name)
{
    // cleanPath folds a doubled slash, so "/a/" and "b" give "/a/b".
    return QDir::cleanPath(QString(folder).append(u'/').append(name));
}

// Creates the folder and every missing folder above it with mode 0700; folders that exist stay
// as they are. The file system's error when one cannot be made.
FinalCutResult<void> createFolderWithParents(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    QString partial;
    // For "/a/b/c" the loop makes "/a", "/a/b" and "/a/b/c" in turn. The path must be absolute,
    // since the first component also gets a leading slash.
    const QStringList components = clean.split(u'/', Qt::SkipEmptyParts);
    for (const QString &component : components) {
        partial += u'/' + component;
        // EEXIST is also what mkdir reports for a plain file or a link of that name, so success
        // here does not prove that the path is a directory.
        if (::mkdir(QFile::encodeName(partial).constData(), mode_t(Layout::folderMode)) != 0 &&
            errno != EEXIST)
            return std::unexpected(std::error_code(errno, std::generic_category()));
    }
    return {};
}

FinalCutResult<FinalCutConnection> readConnection(int folder)
{
    FinalCutResult<QByteArray> bytes = readBoundedFile(folder, Layout::connectionFile, Layout::recordLimit);
    if (!bytes)
        return std::unexpected(std::move(bytes.error()));
    return decodeStrictRecord<FinalCutConnection>(*bytes);
}

} // namespace

FinalCutResult<FinalCutExchange> FinalCutExchange::open(const std::optional<QUrl> &container)
{
    if (!container || !container->isLocalFile() || !QDir::isAbsolutePath(container->toLocalFile()))
        return std::unexpected(FinalCutExchangeError::sharedContainerUnavailable);
    const QString root = container->toLocalFile();
    return connect(childPath(root, Layout::exchangeFolder), childPath(root, Layout::privateFolder));
}

FinalCutResult<FinalCutExchange> FinalCutExchange::connect(const QString &folder,
                                                           const QString &privateFolder)
{
    FinalCutResult<UniqueFd> exchangeFolder = openExchangeDirectory(folder);
    if (!exchangeFolder)
        return std::unexpected(std::move(exchangeFolder.error()));
    FinalCutResult<FinalCutConnection> connection = readConnection(exchangeFolder->get());
    if (!connection)
        return std::unexpected(std::move(connection.error()));
    if (connection->protocolVersion != Layout::protocolVersion || connection->host != Layout::host ||
        !isCanonicalLowercaseUUID(connection->instanceID))
        return std::unexpected(FinalCutExchangeError::invalidFolder);

    // Comes after the record checks, so a connection refused for its record creates no folder.
    if (FinalCutResult<void> created = createFolderWithParents(privateFolder); !created)
        return std::unexpected(std::move(created.error()));
    // Opening the folder proves that its last component is a real directory, which the creation
    // step leaves open. The descriptor is closed again at once.
    if (FinalCutResult<UniqueFd> opened = openExchangeDirectory(privateFolder); !opened)
        return std::unexpected(std::move(opened.error()));
    return FinalCutExchange{folder, privateFolder, std::move(*connection)};
}

FinalCutResult<UniqueFd> FinalCutExchange::openVerifiedFolder() const
{
    FinalCutResult<UniqueFd> opened = openExchangeDirectory(folder);
    if (!opened)
        return opened;
    FinalCutResult<FinalCutConnection> current = readConnection(opened->get());
    if (!current)
        return std::unexpected(std::move(current.error()));
    if (*current != connection)
        return std::unexpected(FinalCutExchangeError::invalidFolder);
    // Returns the descriptor through which the record was read, so the caller works in the folder
    // just checked even if the path is replaced meanwhile.
    return opened;
}

} // namespace tavlin::fcp
