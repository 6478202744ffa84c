/*
 * Runs the store's deduplication pass over real files in a temporary folder and checks what it
 * leaves behind. A test fills a Fixture with managed copies and bindings, optionally installs a
 * hook that acts in the middle of hashing, then calls run(). It compares the returned state with
 * the files still on disk and, where they can be loaded, the envelopes read back from the store.
 * Expected survivors depend on ids sorted beforehand, and the hook must be set before run()
 * because hashing calls it.
 */
#include "media/FileProjectAudioArtifactBindingStore.h"

#include "support/TestRegistry.h"

#include <QCoroTask>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <functional>
#include <stop_token>

#include <unistd.h>

namespace managed_artifact_deduplication_test {

using namespace tavlin;

namespace {

using Store = FileProjectAudioArtifactBindingStore;
using State = ProjectAudioArtifactDeduplicationState;
using Failure = ProjectAudioArtifactDeduplicationFailure;

QString lower(QUuid id)
{
    return id.toString(QUuid::WithoutBraces);
}

// UUIDs in ascending order of their lower-case text, so tests know which copy survives.
QList<QUuid> orderedUUIDs(int count)
{
    QList<QUuid> ids;
    for (int i = 0; i < count; ++i)
        ids.append(QUuid::createUuid());
    // Sorts by text because QUuid's own operator< need not agree with the order of the written
    // form.
    std::sort(ids.begin(), ids.end(), [](QUuid a, QUuid b) { return lower(a) < lower(b); });
    return ids;
}

// Gives 64 lower-case hex digits, the form the tests expect in a binding's artifactSHA256.
QString sha256(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Projects with managed copies and bindings in a temporary Application Support folder. The
// hook runs at the start of every hashing run, on the run's thread.
struct Fixture
{
    // Declared before store, whose initialiser reads root.path(). Members are destroyed in
    // reverse, so the store is gone before the folder is deleted.
    QTemporaryDir root;
    std::function<void(int run)> hook;
    // Counts hashing runs from 1. It is atomic because the run's thread raises it while the test's
    // thread reads it.
    std::atomic<int> runs = 0;
    Store store{root.path(), {}, std::make_shared<ProjectAudioArtifactFingerprintService>([this](bool) {
                    const int run = ++runs;
                    if (hook)
                        hook(run);
                })};

    QString copyPath(QUuid owner, QUuid artifact) const
    {
        return store.managedArtifactURL({owner, artifact});
    }

    // Writes the file alone and saves no binding, so a test can pair the copy with evidence that
    // does not match it.
    void writeCopy(QUuid owner, QUuid artifact, const QByteArray &bytes)
    {
        const QString folder = store.managedArtifactDirectory(owner);
        // Walks from the owner's folder up to, but not including, the root. The first mkpath
        // already creates every missing parent; the later rounds give each of those folders
        // owner-only permissions (0700), whatever the umask. The loop ends only because the
        // store's folder lies below the root.
        for (QString path = folder; path != root.path(); path = QFileInfo(path).path()) {
            QDir().mkpath(path);
            QFile::setPermissions(path,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        // Closed, and so flushed, when the function returns, which puts the bytes on disk before a
        // binding to them is saved.
        QFile file(copyPath(owner, artifact));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write a managed copy");
    }

    // A new copy in the owner's folder and a binding of `project` to it.
    ProjectAudioArtifactBinding bindCopy(QUuid project, QUuid owner, QUuid artifact, const QByteArray &bytes,
                                         bool withEvidence = false)
    {
        writeCopy(owner, artifact, bytes);
        return bind(project, owner, artifact, withEvidence ? std::optional(bytes) : std::nullopt);
    }

    // Saves a binding without touching any copy, so it can also name a file that does not exist or
    // one that is already bound.
    ProjectAudioArtifactBinding bind(QUuid project, QUuid owner, QUuid artifact,
                                     std::optional<QByteArray> evidence = std::nullopt)
    {
        ProjectAudioArtifactBinding binding{project,      QUuid::createUuid(), artifact,    std::nullopt,
                                            std::nullopt, std::nullopt,        std::nullopt};
        // An owner is recorded only when it is another project; an empty field means the copy lies
        // in the project's own folder.
        if (owner != project)
            binding.artifactOwnerProjectID = owner;
        // The evidence is the content the binding claims, which need not be what the file holds.
        if (evidence) {
            binding.artifactSizeBytes = evidence->size();
            binding.artifactSHA256 = sha256(*evidence);
        }
        // An arbitrary value that rebinding has to carry over unchanged.
        binding.materialRevision = 9;
        // Failures abort through qFatal, since QVERIFY would merely return from this helper and
        // cannot be used where a value is returned.
        if (!QCoro::waitFor(store.saveBinding(binding)))
            qFatal("cannot save a binding");
        return binding;
    }

    // Blocks until the pass is finished. A default stop token has no source, so such a run can
    // never be cancelled.
    State run(std::stop_token stop = {}) { return QCoro::waitFor(store.deduplicateManagedArtifacts(stop)); }

    // Requires every bindings file to load; the unreadable case therefore never calls it.
    Store::Envelopes envelopes() const { return *store.loadAllEnvelopes(); }
};

} // namespace

// Every test slot builds its own Fixture, so no files, bindings or counts pass from one test or
// data row to the next.
class ManagedArtifactDeduplicationTest : public QObject
{
    Q_OBJECT

private slots:
    void nothingBoundIsUnchanged()
    {
        Fixture f;
        QCOMPARE(f.run(), State::unchanged());
        // A pass over an empty store must not even create its folder.
        QVERIFY(!QFileInfo::exists(f.root.filePath("Tavlin")));
    }

    void duplicateAcrossTwoProjectsIsReboundToTheSmallerOwner()
    {
        Fixture f;
        const QList<QUuid> projects = orderedUUIDs(2);
        const QByteArray audio(3000, 'm');
        const QUuid kept = QUuid::createUuid();
        const QUuid removed = QUuid::createUuid();
        const auto survivorBinding = f.bindCopy(projects[0], projects[0], kept, audio);
        // Only this binding carries evidence; the next one names the same copy without any, and
        // both must end with the digest.
        const auto first = f.bindCopy(projects[1], projects[1], removed, audio, true);
        const auto second = f.bind(projects[1], projects[1], removed);
        // A file of its own size is never hashed or touched.
        const auto alone = f.bindCopy(projects[1], projects[1], QUuid::createUuid(), "lonely");

        // One file removed, two bindings moved to the kept copy.
        QCOMPARE(f.run(), State::completed(1, 2));
        // The two copies of 3000 bytes are hashed; "lonely", at 6 bytes, shares its size with no
        // other file.
        QCOMPARE(f.runs.load(), 2);
        QVERIFY(QFileInfo::exists(f.copyPath(projects[0], kept)));
        QVERIFY(!QFileInfo::exists(f.copyPath(projects[1], removed)));
        QVERIFY(QFileInfo::exists(f.copyPath(projects[1], alone.localArtifactID)));

        const Store::Envelopes after = f.envelopes();
        // The survivor's binding was saved without evidence and gains the size and digest found by
        // hashing; nothing else in it may change.
        ProjectAudioArtifactBinding expectedSurvivor = survivorBinding;
        expectedSurvivor.artifactSizeBytes = audio.size();
        expectedSurvivor.artifactSHA256 = sha256(audio);
        QCOMPARE(after.at(projects[0]).bindings, QList{expectedSurvivor});
        const QList<ProjectAudioArtifactBinding> rebound = after.at(projects[1]).bindings;
        QCOMPARE(rebound.size(), 3);
        for (const ProjectAudioArtifactBinding &binding : {rebound[0], rebound[1]}) {
            QCOMPARE(binding.localArtifactID, kept);
            QCOMPARE(binding.artifactOwnerProjectID, projects[0]);
            QCOMPARE(binding.artifactSHA256, sha256(audio));
            QCOMPARE(binding.materialRevision, 9);
        }
        QCOMPARE(rebound[0].fileID, first.fileID);
        QCOMPARE(rebound[1].fileID, second.fileID);
        QCOMPARE(rebound[2], alone);
        // Rebinding is not a new save: the latest file is still the one bound last.
        QCOMPARE(after.at(projects[1]).latestFileID, alone.fileID);

        // A second pass finds nothing left to do.
        QCOMPARE(f.run(), State::unchanged());
    }

    void threeCopiesLeaveTheFirstInKeyOrder()
    {
        Fixture f;
        const QList<QUuid> artifacts = orderedUUIDs(3);
        const QUuid project = QUuid::createUuid();
        const QByteArray audio(5000, 'z');
        for (const QUuid artifact : artifacts)
            f.bindCopy(project, project, artifact, audio);

        // Of three equal copies two are removed, and only their two bindings move.
        QCOMPARE(f.run(), State::completed(2, 2));
        QVERIFY(QFileInfo::exists(f.copyPath(project, artifacts[0])));
        QVERIFY(!QFileInfo::exists(f.copyPath(project, artifacts[1])));
        QVERIFY(!QFileInfo::exists(f.copyPath(project, artifacts[2])));
        const Store::Envelopes after = f.envelopes();
        // Includes the survivor's own binding. All stay within one project, so the owner field
        // remains empty, unlike in the test across two projects.
        for (const ProjectAudioArtifactBinding &binding : after.at(project).bindings) {
            QCOMPARE(binding.localArtifactID, artifacts[0]);
            QCOMPARE(binding.artifactOwnerProjectID, std::nullopt);
        }
    }

    void keptCopiesAndRecordedFailures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<State>("expected");
        // Equal sizes make the copies candidates, so only their digests can tell them apart.
        QTest::newRow("same size, other content") << "different" << State::unchanged();
        QTest::newRow("missing copy") << "missing" << State::recoverable(Failure::artifactUnavailable);
        QTest::newRow("hard-linked copy") << "hard link" << State::recoverable(Failure::artifactUnavailable);
        QTest::newRow("recorded digest disagrees")
            << "conflict" << State::recoverable(Failure::bindingConflict);
        QTest::newRow("unreadable bindings file")
            << "unreadable" << State::recoverable(Failure::unreadableBindingStore);
    }
    void keptCopiesAndRecordedFailures()
    {
        QFETCH(QString, kind);
        QFETCH(State, expected);
        Fixture f;
        const QList<QUuid> projects = orderedUUIDs(2);
        const QByteArray audio(4096, 'a');
        const QUuid a = QUuid::createUuid();
        const QUuid b = QUuid::createUuid();
        f.bindCopy(projects[0], projects[0], a, audio);
        if (kind == "different") {
            f.bindCopy(projects[1], projects[1], b, QByteArray(4096, 'b'));
        } else if (kind == "missing") {
            f.bind(projects[1], projects[1], b);
        } else if (kind == "hard link") {
            f.bindCopy(projects[1], projects[1], b, audio);
            // A second name outside the managed folder raises the copy's link count to 2; its
            // bytes still equal the other copy's, yet it must be refused.
            QCOMPARE(::link(QFile::encodeName(f.copyPath(projects[1], b)).constData(),
                            QFile::encodeName(f.root.filePath("second-name")).constData()),
                     0);
        } else if (kind == "conflict") {
            f.writeCopy(projects[1], b, audio);
            // The claimed content is also 4096 bytes long, so the recorded size agrees with the
            // file and only the digest differs.
            f.bind(projects[1], projects[1], b, QByteArray(4096, 'c'));
        } else if (kind == "unreadable") {
            f.bindCopy(projects[1], projects[1], b, audio);
            // Leaves the bindings file in place but with nothing in it to parse.
            QFile::resize(f.store.bindingsFileURL(projects[1]), 0);
        }
        const Store::Envelopes before = kind == "unreadable" ? Store::Envelopes{} : f.envelopes();

        QCOMPARE(f.run(), expected);
        QVERIFY(QFileInfo::exists(f.copyPath(projects[0], a)));
        // In the missing case there never was a second copy; in every other case it must survive
        // the pass.
        QCOMPARE(QFileInfo::exists(f.copyPath(projects[1], b)), kind != "missing");
        if (kind != "unreadable")
            QCOMPARE(f.envelopes(), before);
    }

    void cancellationChangesNothing_data()
    {
        QTest::addColumn<bool>("beforeStart");
        QTest::newRow("before the pass") << true;
        QTest::newRow("while hashing") << false;
    }
    void cancellationChangesNothing()
    {
        QFETCH(bool, beforeStart);
        Fixture f;
        const QUuid project = QUuid::createUuid();
        const QByteArray audio(2048, 'q');
        for (const QUuid artifact : orderedUUIDs(3))
            f.bindCopy(project, project, artifact, audio);
        const Store::Envelopes before = f.envelopes();
        std::stop_source stop;
        // Stopped before the start, no copy is hashed. Otherwise the hook asks for the stop as the
        // first run begins, and the pass must give up before hashing the second of the three
        // copies, so the count stays at 1.
        if (beforeStart)
            stop.request_stop();
        else
            f.hook = [&](int) { stop.request_stop(); };

        QCOMPARE(f.run(stop.get_token()), State::recoverable(Failure::cancelled));
        QCOMPARE(f.runs.load(), beforeStart ? 0 : 1);
        QCOMPARE(f.envelopes(), before);
        QCOMPARE(QDir(f.store.managedArtifactDirectory(project)).entryList(QDir::Files).size(), 3);
    }

    void copyReplacedAfterHashingIsLeftAlone()
    {
        Fixture f;
        const QList<QUuid> artifacts = orderedUUIDs(2);
        const QUuid project = QUuid::createUuid();
        const QByteArray audio(4096, 'r');
        for (const QUuid artifact : artifacts)
            f.bindCopy(project, project, artifact, audio);
        const Store::Envelopes before = f.envelopes();
        // While the second copy is hashed, the first is replaced by an identical new file.
        f.hook = [&](int run) {
            // By the second run the first copy's digest has already been taken, so the replacement
            // comes too late to be hashed.
            if (run != 2)
                return;
            const QString survivor = f.copyPath(project, artifacts[0]);
            // The rename then swaps the new file in under the old path: same bytes, but another
            // file than the one that was hashed.
            QFile::copy(survivor, survivor + ".new");
            ::rename(QFile::encodeName(survivor + ".new").constData(),
                     QFile::encodeName(survivor).constData());
        };

        // Equal content is not enough. With the survivor replaced, the pass must neither rebind to
        // it nor remove the second copy.
        QCOMPARE(f.run(), State::recoverable(Failure::artifactChanged));
        QCOMPARE(f.envelopes(), before);
        QVERIFY(QFileInfo::exists(f.copyPath(project, artifacts[1])));
    }
};

TAVLIN_TEST(ManagedArtifactDeduplicationTest)

} // namespace managed_artifact_deduplication_test

#include "ManagedArtifactDeduplicationTest.moc"
