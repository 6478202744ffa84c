/*
 * Checks, in a real temporary folder, how files and folders are opened, read, written and listed
 * through a directory descriptor, how payload XML is screened and how digests are spelled. Before
 * a test or data row runs, init() makes a fresh folder and holds it open in m_directory; cleanup()
 * closes it, so rows don't see each other's entries. Tests set entries up by path through
 * m_folder, then call the code under test with the descriptor and a name. Refusals come back as
 * values, not exceptions.
 */
#include "connectors/ExchangeFiles.h"
#include "ConnectorTestFiles.h"
#include "connectors/ExchangeDigest.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace exchange_files_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

// The size passed to readBoundedFile() for records; recordSizes() probes it with 65536 bytes,
// accepted, and 65537, refused.
constexpr std::int64_t recordLimit = 65536;
// 64 * 1024 * 1024 bytes, the largest payload the screen passes; one byte more is refused.
constexpr std::int64_t payloadLimit = 67108864;

// A well-formed "xmeml" document of exactly `size` bytes, made of small elements.
QByteArray payloadOfSize(qsizetype size)
{
    const QByteArray head("<xmeml>"), tail("</xmeml>");
    // One element is 3 + 1017 + 4 = 1024 bytes. In the 64 MiB payload, head and tail take 15
    // bytes, 65535 elements fit, and the loop stops with 1009 bytes left to fill.
    const QByteArray element = "<a>" + QByteArray(1017, 'x') + "</a>";
    QByteArray payload;
    payload.reserve(size);
    payload += head;
    while (payload.size() + element.size() + tail.size() <= size)
        payload += element;
    // The filler is character data inside the root, so a remainder of any length leaves the
    // document well formed. `size` must be at least 15, the length of head and tail together.
    payload += QByteArray(size - payload.size() - tail.size(), 'x');
    payload += tail;
    return payload;
}

// The alternative is tested before std::get, which would throw if the error held a
// PayloadXMLParseError. A successful result gives false.
bool isInvalidFile(const std::expected<void, PayloadScreenFailure> &result)
{
    return !result && std::holds_alternative<LocalConnectorError>(result.error()) &&
           std::get<LocalConnectorError>(result.error()) == LocalConnectorError::invalidFile;
}

} // namespace

// One object runs all its tests, so m_temporary and m_round live across them while the folder and
// its descriptor are replaced each time. Q_OBJECT in a .cpp file needs the .moc include at the
// end; without it the class's meta-object code is not there to link.
class ExchangeFilesTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_temporary;
    QString m_folder;
    // Owns the open descriptor of m_folder. Tests lend it out with get() and must not close it
    // themselves.
    UniqueFd m_directory;
    // Counted up by init() and not reset, so no folder name is used twice: exchange-1, exchange-2
    // and so on.
    int m_round = 0;

private slots:
    void init()
    {
        QVERIFY(m_temporary.isValid());
        m_folder = m_temporary.path() + "/exchange-" + QString::number(++m_round);
        QVERIFY(QDir().mkpath(m_folder));
        // mkpath() takes the folder's mode from the process umask, which has to leave out write
        // access for the group and others: openExchangeFolder() refuses such a folder, as
        // foldersOpenWithoutFollowingLinks() checks.
        auto opened = openExchangeFolder(m_folder);
        QVERIFY(opened);
        m_directory = std::move(*opened);
    }

    // Qt Test calls this after a failed test too, so no descriptor is carried into the next row.
    void cleanup() { m_directory.reset(); }

    void recordSizes_data()
    {
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("empty") << qsizetype(0) << false;
        QTest::newRow("one byte") << qsizetype(1) << true;
        QTest::newRow("65536 bytes") << qsizetype(65536) << true;
        QTest::newRow("65537 bytes") << qsizetype(65537) << false;
    }

    void recordSizes()
    {
        QFETCH(qsizetype, size);
        QFETCH(bool, accepted);
        const QByteArray bytes(size, 'r');
        writeFile(m_folder + "/heartbeat.json", bytes);

        // Both readers get the same file. This one applies its own limit and reports a refusal as
        // no value; readBoundedFile() takes the limit as an argument and names the error.
        const std::optional<QByteArray> record = readRecordIfPresent(m_directory.get(), u"heartbeat.json");
        QCOMPARE(record.has_value(), accepted);
        const auto bounded = readBoundedFile(m_directory.get(), u"heartbeat.json", recordLimit);
        QCOMPARE(bounded.has_value(), accepted);
        if (accepted) {
            QCOMPARE(*record, bytes);
            QCOMPARE(*bounded, bytes);
        } else {
            QCOMPARE(bounded.error(), LocalConnectorError::invalidFile);
        }
    }

    void refusedEntries_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << "missing";
        QTest::newRow("symbolic link to a valid record") << "symlink";
        QTest::newRow("second hard link") << "hardlink";
        QTest::newRow("folder") << "folder";
        QTest::newRow("named pipe") << "fifo";
        QTest::newRow("name leaving the folder") << "path";
        QTest::newRow("writable by the group") << "group";
        QTest::newRow("writable by others") << "others";
        QTest::newRow("another user's") << "owner";
    }

    // The row's kind picks what is put under the requested name; "missing" matches no branch, so
    // nothing is created. For the links, the permissions, the owner and the path, the bytes behind
    // the name are valid, which leaves the entry's nature as the ground for refusal.
    void refusedEntries()
    {
        QFETCH(QString, kind);
        const QString target = m_folder + "/heartbeat.json";
        const QByteArray valid = "{\"protocolVersion\":1}";
        QString name = QStringLiteral("heartbeat.json");
        if (kind == "symlink") {
            writeFile(m_folder + "/real.json", valid);
            QVERIFY(QFile::link(m_folder + "/real.json", target));
        } else if (kind == "hardlink") {
            writeFile(target, valid);
            // The second name lies outside the folder, so a link count of 2 is the only trace of
            // it on the file.
            QCOMPARE(::link(QFile::encodeName(target).constData(),
                            QFile::encodeName(m_folder + "-elsewhere").constData()),
                     0);
        } else if (kind == "folder") {
            QVERIFY(QDir().mkdir(target));
        } else if (kind == "fifo") {
            // Opening a pipe for reading normally blocks until a writer appears, and none does
            // here; a reader that waits would hang the test instead of failing it.
            QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
        } else if (kind == "group" || kind == "others" || kind == "owner") {
            writeFile(target, valid);
            const QByteArray encoded = QFile::encodeName(target);
            if (kind == "owner") {
                if (::geteuid() != 0)
                    QSKIP("needs to give the file away");
                QCOMPARE(::chown(encoded.constData(), 65534, 65534), 0);
            } else {
                // Each mode adds one write bit to the owner's read and write. chmod() sets it
                // exactly, while a mode given at creation would be cut down by the umask.
                QCOMPARE(::chmod(encoded.constData(), kind == "group" ? 0620 : 0602), 0);
            }
        } else if (kind == "path") {
            writeFile(m_folder + "/inner.json", valid);
            // "sub" has to exist: the system could then resolve sub/../inner.json to a valid file,
            // so the refusal must come from the form of the name and not from a failed lookup.
            QVERIFY(QDir().mkdir(m_folder + "/sub"));
            name = QStringLiteral("sub/../inner.json");
        }
        QVERIFY(!readRecordIfPresent(m_directory.get(), name));
        const auto bounded = readBoundedFile(m_directory.get(), name, recordLimit);
        QVERIFY(!bounded);
        QCOMPARE(bounded.error(), LocalConnectorError::invalidFile);
    }

    void fileChangedWhileReadIsRefused_data()
    {
        QTest::addColumn<bool>("sameSize");
        QTest::newRow("modification time only") << true;
        QTest::newRow("grown") << false;
    }

    void fileChangedWhileReadIsRefused()
    {
        QFETCH(bool, sameSize);
        const QString path = m_folder + "/payload.xml";
        writeFile(path, QByteArray(4096, 'p'));
        // A known past time, so the change below is visible even on coarse clocks.
        const struct timespec past[2] = {{1000000, 0}, {1000000, 0}};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), past, 0), 0);

        const auto result = readBoundedFile(m_directory.get(), u"payload.xml", payloadLimit, [&] {
            if (sameSize) {
                // The access time stays as it was and the modification time moves by one
                // nanosecond. The size is still 4096, so comparing sizes or whole seconds would
                // miss the change.
                const struct timespec later[2] = {{1000000, 0}, {1000000, 1}};
                QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), later, 0), 0);
            } else {
                // QFile may buffer the byte, but it is written out at the latest when `file` is
                // destroyed at the end of the callback. The size goes from 4096 to 4097 before the
                // reader continues.
                QFile file(path);
                QVERIFY(file.open(QIODevice::Append));
                file.write("x");
            }
        });
        QVERIFY(!result);
        QCOMPARE(result.error(), LocalConnectorError::invalidFile);
        // Left alone during the read, the same file is accepted, so the refusal belonged to that
        // one read and not to the content or the old date.
        QVERIFY(readBoundedFile(m_directory.get(), u"payload.xml", payloadLimit));
    }

    void payloadLimitIsInclusive()
    {
        const QString path = m_folder + "/payload.xml";
        writeFile(path, QByteArray(10, 'p'));
        QVERIFY(readBoundedFile(m_directory.get(), u"payload.xml", 10));
        QVERIFY(!readBoundedFile(m_directory.get(), u"payload.xml", 9));
    }

    void readExactlyFailsOnAnEarlyEnd()
    {
        writeFile(m_folder + "/short", "abc");
        const UniqueFd file(::openat(m_directory.get(), "short", O_RDONLY | O_CLOEXEC));
        QVERIFY(file.isOpen());
        QCOMPARE(readExactly(file.get(), 2).value(), QByteArray("ab"));
        // The first read moved the file offset to 2, leaving only "c". Asking for two bytes must
        // now give an error, not the one byte that is left.
        QCOMPARE(readExactly(file.get(), 2).error(), LocalConnectorError::invalidFile);
    }

    void atomicWriteReplacesTheEntry()
    {
        writeFile(m_folder + "/request.json", "old");
        QVERIFY(writeFileAtomically(m_directory.get(), u"request.json", "new bytes"));
        QFile file(m_folder + "/request.json");
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("new bytes"));
        // The target must be alone in the folder: no helper file from the write may stay beside
        // it.
        QCOMPARE(entries(m_folder), QStringList{"request.json"});

        QVERIFY(writeFileAtomically(m_directory.get(), u"empty", QByteArrayView()));
        QCOMPARE(QFileInfo(m_folder + "/empty").size(), 0);
        struct stat status
        {
        };
        QCOMPARE(::stat(QFile::encodeName(m_folder + "/empty").constData(), &status), 0);
        // The mask drops the file type but keeps the set-ID and sticky bits, so the mode has to be
        // exactly 0600, with nothing for the group or others.
        QCOMPARE(status.st_mode & 07777, mode_t(0600));
    }

    void failedWritesLeaveNothingBehind()
    {
        // A non-empty folder under the target name makes the rename fail.
        QVERIFY(QDir().mkpath(m_folder + "/receipt.json/inside"));
        const auto atomic = writeFileAtomically(m_directory.get(), u"receipt.json", "bytes");
        QVERIFY(!atomic);
        QCOMPARE(atomic.error(), LocalConnectorError::invalidFile);
        const auto presence =
            writePresenceFileAtomically(m_directory.get(), u"receipt.json", u"ui-", "bytes");
        QVERIFY(!presence);
        // Both writers have failed by now; only the folder that stood in the way may remain, with
        // no leftover from either attempt.
        QCOMPARE(entries(m_folder), QStringList{"receipt.json"});
        QVERIFY(QFileInfo(m_folder + "/receipt.json").isDir());

        // m_folder lies directly in m_temporary, so this name would resolve to "escaped" there.
        QVERIFY(!writeFileAtomically(m_directory.get(), u"../escaped", "bytes"));
        QVERIFY(!QFileInfo::exists(m_temporary.path() + "/escaped"));
    }

    void presenceWriterReplacesTheEntry()
    {
        QVERIFY(writePresenceFileAtomically(m_directory.get(), u"ui.json", u"ui-", "{\"locale\":\"en\"}"));
        QVERIFY(writePresenceFileAtomically(m_directory.get(), u"ui.json", u"ui-", "{\"locale\":\"ru\"}"));
        QCOMPARE(entries(m_folder), QStringList{"ui.json"});
        QCOMPARE(readRecordIfPresent(m_directory.get(), u"ui.json").value(),
                 QByteArray("{\"locale\":\"ru\"}"));
    }

    void listing()
    {
        QCOMPARE(listDirectoryNames(m_directory.get()).value(), QList<QString>());
        writeFile(m_folder + "/.0f8fad5b-d9cb-469f-a165-70867728950e.tmp", "t");
        QVERIFY(QDir().mkdir(m_folder + "/jobs"));
        for (int round = 0; round < 2; ++round) { // the caller's descriptor stays usable
            // A descriptor made with dup() shares its read position with the original, so a
            // listing that left the position at the end would make the second round come back
            // empty.
            QList<QString> names = listDirectoryNames(m_directory.get()).value();
            // A folder yields its names in no fixed order.
            names.sort();
            QCOMPARE(names, (QList<QString>{".0f8fad5b-d9cb-469f-a165-70867728950e.tmp", "jobs"}));
        }
        QVERIFY(readRecordIfPresent(m_directory.get(), u".0f8fad5b-d9cb-469f-a165-70867728950e.tmp"));
    }

    void foldersOpenWithoutFollowingLinks()
    {
        const QString link = m_folder + "-link";
        QVERIFY(QFile::link(m_folder, link));
        // The link's target opened without trouble in init(), so the link itself is what is
        // refused.
        QCOMPARE(openExchangeFolder(link).error(), LocalConnectorError::invalidFile);
        writeFile(m_folder + "/file", "x");
        QCOMPARE(openExchangeFolder(m_folder + "/file").error(), LocalConnectorError::invalidFile);
        QVERIFY(QDir().mkdir(m_folder + "/jobs"));
        QVERIFY(QFile::link(m_folder + "/jobs", m_folder + "/jobs-link"));
        QVERIFY(openExchangeFolderAt(m_directory.get(), u"jobs"));
        QVERIFY(!openExchangeFolderAt(m_directory.get(), u"jobs-link"));

        // A folder someone else can write to, or someone else's, is not the exchange's.
        const QByteArray jobs = QFile::encodeName(m_folder + "/jobs");
        QCOMPARE(::chmod(jobs.constData(), 0770), 0);
        QVERIFY(!openExchangeFolderAt(m_directory.get(), u"jobs"));
        QCOMPARE(openExchangeFolder(m_folder + "/jobs").error(), LocalConnectorError::invalidFile);
        // Read access for the group and others is allowed; write access was the ground for the
        // refusals above.
        QCOMPARE(::chmod(jobs.constData(), 0755), 0);
        QVERIFY(openExchangeFolderAt(m_directory.get(), u"jobs"));
        if (::geteuid() == 0) {
            QCOMPARE(::chown(jobs.constData(), 65534, 65534), 0);
            // The mode is still 0755, so only the owner can cause this refusal.
            QVERIFY(!openExchangeFolderAt(m_directory.get(), u"jobs"));
        }
    }

    void payloadScreen_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<int>("host");
        QTest::addColumn<QString>("outcome"); // "pass", "invalidFile" or "parse"
        const int premiere = int(LocalConnectorHost::premiere);
        const int resolve = int(LocalConnectorHost::resolve);
        const int finalCut = int(LocalConnectorHost::finalCut);
        const QByteArray xmeml =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><xmeml version=\"4\"><sequence/></xmeml>";
        const QByteArray fcpxml = "<?xml version=\"1.0\"?><fcpxml version=\"1.11\"><library/></fcpxml>";
        QTest::newRow("xmeml for premiere") << xmeml << premiere << "pass";
        QTest::newRow("fcpxml for premiere") << fcpxml << premiere << "pass";
        QTest::newRow("fcpxml for final cut") << fcpxml << finalCut << "pass";
        QTest::newRow("xmeml for final cut") << xmeml << finalCut << "invalidFile";
        QTest::newRow("xmeml for resolve") << xmeml << resolve << "pass";
        QTest::newRow("other root") << QByteArray("<timeline/>") << resolve << "invalidFile";
        QTest::newRow("empty") << QByteArray() << resolve << "invalidFile";
        // The byte 0xff occurs in no valid UTF-8 text.
        QTest::newRow("not UTF-8") << QByteArray("<xmeml>\xff\xfe</xmeml>") << resolve << "invalidFile";
        QTest::newRow("bare document type") << QByteArray("<!DOCTYPE xmeml>\n<xmeml/>") << premiere << "pass";
        // The declaration sits in an XML comment, where a parser would ignore it. It is refused
        // all the same: the screen goes by the text and not the structure, whatever the letter
        // case.
        QTest::newRow("entity declaration in lower case")
            << QByteArray("<xmeml><!-- <!entity x 'y'> --></xmeml>") << premiere << "invalidFile";
        QTest::newRow("system identifier")
            << QByteArray("<!DOCTYPE xmeml SYSTEM \"file:///etc/passwd\"><xmeml/>") << premiere
            << "invalidFile";
        QTest::newRow("public identifier in lower case")
            << QByteArray("<!DOCTYPE xmeml public \"-//x\" \"y.dtd\"><xmeml/>") << premiere << "invalidFile";
        QTest::newRow("internal subset")
            << QByteArray("<!DOCTYPE xmeml [ <!ELEMENT xmeml ANY> ]><xmeml/>") << premiere << "invalidFile";
        // The first declaration would pass on its own, like the bare one above, so the screen may
        // not stop there.
        QTest::newRow("document type after a clean one")
            << QByteArray("<!DOCTYPE xmeml><!DOCTYPE xmeml [ ]><xmeml/>") << premiere << "invalidFile";
        QTest::newRow("malformed") << QByteArray("<xmeml><sequence></xmeml>") << premiere << "parse";
        // ASCII text in UTF-16 has a zero byte after each character and is still valid UTF-8, so a
        // UTF-8 check alone would let this through.
        QTest::newRow("UTF-16 without byte-order mark")
            << QByteArray(
                   QStringEncoder(QStringEncoder::Utf16LE)(QStringLiteral("<!DOCTYPE xmeml [ ]><xmeml/>")))
            << premiere << "invalidFile";
        // In UTF-7, "+ADw-" is "<": a declared encoding must not hide a document type from the screen.
        QTest::newRow("document type behind a declared encoding")
            << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-7\"?>\n"
                          "+ADw-!DOCTYPE xmeml +AFs-+ADw-!ENTITY x \"y\"+AD4-+AF0-+AD4-\n<xmeml/>")
            << premiere << "parse";
        QTest::newRow("64 MiB") << payloadOfSize(payloadLimit) << premiere << "pass";
        QTest::newRow("64 MiB and a byte") << payloadOfSize(payloadLimit + 1) << premiere << "invalidFile";
    }

    void payloadScreen()
    {
        QFETCH(QByteArray, payload);
        QFETCH(int, host);
        QFETCH(QString, outcome);
        const auto result = screenPayloadXML(payload, LocalConnectorHost(host));
        if (outcome == "pass") {
            QVERIFY(result);
        } else if (outcome == "invalidFile") {
            QVERIFY(isInvalidFile(result));
        } else {
            QVERIFY(!result);
            QVERIFY(std::holds_alternative<PayloadXMLParseError>(result.error()));
            QVERIFY(!std::get<PayloadXMLParseError>(result.error()).description.isEmpty());
        }
    }

    void digests()
    {
        // Leading zeros count: each byte gives two digits, so 0x0f is "0f" and not "f".
        QCOMPARE(lowercaseHexBytes(QByteArray::fromHex("000fab")), (QList<QString>{"00", "0f", "ab"}));
        QVERIFY(lowercaseHexBytes(QByteArray()).isEmpty());
        QCOMPARE(exchangeDigestText("abc"),
                 QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    }
};

TAVLIN_TEST(ExchangeFilesTest)

} // namespace exchange_files_test

#include "ExchangeFilesTest.moc"
