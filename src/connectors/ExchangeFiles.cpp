/*
 * Opens, reads, replaces and lists the files of an exchange folder, and screens timeline XML held
 * in memory. A caller opens a folder first and passes its descriptor on; entry names go through
 * openEntry, and the checks run on the open descriptor, so the file that was checked is the file
 * that is read. Both writers share writeThroughTemporary and differ by WriteStyle.
 * screenPayloadXML touches no file: it searches the text, then runs a streaming libxml2 parse.
 */
#include "connectors/ExchangeFiles.h"

#include "connectors/ExchangeLayout.h"
#include "connectors/ExchangeLimits.h"
#include "media/PrivateFiles.h"
#include "media/TimelineXMLDocument.h"

#include <QFile>
#include <QStringDecoder>

#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavlin {

namespace {

constexpr LocalConnectorError invalidFile = LocalConnectorError::invalidFile;
// O_NONBLOCK keeps the open of a FIFO from waiting for a writer; acceptedFileStatus then refuses
// it as not regular. With O_NOFOLLOW a name that is a symbolic link fails to open.
constexpr int readFlags = O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC;

// A single entry of the folder: a name with a "/" would let openat walk (and follow links)
// through other folders.
std::optional<QByteArray> entryName(QStringView name)
{
    // A QString can hold a NUL, but the system call would stop there and open a shorter name.
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'/') || name.contains(QChar(u'\0')))
        return std::nullopt;
    return QFile::encodeName(name.toString());
}

// Gives a closed descriptor both for a refused name and for a failed open, so callers need only
// the isOpen test.
UniqueFd openEntry(int directory, QStringView name, int flags, mode_t mode = 0)
{
    const std::optional<QByteArray> entry = entryName(name);
    if (!entry)
        return UniqueFd();
    int fd = -1;
    do {
        fd = ::openat(directory, entry->constData(), flags, mode);
    } while (fd < 0 && errno == EINTR);
    return UniqueFd(fd);
}

// This user's own, and writable by nobody else: what another user could have placed or changed
// is not read.
bool isOwnUnshared(const struct stat &status)
{
    return status.st_uid == ::geteuid() && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// A regular file of this user's with exactly one link and 1 to `limit` bytes.
std::optional<struct stat> acceptedFileStatus(int fd, std::int64_t limit)
{
    struct stat status
    {
    };
    // One link means that no second name leads to the same file. The size is bounded here, before
    // the readers allocate a buffer of st_size bytes.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_nlink != 1 ||
        status.st_size <= 0 || status.st_size > limit || !isOwnUnshared(status))
        return std::nullopt;
    return status;
}

// An opened folder that is this user's and writable by nobody else.
ExchangeFileResult<UniqueFd> acceptedFolder(UniqueFd folder)
{
    struct stat status
    {
    };
    if (!folder.isOpen() || ::fstat(folder.get(), &status) != 0 || !S_ISDIR(status.st_mode) ||
        !isOwnUnshared(status))
        return std::unexpected(invalidFile);
    return folder;
}

ExchangeFileResult<void> writeOnce(int fd, QByteArrayView bytes)
{
    const ssize_t written = ::write(fd, bytes.data(), size_t(bytes.size()));
    if (written < 0 || qsizetype(written) != bytes.size())
        return std::unexpected(invalidFile);
    return {};
}

// The second style leaves out the folder's fsync, so a crash may undo the rename although the
// file's own bytes were synced.
enum class WriteStyle { allBytesThenSyncFolder, oneCallNoFolderSync };

// The bytes go to a fresh name in the same folder and renameat swaps it in, so a reader that opens
// the name gets the old file or the complete new one, never a part.
ExchangeFileResult<void> writeThroughTemporary(int directory, QStringView name, QStringView temporaryPrefix,
                                               QByteArrayView bytes, WriteStyle style)
{
    const std::optional<QByteArray> target = entryName(name);
    if (!target)
        return std::unexpected(invalidFile);
    const QString temporaryText = ExchangeLayout::newTemporaryName(temporaryPrefix);
    const QByteArray temporary = QFile::encodeName(temporaryText);
    // O_EXCL refuses a name that already exists, even as a dangling link, so no existing file is
    // written into. openEntry also checks this name, hence a prefix with a "/" fails here.
    UniqueFd file = openEntry(directory, temporaryText, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                              mode_t(ExchangeLayout::fileMode));
    if (!file.isOpen())
        return std::unexpected(invalidFile);

    // A lambda, so that each early return still reaches the close and the unlinkat below.
    const auto written = [&]() -> ExchangeFileResult<void> {
        ExchangeFileResult<void> bytesWritten;
        if (style != WriteStyle::allBytesThenSyncFolder)
            bytesWritten = writeOnce(file.get(), bytes);
        else if (!writeAllBytes(file.get(), bytes))
            bytesWritten = std::unexpected(invalidFile);
        if (!bytesWritten)
            return bytesWritten;
        // Synced before the rename: otherwise a crash could leave the name leading to a file whose
        // bytes never reached the disk.
        if (::fsync(file.get()) != 0)
            return std::unexpected(invalidFile);
        if (::renameat(directory, temporary.constData(), directory, target->constData()) != 0)
            return std::unexpected(invalidFile);
        // Makes the rename itself durable. By now the name leads to the new bytes, so an error
        // from here does not mean the old file is still in place.
        if (style == WriteStyle::allBytesThenSyncFolder && ::fsync(directory) != 0)
            return std::unexpected(invalidFile);
        return {};
    }();
    file.close();
    // After a successful rename the temporary name is gone and this does nothing.
    ::unlinkat(directory, temporary.constData(), 0);
    return written;
}

struct DirectoryCloser
{
    void operator()(DIR *stream) const { ::closedir(stream); }
};

// The name of the document's first element.
struct RootNameCollector
{
    QByteArray rootName;

    static void onStartElement(void *context, const xmlChar *localName, const xmlChar *, const xmlChar *, int,
                               const xmlChar **, int, int, const xmlChar **)
    {
        auto *collector = static_cast<RootNameCollector *>(context);
        if (collector->rootName.isEmpty() && localName)
            collector->rootName = QByteArray(reinterpret_cast<const char *>(localName));
    }
    // Swallows the parser's messages; the last one stays in the context, where screenPayloadXML
    // fetches it.
    static void onError(void *, xmlErrorPtr) {}
};

struct ParserContextDeleter
{
    void operator()(xmlParserCtxt *context) const { xmlFreeParserCtxt(context); }
};

// Whether a document type declaration carries an external identifier or an internal subset:
// "<!DOCTYPE" followed, before the next ">", by "SYSTEM", "PUBLIC" or "[" in any letter case.
// Each stretch is scanned once: a declaration that starts inside a clean stretch ends at the
// same ">" and so is clean too.
bool hasExternalOrInternalDoctype(QStringView text)
{
    static constexpr QStringView doctype = u"<!DOCTYPE";
    qsizetype from = 0;
    while (true) {
        const qsizetype start = text.indexOf(doctype, from, Qt::CaseInsensitive);
        if (start < 0)
            return false;
        const qsizetype bodyStart = start + doctype.size();
        qsizetype end = text.indexOf(u'>', bodyStart);
        if (end < 0)
            end = text.size();
        // For "<!DOCTYPE xmeml>" the body is " xmeml", which passes. "<!DOCTYPE xmeml [" is caught
        // at the bracket even with no ">" after it, since the body then runs to the end of the
        // text.
        const QStringView body = text.sliced(bodyStart, end - bodyStart);
        if (body.contains(u'[') || body.contains(u"SYSTEM", Qt::CaseInsensitive) ||
            body.contains(u"PUBLIC", Qt::CaseInsensitive))
            return true;
        from = end;
    }
}

} // namespace

ExchangeFileResult<UniqueFd> openExchangeFolder(const QString &path)
{
    if (path.isEmpty() || path.contains(QChar(u'\0')))
        return std::unexpected(invalidFile);
    int fd = -1;
    do {
        fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return std::unexpected(invalidFile);
    return acceptedFolder(UniqueFd(fd));
}

ExchangeFileResult<UniqueFd> openExchangeFolderAt(int directory, QStringView name)
{
    return acceptedFolder(openEntry(directory, name, O_RDONLY | O_NOFOLLOW | O_DIRECTORY | O_CLOEXEC));
}

std::optional<QByteArray> readRecordIfPresent(int directory, QStringView name)
{
    const UniqueFd file = openEntry(directory, name, readFlags);
    if (!file.isOpen())
        return std::nullopt;
    const std::optional<struct stat> status = acceptedFileStatus(file.get(), ExchangeLimits::recordBytes);
    if (!status)
        return std::nullopt;
    QByteArray bytes(qsizetype(status->st_size), '\0');
    const ssize_t count = ::read(file.get(), bytes.data(), size_t(bytes.size()));
    // A file that shrank after the fstat gives fewer bytes and so counts as absent; an interrupted
    // read does too.
    if (count != ssize_t(bytes.size()))
        return std::nullopt;
    return bytes;
}

ExchangeFileResult<QByteArray> readBoundedFile(int directory, QStringView name, std::int64_t limit)
{
    return readBoundedFile(directory, name, limit, {});
}

ExchangeFileResult<QByteArray> readBoundedFile(int directory, QStringView name, std::int64_t limit,
                                               const std::function<void()> &afterRead)
{
    const UniqueFd file = openEntry(directory, name, readFlags);
    if (!file.isOpen())
        return std::unexpected(invalidFile);
    const std::optional<struct stat> before = acceptedFileStatus(file.get(), limit);
    if (!before)
        return std::unexpected(invalidFile);
    ExchangeFileResult<QByteArray> bytes = readExactly(file.get(), before->st_size);
    if (!bytes)
        return bytes;
    if (afterRead)
        afterRead();
    struct stat after
    {
    };
    // A rewrite of equal length shows only in the modification time, which is compared down to
    // nanoseconds because two writes can fall within one second.
    if (::fstat(file.get(), &after) != 0 || after.st_size != before->st_size ||
        after.st_mtim.tv_sec != before->st_mtim.tv_sec || after.st_mtim.tv_nsec != before->st_mtim.tv_nsec)
        return std::unexpected(invalidFile);
    return bytes;
}

ExchangeFileResult<QByteArray> readExactly(int descriptor, std::int64_t count)
{
    if (count < 0 || count > std::int64_t(std::numeric_limits<qsizetype>::max()))
        return std::unexpected(invalidFile);
    QByteArray bytes(qsizetype(count), '\0');
    qsizetype filled = 0;
    // read may deliver less than asked: for a count of 10 it can give 4, then 6. A count of 0
    // skips the loop and gives empty bytes.
    while (filled < bytes.size()) {
        const ssize_t got = ::read(descriptor, bytes.data() + filled, size_t(bytes.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return std::unexpected(invalidFile);
        filled += got;
    }
    return bytes;
}

ExchangeFileResult<void> writeFileAtomically(int directory, QStringView name, QByteArrayView bytes)
{
    return writeThroughTemporary(directory, name, ExchangeLayout::temporaryPrefix, bytes,
                                 WriteStyle::allBytesThenSyncFolder);
}

ExchangeFileResult<void> writePresenceFileAtomically(int directory, QStringView name,
                                                     QStringView temporaryPrefix, QByteArrayView bytes)
{
    return writeThroughTemporary(directory, name, temporaryPrefix, bytes, WriteStyle::oneCallNoFolderSync);
}

ExchangeFileResult<QList<QString>> listDirectoryNames(int directory)
{
    // closedir closes the descriptor that fdopendir was given, so the stream gets a duplicate and
    // the caller's own stays usable.
    const int duplicate = ::fcntl(directory, F_DUPFD_CLOEXEC, 0);
    if (duplicate < 0)
        return std::unexpected(invalidFile);
    const std::unique_ptr<DIR, DirectoryCloser> stream(::fdopendir(duplicate));
    // A failed fdopendir does not take the descriptor over, so it has to be closed here.
    if (!stream) {
        ::close(duplicate);
        return std::unexpected(invalidFile);
    }
    // The duplicate shares its position with the caller's descriptor, which an earlier listing
    // may have left at the end.
    ::rewinddir(stream.get());
    QList<QString> names;
    while (true) {
        // readdir returns null both at the end and on error; only errno tells them apart, and only
        // if it was cleared before the call.
        errno = 0;
        const dirent *entry = ::readdir(stream.get());
        if (!entry) {
            if (errno != 0)
                return std::unexpected(invalidFile);
            break;
        }
        const QByteArrayView name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        names.append(QString::fromUtf8(name));
    }
    return names;
}

// The order matters: the text checks refuse declarations before libxml2 sees them, and the root's
// name is judged only once the whole document has parsed. A parse failure carries the parser's
// description and line; the other refusals are invalidFile.
std::expected<void, PayloadScreenFailure> screenPayloadXML(QByteArrayView bytes, LocalConnectorHost host)
{
    // The upper bound, 67,108,864, also keeps the conversion of the size to int below in range.
    if (bytes.isEmpty() || bytes.size() > ExchangeLimits::payloadBytes)
        return std::unexpected(PayloadScreenFailure(invalidFile));
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    // decode returns a lazy object; assigning it to a QString does the decoding, and only then
    // does hasError have an answer.
    const QString text = decoder.decode(bytes);
    // A NUL byte is valid UTF-8 but never part of an XML text: libxml2 would take such a document
    // for UTF-16 and read markup that the text check below never saw.
    if (decoder.hasError() || bytes.contains('\0'))
        return std::unexpected(PayloadScreenFailure(invalidFile));
    // This is a plain text search, so such a declaration refuses the document even inside a
    // comment or a CDATA section.
    if (text.contains(u"<!ENTITY", Qt::CaseInsensitive) || hasExternalOrInternalDoctype(text))
        return std::unexpected(PayloadScreenFailure(invalidFile));

    // Streamed: no tree is built; only well-formedness and the root's name matter.
    const std::unique_ptr<xmlParserCtxt, ParserContextDeleter> context(
        xmlCreateMemoryParserCtxt(bytes.data(), int(bytes.size())));
    if (!context)
        return std::unexpected(PayloadScreenFailure(invalidFile));
    RootNameCollector collector;
    xmlSAXHandler handler;
    std::memset(&handler, 0, sizeof handler);
    // Without this mark libxml2 does not use startElementNs or serror. Callbacks left null are
    // skipped.
    handler.initialized = XML_SAX2_MAGIC;
    handler.startElementNs = RootNameCollector::onStartElement;
    handler.serror = RootNameCollector::onError;
    // xmlFreeParserCtxt frees the handler that the context holds. The one used here lives on the
    // stack, so the original must be put back first, and no return may come in between.
    xmlSAXHandler *const original = context->sax;
    context->sax = &handler;
    context->userData = &collector;
    // The text was checked as UTF-8, so the parser reads it as UTF-8 whatever it declares: a
    // declared "UTF-7" could otherwise spell a DTD the check never saw.
    xmlSwitchEncoding(context.get(), XML_CHAR_ENCODING_UTF8);
    xmlCtxtUseOptions(context.get(), timelineParseOptions() | XML_PARSE_IGNORE_ENC);
    const bool parsed = xmlParseDocument(context.get()) == 0 && context->wellFormed;
    context->sax = original;
    context->userData = context.get();
    if (!parsed) {
        const xmlError *error = xmlCtxtGetLastError(context.get());
        PayloadXMLParseError failure;
        if (error && error->message)
            failure.description = QString::fromUtf8(error->message).trimmed();
        if (error)
            failure.line = error->line;
        if (failure.description.isEmpty())
            failure.description = QStringLiteral("The document is not well-formed XML.");
        return std::unexpected(PayloadScreenFailure(std::move(failure)));
    }

    const QByteArrayView rootName(collector.rootName);
    const bool fcpxml = rootName == "fcpxml";
    if (!fcpxml && rootName != "xmeml")
        return std::unexpected(PayloadScreenFailure(invalidFile));
    // finalCut is the one host tied to a single root: "xmeml" passes for the others and "fcpxml"
    // for each host. The names are compared exactly, so "FCPXML" is refused.
    if (host == LocalConnectorHost::finalCut && !fcpxml)
        return std::unexpected(PayloadScreenFailure(invalidFile));
    return {};
}

} // namespace tavlin
