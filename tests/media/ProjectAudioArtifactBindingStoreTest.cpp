/*
 * Runs a file-backed store of project audio bindings against real temporary folders and checks
 * what ends up on disk as well as what calls return. Each test builds its own Fixture, whose
 * helpers either go through the store or plant files behind its back, so that damaged or wrongly
 * protected content can be read back through the public operations. Asynchronous calls are driven
 * to completion with QCoro::waitFor, while envelope and catalogue calls are made directly. The
 * tests share no state and may run in any order.
 */
#include "media/FileProjectAudioArtifactBindingStore.h"
#include "media/PropertyList.h"

#include "support/TestRegistry.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace project_audio_artifact_binding_store_test {

using namespace tavlin;

namespace {

using Store = FileProjectAudioArtifactBindingStore;
using Envelope = Store::Envelope;
using IdentityError = AudioProcessingIdentityStoreError;
using EnvelopeEdit = std::function<void(Envelope &)>;
using Found = ProjectAudioArtifactBindingStore::Result<std::optional<ProjectAudioArtifactBinding>>;

// Wraps a binding in the same result type that latestBinding and binding return, so QCOMPARE can
// compare a whole answer: success, present, and equal.
Found found(const ProjectAudioArtifactBinding &binding)
{
    return std::optional(binding);
}

// 64 hexadecimal digits including the letters a to f, so the upper-case row further down really
// changes the text.
const QString digest = QStringLiteral("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff");

// QUuid prints lower-case digits, and dropping the braces gives the form used for project folder
// names.
QString lower(QUuid id)
{
    return id.toString(QUuid::WithoutBraces);
}

// Each call makes a new artifact ID and, by default, a new file ID, so repeated calls give
// separate entries for one project. Size 12 and the digest are set together, as a valid binding
// needs both or neither; the final 3 is the material revision.
ProjectAudioArtifactBinding bindingFor(QUuid projectID, QUuid fileID = QUuid::createUuid())
{
    return {projectID, fileID, QUuid::createUuid(), std::nullopt, 12, digest, 3};
}

// The folder and every folder between it and the root: owner-only.
void makePrivateDirectory(const QTemporaryDir &root, const QString &path)
{
    QVERIFY(QDir().mkpath(path));
    // Climbs one parent at a time and stops only when the text equals root.path(), so path must
    // lie below the root and be spelled with that same prefix. mkpath alone would leave the modes
    // of the new folders to the process's umask.
    for (QString folder = path; folder != root.path(); folder = QFileInfo(folder).path())
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner));
}

// A store rooted in its own temporary folder.
struct Fixture
{
    // Must stay declared before store: members are initialised in order and store takes
    // root.path(). Destruction runs the other way, so the store is gone before the folder is
    // deleted.
    QTemporaryDir root;
    Store store{root.path(), {}, std::make_shared<ProjectAudioArtifactFingerprintService>()};
    QUuid project = QUuid::createUuid();

    // Spells out the folder layout by hand instead of asking the store, so a changed layout shows
    // up in the tests that plant folders here.
    QString projectFolder(QUuid id) const { return root.path() + "/Tavlin/Projects/" + lower(id); }
    QString bindingsFile() const { return store.bindingsFileURL(project); }

    void save(const ProjectAudioArtifactBinding &binding)
    {
        QVERIFY(QCoro::waitFor(store.saveBinding(binding)));
    }
    // The project's file with raw content written in place.
    void writeRaw(const QByteArray &bytes)
    {
        makePrivateDirectory(root, projectFolder(project));
        QFile file(bindingsFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        // A new file gets its mode from the umask, which often lets the group read. Narrowing it
        // to the owner means a later refusal comes from the bytes and not from the mode.
        QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }
    // The envelope written without the store's rules.
    void writeEnvelopeUnchecked(const Envelope &envelope)
    {
        // Only the encoder is used here, not writeEnvelope, which is what lets a test plant an
        // envelope that breaks the rules, such as one naming the same file twice.
        const auto bytes = Store::encodeEnvelope(envelope);
        QVERIFY(bytes);
        writeRaw(*bytes);
    }
    QString artifactPath(QUuid owner, QUuid artifact) const
    {
        return store.managedArtifactURL({owner, artifact});
    }
    void writeArtifact(QUuid owner, QUuid artifact, const QByteArray &bytes)
    {
        makePrivateDirectory(root, store.managedArtifactDirectory(owner));
        QFile file(artifactPath(owner, artifact));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The write may still be buffered at this point; the QFile destructor flushes and closes
        // it on return, so callers see the full size.
        file.write(bytes);
    }
};

} // namespace

// Every private slot is a test to Qt Test, and a slot with the _data suffix supplies the rows for
// its namesake. Because Q_OBJECT sits in a .cpp file, the generated .moc file has to be included
// at the end.
class ProjectAudioArtifactBindingStoreTest : public QObject
{
    Q_OBJECT

private slots:
    void absentProjectHasNoBindingAndCreatesNothing()
    {
        Fixture f;
        const auto latest = QCoro::waitFor(f.store.latestBinding(f.project));
        QVERIFY(latest);
        QVERIFY(!latest->has_value());
        QVERIFY(!QFileInfo::exists(f.root.path() + "/Tavlin"));
        QVERIFY(QCoro::waitFor(f.store.removeBinding(f.project, QUuid::createUuid())));
        // Checked again because removal is a separate path: removing from an unknown project must
        // succeed without leaving a folder behind.
        QVERIFY(!QFileInfo::exists(f.root.path() + "/Tavlin"));
    }

    void savesReorderLatestAndRemovalsRepointIt()
    {
        Fixture f;
        const ProjectAudioArtifactBinding a = bindingFor(f.project);
        ProjectAudioArtifactBinding b = bindingFor(f.project);
        // Size and digest are cleared as a pair, which keeps b valid and also covers saving a
        // binding with neither.
        b.artifactSizeBytes.reset();
        b.artifactSHA256.reset();
        f.save(a);
        f.save(b);
        ProjectAudioArtifactBinding a2 = a;
        // Same file ID as a, with revision 4 in place of 3, so this save replaces the entry for
        // that file instead of adding a third.
        a2.materialRevision = 4;
        f.save(a2);

        auto envelope = f.store.loadEnvelope(f.project);
        QVERIFY(envelope);
        // Saving a, b, then a2 gives [b, a2]: the old entry goes, the new one is appended, and
        // latest names the file saved last.
        QCOMPARE(envelope->bindings, (QList{b, a2}));
        QCOMPARE(envelope->latestFileID, a.fileID);
        QCOMPARE(QCoro::waitFor(f.store.binding(f.project, b.fileID)), found(b));
        QVERIFY(!QCoro::waitFor(f.store.binding(f.project, QUuid::createUuid()))->has_value());

        // The file is private and binary.
        QFile file(f.bindingsFile());
        // In Qt's permission flags the hexadecimal digits of 0x0077 cover read, write and execute
        // for group and others, so the comparison requires all six bits to be clear.
        QCOMPARE(file.permissions() & 0x0077, QFileDevice::Permissions());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().startsWith("bplist00"));
        file.close();

        // A stale copy is not removed; the current one is, and latest falls back to b.
        QCOMPARE(*QCoro::waitFor(f.store.removeBindingIfCurrent(a)), false);
        // The stored entry has revision 4 while a still has 3. Removal compares more than the file
        // ID, so a caller holding an old copy cannot delete a newer save.
        QCOMPARE(f.store.loadEnvelope(f.project)->bindings.size(), 2);
        QCOMPARE(*QCoro::waitFor(f.store.removeBindingIfCurrent(a2)), true);
        QCOMPARE(QCoro::waitFor(f.store.latestBinding(f.project)), found(b));

        QVERIFY(QCoro::waitFor(f.store.removeBinding(f.project, b.fileID)));
        // Taking out the last binding deletes the file itself instead of leaving an empty list in
        // it.
        QVERIFY(!QFileInfo::exists(f.bindingsFile()));
        QVERIFY(!QCoro::waitFor(f.store.latestBinding(f.project))->has_value());
    }

    void refusedSavesLeaveTheFileAlone_data()
    {
        QTest::addColumn<int>("existing");
        QTest::addColumn<std::function<void(ProjectAudioArtifactBinding &)>>("edit");
        using Edit = std::function<void(ProjectAudioArtifactBinding &)>;
        // The edit does nothing, so the new binding is valid in itself and only the count is
        // refused: 256 stored plus one makes 257.
        QTest::newRow("257th binding") << 256 << Edit([](ProjectAudioArtifactBinding &) {});
        QTest::newRow("upper-case digest")
            << 1
            << Edit([](ProjectAudioArtifactBinding &b) { b.artifactSHA256 = b.artifactSHA256->toUpper(); });
        QTest::newRow("size without digest")
            << 1 << Edit([](ProjectAudioArtifactBinding &b) { b.artifactSHA256.reset(); });
        QTest::newRow("digest with size 0")
            << 1 << Edit([](ProjectAudioArtifactBinding &b) { b.artifactSizeBytes = 0; });
    }
    void refusedSavesLeaveTheFileAlone()
    {
        QFETCH(int, existing);
        QFETCH(std::function<void(ProjectAudioArtifactBinding &)>, edit);
        Fixture f;
        Envelope envelope;
        for (int i = 0; i < existing; ++i)
            envelope.bindings.append(bindingFor(f.project));
        // Latest has to name one of the bindings or writeEnvelope would not accept the setup.
        // constLast needs a non-empty list, so every row must ask for at least one existing
        // binding.
        envelope.latestFileID = envelope.bindings.constLast().fileID;
        QVERIFY(f.store.writeEnvelope(envelope, f.project));
        QFile file(f.bindingsFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        // Closing here lets the later open start again at the first byte, so both reads cover the
        // whole file.
        file.close();

        ProjectAudioArtifactBinding binding = bindingFor(f.project);
        edit(binding);
        const auto saved = QCoro::waitFor(f.store.saveBinding(binding));
        // saveBinding reports the store's own error type, so the identity error is wrapped in it
        // before the comparison.
        QCOMPARE(saved.error(), ProjectAudioArtifactBindingStore::Error{IdentityError::invalidData()});
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Comparing bytes, not decoded bindings, also catches a refused save that rewrites the
        // file with equal content in another encoding.
        QCOMPARE(file.readAll(), before);
    }

    void invalidFilesFailEveryOperation_data()
    {
        QTest::addColumn<EnvelopeEdit>("edit");
        QTest::newRow("version 2") << EnvelopeEdit([](Envelope &e) { e.version = 2; });
        QTest::newRow("one file twice") << EnvelopeEdit([](Envelope &e) {
            // The copy gets its own artifact ID, so the two entries differ and only their shared
            // file ID makes the envelope invalid.
            e.bindings.append(e.bindings.constFirst());
            e.bindings.last().localArtifactID = QUuid::createUuid();
        });
        QTest::newRow("another project's binding")
            << EnvelopeEdit([](Envelope &e) { e.bindings.first().projectID = QUuid::createUuid(); });
        QTest::newRow("size without digest")
            << EnvelopeEdit([](Envelope &e) { e.bindings.first().artifactSHA256.reset(); });
        QTest::newRow("latest names no binding")
            << EnvelopeEdit([](Envelope &e) { e.latestFileID = QUuid::createUuid(); });
        // A missing latest is wrong only because a binding exists; an envelope with an empty list
        // and no latest loads, as the group-readable row below relies on.
        QTest::newRow("no latest") << EnvelopeEdit([](Envelope &e) { e.latestFileID.reset(); });
    }
    void invalidFilesFailEveryOperation()
    {
        QFETCH(EnvelopeEdit, edit);
        Fixture f;
        Envelope envelope;
        envelope.bindings = {bindingFor(f.project)};
        envelope.latestFileID = envelope.bindings.constFirst().fileID;
        f.writeEnvelopeUnchecked(envelope);
        // Proves the unedited envelope loads, so the failures after the edit can only come from
        // that edit.
        QVERIFY(f.store.loadEnvelope(f.project)); // the file as the store writes it reads back
        edit(envelope);
        f.writeEnvelopeUnchecked(envelope);

        const ProjectAudioArtifactBindingStore::Error invalid{IdentityError::invalidData()};
        QCOMPARE(QCoro::waitFor(f.store.latestBinding(f.project)).error(), invalid);
        // The file ID asked for is a random one, so the error must come from checking the whole
        // file before any lookup. An unchecked file would give "not found" instead.
        QCOMPARE(QCoro::waitFor(f.store.binding(f.project, QUuid::createUuid())).error(), invalid);
        QCOMPARE(QCoro::waitFor(f.store.saveBinding(bindingFor(f.project))).error(), invalid);
        QCOMPARE(QCoro::waitFor(f.store.removeBinding(f.project, QUuid::createUuid())).error(), invalid);
        QCOMPARE(QCoro::waitFor(f.store.removeBindingIfCurrent(bindingFor(f.project))).error(), invalid);
        // Neither the refused save nor the two refused removals may delete the damaged file.
        QVERIFY(QFileInfo::exists(f.bindingsFile()));
    }

    void unsafeOrDamagedFilesAreInvalid_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("groupReadable");
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("not a property list") << QByteArray("{\"version\":1}") << false;
        QTest::newRow("no bindings key")
            << QByteArray("<?xml version=\"1.0\"?><plist "
                          "version=\"1.0\"><dict><key>version</key><integer>1</integer>"
                          "</dict></plist>")
            << false;
        // libplist's own reader of such a text stops the process; the store must refuse it.
        QTest::newRow("a text with a NUL byte")
            << QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>version</key>"
                          "<integer>1</integer><key>latestFileID</key><string>0f1e\0d3c</string>"
                          "<key>bindings</key><array/></dict></plist>",
                          176)
            << false;
        // The same in a dictionary's key of a binary list: libplist cannot hand such a key out.
        QByteArray nulKey = *Store::encodeEnvelope({});
        // QByteArray::replace silently does nothing when the text is absent, so this confirms the
        // key is there to be changed. The replacement is also seven bytes long, which keeps the
        // offsets inside the binary list correct.
        QVERIFY(nulKey.contains("version"));
        QTest::newRow("a binary key with a NUL byte")
            << nulKey.replace("version", QByteArray("ver\0ion", 7)) << false;
        // The content is valid, with an empty list and no latest, so only the file mode can cause
        // the refusal.
        QTest::newRow("readable by the group")
            << QByteArray("<?xml version=\"1.0\"?><plist "
                          "version=\"1.0\"><dict><key>version</key><integer>1</integer>"
                          "<key>bindings</key><array/></dict></plist>")
            << true;
    }
    void unsafeOrDamagedFilesAreInvalid()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, groupReadable);
        Fixture f;
        f.writeRaw(bytes);
        if (groupReadable) {
            // Loading once while the file is still owner-only shows that the bytes are fine before
            // the group is given read access.
            QVERIFY(f.store.loadEnvelope(f.project)); // the same bytes, private, read
            QVERIFY(QFile::setPermissions(f.bindingsFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                QFileDevice::ReadGroup));
        }
        // loadEnvelope returns the bare identity error, while latestBinding below returns it
        // wrapped in the store's error type.
        QCOMPARE(f.store.loadEnvelope(f.project).error(), IdentityError::invalidData());
        QCOMPARE(QCoro::waitFor(f.store.latestBinding(f.project)).error(),
                 ProjectAudioArtifactBindingStore::Error{IdentityError::invalidData()});
    }

    void xmlFilesWithLowerCaseUUIDsAreRead()
    {
        Fixture f;
        const ProjectAudioArtifactBinding binding{f.project,    QUuid::createUuid(), QUuid::createUuid(),
                                                  std::nullopt, std::nullopt,        std::nullopt,
                                                  std::nullopt};
        // Covers input the store does not write itself: XML instead of binary, lower-case IDs, and
        // an unknown key that must be ignored. %1 appears twice, so latest and the single binding
        // name the same file, and the four keys left out must read as nullopt.
        f.writeRaw(
            QStringLiteral("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                           "<key>version</key><integer>1</integer><key>extra</key><string>x</string>"
                           "<key>latestFileID</key><string>%1</string><key>bindings</key><array><dict>"
                           "<key>project_id</key><string>%2</string><key>file_id</key><string>%1</string>"
                           "<key>local_artifact_id</key><string>%3</string></dict></array></dict></plist>")
                .arg(lower(binding.fileID), lower(binding.projectID), lower(binding.localArtifactID))
                .toUtf8());
        QCOMPARE(QCoro::waitFor(f.store.latestBinding(f.project)), found(binding));
    }

    void catalogueListsOnlyLowerCaseUUIDFolders()
    {
        Fixture f;
        f.save(bindingFor(f.project));
        const QUuid empty = QUuid::createUuid();
        // A correctly named folder without a bindings file is no error and adds no entry to the
        // catalogue.
        makePrivateDirectory(f.root, f.projectFolder(empty));
        const QUuid upper = QUuid::createUuid();
        makePrivateDirectory(f.root, f.root.path() + "/Tavlin/Projects/" + lower(upper).toUpper());
        makePrivateDirectory(f.root, f.root.path() + "/Tavlin/Projects/not-a-project");

        const auto all = f.store.loadAllEnvelopes();
        QVERIFY(all);
        QCOMPARE(all->size(), size_t(1));
        QCOMPARE(all->begin()->first, f.project);

        // A plain file under a valid project name, where a folder belongs, makes the whole listing
        // fail; it is not skipped like the folders above.
        QFile plain(f.projectFolder(QUuid::createUuid()));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        QCOMPARE(f.store.loadAllEnvelopes().error().failure,
                 ProjectAudioArtifactDeduplicationFailure::unreadableBindingStore);
    }

    void managedArtifactSizeNeedsAPrivateSingleFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("available");
        // QByteArray compares the text of kind; comparing the char pointers would test addresses.
        for (const char *kind : {"regular", "symbolic link", "hard link", "empty", "missing"})
            QTest::newRow(kind) << QString::fromLatin1(kind) << (QByteArray(kind) == "regular");
    }
    void managedArtifactSizeNeedsAPrivateSingleFile()
    {
        QFETCH(QString, kind);
        QFETCH(bool, available);
        Fixture f;
        const QUuid artifact = QUuid::createUuid();
        const QString path = f.artifactPath(f.project, artifact);
        // Holds the same six bytes as the regular case, so the links are refused for being links
        // and not for their content.
        const QString elsewhere = f.root.filePath("elsewhere.m4a");
        {
            QFile file(elsewhere);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("abcdef");
        }
        if (kind == "regular")
            f.writeArtifact(f.project, artifact, "abcdef");
        else {
            // The links need their parent folder to exist. For "missing" nothing more is created,
            // so the folder is there and the file is not.
            makePrivateDirectory(f.root, f.store.managedArtifactDirectory(f.project));
            if (kind == "symbolic link")
                QVERIFY(QFile::link(elsewhere, path));
            else if (kind == "hard link")
                QCOMPARE(
                    ::link(QFile::encodeName(elsewhere).constData(), QFile::encodeName(path).constData()), 0);
            else if (kind == "empty")
                f.writeArtifact(f.project, artifact, {});
        }
        const auto size = f.store.managedArtifactSize({f.project, artifact});
        // Six is the length of "abcdef". All the other kinds share one failure value, so callers
        // cannot tell an empty file from a linked or absent one.
        if (available)
            QCOMPARE(size, (Store::CatalogResult<qint64>(6)));
        else
            QCOMPARE(size.error().failure, ProjectAudioArtifactDeduplicationFailure::artifactUnavailable);
    }

    void writeEnvelopesReportsWhatItCouldNotWrite()
    {
        Fixture f;
        const QUuid other = QUuid::createUuid();
        const QUuid absent = QUuid::createUuid();
        Store::Envelopes envelopes;
        Envelope tooMany;
        // 257 bindings are one more than the 256 accepted elsewhere, so this envelope must be
        // refused.
        for (int i = 0; i < 257; ++i)
            tooMany.bindings.append(bindingFor(f.project));
        tooMany.latestFileID = tooMany.bindings.constLast().fileID;
        envelopes[f.project] = tooMany;
        Envelope fine;
        fine.bindings = {bindingFor(other)};
        fine.latestFileID = fine.bindings.constFirst().fileID;
        envelopes[other] = fine;

        // Three IDs are requested but the map holds two envelopes. The result names both the
        // refused project and the one with no envelope, and the refusal must not stop the valid
        // project from being written.
        const QSet<QUuid> unwritten = f.store.writeEnvelopes(envelopes, {f.project, other, absent});
        QCOMPARE(unwritten, (QSet<QUuid>{f.project, absent}));
        QCOMPARE(*f.store.loadEnvelope(other), fine);
        QVERIFY(!QFileInfo::exists(f.bindingsFile()));
    }
};

TAVLIN_TEST(ProjectAudioArtifactBindingStoreTest)

} // namespace project_audio_artifact_binding_store_test

#include "ProjectAudioArtifactBindingStoreTest.moc"
