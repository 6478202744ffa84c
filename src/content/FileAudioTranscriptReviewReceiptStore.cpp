/*
 * Keeps review receipts in one JSON file that is read afresh for each call and rewritten whole on
 * each change. A public method hands its work to the one-thread pool, where withReceiptsLock
 * creates and opens the folder, takes the file lock and then runs the operation with the folder's
 * descriptor. The operations read through readReceipts, and the two that change the list finish
 * with writeReceipts, which swaps in a new file and flushes it. Errors come back as Result values
 * along the same chain, and an operation whose read fails returns before it writes, so an
 * unreadable list is not replaced.
 */
#include "content/FileAudioTranscriptReviewReceiptStore.h"

#include "core/UniqueFd.h"
#include "media/StaleTemporaries.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavlin {

namespace {

using Error = AudioTranscriptReviewReceiptStoreError;
using Receipt = AudioTranscriptReviewReceipt;
using Receipts = QList<Receipt>;
template<class T> using Result = AudioTranscriptReviewReceiptStore::Result<T>;

constexpr auto unavailable = Error::unavailable;
constexpr auto corruptData = Error::corruptData;
// The store's errors have no case for a failure of the operating system itself.
constexpr auto platformFailure = Error::unavailable;

const QString versionKey = QStringLiteral("version");
const QString receiptsKey = QStringLiteral("receipts");
const QString projectIDKey = QStringLiteral("projectID");
const QString fileIDKey = QStringLiteral("fileID");
const QString idKey = QStringLiteral("id");

QByteArray encodedReceiptPath(const QString &path)
{
    return QFile::encodeName(path);
}

// The folder as the operations see it: its path and a descriptor opened without following links.
struct Folder
{
    QString path;
    // Borrowed from the UniqueFd in withReceiptsLock, so it is valid only while the operation runs
    // and must not be closed by it.
    int fd = -1;
};

// Creates the missing folders on the way with mode 0700; existing ones keep their mode.
bool createFolder(const QString &directory)
{
    // Grows by one component a round: "/a/b" is made as "/a", then "/a/b". The leading slash is
    // put back each time, so the path has to be absolute.
    QString prefix;
    for (const QString &component : directory.split(u'/', Qt::SkipEmptyParts)) {
        prefix += u'/' + component;
        const QByteArray path = encodedReceiptPath(prefix);
        if (::mkdir(path.constData(), 0700) == 0) {
            // The umask can take bits away from the mode given to mkdir, so a folder made here
            // gets its mode set again.
            if (::chmod(path.constData(), 0700) != 0)
                return false;
            continue;
        }
        struct stat info
        {
        };
        // A folder that exists already is fine, also when another process made it a moment ago.
        // stat follows links, so a linked parent folder is accepted here; the last component gets
        // a stricter check in withReceiptsLock.
        if (errno != EEXIST || ::stat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
            return false;
    }
    return true;
}

// Waits as long as another holder keeps the lock. A signal that interrupts the wait starts it
// again, and other errors give false.
bool lockExclusively(int fd)
{
    while (::flock(fd, LOCK_EX) != 0)
        if (errno != EINTR)
            return false;
    return true;
}

// Runs the operation only once the folder is open and the lock is held; a failure before that
// returns an error without calling it. The operation's own result, value or error, is passed on
// unchanged.
template<class T, class Operation> Result<T> withReceiptsLock(const QString &directory, Operation operation)
{
    if (!QDir::isAbsolutePath(directory))
        return std::unexpected(unavailable);
    if (!createFolder(directory))
        return std::unexpected(platformFailure);
    struct stat checked
    {
    };
    // lstat looks at the last component itself, so a link to a directory, which createFolder lets
    // through, ends here as unavailable.
    if (::lstat(encodedReceiptPath(directory).constData(), &checked) != 0)
        return std::unexpected(platformFailure);
    if (!S_ISDIR(checked.st_mode))
        return std::unexpected(unavailable);

    // Everything below goes through this descriptor, so a link put in the folder's place after
    // the check is never followed.
    const UniqueFd folder(
        ::open(encodedReceiptPath(directory).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat opened
    {
    };
    // Device and inode must match those seen by lstat, which shows that the opened folder is the
    // one checked and not another directory moved to the same path in between.
    if (!folder.isOpen() || ::fstat(folder.get(), &opened) != 0 || opened.st_dev != checked.st_dev ||
        opened.st_ino != checked.st_ino)
        return std::unexpected(unavailable);

    // The lock has a file of its own because replaceAtomically puts a new file under the receipts
    // name with each write; a lock on the old one would not hold back a process that opens the new
    // one.
    const QByteArray lockName = encodedReceiptPath(QString(FileAudioTranscriptReviewReceiptStore::lockFileName));
    const UniqueFd lock(
        ::openat(folder.get(), lockName.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!lock.isOpen() || !lockExclusively(lock.get()))
        return std::unexpected(unavailable);
    // Done with the lock held, when no other holder can be midway through writing a temporary. The
    // prefix has to stay the same as the one replaceAtomically uses.
    sweepStaleTemporariesOnce(folder.get(), directory, {QStringLiteral(".receipts-")});
    Result<T> result = operation(Folder{directory, folder.get()});
    ::flock(lock.get(), LOCK_UN);
    return result;
}

// A read may return fewer bytes than asked for, so only a count of 0 ends the loop. An empty file
// gives an empty array, which decoding then rejects as corruptData, and not nullopt, which stands
// for a read error.
std::optional<QByteArray> readToEnd(int fd)
{
    QByteArray bytes;
    char buffer[16 * 1024];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count == 0)
            return bytes;
        if (count > 0)
            bytes.append(buffer, count);
        else if (errno != EINTR)
            return std::nullopt;
    }
}

// Accepts only a string in the plain 36-character form. The length test rules out the braced form,
// which has 38 characters and which QUuid would also parse.
std::optional<QUuid> uuidValue(const QJsonValue &value)
{
    static const QString nilUUID = QStringLiteral("00000000-0000-0000-0000-000000000000");
    const QString text = value.toString();
    if (!value.isString() || text.size() != nilUUID.size())
        return std::nullopt;
    const QUuid uuid = QUuid::fromString(text);
    // fromString returns a null UUID for text it cannot parse, so the text itself has to tell a
    // written null UUID from a failure.
    if (uuid.isNull() && text != nilUUID)
        return std::nullopt;
    return uuid;
}

// A missing key reads as an undefined value, which uuidValue refuses, so all three ids must be
// present. Other keys are ignored and are lost at the next write.
std::optional<Receipt> decodeReceipt(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const auto projectID = uuidValue(object.value(projectIDKey));
    const auto fileID = uuidValue(object.value(fileIDKey));
    const auto id = uuidValue(object.value(idKey));
    if (!projectID || !fileID || !id)
        return std::nullopt;
    return Receipt{*projectID, *fileID, *id};
}

// Without braces the text has the length uuidValue demands. Reading takes either letter case.
QString uuidText(QUuid uuid)
{
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

Result<Receipts> decodeAudioTranscriptReviewReceipts(const QByteArray &bytes)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return std::unexpected(corruptData);
    const QJsonObject envelope = document.object();
    const QJsonValue version = envelope.value(versionKey);
    const QJsonValue list = envelope.value(receiptsKey);
    // The version must be the JSON number 1: the string "1", the number 2 and a missing key all
    // give corruptData.
    if (!version.isDouble() || version.toDouble() != 1.0 || !list.isArray())
        return std::unexpected(corruptData);

    Receipts receipts;
    QSet<std::pair<QUuid, QUuid>> pairs;
    QSet<QUuid> ids;
    // One bad or repeated entry fails the whole list, so a caller cannot write back a shortened
    // one. The same file under two projects is no repeat, since the pairs differ.
    for (const QJsonValue &value : list.toArray()) {
        const auto receipt = decodeReceipt(value);
        if (!receipt)
            return std::unexpected(corruptData);
        const std::pair pair{receipt->projectID, receipt->fileID};
        if (pairs.contains(pair) || ids.contains(receipt->id))
            return std::unexpected(corruptData);
        pairs.insert(pair);
        ids.insert(receipt->id);
        receipts.append(*receipt);
    }
    return receipts;
}

// Entries keep the order of the list. An empty list still gives a full document, with version 1
// and an empty array, which decodes to an empty list again.
QByteArray encodeAudioTranscriptReviewReceipts(const Receipts &receipts)
{
    QJsonArray list;
    for (const Receipt &receipt : receipts)
        list.append(QJsonObject{{projectIDKey, uuidText(receipt.projectID)},
                                {fileIDKey, uuidText(receipt.fileID)},
                                {idKey, uuidText(receipt.id)}});
    return QJsonDocument(QJsonObject{{versionKey, 1}, {receiptsKey, list}}).toJson(QJsonDocument::Compact);
}

namespace {

Result<Receipts> readReceipts(const Folder &folder)
{
    const QByteArray name = encodedReceiptPath(QString(FileAudioTranscriptReviewReceiptStore::receiptsFileName));
    // O_NONBLOCK keeps the open from waiting for a writer if the name belongs to a FIFO; the
    // S_ISREG test below then turns it away.
    const UniqueFd file(
        ::openat(folder.fd, name.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    // No file yet means no receipts, so the first call in a new folder succeeds with an empty
    // list. Other failures, a link under this name among them, are errors.
    if (!file.isOpen())
        return errno == ENOENT ? Result<Receipts>() : std::unexpected(unavailable);
    struct stat info
    {
    };
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::unexpected(corruptData);
    const auto bytes = readToEnd(file.get());
    if (!bytes)
        return std::unexpected(platformFailure);
    return decodeAudioTranscriptReviewReceipts(*bytes);
}

// Continues after a short write: if 60 of 100 bytes go out, the next round writes 40 from offset
// 60. A count of 0 is a failure, so the loop cannot spin without progress.
bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (count > 0)
            written += count;
        else if (count == 0 || errno != EINTR)
            return false;
    }
    return true;
}

// A temporary beside the file, moved over it: readers see the old list or the new one.
bool replaceAtomically(int folder, const QByteArray &name, const QByteArray &bytes)
{
    // The random name and O_EXCL make sure that a new file is written, and being in the same
    // folder keeps the rename within one file system.
    const QByteArray temporary =
        ".receipts-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + ".tmp";
    UniqueFd file(
        ::openat(folder, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!file.isOpen())
        return false;
    // Flushed before the move, so a crash cannot leave an empty list file that reads as damage.
    const bool replaced = writeAll(file.get(), bytes) && ::fsync(file.get()) == 0 && file.close() &&
                          ::renameat(folder, temporary.constData(), folder, name.constData()) == 0;
    // A failure at whichever step removes the temporary and leaves the old list under its name.
    if (!replaced)
        ::unlinkat(folder, temporary.constData(), 0);
    return replaced;
}

Result<void> writeReceipts(const Folder &folder, const Receipts &receipts)
{
    const QByteArray name = encodedReceiptPath(QString(FileAudioTranscriptReviewReceiptStore::receiptsFileName));
    if (!replaceAtomically(folder.fd, name, encodeAudioTranscriptReviewReceipts(receipts)))
        return std::unexpected(platformFailure);

    // From here on the new list is already in place, so an error below means that its flush was
    // not confirmed, not that the old list is still there.
    const UniqueFd file(::openat(folder.fd, name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!file.isOpen() || ::fsync(file.get()) != 0)
        return std::unexpected(unavailable);
    // The rename is a change to the folder, so the folder is flushed too; otherwise a crash could
    // bring back the old entry.
    const UniqueFd directory(
        ::open(encodedReceiptPath(folder.path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!directory.isOpen() || ::fsync(directory.get()) != 0)
        return std::unexpected(unavailable);
    return {};
}

bool isPair(const Receipt &receipt, QUuid projectID, QUuid fileID)
{
    return receipt.projectID == projectID && receipt.fileID == fileID;
}

} // namespace

// Cleaning turns "/a//b/../c" into "/a/c", so createFolder meets no ".." and does not create "b"
// on the way.
FileAudioTranscriptReviewReceiptStore::FileAudioTranscriptReviewReceiptStore(const QString &directoryURL)
    : m_directoryURL(QDir::isAbsolutePath(directoryURL) ? QDir::cleanPath(directoryURL) : directoryURL)
{
    // Waiting for another process's lock blocks this thread and not the caller's, though it also
    // holds up the store's later calls.
    m_worker.setMaxThreadCount(1);
}

// The pool's destructor waits for its threads to finish. The work captures copies of the path and
// ids, not the store.
FileAudioTranscriptReviewReceiptStore::~FileAudioTranscriptReviewReceiptStore() = default;

QCoro::Task<AudioTranscriptReviewReceiptStore::Result<std::optional<AudioTranscriptReviewReceipt>>>
FileAudioTranscriptReviewReceiptStore::receipt(QUuid projectID, QUuid fileID)
{
    using Found = std::optional<Receipt>;
    auto work = QtConcurrent::run(&m_worker, [directory = m_directoryURL, projectID, fileID] {
        return withReceiptsLock<Found>(directory, [&](const Folder &folder) -> Result<Found> {
            const auto receipts = readReceipts(folder);
            if (!receipts)
                return std::unexpected(receipts.error());
            const auto found = std::ranges::find_if(
                *receipts, [&](const Receipt &r) { return isPair(r, projectID, fileID); });
            // Finding no receipt is a success that holds an empty optional; only a failed lock or
            // read gives an error.
            return found == receipts->cend() ? Found() : Found(*found);
        });
    });
    co_return co_await work;
}

QCoro::Task<AudioTranscriptReviewReceiptStore::Result<bool>>
FileAudioTranscriptReviewReceiptStore::hasReceipt(QUuid projectID)
{
    auto work = QtConcurrent::run(&m_worker, [directory = m_directoryURL, projectID] {
        return withReceiptsLock<bool>(directory, [&](const Folder &folder) -> Result<bool> {
            const auto receipts = readReceipts(folder);
            if (!receipts)
                return std::unexpected(receipts.error());
            return std::ranges::any_of(*receipts, [&](const Receipt &r) { return r.projectID == projectID; });
        });
    });
    co_return co_await work;
}

QCoro::Task<AudioTranscriptReviewReceiptStore::Result<AudioTranscriptReviewReceipt>>
FileAudioTranscriptReviewReceiptStore::recordReceipt(QUuid projectID, QUuid fileID)
{
    auto work = QtConcurrent::run(&m_worker, [directory = m_directoryURL, projectID, fileID] {
        return withReceiptsLock<Receipt>(directory, [&](const Folder &folder) -> Result<Receipt> {
            auto receipts = readReceipts(folder);
            if (!receipts)
                return std::unexpected(receipts.error());
            // The new id replaces whatever the pair had, so the list keeps at most one receipt for
            // a pair, as decoding requires.
            const Receipt recorded{projectID, fileID, QUuid::createUuid()};
            receipts->removeIf([&](const Receipt &r) { return isPair(r, projectID, fileID); });
            receipts->append(recorded);
            if (const auto written = writeReceipts(folder, *receipts); !written)
                return std::unexpected(written.error());
            return recorded;
        });
    });
    co_return co_await work;
}

QCoro::Task<AudioTranscriptReviewReceiptStore::Result<void>>
FileAudioTranscriptReviewReceiptStore::consumeReceipt(AudioTranscriptReviewReceipt receipt)
{
    auto work = QtConcurrent::run(&m_worker, [directory = m_directoryURL, receipt] {
        return withReceiptsLock<void>(directory, [&](const Folder &folder) -> Result<void> {
            auto receipts = readReceipts(folder);
            if (!receipts)
                return std::unexpected(receipts.error());
            // The list is matched against the whole receipt given, not just its project and file.
            // With no equal entry, nothing is written.
            if (!receipts->removeOne(receipt))
                return std::unexpected(Error::receiptChanged);
            return writeReceipts(folder, *receipts);
        });
    });
    co_return co_await work;
}

} // namespace tavlin
