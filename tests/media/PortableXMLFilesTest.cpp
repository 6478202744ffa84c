/*
 * Tests the file handling behind portable XML artifacts: preparing the private folder, examining
 * an existing destination, publishing content and verifying what is stored. Each test works in a
 * new temporary folder and compares modes, directory entries and exact error kinds. The table
 * tests mostly start from a valid state and spoil one thing, so the expected kind points to one
 * check. Publishing records its progress in a PortableXMLPublication, which the failure tests then
 * hand to the clean-up before they look at the folder.
 */
#include "media/PortableXMLArtifactFiles.h"

#include "core/SHA256Digest.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace portable_xml_files_test {

using namespace tavlin;

namespace {

using Kind = ProjectXMLDownloadError::Kind;

const QByteArray content = "<fcpxml version=\"1.11\"><library/></fcpxml>\n";

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// Does not follow links and keeps the setuid, setgid and sticky bits, so an unexpected special bit
// also fails a comparison with 0700 or 0600. A path that cannot be examined gives -1.
int modeOf(const QString &path)
{
    struct stat info
    {
    };
    return ::lstat(native(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// Replaces any earlier content. A failed check in here marks the test as failed but returns only
// from this helper, so the calling test goes on.
void writeRaw(const QString &path, const QByteArray &bytes, int mode = 0600)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    // Applied after writing, because the umask and the mode of an existing file would otherwise
    // decide the result.
    QCOMPARE(::chmod(native(path).constData(), mode), 0);
}

// A file that cannot be opened reads as empty, which fails a comparison with the non-empty
// content.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString digestOf(QByteArrayView bytes)
{
    SHA256Digest digest;
    digest.update(bytes);
    return sha256HexString(digest.finish());
}

// The identity is fixed, so each call gives the same file name, and the digest and size are taken
// from the bytes passed in. The record is thus valid as it stands, and tests damage single fields
// of it.
PortableXMLArtifactRecord recordFor(const QByteArray &bytes)
{
    const PortableXMLIdentity identity{QUuid(QStringLiteral("{6f1c2d3e-4a5b-4c6d-8e9f-0a1b2c3d4e5f}")),
                                       QUuid(QStringLiteral("{aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee}")),
                                       QUuid(QStringLiteral("{0f0f0f0f-1e1e-4d2d-8c3c-4b4b4b4b4b4b}")), 3};
    return {identity,
            portableXMLArtifactFilename(identity, QStringLiteral("fcpxml")),
            digestOf(bytes),
            bytes.size(),
            QStringLiteral("fcpxml"),
            QStringLiteral("opaque-asset-v1")};
}

// Empty for errors of another type, such as a cancellation, so comparing with a kind also checks
// the type.
std::optional<Kind> kindOf(const PortableXMLFileError &error)
{
    if (const auto *download = std::get_if<ProjectXMLDownloadError>(&error))
        return download->kind;
    return std::nullopt;
}

// Lists folders, hidden files and links as well, so that an empty list really means that nothing
// was left.
QStringList entries(const QString &directory)
{
    return QDir(directory).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

class PortableXMLFilesTest : public QObject
{
    Q_OBJECT

private:
    // Replacing the value in init() destroys the previous QTemporaryDir, which deletes its folder
    // along with whatever the last test left there.
    std::optional<QTemporaryDir> m_temporary;
    QString base() const { return m_temporary->path(); }
    QString directory() const { return base() + QStringLiteral("/PortableXML"); }
    QUrl directoryURL() const { return QUrl::fromLocalFile(directory()); }
    QString artifactPath() const { return directory() + u'/' + recordFor(content).filename; }

    // Calls the function under test to create the folder. A failure becomes an invalid URL, which
    // callers can test with isValid().
    QUrl preparedDirectory()
    {
        const auto resolved = resolvedPrivateArtifactsDirectory(directoryURL());
        return resolved ? *resolved : QUrl();
    }

private slots:
    void init() { m_temporary.emplace(); }

    void artifactsDirectory_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("expected"); // -1: usable
        QTest::newRow("missing, parent present") << "missing" << -1;
        QTest::newRow("missing parent") << "no parent" << int(Kind::unsafeDestination);
        QTest::newRow("symbolic link to a private folder") << "symlink" << int(Kind::unsafeDestination);
        QTest::newRow("mode 0755") << "loose" << int(Kind::destinationNotPrivate);
        QTest::newRow("regular file") << "file" << int(Kind::destinationNotDirectory);
        QTest::newRow("private folder") << "private" << -1;
    }

    void artifactsDirectory()
    {
        QFETCH(QString, setup);
        QFETCH(int, expected);
        QUrl configured = directoryURL();
        if (setup == "no parent") {
            configured = QUrl::fromLocalFile(base() + QStringLiteral("/absent/PortableXML"));
        } else if (setup == "symlink") {
            // The target is accessible to its owner only, so the link is the one thing that can be
            // objected to.
            QVERIFY(QDir().mkdir(base() + QStringLiteral("/real"),
                                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
            QVERIFY(QFile::link(base() + QStringLiteral("/real"), directory()));
        } else if (setup == "loose" || setup == "private") {
            QVERIFY(QDir().mkdir(directory()));
            // An explicit chmod, since the mode that mkdir() leaves depends on the umask.
            QCOMPARE(::chmod(native(directory()).constData(), setup == "loose" ? 0755 : 0700), 0);
        } else if (setup == "file") {
            writeRaw(directory(), "x");
        }
        const auto resolved = resolvedPrivateArtifactsDirectory(configured);
        // Success is written as -1 so that one integer column can hold both outcomes.
        QCOMPARE(resolved ? -1 : int(resolved.error().kind), expected);
        if (resolved) {
            // Holds for the folder that was just created as well as for the one that was already
            // private.
            QCOMPARE(modeOf(directory()), 0700);
            QCOMPARE(resolved->toLocalFile(), QFileInfo(directory()).canonicalFilePath());
        } else if (setup == "loose") {
            // A folder with loose permissions is refused and left as it was; the function does not
            // tighten it.
            QCOMPARE(modeOf(directory()), 0755);
        }
    }

    void existingDestinations_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("expected");
        QTest::newRow("missing") << "missing" << -1;
        QTest::newRow("private file") << "private" << -1;
        QTest::newRow("symbolic link") << "symlink" << int(Kind::unsafeDestination);
        QTest::newRow("mode 0644") << "loose" << int(Kind::destinationNotPrivate);
        QTest::newRow("second hard link") << "link" << int(Kind::hardLinkedDestination);
        QTest::newRow("folder") << "folder" << int(Kind::destinationNotRegularFile);
    }

    void existingDestinations()
    {
        QFETCH(QString, setup);
        QFETCH(int, expected);
        // The folder has to exist before anything can be placed in it.
        QVERIFY(preparedDirectory().isValid());
        const QString path = artifactPath();
        const QString other = directory() + QStringLiteral("/other");
        // The hard-link row writes its file with mode 0600, so only the second link is wrong with
        // it.
        if (setup == "private" || setup == "loose" || setup == "link")
            writeRaw(path, content, setup == "loose" ? 0644 : 0600);
        if (setup == "link")
            QCOMPARE(::link(native(path).constData(), native(other).constData()), 0);
        // The link's target is a private regular file that would be accepted on its own.
        if (setup == "symlink") {
            writeRaw(other, content);
            QVERIFY(QFile::link(other, path));
        }
        if (setup == "folder")
            QVERIFY(QDir().mkdir(path));
        // A missing destination is accepted just as a private file is, since both leave the name
        // free to publish to.
        const auto checked = checkExistingDestination(QUrl::fromLocalFile(path));
        QCOMPARE(checked ? -1 : int(checked.error().kind), expected);
    }

    void publishedArtifactReadsBackVerified()
    {
        const QUrl resolved = preparedDirectory();
        // Publishing has to replace an older file of the same name, not fail on it.
        writeRaw(artifactPath(), "older artifact of the same name");
        PortableXMLPublication publication;
        const QUrl destination = QUrl::fromLocalFile(artifactPath());
        QVERIFY(publishArtifact(content, destination, resolved, publication, {}));
        QVERIFY(publication.completed);
        // One entry remains, so the older content is gone and no temporary file is left.
        QCOMPARE(entries(directory()), QStringList{recordFor(content).filename});
        QCOMPARE(modeOf(artifactPath()), 0600);
        QCOMPARE(readAll(artifactPath()), content);

        // The flag asks for the content as well as the check. With false, as further down, the
        // same verification succeeds but hands back no bytes.
        const auto verified = verifyStoredArtifact(recordFor(content), directoryURL(), true, {});
        QVERIFY(verified);
        QCOMPARE(verified->bytes, std::optional(content));
        QCOMPARE(verified->artifact.sizeBytes, content.size());
        QCOMPARE(verified->artifact.localURL, destination);
        QVERIFY(!verifyStoredArtifact(recordFor(content), directoryURL(), false, {})->bytes);
    }

    void cancellationBeforeTheRenameLeavesNothing()
    {
        const QUrl resolved = preparedDirectory();
        std::stop_source stop;
        // Stopped before the call, so publishArtifact() sees the request at its first look at the
        // token.
        stop.request_stop();
        PortableXMLPublication publication;
        const auto published = publishArtifact(content, QUrl::fromLocalFile(artifactPath()), resolved,
                                               publication, stop.get_token());
        // The test for failure comes first because error() may be read only when there is no
        // value.
        QVERIFY(!published && std::holds_alternative<Cancelled>(published.error()));
        // Clean-up is a separate step that works from what the publication recorded, so the folder
        // is examined only after it.
        removeDownloadLeftovers(publication);
        QCOMPARE(entries(directory()), QStringList());
    }

    void failingHookUndoesThePublication()
    {
        const QUrl resolved = preparedDirectory();
        writeRaw(artifactPath(), "older artifact of the same name");
        PortableXMLPublication publication;
        // The hook is the last argument and fails by itself, while content and destination are
        // both valid.
        const auto published =
            publishArtifact(content, QUrl::fromLocalFile(artifactPath()), resolved, publication, {}, [] {
                return PortableXMLFileResult<void>(
                    std::unexpected(PortableXMLFileError(ProjectXMLDownloadError(Kind::publicationFailed))));
            });
        QCOMPARE(kindOf(published.error()), Kind::publicationFailed);
        // The flag must stay false when the hook fails, or a caller would take the artifact for
        // published.
        QVERIFY(!publication.completed);
        removeDownloadLeftovers(publication);
        // The folder ends up empty: the new file is gone, and the older one of the same name is
        // not brought back.
        QCOMPARE(entries(directory()), QStringList());
    }

    void storedArtifactChecks_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<int>("expected");
        // A wrong length has no kind of its own here; a longer file and a changed one are both
        // reported as a hash mismatch.
        QTest::newRow("one byte longer") << "longer" << int(Kind::hashMismatch);
        QTest::newRow("one byte changed") << "changed" << int(Kind::hashMismatch);
        QTest::newRow("above 256 MiB") << "huge" << int(Kind::responseTooLarge);
        // Verification reports a link as not being a regular file, whereas
        // checkExistingDestination() calls it an unsafe destination. A missing file is an error
        // here, too.
        QTest::newRow("symbolic link") << "symlink" << int(Kind::destinationNotRegularFile);
        QTest::newRow("missing") << "missing" << int(Kind::destinationNotRegularFile);
        QTest::newRow("mode 0644") << "loose" << int(Kind::destinationNotPrivate);
        QTest::newRow("second hard link") << "link" << int(Kind::hardLinkedDestination);
        QTest::newRow("loose folder") << "folder" << int(Kind::destinationNotPrivate);
        QTest::newRow("record names another dialect") << "dialect" << int(Kind::invalidMetadata);
        QTest::newRow("record names another revision") << "revision" << int(Kind::invalidMetadata);
        QTest::newRow("record digest in upper case") << "digest" << int(Kind::invalidMetadata);
    }

    void storedArtifactChecks()
    {
        QFETCH(QString, damage);
        QFETCH(int, expected);
        QVERIFY(preparedDirectory().isValid());
        const QString path = artifactPath();
        // Each row starts from a stored file that matches its record, and the branches below then
        // break one thing.
        writeRaw(path, content);
        auto record = recordFor(content);
        const QString other = directory() + QStringLiteral("/other");
        if (damage == "longer") {
            writeRaw(path, content + "x");
        } else if (damage == "changed") {
            QByteArray changed = content;
            // Turns "<fcpxml" into "<fcXxml": the length is unchanged, so only the hash gives it
            // away.
            changed[3] = 'X';
            writeRaw(path, changed);
        } else if (damage == "huge") {
            // 256 * 1024 * 1024 is 268,435,456, so this is one byte over the limit. truncate()
            // extends the file without the test having to write that much data.
            QCOMPARE(::truncate(native(path).constData(), 268'435'457), 0);
        } else if (damage == "symlink") {
            QVERIFY(QFile::rename(path, other));
            QVERIFY(QFile::link(other, path));
        } else if (damage == "missing") {
            QVERIFY(QFile::remove(path));
        } else if (damage == "loose") {
            QCOMPARE(::chmod(native(path).constData(), 0644), 0);
        } else if (damage == "link") {
            QCOMPARE(::link(native(path).constData(), native(other).constData()), 0);
        } else if (damage == "folder") {
            // Group access to the folder is enough to refuse the artifact, even though the file
            // itself is still private.
            QCOMPARE(::chmod(native(directory()).constData(), 0750), 0);
        } else if (damage == "dialect") {
            // Only the file name changes, while the record's dialect field still says fcpxml. The
            // name has to agree with the rest of the record.
            record.filename = portableXMLArtifactFilename(record.identity, QStringLiteral("xmeml"));
        } else if (damage == "revision") {
            auto identity = record.identity;
            // The record keeps revision 3 while its file name is made for revision 4.
            identity.materialRevision = 4;
            record.filename = portableXMLArtifactFilename(identity, QStringLiteral("fcpxml"));
        } else if (damage == "digest") {
            // The stored file is intact and the digest has the same value. Only the spelling
            // differs, and the record is refused as invalid metadata and not as a hash mismatch.
            record.sha256 = record.sha256.toUpper();
        }
        const auto verified = verifyStoredArtifact(record, directoryURL(), true, {});
        QVERIFY(!verified);
        QCOMPARE(kindOf(verified.error()), Kind(expected));
    }

    void cancelledVerificationStops()
    {
        QVERIFY(preparedDirectory().isValid());
        // The stored artifact is valid, so the stop request is the only thing that can make the
        // verification fail.
        writeRaw(artifactPath(), content);
        std::stop_source stop;
        stop.request_stop();
        const auto verified =
            verifyStoredArtifact(recordFor(content), directoryURL(), true, stop.get_token());
        QVERIFY(!verified && std::holds_alternative<Cancelled>(verified.error()));
    }
};

TAVLIN_TEST(PortableXMLFilesTest)

} // namespace portable_xml_files_test

#include "PortableXMLFilesTest.moc"
