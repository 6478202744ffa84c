/*
 * Runs the job maintenance over real folders and checks which jobs it deletes, which it keeps and
 * when it refuses to start. The main test is driven by rows: a setup function builds one job
 * folder and returns its name, and a flag says whether that folder should go. The shared body then
 * sweeps once at jobClock and compares the returned names, the jobs folder and the files outside
 * it. The other two tests cover the limit on finished jobs and exchange folders that do not match
 * their connection or layout.
 */
#include "ConnectorJobFixture.h"

#include "connectors/ConnectorJobMaintenance.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <functional>

#include <unistd.h>

namespace connector_job_maintenance_test {

using namespace tavlin;
using namespace tavlin::test;
using namespace Qt::StringLiterals;

// Makes one job folder (or something in its place) and gives its name.
using JobSetup = std::function<QString(ExchangeFolder &, QSet<QString> &protectedJobs)>;

namespace {

constexpr std::int64_t longAgo = jobClock - 90'000; // a job made then has expired an hour ago

LocalConnectorRequest writeJobMadeAt(const ExchangeFolder &folder, std::int64_t createdAt)
{
    // The payload is built twice, but xmemlTimeline() returns the same text on each call, so the
    // digest in the request fits the stored file.
    const LocalConnectorRequest request = folder.request(xmemlTimeline(), u"receiveTimeline"_s, createdAt);
    folder.writeJob(request, xmemlTimeline());
    return request;
}

QString finishedJob(const ExchangeFolder &folder, std::int64_t createdAt, const QString &state)
{
    // The state is stored as given, so rows also use this helper for jobs that are still under
    // way, such as "importing" or "needsUserAction".
    const LocalConnectorRequest request = writeJobMadeAt(folder, createdAt);
    folder.writeReceipt(request, state, request.createdAt + 10);
    return request.jobID;
}

// A folder without a request, last changed at `modified`.
QString requestlessJob(const ExchangeFolder &folder, std::int64_t modified)
{
    // Without a request there is no createdAt, and the age has to come from the folder's own
    // modification time. That time is set last because writing the payload into the folder would
    // reset it.
    const QString name = newJobID();
    QDir().mkpath(folder.jobPath(name));
    writeBytes(folder.jobPath(name, u"payload.xml"_s), xmemlTimeline());
    setModificationTime(folder.jobPath(name), modified);
    return name;
}

JobSetup expiredWith(std::function<void(const ExchangeFolder &, const QString &)> extra)
{
    // The base job is one that gets removed when nothing is added, as the first row shows. A row
    // that expects it to stay therefore tests just what the extra step did. The step is captured
    // by value because the returned function runs long after this call has ended.
    return [extra](ExchangeFolder &folder, QSet<QString> &) {
        const QString name = writeJobMadeAt(folder, longAgo).jobID;
        extra(folder, name);
        return name;
    };
}

QStringList jobFolders(const ExchangeFolder &folder)
{
    // Hidden brings in names that start with a dot, and System brings in links whose target is
    // gone, so no leftover escapes the comparison.
    return QDir(folder.path(u"jobs"_s))
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

class ConnectorJobMaintenanceTest : public QObject
{
    Q_OBJECT

private slots:
    void removesOnlyFinishedExpiredAndAbandonedJobs_data()
    {
        // Names and types must match the QFETCH lines of the test. Rows wrap their lambda in
        // JobSetup because a bare lambda has a type of its own, which is not the column's type.
        QTest::addColumn<JobSetup>("setup");
        QTest::addColumn<bool>("removed");

        const auto none = [](const ExchangeFolder &, const QString &) {};
        QTest::newRow("expired without receipt") << expiredWith(none) << true;
        QTest::newRow("expired with a failed receipt") << expiredWith([](const ExchangeFolder &f,
                                                                         const QString &name) {
            // The extra step gets just the job's name, so the request is read back from disk to
            // make a receipt that matches it.
            const LocalConnectorRequest request =
                *decodeExchangeRecord<LocalConnectorRequest>(readBytes(f.jobPath(name, u"request.json"_s)));
            f.writeReceipt(request, u"failed"_s, request.createdAt + 10);
        }) << true;
        // Made eight days ago with a life of one day, so it expired seven days ago. A receipt that
        // says the import is under way still keeps it.
        QTest::newRow("expired a week ago but importing") << JobSetup([](ExchangeFolder &f, QSet<QString> &) {
            return finishedJob(f, jobClock - 8 * 86'400, u"importing"_s);
        }) << false;
        // Finished but not expired, and a single finished job is far below the limit of 64.
        QTest::newRow("finished, among the newest") << JobSetup([](ExchangeFolder &f, QSet<QString> &) {
            return finishedJob(f, jobClock - 60, u"imported"_s);
        }) << false;
        // Sixty seconds old with a day to live: a missing receipt counts for removal only once the
        // request has expired.
        QTest::newRow("waiting for its receipt") << JobSetup([](ExchangeFolder &f, QSet<QString> &) {
            return writeJobMadeAt(f, jobClock - 60).jobID;
        }) << false;
        QTest::newRow("waiting for the user") << JobSetup([](ExchangeFolder &f, QSet<QString> &) {
            return finishedJob(f, jobClock - 60, u"needsUserAction"_s);
        }) << false;
        // This row and the next pin the boundary. An age of 86'401 seconds is removed and an age
        // of 86'400 is kept, so the folder must be older than a day, not just a day old.
        QTest::newRow("no request, one second past a day")
            << JobSetup(
                   [](ExchangeFolder &f, QSet<QString> &) { return requestlessJob(f, jobClock - 86'401); })
            << true;
        QTest::newRow("no request, exactly a day") << JobSetup([](ExchangeFolder &f, QSet<QString> &) {
            return requestlessJob(f, jobClock - 86'400);
        }) << false;
        QTest::newRow("leftover temporary") << expiredWith([](const ExchangeFolder &f, const QString &name) {
            writeBytes(f.jobPath(name, u".5d0e1c2a.tmp"_s), "partial");
        }) << true;
        QTest::newRow("leftover of the panel's writer")
            << expiredWith([](const ExchangeFolder &f, const QString &name) {
                   writeBytes(f.jobPath(name, u".8f1c0c8e-2b6a-4f4e-9a57-0d3c1e6b2f10.part"_s), "partial");
               })
            << true;
        // The name from the row before with its hex digits in upper case. That alone makes it a
        // foreign file, and one foreign file keeps the whole job.
        QTest::newRow("part file of another shape")
            << expiredWith([](const ExchangeFolder &f, const QString &name) {
                   writeBytes(f.jobPath(name, u".8F1C0C8E-2B6A-4F4E-9A57-0D3C1E6B2F10.part"_s), "keep me");
               })
            << false;
        // The marker is an empty file whose name belongs to the format, so it does not hold up the
        // removal.
        QTest::newRow("accepted marker") << expiredWith([](const ExchangeFolder &f, const QString &name) {
            writeBytes(f.jobPath(name, u"accepted-by-tavlin"_s), {});
        }) << true;
        QTest::newRow("file of another format")
            << expiredWith([](const ExchangeFolder &f, const QString &name) {
                   writeBytes(f.jobPath(name, u"notes.txt"_s), "keep me");
               })
            << false;
        // A known file name is not enough: the entry is a folder here, so the job stays.
        QTest::newRow("sub-folder") << expiredWith([](const ExchangeFolder &f, const QString &name) {
            QDir().mkpath(f.jobPath(name, u"receipt.json"_s));
        }) << false;
        // A hard link leaves payload.xml a regular file but raises its link count to 2, and that
        // is enough to keep the job.
        QTest::newRow("payload with a second link")
            << expiredWith([](const ExchangeFolder &f, const QString &name) {
                   ::link(QFile::encodeName(f.jobPath(name, u"payload.xml"_s)).constData(),
                          QFile::encodeName(f.outside(u"elsewhere.xml"_s)).constData());
               })
            << false;
        QTest::newRow("payload links outside")
            << expiredWith([](const ExchangeFolder &f, const QString &name) {
                   // The move comes first, because a link cannot be created while its name is
                   // taken. The job then has a symbolic link where its payload was.
                   QFile::rename(f.jobPath(name, u"payload.xml"_s), f.outside(u"elsewhere.xml"_s));
                   QFile::link(f.outside(u"elsewhere.xml"_s), f.jobPath(name, u"payload.xml"_s));
               })
            << false;
        QTest::newRow("job folder links outside") << JobSetup([](ExchangeFolder &f, QSet<QString> &) {
            const QString name = writeJobMadeAt(f, longAgo).jobID;
            // The job keeps its valid name and its expired request, but the name is now a symbolic
            // link to a folder elsewhere.
            QDir().rename(f.jobPath(name), f.outside(u"elsewhere"_s));
            QFile::link(f.outside(u"elsewhere"_s), f.jobPath(name));
            return name;
        }) << false;
        QTest::newRow("protected") << JobSetup([](ExchangeFolder &f, QSet<QString> &protectedJobs) {
            const QString name = writeJobMadeAt(f, longAgo).jobID;
            // The job has expired like the one in the first row, so the entry in this set is the
            // sole reason it stays.
            protectedJobs.insert(name);
            return name;
        }) << false;
        QTest::newRow("made in the future") << JobSetup([](ExchangeFolder &f, QSet<QString> &) {
            return writeJobMadeAt(f, jobClock + 10).jobID;
        }) << false;
        // The rewritten request has still expired, but its jobID no longer equals the folder name,
        // so its times do not count for this folder.
        QTest::newRow("request names another job") << JobSetup([](ExchangeFolder &f, QSet<QString> &) {
            LocalConnectorRequest request = writeJobMadeAt(f, longAgo);
            const QString name = request.jobID;
            request.jobID = newJobID();
            writeBytes(f.jobPath(name, u"request.json"_s), encodeExchangeRecord(request));
            return name;
        }) << false;
        QTest::newRow("request of another connection") << JobSetup([](ExchangeFolder &f, QSet<QString> &) {
            LocalConnectorRequest request = writeJobMadeAt(f, longAgo);
            // The folder name and jobID still agree here; the mismatch lies in instanceID alone.
            request.instanceID = newJobID();
            writeBytes(f.jobPath(request.jobID, u"request.json"_s), encodeExchangeRecord(request));
            return request.jobID;
        }) << false;
        QTest::newRow("upper-case name") << JobSetup([](ExchangeFolder &f, QSet<QString> &) {
            const QString name = writeJobMadeAt(f, longAgo).jobID;
            QDir().rename(f.jobPath(name), f.jobPath(name.toUpper()));
            return name.toUpper();
        }) << false;
        // Empty and 90'000 seconds old, this folder would count as abandoned if its name were a
        // job ID.
        QTest::newRow("not a job name") << JobSetup([](ExchangeFolder &f, QSet<QString> &) {
            QDir().mkpath(f.jobPath(u"scratch"_s));
            setModificationTime(f.jobPath(u"scratch"_s), longAgo);
            return u"scratch"_s;
        }) << false;
    }

    void removesOnlyFinishedExpiredAndAbandonedJobs()
    {
        QFETCH(JobSetup, setup);
        QFETCH(bool, removed);
        ExchangeFolder folder;
        QVERIFY(writeBytes(folder.outside(u"bystander.txt"_s), "outside"));
        QSet<QString> protectedJobs;
        const QString name = setup(folder, protectedJobs);
        // Listed after the setup, because some rows put "elsewhere" or "elsewhere.xml" there
        // themselves.
        const QStringList outsideBefore =
            QDir(folder.outside()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        const auto result = maintainExchangeJobs(folder.exchange, protectedJobs, jobClock);
        QVERIFY(result);
        // The result holds the names of the removed jobs, so it has to agree with what the disk
        // shows in the next two checks.
        QCOMPARE(*result, removed ? QSet<QString>{name} : QSet<QString>());
        QCOMPARE(QFileInfo::exists(folder.jobPath(name)), !removed);
        QCOMPARE(jobFolders(folder), removed ? QStringList() : QStringList{name});
        // Nothing outside the job folders is ever touched.
        QCOMPARE(QDir(folder.outside()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), outsideBefore);
        QCOMPARE(readBytes(folder.outside(u"bystander.txt"_s)), QByteArray("outside"));
        if (QFileInfo::exists(folder.outside(u"elsewhere.xml"_s)))
            QCOMPARE(readBytes(folder.outside(u"elsewhere.xml"_s)), xmemlTimeline());
        // Present just for the row that links the job folder outside; the two files are
        // payload.xml and request.json.
        if (QFileInfo::exists(folder.outside(u"elsewhere"_s)))
            QCOMPARE(QDir(folder.outside(u"elsewhere"_s)).entryList(QDir::Files).size(), 2);
    }

    void keepsTheNewestFinishedJobs()
    {
        ExchangeFolder folder;
        QList<QString> names;
        // Seventy jobs one second apart, from jobClock - 1000 to jobClock - 931, so none has
        // expired and their order is clear. The alternating states show that failed and imported
        // jobs share one limit.
        for (int index = 0; index < 70; ++index)
            names.append(
                finishedJob(folder, jobClock - 1000 + index, index % 2 ? u"imported"_s : u"failed"_s));

        const auto result = maintainExchangeJobs(folder.exchange, {}, jobClock);
        QVERIFY(result);
        // 70 jobs less the 64 that are kept leaves 6 to remove, the ones at index 0 to 5.
        const QList<QString> oldest = names.mid(0, 6);
        QCOMPARE(*result, QSet<QString>(oldest.begin(), oldest.end()));
        QCOMPARE(jobFolders(folder).size(), 64);

        // With room to spare, a finished job stays until it expires.
        const auto again = maintainJobsKeeping(folder, 64);
        QVERIFY(again);
        QVERIFY(again->isEmpty());
        // Of the 64 jobs left, keeping 60 removes the four oldest, index 6 to 9, so names.at(6)
        // must be among them.
        const auto fewer = maintainJobsKeeping(folder, 60);
        QVERIFY(fewer);
        QCOMPARE(fewer->size(), 4);
        QVERIFY(fewer->contains(names.at(6)));
    }

    void refusesFoldersItCannotTrust()
    {
        // The three refusals below use this one folder in turn and build on each other, so their
        // order matters. The expired job is the bait: a sweep that went ahead would delete it.
        ExchangeFolder folder;
        const QString expired = writeJobMadeAt(folder, longAgo).jobID;

        // Just the copy in memory gets a new ID, while connection.json keeps the old one.
        LocalConnectorExchange other = folder.exchange;
        other.connection.instanceID = newJobID();
        QCOMPARE(maintainExchangeJobs(other, {}, jobClock).error(),
                 LocalConnectorJobError(LocalConnectorError::wrongConnection));
        QVERIFY(QFileInfo::exists(folder.jobPath(expired)));

        // "jobs" replaced by a link to another folder of jobs.
        QVERIFY(QDir().rename(folder.path(u"jobs"_s), folder.outside(u"jobs"_s)));
        QVERIFY(QFile::link(folder.outside(u"jobs"_s), folder.path(u"jobs"_s)));
        QCOMPARE(maintainExchangeJobs(folder.exchange, {}, jobClock).error(),
                 LocalConnectorJobError(LocalConnectorError::invalidFile));
        QVERIFY(QFileInfo::exists(folder.outside(u"jobs/"_s + expired + u"/request.json"_s)));

        // This removes the link and not the folder behind it. A missing "jobs" folder gives the
        // same error as a linked one.
        QVERIFY(QFile::remove(folder.path(u"jobs"_s)));
        QCOMPARE(maintainExchangeJobs(folder.exchange, {}, jobClock).error(),
                 LocalConnectorJobError(LocalConnectorError::invalidFile));
    }

private:
    static std::expected<QSet<QString>, LocalConnectorError> maintainJobsKeeping(const ExchangeFolder &folder,
                                                                                 int keep)
    {
        // Goes one level below maintainExchangeJobs() to set the number of finished jobs to keep.
        // maintainJobs() works on an open descriptor, which withVerifiedFolder() supplies after
        // its checks.
        LocalConnectorJobResult<QSet<QString>> result = folder.exchange.withVerifiedFolder(
            [&](int descriptor) { return maintainJobs(descriptor, {}, jobClock, folder.exchange, keep); });
        // An error of another kind has no connector error inside and is reported as invalidFile,
        // which lets the helper return the plain error type.
        if (!result)
            return std::unexpected(
                result.error().connectorError().value_or(LocalConnectorError::invalidFile));
        return *result;
    }
};

TAVLIN_TEST(ConnectorJobMaintenanceTest)

} // namespace connector_job_maintenance_test

#include "ConnectorJobMaintenanceTest.moc"
