/*
 * Checks the binding and identity records, the hexadecimal digest text, and the service that
 * fingerprints audio files by size, SHA-256 and a stable identity. The record tests work on values
 * in memory, while the service tests write real files and await its coroutine. RunLog hooks into
 * the service and records each run, which is how the tests tell a shared or remembered result from
 * a fresh read. One test changes a file from a second thread in the middle of a read and depends
 * on Linux's /proc to time it.
 */
#include "core/SHA256Digest.h"
#include "media/AudioProcessingIdentity.h"
#include "media/ProjectAudioArtifactBinding.h"
#include "media/ProjectAudioArtifactFingerprintService.h"

#include "support/TestRegistry.h"

#include <QCoroTask>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace project_audio_artifact_fingerprint_test {

using namespace tavlin;

namespace {

using Service = ProjectAudioArtifactFingerprintService;
using Edit = std::function<void(ProjectAudioArtifactBinding &)>;

// 64 digits with the letter a at index 10, the position that the validity rows overwrite.
const QString lowerDigest =
    QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");

// Size, digest and revision are all set and only the owner project is left out, so each row can
// break one rule at a time.
ProjectAudioArtifactBinding validBinding()
{
    return {QUuid::createUuid(), QUuid::createUuid(), QUuid::createUuid(), std::nullopt, 42, lowerDigest, 7};
}

QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write counts as failure too. qFatal ends the process, so no test goes on with a
    // half-written fixture.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write a fixture file");
    return path;
}

QString hexOf(const QByteArray &bytes)
{
    // Qt hashes the whole buffer in one call, giving an expected value that does not depend on the
    // service's chunked reading.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Records every run the service starts.
struct RunLog
{
    // Guards runs, because the service reports from a worker thread while the test thread reads
    // the count.
    std::mutex lock;
    QList<bool> runs;

    Service::WorkObserver observer()
    {
        // The returned function captures this, so the log has to outlive the service. The tests
        // declare the log first, which destroys it last.
        return [this](bool onMainThread) {
            const std::lock_guard guard(lock);
            runs.append(onMainThread);
        };
    }
    qsizetype count()
    {
        const std::lock_guard guard(lock);
        return runs.size();
    }
};

// The read offset of the descriptor this process holds open on `path`, if any.
std::optional<qint64> readOffsetOf(const QString &path)
{
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    // QDir::System also lists links whose target is not an ordinary path, as happens for sockets
    // and pipes among the descriptors.
    for (const QString &fd : descriptors.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        // The comparison is on text and the kernel reports a resolved path, so path must be
        // absolute and free of symbolic links to match.
        if (QFile::symLinkTarget(descriptors.filePath(fd)) != path)
            continue;
        QFile info(QStringLiteral("/proc/self/fdinfo/") + fd);
        // A descriptor may be closed between listing and opening; that entry is skipped and the
        // search goes on.
        if (!info.open(QIODevice::ReadOnly))
            continue;
        // The first line looks like "pos:", a tab and a number. Dropping four characters and
        // trimming turns "pos:\t4096" into 4096.
        const QByteArray first = info.readLine();
        if (first.startsWith("pos:"))
            return first.mid(4).trimmed().toLongLong();
    }
    return std::nullopt;
}

} // namespace

class ProjectAudioArtifactFingerprintTest : public QObject
{
    Q_OBJECT

private slots:
    void bindingValidity_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<bool>("valid");
        QTest::newRow("lower-case digest") << Edit([](ProjectAudioArtifactBinding &) {}) << true;
        // Index 10 holds a, so this changes only the letter's case and leaves a digest of the same
        // value.
        QTest::newRow("one upper-case letter")
            << Edit([](ProjectAudioArtifactBinding &b) { b.artifactSHA256->replace(10, 1, u'A'); }) << false;
        QTest::newRow("not hexadecimal")
            << Edit([](ProjectAudioArtifactBinding &b) { b.artifactSHA256->replace(10, 1, u'g'); }) << false;
        QTest::newRow("63 digits") << Edit([](ProjectAudioArtifactBinding &b) { b.artifactSHA256->chop(1); })
                                   << false;
        QTest::newRow("size 0") << Edit([](ProjectAudioArtifactBinding &b) { b.artifactSizeBytes = 0; })
                                << false;
        // Together with the next row this shows that size and digest must be present as a pair;
        // either one alone makes the binding invalid.
        QTest::newRow("no size") << Edit([](ProjectAudioArtifactBinding &b) { b.artifactSizeBytes.reset(); })
                                 << false;
        QTest::newRow("no digest") << Edit([](ProjectAudioArtifactBinding &b) { b.artifactSHA256.reset(); })
                                   << false;
    }
    void bindingValidity()
    {
        QFETCH(Edit, edit);
        QFETCH(bool, valid);
        ProjectAudioArtifactBinding binding = validBinding();
        edit(binding);
        QCOMPARE(binding.isValid(), valid);
    }

    void digestTextHasLeadingZerosAndNoUpperCase()
    {
        QByteArray digest(32, '\0');
        // 0xAB is negative where char is signed, so a conversion that widens it with its sign
        // would not print "ab". Byte 31 is 0x0F and checks that a small value keeps its leading
        // zero.
        digest[1] = char(0xAB);
        digest[31] = char(0x0F);
        const QString text = sha256HexString(digest);
        QCOMPARE(text.size(), 64);
        QVERIFY(text.startsWith(QLatin1StringView("00ab")));
        QVERIFY(text.endsWith(QLatin1StringView("0f")));
        QCOMPARE(text, text.toLower());
    }

    void recordsRoundTripAndWriteOnlyPresentKeys()
    {
        ProjectAudioArtifactBinding full = validBinding();
        // Fills the one field validBinding leaves empty, so the round trip covers every optional
        // key.
        full.artifactOwnerProjectID = QUuid::createUuid();
        QCOMPARE(ProjectAudioArtifactBinding::fromJSONObject(full.toJSONObject()), full);

        const ProjectAudioArtifactBinding bare{QUuid::createUuid(), QUuid::createUuid(), QUuid::createUuid(),
                                               std::nullopt,        std::nullopt,        std::nullopt,
                                               std::nullopt};
        const QJsonObject object = bare.toJSONObject();
        // QJsonObject returns its keys sorted, so the list is in alphabetical order. An absent
        // optional field has no key at all, not a null value.
        QCOMPARE(object.keys(), (QStringList{"file_id", "local_artifact_id", "project_id"}));
        QCOMPARE(object.value("project_id").toString(),
                 bare.projectID.toString(QUuid::WithoutBraces).toUpper());

        // Lower-case UUIDs read back; unknown keys are ignored; a missing required key is invalid.
        QJsonObject lower = object;
        lower.insert("file_id", bare.fileID.toString(QUuid::WithoutBraces));
        lower.insert("other", 1);
        QCOMPARE(ProjectAudioArtifactBinding::fromJSONObject(lower), bare);
        lower.remove("local_artifact_id");
        QCOMPARE(ProjectAudioArtifactBinding::fromJSONObject(lower).error(),
                 AudioProcessingIdentityStoreError::invalidData());
        QJsonObject badSize = object;
        // The number is given as a string, which must be refused and not converted to 12.
        badSize.insert("artifact_size_bytes", "12");
        QVERIFY(!ProjectAudioArtifactBinding::fromJSONObject(badSize));

        const AudioProcessingIdentity identity{QUuid::createUuid(), QUuid::createUuid(), std::nullopt};
        QCOMPARE(identity.toJSONObject().size(), 2);
        QCOMPARE(AudioProcessingIdentity::fromJSONObject(identity.toJSONObject()), identity);
        const AudioProcessingIdentity withArtifact{identity.projectID, identity.fileID, QUuid::createUuid()};
        QCOMPARE(AudioProcessingIdentity::fromJSONObject(withArtifact.toJSONObject()), withArtifact);
    }

    void fingerprintMatchesContentAcrossChunkBoundaries_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::newRow("one byte") << qint64(1);
        QTest::newRow("one chunk") << Service::chunkSize;
        // One byte beyond a full chunk forces a second, nearly empty read, which must add exactly
        // that byte to the size and the digest.
        QTest::newRow("one chunk and a byte") << Service::chunkSize + 1;
    }
    void fingerprintMatchesContentAcrossChunkBoundaries()
    {
        QFETCH(qint64, size);
        QTemporaryDir dir;
        QByteArray bytes(size, '\0');
        // The pattern repeats only every 251 bytes, for example i = 9 gives 279 % 251 = 28, so
        // data that is lost or shifted while reading changes the digest.
        for (qint64 i = 0; i < size; ++i)
            bytes[i] = char(i * 31 % 251);
        const QString path = writeFile(dir.filePath("mix.m4a"), bytes);
        Service service;
        const auto result = QCoro::waitFor(service.fingerprint(QUrl::fromLocalFile(path)));
        QVERIFY(result);
        QCOMPARE(result->sizeBytes, size);
        QCOMPARE(result->sha256, hexOf(bytes));
        QCOMPARE(result->stableIdentity, *Service::stableIdentity(QUrl::fromLocalFile(path)));
    }

    void concurrentRequestsShareOneRunAndUnchangedFilesAreNotReadAgain()
    {
        QTemporaryDir dir;
        const QString path = writeFile(dir.filePath("mix.m4a"), QByteArray(3 * Service::chunkSize, 'x'));
        RunLog log;
        Service service(log.observer());
        // The "." segment must lead to the same entry.
        auto first = service.fingerprint(QUrl::fromLocalFile(path));
        // Both requests are made before either is awaited, so the second arrives while the first
        // may still be running and has to join it.
        auto second = service.fingerprint(QUrl::fromLocalFile(dir.path() + "/./mix.m4a"));
        const auto a = QCoro::waitFor(first);
        const auto b = QCoro::waitFor(second);
        QVERIFY(a);
        QCOMPARE(a, b);
        // Exactly one entry means the two requests shared a run, and false means it did not happen
        // on the main thread.
        QCOMPARE(log.runs, QList<bool>{false});

        QCOMPARE(QCoro::waitFor(service.fingerprint(QUrl::fromLocalFile(path))), a);
        QCOMPARE(log.count(), 1);

        // Same size, new modification time: a new run.
        struct timespec times[2] = {{0, UTIME_OMIT}, {1'000'000'000, 0}};
        // UTIME_OMIT leaves the access time alone and the second entry sets the modification time
        // to 1,000,000,000 seconds after the epoch. Size and bytes stay as they were, so only the
        // file's times can cause the next run.
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
        const auto changed = QCoro::waitFor(service.fingerprint(QUrl::fromLocalFile(path)));
        QVERIFY(changed);
        QCOMPARE(log.count(), 2);
        QCOMPARE(changed->sha256, a->sha256);
        // The digest is the same but the identity is not, so an identity can differ between two
        // files states with equal content.
        QVERIFY(changed->stableIdentity != a->stableIdentity);
        QCOMPARE(QCoro::waitFor(service.fingerprint(QUrl::fromLocalFile(path))), changed);
        QCOMPARE(log.count(), 2);
    }

    void unsafeFilesFailWithoutBeingRead_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char *kind :
             {"symbolic link", "hard link", "empty", "directory", "missing", "not a file URL"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    void unsafeFilesFailWithoutBeingRead()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        // A valid file, so both kinds of link point at content that would be accepted under its
        // own plain name.
        const QString target = writeFile(dir.filePath("mix.m4a"), "audio");
        QUrl url = QUrl::fromLocalFile(dir.filePath("subject"));
        if (kind == "symbolic link")
            QVERIFY(QFile::link(target, dir.filePath("subject")));
        else if (kind == "hard link")
            QCOMPARE(::link(QFile::encodeName(target).constData(),
                            QFile::encodeName(dir.filePath("subject")).constData()),
                     0);
        else if (kind == "empty")
            writeFile(dir.filePath("subject"), {});
        else if (kind == "directory")
            QVERIFY(QDir(dir.path()).mkdir("subject"));
        else if (kind == "not a file URL")
            url = QUrl(QStringLiteral("https://example.invalid/mix.m4a"));

        RunLog log;
        Service service(log.observer());
        const auto result = QCoro::waitFor(service.fingerprint(url));
        QCOMPARE(result.error(), AudioProcessingIdentityStoreError::invalidData());
        // The refusal comes before a run starts, so the observer is not called at all.
        QCOMPARE(log.count(), 0);
        // The direct reading function has to refuse these files by itself, without relying on the
        // check made by fingerprint.
        QVERIFY(!Service::readSecureFingerprint(url));
    }

    // A file cut short or extended while it is read is not fingerprinted, and the failed run
    // leaves nothing behind: the next request reads the file afresh.
    void fileChangedWhileReadingFails_data()
    {
        QTest::addColumn<bool>("truncate");
        QTest::newRow("truncated") << true;
        QTest::newRow("grown") << false;
    }
    void fileChangedWhileReadingFails()
    {
        QFETCH(bool, truncate);
        QTemporaryDir dir;
        // 64 chunks make the read long enough for the other thread to notice it and step in before
        // the end.
        const qint64 size = 64 * Service::chunkSize;
        const QString path = writeFile(dir.filePath("mix.m4a"), QByteArray(size, 'a'));
        std::atomic<bool> changed = false;
        std::atomic<bool> finished = false;
        std::thread changer([&] {
            // Once the first chunk was read (the status is taken by then), change the file.
            while (!changed && !finished) {
                const std::optional<qint64> offset = readOffsetOf(path);
                // An offset under one chunk means the first read is not complete yet, so changing
                // the file now could come too early to count as a change during reading.
                if (!offset || *offset < Service::chunkSize)
                    continue;
                if (truncate)
                    QFile::resize(path, Service::chunkSize);
                else {
                    // The file closes at the end of this block, so the four extra bytes are
                    // written out before changed is set.
                    QFile file(path);
                    file.open(QIODevice::Append);
                    file.write("more");
                }
                changed = true;
            }
        });
        RunLog log;
        Service service(log.observer());
        const auto result = QCoro::waitFor(service.fingerprint(QUrl::fromLocalFile(path)));
        finished = true;
        // Joining comes before any check, because a failing QVERIFY returns from the test and
        // destroying a thread that is still joinable terminates the process.
        changer.join();
        // Guards against a run in which the file was never touched, where the result would say
        // nothing about changes during a read.
        QVERIFY(changed);
        QCOMPARE(result.error(), AudioProcessingIdentityStoreError::invalidData());

        const auto again = QCoro::waitFor(service.fingerprint(QUrl::fromLocalFile(path)));
        QVERIFY(again);
        // The second request starts a run of its own, so the failure was not remembered. It
        // succeeds on the altered file, which is now one chunk long or four bytes longer than
        // before.
        QCOMPARE(log.count(), 2);
    }
};

TAVLIN_TEST(ProjectAudioArtifactFingerprintTest)

} // namespace project_audio_artifact_fingerprint_test

#include "ProjectAudioArtifactFingerprintTest.moc"
