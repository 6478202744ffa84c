/*
 * Tests timeline selection evidence from its creation to its storage. Evidence::make() checks the
 * status fields and redacts local paths, the fingerprint is a hash over a fixed JSON form, and the
 * file store writes the evidence as a private document that it checks again on reading. Many
 * refusal tests start from a valid document or file and change one thing, so that the refusal can
 * be traced to that change. Every Fixture has its own temporary root, so the tests share no files
 * and can run in any order. The in-memory and the unreadable store are covered at the end.
 */
#include "media/PrivateFiles.h"
#include "media/TimelinePreviewLocalPathRedaction.h"
#include "model/FileProjectTimelineSelectionEvidenceStore.h"
#include "model/UnreadableTimelineSelectionEvidenceStore.h"
#include "model/VolatileProjectTimelineSelectionEvidenceStore.h"

#include "support/TestRegistry.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace project_timeline_selection_evidence_test {

using namespace tavlin;

// moc misreads the raw string literals of these helpers, and needs none of them.
#ifndef Q_MOC_RUN
namespace {

using Status = ProjectTimelineSelectionEvidenceStatus;
using Evidence = ProjectTimelineSelectionEvidence;
using Read = ProjectTimelineSelectionEvidenceStore::Result<std::optional<Evidence>>;
constexpr auto invalidData = TimelinePreviewSnapshotStoreError::invalidData;
constexpr auto persistenceFailed = TimelinePreviewSnapshotStoreError::persistenceFailed;

// Fixed IDs keep the expected bytes constant. This one must stay the same UUID as projectAText,
// which is its upper-case form.
const QUuid projectA(QStringLiteral("0f3c2a5e-7b1d-4c8e-9a6f-2d4b8e1c3a57"));
const QUuid fileA(QStringLiteral("5a0e6d1c-2b3f-4e7a-8c9d-0f1e2d3c4b5a"));
const QUuid contextA(QStringLiteral("9b8a7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d"));

// The values agree with each other, 250 frames at timebase 25 being 10 seconds, and with
// responseJSON. A change here needs the same change there, or the exact-form test fails. The
// slashes in the file ID make that test cover the escaping too.
TimelinePreviewSnapshotResponse response()
{
    TimelinePreviewSnapshotResponse r;
    r.dialect = QStringLiteral("fcpxml");
    r.timebase = 25;
    r.durationFrames = 250;
    r.durationSeconds = 10;
    TimelinePreviewSnapshotSourceFile source;
    source.fileID = QStringLiteral("asset://A1");
    source.name = QStringLiteral("Interview");
    source.audioChannelCount = 2;
    source.audioSampleRate = 48000;
    source.audioDepth = 24;
    r.sourceFiles = {source};
    return r;
}

// Canonical evidence needs its context and revision, so both are given along with the file;
// without them make() returns an error instead of evidence.
Evidence canonicalEvidence()
{
    return Evidence::make(projectA, response(), Status::canonical, fileA, contextA, 3).value();
}

QByteArray sha256(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// Text that is not valid JSON gives an empty object here, not an error.
QJsonObject objectOf(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

// QJsonObject keeps its keys sorted, so the order of insertion does not show in the output. Unlike
// the stored form, this one leaves "/" unescaped.
QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The provisional evidence of response() for projectA, as the hash sees it and as it is stored.
const QByteArray responseJSON =
    R"({"clips":[],"dialect":"fcpxml","durationFrames":250,"durationSeconds":10,"ntsc":false,)"
    R"("parseWarnings":[],"sourceFiles":[{"audioChannelCount":2,"audioDepth":24,"audioSampleRate":48000,)"
    R"("fileID":"asset:\/\/A1","hasVideo":false,"name":"Interview","videoNTSC":false}],"timebase":25})";
const QByteArray projectAText = "0F3C2A5E-7B1D-4C8E-9A6F-2D4B8E1C3A57";

// The canonical fields are absent for provisional evidence, not written as null. Keys are in
// sorted order, and the fingerprint is not among them because it is the hash of these bytes.
QByteArray expectedPayload()
{
    return R"({"projectID":")" + projectAText + R"(","response":)" + responseJSON +
           R"(,"schemaVersion":2,"status":"provisional"})";
}

// Only the outer keys change to snake_case; the response keeps the same camelCase bytes that were
// hashed.
QByteArray expectedDocument(const QByteArray &fingerprint)
{
    return R"({"fingerprint":")" + fingerprint + R"(","project_id":")" + projectAText + R"(","response":)" +
           responseJSON + R"(,"schema_version":2,"status":"provisional"})";
}

// The order of the members matters: folder and store are initialized from root, which must
// therefore be declared first. Being first, it is also destroyed last. Nothing below the root
// exists until a save or a test creates it.
struct Fixture
{
    QTemporaryDir root;
    QString folder = projectFolderPath(root.path() + QStringLiteral("/Tavlin"), projectA);
    FileProjectTimelineSelectionEvidenceStore store = FileProjectTimelineSelectionEvidenceStore::forProject(
        projectA, root.path() + QStringLiteral("/Tavlin"), root.path());

    // A file that cannot be opened gives the same empty array as an empty file.
    QByteArray fileBytes() const
    {
        QFile file(store.fileURL());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Writes through the private-file helper, so that the file keeps acceptable permissions and a
    // later read is judged by the document's content. Callers save once beforehand, which creates
    // the folder.
    void replaceDocument(const QByteArray &bytes) const
    {
        QVERIFY(writePrivateFileAtomically(bytes, store.fileURL(), folder));
    }
    // Hidden entries are listed as well, so a leftover temporary file with a leading dot would
    // show up.
    QStringList folderEntries() const
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

} // namespace
#endif

class ProjectTimelineSelectionEvidenceTest : public QObject
{
    Q_OBJECT

private slots:
    // Canonical evidence needs a context and a revision of 0 or more: 0 is accepted, -1 is not.
    // The other two statuses take no revision, and they may carry a file or a context without one.
    void creationChecksStatusFields_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("hasFile");
        QTest::addColumn<bool>("hasContext");
        QTest::addColumn<std::optional<qint64>>("revision");
        QTest::addColumn<bool>("accepted");
        const auto canonical = int(Status::canonical);
        QTest::newRow("canonical at revision 0")
            << canonical << true << true << std::optional<qint64>(0) << true;
        QTest::newRow("canonical at revision -1")
            << canonical << true << true << std::optional<qint64>(-1) << false;
        QTest::newRow("canonical without context")
            << canonical << true << false << std::optional<qint64>(2) << false;
        QTest::newRow("canonical without revision")
            << canonical << true << true << std::optional<qint64>() << false;
        QTest::newRow("provisional with file, no revision")
            << int(Status::provisional) << true << false << std::optional<qint64>() << true;
        QTest::newRow("provisional with revision")
            << int(Status::provisional) << false << false << std::optional<qint64>(1) << false;
        QTest::newRow("relink required with revision")
            << int(Status::relinkRequired) << true << true << std::optional<qint64>(1) << false;
        QTest::newRow("relink required with identities")
            << int(Status::relinkRequired) << true << true << std::optional<qint64>() << true;
    }
    void creationChecksStatusFields()
    {
        QFETCH(int, status);
        QFETCH(bool, hasFile);
        QFETCH(bool, hasContext);
        QFETCH(std::optional<qint64>, revision);
        QFETCH(bool, accepted);
        // The flags become the fixed IDs or no value at all, so a row varies whether an ID is
        // present and not what it is.
        const auto made = Evidence::make(projectA, response(), Status(status),
                                         hasFile ? std::optional(fileA) : std::nullopt,
                                         hasContext ? std::optional(contextA) : std::nullopt, revision);
        QCOMPARE(made.has_value(), accepted);
        if (!accepted)
            QCOMPARE(made.error(), invalidData);
        else
            QVERIFY(made->check());
    }

    // Free text such as the sequence name and the warnings is redacted and accepted, but a local
    // path as a file ID makes the whole evidence invalid. The slash in "1/2" and the one in the
    // asset ID are not taken for paths.
    void creationRedactsPathsAndRunsTheSnapshotChecks()
    {
        TimelinePreviewSnapshotResponse withPaths = response();
        withPaths.sequenceName = QStringLiteral("/Users/me/Wedding/final.fcpxml");
        withPaths.parseWarnings = {QStringLiteral("Missing C:\\Media\\a.wav"),
                                   QStringLiteral("1/2 speed clip")};
        const Evidence evidence = Evidence::make(projectA, withPaths, Status::provisional).value();
        QCOMPARE(evidence.response.sequenceName, std::optional(QString(redactedLocalPath)));
        QCOMPARE(evidence.response.parseWarnings, QStringList({QStringLiteral("Missing ") + redactedLocalPath,
                                                               QStringLiteral("1/2 speed clip")}));
        QCOMPARE(evidence.response.sourceFiles.first().fileID, QStringLiteral("asset://A1"));

        TimelinePreviewSnapshotResponse broken = response();
        broken.dialect.clear();
        QCOMPARE(Evidence::make(projectA, broken, Status::provisional).error(), invalidData);
        // Starts again from a valid response, so that the file ID is the only fault in the second
        // case.
        broken = response();
        broken.sourceFiles.first().fileID = QStringLiteral("/Users/me/a.mov");
        QCOMPARE(Evidence::make(projectA, broken, Status::provisional).error(), invalidData);
    }

    // In these rows the marker replaces everything from the start of the path to the end of the
    // text. "/Users/me/My Movies/a.mov" becomes the marker alone, so a space does not end a path.
    // A slash between letters or digits, or one followed by a space, starts none.
    void redactsLocalPathFragments_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const QString marker = redactedLocalPath;
        QTest::newRow("plain") << QStringLiteral("Ceremony") << QStringLiteral("Ceremony");
        QTest::newRow("slash inside words")
            << QStringLiteral("A/B roll 1/2") << QStringLiteral("A/B roll 1/2");
        QTest::newRow("lone slash") << QStringLiteral("/ split") << QStringLiteral("/ split");
        QTest::newRow("absolute with spaces") << QStringLiteral("/Users/me/My Movies/a.mov") << marker;
        QTest::newRow("after a label")
            << QStringLiteral("Cam A: /Volumes/Card/a.mov") << QStringLiteral("Cam A: ") + marker;
        QTest::newRow("file URL") << QStringLiteral("see file:///Users/x") << QStringLiteral("see ") + marker;
        QTest::newRow("drive") << QStringLiteral("Take C:\\Media\\a.wav") << QStringLiteral("Take ") + marker;
        QTest::newRow("network") << QStringLiteral("\\\\server\\share") << marker;
        QTest::newRow("home") << QStringLiteral("in ~/Movies") << QStringLiteral("in ") + marker;
    }
    void redactsLocalPathFragments()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(redactLocalPaths(text), expected);
    }

    // The fingerprint and the stored document are byte formats other copies of the program
    // read: camelCase keys for the hash, snake_case on disk, sorted, compact, "/" escaped.
    void fingerprintAndDocumentHaveTheirExactForms()
    {
        const Evidence evidence = Evidence::make(projectA, response(), Status::provisional).value();
        const QByteArray payload = expectedPayload();
        // The hash covers the camelCase payload and not the stored document, so the two forms can
        // differ in their keys while the fingerprint stays the same.
        QCOMPARE(evidence.fingerprint.toLatin1(), sha256(payload));

        const QByteArray document = expectedDocument(sha256(payload));
        QCOMPARE(evidence.toJSON().value(), document);
        // Equality includes the fingerprint, so reading must give back the stored one as well as
        // the same values.
        QCOMPARE(Evidence::fromJSON(document).value(), evidence);
    }

    void storeRoundTripsAndKeepsFilesPrivate()
    {
        Fixture f;
        // Before the first save, the answer is a success without a value, not an error.
        QCOMPARE(f.store.timelineSelectionEvidence(projectA), Read(std::nullopt));
        const Evidence provisional = Evidence::make(projectA, response(), Status::provisional).value();
        QVERIFY(f.store.saveTimelineSelectionEvidence(provisional));
        // Takes the owner's flags away from the folder's permissions; whatever is left would be
        // access for the group or for others. Qt reports the current user's access separately, so
        // those flags are taken away too.
        QCOMPARE(QFileInfo(f.folder).permissions() &
                     ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser |
                       QFile::WriteUser | QFile::ExeUser),
                 QFile::Permissions());
        // The struct keyword is needed because stat is also the name of the function called below.
        struct stat info
        {
        };
        QCOMPARE(::stat(QFile::encodeName(f.store.fileURL()).constData(), &info), 0);
        // The mask drops the file type bits, which st_mode holds along with the permissions.
        QCOMPARE(info.st_mode & 0777, 0600u);
        QCOMPARE(f.store.timelineSelectionEvidence(projectA), Read(std::optional(provisional)));

        // The second save replaces the first.
        const Evidence canonical = canonicalEvidence();
        QVERIFY(f.store.saveTimelineSelectionEvidence(canonical));
        QCOMPARE(f.store.timelineSelectionEvidence(projectA), Read(std::optional(canonical)));
        // The evidence file is the sole entry after two saves, so neither of them left a temporary
        // file behind.
        QCOMPARE(f.folderEntries(),
                 QStringList{QString(FileProjectTimelineSelectionEvidenceStore::fileName)});
    }

    void refusesAnotherProjectWithoutTouchingTheDisk()
    {
        // A missing file alone reads as no evidence, so invalidData here comes from the project ID
        // being compared with the store's own.
        FileProjectTimelineSelectionEvidenceStore store(
            projectA, QStringLiteral("/nonexistent/evidence.json"), QStringLiteral("/nonexistent"));
        QCOMPARE(store.timelineSelectionEvidence(QUuid::createUuid()).error(), invalidData);
        Fixture f;
        // This evidence is valid in itself; its project ID is the one reason for the store to
        // refuse it.
        Evidence other = Evidence::make(QUuid::createUuid(), response(), Status::provisional).value();
        QCOMPARE(f.store.saveTimelineSelectionEvidence(other).error(), invalidData);
        QVERIFY(!QFile::exists(f.store.fileURL()));
    }

    // The fingerprint is computed from the values that were read and not from the file's bytes.
    // Layout, unknown keys and the case of a UUID can therefore differ without making a document
    // invalid.
    void readsEquivalentDocuments_data()
    {
        QTest::addColumn<QByteArray>("document");
        const QByteArray stored = canonicalEvidence().toJSON().value();
        QJsonObject object = objectOf(stored);
        QTest::newRow("indented, unescaped slashes") << QJsonDocument(object).toJson(QJsonDocument::Indented);
        object.insert(QStringLiteral("written_by"), QStringLiteral("a later version"));
        QTest::newRow("unknown key") << compact(object);
        // Goes back to the stored object, so that the unknown key is not carried into this row.
        object = objectOf(stored);
        object.insert(QStringLiteral("project_id"), projectA.toString(QUuid::WithoutBraces).toLower());
        QTest::newRow("lower-case UUID") << compact(object);

        const Evidence provisional = Evidence::make(projectA, response(), Status::provisional).value();
        object = objectOf(provisional.toJSON().value());
        // A null counts as a missing key. If it counted as a revision, provisional evidence would
        // be refused for having one.
        object.insert(QStringLiteral("canonical_material_revision"), QJsonValue::Null);
        QTest::newRow("null canonical key") << compact(object);
    }
    void readsEquivalentDocuments()
    {
        QFETCH(QByteArray, document);
        Fixture f;
        // The save creates the private folder that replaceDocument() then writes into.
        QVERIFY(f.store.saveTimelineSelectionEvidence(canonicalEvidence()));
        f.replaceDocument(document);
        const Read read = f.store.timelineSelectionEvidence(projectA);
        // Checks the result first and the optional inside it second, because the next line
        // dereferences both.
        QVERIFY(read && *read);
        QCOMPARE((*read)->fingerprint, objectOf(document).value(QStringLiteral("fingerprint")).toString());
    }

    void refusesDocumentsThatBreakARule_data()
    {
        QTest::addColumn<QByteArray>("document");
        const Evidence evidence = canonicalEvidence();
        const QJsonObject stored = objectOf(evidence.toJSON().value());
        // Each call works on a fresh copy of the stored object, so a row differs from a valid
        // document in one key.
        const auto with = [&](const char *key, const QJsonValue &value) {
            QJsonObject object = stored;
            object.insert(QLatin1String(key), value);
            return compact(object);
        };
        QJsonObject response = stored.value(QStringLiteral("response")).toObject();
        // Changes 250 to 251 and keeps the old fingerprint, which then no longer matches the
        // content.
        response.insert(QStringLiteral("durationFrames"), 251);
        QTest::newRow("edited response") << with("response", response);
        // The digits have the same value, but only the lower-case text is accepted.
        QTest::newRow("upper-case fingerprint") << with("fingerprint", evidence.fingerprint.toUpper());
        // A SHA-256 hash has 64 hex digits, so this is one short.
        QTest::newRow("short fingerprint") << with("fingerprint", evidence.fingerprint.left(63));

        // The fingerprint is computed again for schema 1 and therefore matches. The refusal must
        // come from the version itself, not from the hash.
        Evidence older = evidence;
        older.schemaVersion = 1;
        QJsonObject object = stored;
        object.insert(QStringLiteral("schema_version"), 1);
        object.insert(QStringLiteral("fingerprint"), older.computedFingerprint().value());
        QTest::newRow("schema 1 with its own fingerprint") << compact(object);

        // The same method for a missing revision: the hash fits the changed content, which leaves
        // the rule for canonical evidence as the reason to refuse.
        Evidence noRevision = evidence;
        noRevision.canonicalMaterialRevision.reset();
        object = stored;
        object.remove(QStringLiteral("canonical_material_revision"));
        object.insert(QStringLiteral("fingerprint"), noRevision.computedFingerprint().value());
        QTest::newRow("canonical without revision, own fingerprint") << compact(object);

        QTest::newRow("unknown status") << with("status", QStringLiteral("confirmed"));
        QTest::newRow("project ID of wrong type") << with("project_id", 7);
        // The text "3" is not accepted for the number 3.
        QTest::newRow("revision of wrong type") << with("canonical_material_revision", QStringLiteral("3"));
        object = stored;
        object.remove(QStringLiteral("response"));
        QTest::newRow("missing response") << compact(object);
        QTest::newRow("not JSON") << QByteArray("{\"fingerprint\":");
    }
    void refusesDocumentsThatBreakARule()
    {
        QFETCH(QByteArray, document);
        Fixture f;
        QVERIFY(f.store.saveTimelineSelectionEvidence(canonicalEvidence()));
        f.replaceDocument(document);
        QCOMPARE(f.store.timelineSelectionEvidence(projectA).error(), invalidData);
        // A refused document stays on disk byte for byte; reading neither repairs nor deletes it.
        QCOMPARE(f.fileBytes(), document);
    }

    void refusesFilesThatAreNotPrivate()
    {
        Fixture f;
        QVERIFY(f.store.saveTimelineSelectionEvidence(canonicalEvidence()));
        const QByteArray path = QFile::encodeName(f.store.fileURL());
        // The content is still valid, so the refusal rests on the mode, which lets the group and
        // others read.
        QCOMPARE(::chmod(path.constData(), 0644), 0);
        QCOMPARE(f.store.timelineSelectionEvidence(projectA).error(), invalidData);

        // Restores the private mode, so that the next refusal is caused by the link and not by the
        // permissions of its target.
        QCOMPARE(::chmod(path.constData(), 0600), 0);
        const QString target = f.folder + QStringLiteral("/real.json");
        QVERIFY(QFile::rename(f.store.fileURL(), target));
        QVERIFY(QFile::link(target, f.store.fileURL()));
        QCOMPARE(f.store.timelineSelectionEvidence(projectA).error(), invalidData);
        // Nor is the link replaced by a save.
        QCOMPARE(f.store.saveTimelineSelectionEvidence(canonicalEvidence()).error(), persistenceFailed);
        QVERIFY(QFileInfo(f.store.fileURL()).isSymLink());
    }

    void failedSaveLeavesNoTemporary()
    {
        Fixture f;
        // Creates a directory at the path of the evidence file, which a save cannot replace with a
        // file.
        QVERIFY(QDir().mkpath(f.store.fileURL()));
        // mkpath() leaves modes that depend on the umask. Every level from the folder up to, but
        // not including, the root is set to 0700, so that the save fails at the occupied path and
        // not earlier because of an open folder.
        for (QDir dir(f.folder); dir.path() != f.root.path(); dir.cdUp())
            QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0700), 0);
        QCOMPARE(f.store.saveTimelineSelectionEvidence(canonicalEvidence()).error(), persistenceFailed);
        // The one entry left is the directory made above.
        QCOMPARE(f.folderEntries(),
                 QStringList{QString(FileProjectTimelineSelectionEvidenceStore::fileName)});

        // A folder that others may enter is not used.
        Fixture g;
        QVERIFY(QDir().mkpath(g.folder));
        QCOMPARE(::chmod(QFile::encodeName(g.folder).constData(), 0755), 0);
        QCOMPARE(g.store.saveTimelineSelectionEvidence(canonicalEvidence()).error(), persistenceFailed);
        QVERIFY(!QFile::exists(g.store.fileURL()));
    }

    void volatileAndUnreadableStores()
    {
        VolatileProjectTimelineSelectionEvidenceStore store;
        QCOMPARE(store.timelineSelectionEvidence(projectA), Read(std::nullopt));
        // This store keeps what it is given: evidence with an impossible fingerprint comes back
        // unchanged. It is not bound to one project either, and an ID it has not seen reads as no
        // evidence.
        Evidence unchecked = canonicalEvidence();
        unchecked.fingerprint = QStringLiteral("not checked here");
        QVERIFY(store.saveTimelineSelectionEvidence(unchecked));
        QCOMPARE(store.timelineSelectionEvidence(projectA), Read(std::optional(unchecked)));
        QCOMPARE(store.timelineSelectionEvidence(QUuid::createUuid()), Read(std::nullopt));

        // Reading fails here with an error, which callers can tell apart from the empty answer of
        // a store that has no evidence.
        UnreadableTimelineSelectionEvidenceStore unreadable;
        QCOMPARE(unreadable.timelineSelectionEvidence(projectA).error(), persistenceFailed);
        QCOMPARE(unreadable.saveTimelineSelectionEvidence(canonicalEvidence()).error(), persistenceFailed);
    }
};

TAVLIN_TEST(ProjectTimelineSelectionEvidenceTest)

} // namespace project_timeline_selection_evidence_test

#include "ProjectTimelineSelectionEvidenceTest.moc"
