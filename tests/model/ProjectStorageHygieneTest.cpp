/*
 * Checks how a hygiene pass over a projects folder counts what it finds, and that the pass keeps
 * the number of entries unchanged. Each test gets a new temporary root from init(), puts entries
 * into it with makeFolder() or direct file calls, and compares what run() returns with an expected
 * report(). The folder itself is tested as absent, as a link and as open to its group, and then
 * its entries are tested one kind at a time.
 */
#include "model/ProjectStorageHygiene.h"

#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace project_storage_hygiene_test {

using namespace tavlin;

namespace {

ProjectStorageHygieneReport report(std::int64_t protectedCount, std::int64_t ignored, std::int64_t failed)
{
    return {0, protectedCount, ignored, failed};
}

} // namespace

class ProjectStorageHygieneTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> root_;
    QString projects_;

    ProjectStorageHygieneReport run(QSet<QUuid> listed)
    {
        FileProjectStorageHygiene hygiene(root_->path());
        return QCoro::waitFor(hygiene.run(std::move(listed)));
    }
    void makeFolder(const QString &name, int mode = 0700)
    {
        // mkdir() makes a single level, so the projects folder must exist already. The chmod then
        // sets the exact mode whatever the umask is. A failed check leaves only this helper, and
        // the calling test goes on.
        QVERIFY(QDir(projects_).mkdir(name));
        QVERIFY(::chmod(QFile::encodeName(QDir(projects_).filePath(name)).constData(), mode) == 0);
    }

private Q_SLOTS:
    void init()
    {
        // Replacing the old object deletes its directory tree. The projects folder is only named
        // here, not created, and noFolderCountsNothing() relies on that.
        root_ = std::make_unique<QTemporaryDir>();
        projects_ = root_->filePath(QStringLiteral("Tavlin/Projects"));
    }

    void noFolderCountsNothing()
    {
        QCOMPARE(run({}), report(0, 0, 0));
    }

    void anUnsafeProjectsFolderIsOneFailure()
    {
        QVERIFY(QDir().mkpath(root_->filePath(QStringLiteral("elsewhere"))));
        QVERIFY(QDir().mkpath(root_->filePath(QStringLiteral("Tavlin"))));
        QVERIFY(QFile::link(root_->filePath(QStringLiteral("elsewhere")), projects_));
        QCOMPARE(run({}), report(0, 0, 1));
        // Removes the link and not its target, which frees the path for a real folder.
        QVERIFY(QFile::remove(projects_));
        QVERIFY(QDir().mkpath(projects_));
        QVERIFY(::chmod(QFile::encodeName(projects_).constData(), 0750) == 0);
        QCOMPARE(run({}), report(0, 0, 1));
    }

    void entriesAreClassifiedAndKept()
    {
        QVERIFY(QDir().mkpath(projects_));
        QVERIFY(::chmod(QFile::encodeName(projects_).constData(), 0700) == 0);
        const QUuid listed = QUuid::createUuid();
        const QUuid kept = QUuid::createUuid();
        const QUuid loose = QUuid::createUuid();
        const auto lower = [](QUuid id) { return id.toString(QUuid::WithoutBraces).toLower(); };
        makeFolder(lower(listed));                                  // listed: not counted
        makeFolder(lower(kept));                                    // protected
        makeFolder(lower(QUuid::createUuid()), 0750);               // group-readable: ignored
        // Needs a file system that tells case apart; on others the name is already taken and
        // mkdir() fails.
        makeFolder(lower(listed).toUpper());                        // upper case: ignored
        makeFolder(QStringLiteral("not-a-project"));                // ignored
        makeFolder(QStringLiteral(".hidden"));                      // not counted
        QFile file(QDir(projects_).filePath(lower(loose)));         // a file: ignored
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // The name is valid and the target is a protected folder, so it is being a link that gets
        // this entry ignored.
        QVERIFY(QFile::link(QDir(projects_).filePath(lower(kept)), QDir(projects_).filePath(lower(QUuid::createUuid()))));
        const qsizetype before = QDir(projects_).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size();

        // The five ignored entries are the 0750 folder, the upper-case name, not-a-project, the
        // plain file and the link.
        QCOMPARE(run({listed}), report(1, 5, 0));
        QCOMPARE(run({}), report(2, 5, 0)); // with nothing listed every private folder is protected
        QCOMPARE(QDir(projects_).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size(), before);
    }
};

TAVLIN_TEST(ProjectStorageHygieneTest)

} // namespace project_storage_hygiene_test

#include "ProjectStorageHygieneTest.moc"
