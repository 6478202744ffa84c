/*
 * Checks the bounded read and the atomic write against real files in a temporary folder. Both
 * operations take an open directory descriptor and a bare name, so the tests prepare files by path
 * and then go through the descriptor that init() opened. Read tests expect either the exact bytes
 * or invalidFile; write tests look at what the folder holds afterwards. A test body relies on
 * init() having run, because that makes both the folder and the descriptor it works with.
 */
#include "extension/FinalCutExchangeFiles.h"
#include "FinalCutExchangeFixture.h"
#include "support/TestRegistry.h"

#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace final_cut_exchange_files_test {

using namespace tavlin;
using namespace tavlin::fcp;
using namespace tavlin::fcp::test;

namespace {

// Largest size accepted for a JSON record in these tests, inclusive: 65'536 bytes pass and 65'537
// are refused.
constexpr std::int64_t recordLimit = 65'536;
constexpr std::int64_t payloadLimit = 67'108'864;

using Setup = std::function<void(const QString &folder)>;

} // namespace

class FinalCutExchangeFilesTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_temporary;
    QString m_folder;
    // Open descriptor of m_folder, replaced together with it in init(), so the two name the same
    // folder throughout a test.
    UniqueFd m_directory;
    int m_round = 0;

private slots:
    void init()
    {
        QVERIFY(m_temporary.isValid());
        // Qt Test calls init() before each test function and again before each data row, and the
        // counter gives each run a folder of its own: exchange-1, exchange-2 and so on. Files left
        // by one row therefore can't change the outcome of the next.
        m_folder = m_temporary.filePath(QStringLiteral("exchange-%1").arg(++m_round));
        QVERIFY(QDir().mkpath(m_folder));
        m_directory = openFolder(m_folder);
        QVERIFY(m_directory.isOpen());
    }

    void boundedReadAcceptsOnlyPlainFilesWithinTheLimit_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");

        // Captured by value below, since the setups run after this function has returned.
        const QByteArray record = connectionJSON(newLowercaseUUID());
        QTest::newRow("plain record") << Setup([record](const QString &folder) {
            QVERIFY(writeBytes(folder + "/connection.json", record));
        }) << "connection.json" << true;
        QTest::newRow("exactly the limit") << Setup([](const QString &folder) {
            QVERIFY(writeBytes(folder + "/connection.json", QByteArray(recordLimit, 'x')));
        }) << "connection.json" << true;
        QTest::newRow("one byte over") << Setup([](const QString &folder) {
            QVERIFY(writeBytes(folder + "/connection.json", QByteArray(recordLimit + 1, 'x')));
        }) << "connection.json" << false;
        QTest::newRow("empty") << Setup([](const QString &folder) {
            QVERIFY(writeBytes(folder + "/connection.json", {}));
        }) << "connection.json" << false;
        QTest::newRow("missing") << Setup([](const QString &) {}) << "connection.json" << false;
        QTest::newRow("symbolic link to a valid record") << Setup([record](const QString &folder) {
            QVERIFY(writeBytes(folder + "/elsewhere.json", record));
            QVERIFY(QFile::link(folder + "/elsewhere.json", folder + "/connection.json"));
        }) << "connection.json" << false;
        // Here the file is a regular one with valid content; what gets it refused is its link
        // count of two.
        QTest::newRow("second hard link") << Setup([record](const QString &folder) {
            QVERIFY(writeBytes(folder + "/elsewhere.json", record));
            QCOMPARE(::link(QFile::encodeName(folder + "/elsewhere.json").constData(),
                            QFile::encodeName(folder + "/connection.json").constData()),
                     0);
        }) << "connection.json" << false;
        QTest::newRow("folder") << Setup([](const QString &folder) {
            QVERIFY(QDir().mkpath(folder + "/connection.json"));
        }) << "connection.json" << false;
        // A plain blocking open of a pipe without a writer would wait forever, so a wrong change
        // to the read can show up here as a hanging test.
        QTest::newRow("named pipe") << Setup([](const QString &folder) {
            QCOMPARE(::mkfifo(QFile::encodeName(folder + "/connection.json").constData(), 0600), 0);
        }) << "connection.json" << false;
        // The file exists and is valid, but the slash in the name is enough for a refusal.
        QTest::newRow("a path, not a name") << Setup([record](const QString &folder) {
            QVERIFY(QDir().mkpath(folder + "/inner"));
            QVERIFY(writeBytes(folder + "/inner/connection.json", record));
        }) << "inner/connection.json" << false;
    }

    void boundedReadAcceptsOnlyPlainFilesWithinTheLimit()
    {
        QFETCH(Setup, setup);
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        setup(m_folder);
        // A QVERIFY that fails inside the setup returns from the lambda alone, so the failure has
        // to be picked up here.
        if (QTest::currentTestFailed())
            return;
        const FinalCutResult<QByteArray> read = fcp::readBoundedFile(m_directory.get(), name, recordLimit);
        if (accepted)
            QCOMPARE(*read, readBytes(m_folder + u'/' + name));
        else
            QCOMPARE(caseOf(read), FinalCutExchangeError::invalidFile);
    }

    void boundedReadTakesAPayloadOfExactlyTheLimit()
    {
        const QByteArray payload(payloadLimit, 'p');
        QVERIFY(writeBytes(m_folder + "/payload.fcpxml", payload));
        const FinalCutResult<QByteArray> read =
            fcp::readBoundedFile(m_directory.get(), u"payload.fcpxml", payloadLimit);
        QVERIFY(read);
        // Sizes go first: if the 67'108'864 bytes came back short, the numbers would say so, while
        // the QVERIFY below reports no detail.
        QCOMPARE(read->size(), payload.size());
        QVERIFY(*read == payload);
    }

    void boundedReadRefusesAFileRewrittenWhileRead()
    {
        const QString path = m_folder + "/challenge.json";
        QVERIFY(writeBytes(path, "{\"a\":1}"));
        // Dated in the past, so the rewrite surely changes the modification time.
        QVERIFY(setModificationTime(path, 1'000));

        // The callback is run by the read. It overwrites the 7 bytes with 7 others, and ReadWrite
        // doesn't truncate, so the size and the file itself stay the same and the refusal can't
        // come from either.
        const FinalCutResult<QByteArray> read =
            fcp::readBoundedFile(m_directory.get(), u"challenge.json", recordLimit, [&] {
                QFile file(path);
                QVERIFY(file.open(QIODevice::ReadWrite));
                QCOMPARE(file.write("{\"b\":2}"), 7);
            });
        QCOMPARE(caseOf(read), FinalCutExchangeError::invalidFile);
    }

    void atomicWriteReplacesTheFileAndLeavesNoTemporary()
    {
        QVERIFY(writeBytes(m_folder + "/heartbeat.json", "old heartbeat"));
        QVERIFY(fcp::writeFileAtomically(m_directory.get(), u"heartbeat.json", "new heartbeat"));
        QCOMPARE(readBytes(m_folder + "/heartbeat.json"), QByteArray("new heartbeat"));
        // A leftover temporary would appear here, as entriesOf() lists hidden names too.
        QCOMPARE(entriesOf(m_folder), QStringList{"heartbeat.json"});
        struct stat status
        {
        };
        QCOMPARE(::stat(QFile::encodeName(m_folder + "/heartbeat.json").constData(), &status), 0);
        QCOMPARE(status.st_mode & 0777, 0600u);

        // Empty content is written as an empty file.
        QVERIFY(fcp::writeFileAtomically(m_directory.get(), u"empty", QByteArrayView()));
        QCOMPARE(QFileInfo(m_folder + "/empty").size(), 0);
    }

    void atomicWriteNeverReusesAnExistingTemporary()
    {
        QVERIFY(writeBytes(m_folder + "/heartbeat.json", "old heartbeat"));
        const QString temporary = u'.' + newLowercaseUUID() + ".part";
        QVERIFY(writeBytes(m_folder + u'/' + temporary, "someone else's"));

        // Passing the name of a file that already exists makes the clash certain. The write has to
        // fail without touching either file: neither the target nor the existing temporary may
        // change.
        const FinalCutResult<void> written =
            fcp::writeFileAtomically(m_directory.get(), u"heartbeat.json", "new heartbeat", temporary);
        QCOMPARE(caseOf(written), FinalCutExchangeError::invalidFile);
        QCOMPARE(readBytes(m_folder + "/heartbeat.json"), QByteArray("old heartbeat"));
        QCOMPARE(readBytes(m_folder + u'/' + temporary), QByteArray("someone else's"));
    }

    void atomicWriteRefusesATargetThatIsAFolder()
    {
        QVERIFY(QDir().mkpath(m_folder + "/receipt.json/inner"));
        QCOMPARE(caseOf(fcp::writeFileAtomically(m_directory.get(), u"receipt.json", "{}")),
                 FinalCutExchangeError::invalidFile);
        // The failed write has also left no temporary beside the target.
        QCOMPARE(entriesOf(m_folder), QStringList{"receipt.json"});
    }
};

TAVLIN_TEST(FinalCutExchangeFilesTest)

} // namespace final_cut_exchange_files_test

#include "FinalCutExchangeFilesTest.moc"
