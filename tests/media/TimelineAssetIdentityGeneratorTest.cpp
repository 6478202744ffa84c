#include "media/TimelineAssetIdentityGenerator.h"
#include "media/EphemeralTimelineIdentityKeyStore.h"
#include "media/FileTimelineAssetIdentityKeyStore.h"
#include "media/PrivateFiles.h"
#include "media/UnreadableTimelineIdentityKeyStore.h"

#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace timeline_asset_identity_generator_test {

using namespace tavlin;

namespace {

// The scope and the key below are part of what knownIdentities expects: changing either one
// changes its two results.
const QUuid fixedScope(QStringLiteral("6f1c2d3e-4a5b-4c6d-8e7f-0123456789ab"));

QByteArray fixedKey()
{
    QByteArray key;
    for (int i = 0; i < 32; ++i)
        key.append(char(i));
    return key;
}

TimelineAssetIdentityGenerator inMemory(QUuid scope = fixedScope, QByteArray key = fixedKey())
{
    return {scope, std::make_shared<EphemeralTimelineIdentityKeyStore>(std::move(key))};
}

std::expected<TimelineAssetID, TimelineAssetIdentityError> identity(const QString &locator)
{
    return inMemory().assetID(locator);
}

using Loaded = std::expected<std::optional<QByteArray>, TimelineAssetIdentityKeyStoreError>;

// lstat looks at the entry itself, not at a link's target. The mask keeps the set-ID and sticky
// bits besides the permissions, and -1, which no mode can equal, means the entry could not be
// read.
int modeOf(const QString &path)
{
    struct stat info
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The three fields are renewed by init before each test, so a key file made in one test is never
// met by another.
class TimelineAssetIdentityGeneratorTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> root_;
    QString support_;
    QUuid project_;

    // Builds a new generator and store on each call, as after a restart, so tests can see whether
    // the key survives in the file.
    TimelineAssetIdentityGenerator onDisk() const
    {
        return {project_, std::make_shared<FileTimelineAssetIdentityKeyStore>(
                              FileTimelineAssetIdentityKeyStore::forProject(project_, support_))};
    }
    QString projectFolder() const
    {
        return support_ + QStringLiteral("/Projects/") + project_.toString(QUuid::WithoutBraces).toLower();
    }
    QString keyFile() const { return projectFolder() + QStringLiteral("/timeline-asset-identity.key"); }

private Q_SLOTS:
    // Qt Test runs init before each test function and each data row. Replacing root_ deletes the
    // previous folder with everything in it.
    void init()
    {
        root_ = std::make_unique<QTemporaryDir>();
        QVERIFY(root_->isValid());
        support_ = root_->filePath(QStringLiteral("Tavlin"));
        project_ = QUuid::createUuid();
    }

    // Worked out independently of this code (HMAC-SHA-256 over the documented message).
    void knownIdentities()
    {
        QCOMPARE(identity(QStringLiteral("/Volumes/Media/A B.mov")),
                 TimelineAssetID{QStringLiteral("asset://6c4d2afb-40cd-5781-9184-c236ea3cb529")});
        // One locator that needs three changes at once: the drive letter to upper case,
        // backslashes to slashes, and e with a combining accent to the single composed character.
        QCOMPARE(identity(QStringLiteral("c:\\Clips\\Cafe\u0301.mov")),
                 TimelineAssetID{QStringLiteral("asset://a1de4499-d482-515b-888e-136461d10ac4")});
    }

    void oneLocatorOneIdentity_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("surrounding white space")
            << QStringLiteral("/a/b.mov") << QStringLiteral(" \n\t/a/b.mov\r\n ");
        QTest::newRow("dot components") << QStringLiteral("/a/b.mov") << QStringLiteral("/a/./x/../b.mov");
        QTest::newRow("dot dot above the root")
            << QStringLiteral("/a/b.mov") << QStringLiteral("/../a//b.mov");
        QTest::newRow("file URL") << QStringLiteral("/a/b.mov") << QStringLiteral("file:///a/b.mov");
        QTest::newRow("file URL without authority")
            << QStringLiteral("/a/b.mov") << QStringLiteral("file:/a/b.mov");
        QTest::newRow("escaped file URL")
            << QStringLiteral("/a/b c#1.mov") << QStringLiteral("file:///a/b%20c%231.mov");
        QTest::newRow("drive path") << QStringLiteral("c:\\x\\a.mov") << QStringLiteral("C:/x/a.mov");
        QTest::newRow("drive path, composed")
            << QStringLiteral("D:\\Caf\u00e9\\a.mov") << QStringLiteral("d:/Cafe\u0301/a.mov");
        QTest::newRow("network path, composed") << QStringLiteral("\\\\server\\Caf\u00e9\\a.mov")
                                                << QStringLiteral("\\\\server\\Cafe\u0301\\a.mov");
    }
    void oneLocatorOneIdentity()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        const auto a = identity(first);
        // Checked first, because two locators refused with the same error would also compare
        // equal.
        QVERIFY(a.has_value());
        QCOMPARE(identity(second), a);
    }

    // Three kinds of locator, three forms: drive paths get an upper-case letter and slashes,
    // absolute paths become file URLs, and network paths begin with two slashes.
    void normalizedForms()
    {
        QCOMPARE(TimelineAssetIdentityGenerator::normalizedLocator(QStringLiteral("c:\\Clips\\A.mov")),
                 QStringLiteral("C:/Clips/A.mov"));
        QCOMPARE(TimelineAssetIdentityGenerator::normalizedLocator(QStringLiteral("/Volumes/Media/A.mov")),
                 QStringLiteral("file:///Volumes/Media/A.mov"));
        QCOMPARE(TimelineAssetIdentityGenerator::normalizedLocator(QStringLiteral("\\\\nas\\share\\A.mov")),
                 QStringLiteral("//nas/share/A.mov"));
    }

    // Plain file URLs and paths take a short way to their standard form; it must give what the
    // full URL route gives, and the texts just outside it must still go the full route.
    void fileLocatorForms_data()
    {
        QTest::addColumn<QString>("locator");
        QTest::addColumn<QString>("normalized");
        QTest::newRow("file:///Volumes/Media/Day%201/A.mov")
            << QStringLiteral("file:///Volumes/Media/Day%201/A.mov")
            << QStringLiteral("file:///Volumes/Media/Day%201/A.mov");
        QTest::newRow("/Volumes/Media/Day 1/A.mov") << QStringLiteral("/Volumes/Media/Day 1/A.mov")
                                                    << QStringLiteral("file:///Volumes/Media/Day%201/A.mov");
        QTest::newRow("file:///a") << QStringLiteral("file:///a") << QStringLiteral("file:///a");
        QTest::newRow("/a") << QStringLiteral("/a") << QStringLiteral("file:///a");
        QTest::newRow("file:///a/b.c-d_e")
            << QStringLiteral("file:///a/b.c-d_e") << QStringLiteral("file:///a/b.c-d_e");
        QTest::newRow("/Users/ed/My Movie.mov")
            << QStringLiteral("/Users/ed/My Movie.mov") << QStringLiteral("file:///Users/ed/My%20Movie.mov");
        // An escaped slash is decoded and then separates folders like any other.
        QTest::newRow("file:///Users/ed/a%2Fb.mov")
            << QStringLiteral("file:///Users/ed/a%2Fb.mov") << QStringLiteral("file:///Users/ed/a/b.mov");
        QTest::newRow("file:///Users/ed/a%7Eb.mov")
            << QStringLiteral("file:///Users/ed/a%7Eb.mov") << QStringLiteral("file:///Users/ed/a~b.mov");
        QTest::newRow("file:///Users/ed/./a.mov")
            << QStringLiteral("file:///Users/ed/./a.mov") << QStringLiteral("file:///Users/ed/a.mov");
        QTest::newRow("/Users/ed/../a.mov")
            << QStringLiteral("/Users/ed/../a.mov") << QStringLiteral("file:///Users/a.mov");
        QTest::newRow("file:///Users//a.mov")
            << QStringLiteral("file:///Users//a.mov") << QStringLiteral("file:///Users/a.mov");
        // A slash at the end is dropped, so a folder has one form with or without it.
        QTest::newRow("/Users/ed/") << QStringLiteral("/Users/ed/") << QStringLiteral("file:///Users/ed");
        QTest::newRow("file:///Users/ed/")
            << QStringLiteral("file:///Users/ed/") << QStringLiteral("file:///Users/ed");
        // In a plain path a percent sign is an ordinary character, so it is escaped itself: %20
        // becomes %2520. In a file URL the same three characters mean a space.
        QTest::newRow("/Users/ed/a%20b.mov")
            << QStringLiteral("/Users/ed/a%20b.mov") << QStringLiteral("file:///Users/ed/a%2520b.mov");
        QTest::newRow("file:///Users/ed/a b.mov")
            << QStringLiteral("file:///Users/ed/a b.mov") << QStringLiteral("file:///Users/ed/a%20b.mov");
        QTest::newRow("file://localhost/Users/a.mov") << QStringLiteral("file://localhost/Users/a.mov")
                                                      << QStringLiteral("file://localhost/Users/a.mov");
        QTest::newRow("file:///Users/ed/a~b.mov")
            << QStringLiteral("file:///Users/ed/a~b.mov") << QStringLiteral("file:///Users/ed/a~b.mov");
        QTest::newRow("/Users/ed/a~b.mov")
            << QStringLiteral("/Users/ed/a~b.mov") << QStringLiteral("file:///Users/ed/a~b.mov");
        QTest::newRow("file:///Users/ed/a+b.mov")
            << QStringLiteral("file:///Users/ed/a+b.mov") << QStringLiteral("file:///Users/ed/a+b.mov");
        QTest::newRow("/Users/ed/ü.mov")
            << QStringLiteral("/Users/ed/ü.mov") << QStringLiteral("file:///Users/ed/%C3%BC.mov");
        // White space is trimmed from the ends of the locator as given; an escaped space, or one
        // after the first slash as in the next row, belongs to the name.
        QTest::newRow("file:///Users/ed/%20lead.mov") << QStringLiteral("file:///Users/ed/%20lead.mov")
                                                      << QStringLiteral("file:///Users/ed/%20lead.mov");
        QTest::newRow("/ lead.mov") << QStringLiteral("/ lead.mov") << QStringLiteral("file:///%20lead.mov");
        QTest::newRow("file:///Users/ed/a%20%20b.mov") << QStringLiteral("file:///Users/ed/a%20%20b.mov")
                                                       << QStringLiteral("file:///Users/ed/a%20%20b.mov");
        QTest::newRow("file:///") << QStringLiteral("file:///") << QStringLiteral("file:///");
        QTest::newRow("/") << QStringLiteral("/") << QStringLiteral("file:///");
        QTest::newRow("/a/..") << QStringLiteral("/a/..") << QStringLiteral("file:///");
        QTest::newRow("file:///a/.") << QStringLiteral("file:///a/.") << QStringLiteral("file:///a");
        // A leading dot, or two dots with more text, make an ordinary name; only the components .
        // and .. are special.
        QTest::newRow("/.hidden/x") << QStringLiteral("/.hidden/x") << QStringLiteral("file:///.hidden/x");
        QTest::newRow("file:///..x/y") << QStringLiteral("file:///..x/y") << QStringLiteral("file:///..x/y");
        QTest::newRow("/a..b/c") << QStringLiteral("/a..b/c") << QStringLiteral("file:///a..b/c");
    }

    void fileLocatorForms()
    {
        QFETCH(QString, locator);
        QFETCH(QString, normalized);
        QCOMPARE(TimelineAssetIdentityGenerator::normalizedLocator(locator).value_or(QString()), normalized);
    }

    void refusedLocators_data()
    {
        QTest::addColumn<QString>("locator");
        QTest::newRow("web URL") << QStringLiteral("https://example.com/a.mov");
        QTest::newRow("bare name") << QStringLiteral("a.mov");
        QTest::newRow("relative path") << QStringLiteral("media/a.mov");
        QTest::newRow("relative file URL") << QStringLiteral("file:a.mov");
        QTest::newRow("empty") << QString();
        QTest::newRow("spaces only") << QStringLiteral("   \n ");
        QTest::newRow("two characters") << QStringLiteral("c:");
        // One slash and 16384 letters: one byte over the limit of 16384.
        QTest::newRow("16385 bytes") << QStringLiteral("/") + QString(16384, u'a');
        // The limit counts UTF-8 bytes, not characters: 3 + 8191 * 2 = 16385 bytes from only 8194
        // characters.
        QTest::newRow("16385 bytes, multi-byte") << QStringLiteral("/ab") + QString(8191, u'\u00e9');
    }
    void refusedLocators()
    {
        QFETCH(QString, locator);
        QCOMPARE(identity(locator), std::unexpected(TimelineAssetIdentityError::invalidLocator));
    }

    void theLongestLocatorIsAccepted()
    {
        QVERIFY(identity(QStringLiteral("/") + QString(16383, u'a')).has_value());
        // White space does not count: with it the text has 16386 bytes, and trimmed it has 3 +
        // 16381 = 16384.
        QVERIFY(identity(QStringLiteral(" C:/") + QString(16381, u'a') + QStringLiteral("\n")).has_value());
    }

    void identitiesHaveTheirShape()
    {
        // The 5 is the place of the UUID version, and 8, 9, a or b that of its variant.
        const QRegularExpression shape(
            QStringLiteral("^asset://[0-9a-f]{8}-[0-9a-f]{4}-5[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
        // Many locators, because a single one could have the right digits at these two places by
        // chance.
        for (int i = 0; i < 64; ++i) {
            const auto id = identity(QStringLiteral("/clips/%1.mov").arg(i));
            QVERIFY(id.has_value());
            QCOMPARE(id->rawValue.size(), 44);
            QVERIFY2(shape.match(id->rawValue).hasMatch(), qPrintable(id->rawValue));
        }
    }

    void scopesAndKeysSeparateIdentities()
    {
        const QString locator = QStringLiteral("/a/b.mov");
        // Each comparison below changes just one input: the scope, one byte of the key, or the
        // locator.
        const auto base = inMemory().assetID(locator);
        QVERIFY(base.has_value());
        QVERIFY(inMemory(QUuid::createUuid()).assetID(locator) != base);
        QByteArray otherKey = fixedKey();
        otherKey[0] = 'x';
        QVERIFY(inMemory(fixedScope, otherKey).assetID(locator) != base);
        QVERIFY(inMemory().assetID(QStringLiteral("/a/c.mov")) != base);
    }

    void keyFailuresComeBeforeTheLocator()
    {
        // The locator a.mov would be refused as well, so the key errors show that the key is
        // loaded before the locator is checked.
        const TimelineAssetIdentityGenerator unreadable{
            fixedScope, std::make_shared<UnreadableTimelineIdentityKeyStore>()};
        QCOMPARE(unreadable.assetID(QStringLiteral("a.mov")),
                 std::unexpected(TimelineAssetIdentityError::persistenceFailed));
        QCOMPARE(inMemory(fixedScope, QByteArray(31, 'k')).assetID(QStringLiteral("a.mov")),
                 std::unexpected(TimelineAssetIdentityError::invalidKey));
        QVERIFY(defaultTimelineAssetIdentityGenerator().assetID(QStringLiteral("/a.mov")).has_value());
    }

    void theFirstDerivationCreatesTheKeyFile()
    {
        // No key exists yet, so this call has to make one and store it, along with the folders
        // above it.
        const auto first = onDisk().assetID(QStringLiteral("/a/b.mov"));
        QVERIFY(first.has_value());
        QCOMPARE(modeOf(projectFolder()), 0700);
        QCOMPARE(modeOf(keyFile()), 0600);
        const QByteArray file = contents(keyFile());
        // 69 bytes: the 5 of TAIK1, a key of 32 and its SHA-256 digest of 32. So the key starts at
        // byte 5 and the digest, taken over the key alone, at byte 37.
        QCOMPARE(file.size(), 69);
        QVERIFY(file.startsWith("TAIK1"));
        QCOMPARE(file.mid(37), QCryptographicHash::hash(file.mid(5, 32), QCryptographicHash::Sha256));
        QCOMPARE(QDir(projectFolder()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("timeline-asset-identity.key")});

        QCOMPARE(onDisk().assetID(QStringLiteral("file:///a/b.mov")), first);
        QCOMPARE(contents(keyFile()), file);
        // The 32 bytes cut from the file, used from memory, give the same identity, so they are
        // the key in use.
        QCOMPARE((TimelineAssetIdentityGenerator{
                     project_, std::make_shared<EphemeralTimelineIdentityKeyStore>(file.mid(5, 32))}
                      .assetID(QStringLiteral("/a/b.mov"))),
                 first);
    }

    void damagedKeyFilesAreRefusedAndKept_data()
    {
        QTest::addColumn<QByteArray>("file");
        // The mode also tells what to build: -1 makes the key file a symbolic link and -2 gives it
        // a second hard link, both with the usual 0600.
        QTest::addColumn<int>("mode");
        QTest::addColumn<TimelineAssetIdentityError>("error");
        const QByteArray good = FileTimelineAssetIdentityKeyStore::fileBytes(fixedKey());
        QByteArray flipped = good;
        // Byte 68 is the last of the digest, so the key itself is intact and just the check fails.
        flipped[68] = char(flipped[68] ^ 1);
        QByteArray tag = good;
        tag[4] = '2';
        const auto invalid = TimelineAssetIdentityError::invalidKey;
        const auto persistence = TimelineAssetIdentityError::persistenceFailed;
        // Wrong content gives invalidKey; good content in a file that others could read, or that
        // is reached by a link or has a second name, gives persistenceFailed.
        QTest::newRow("68 bytes") << good.left(68) << 0600 << invalid;
        QTest::newRow("70 bytes") << good + 'x' << 0600 << invalid;
        QTest::newRow("changed tag") << tag << 0600 << invalid;
        QTest::newRow("flipped digest bit") << flipped << 0600 << invalid;
        QTest::newRow("group readable") << good << 0640 << persistence;
        QTest::newRow("symbolic link") << good << -1 << persistence;
        QTest::newRow("second hard link") << good << -2 << persistence;
    }
    void damagedKeyFilesAreRefusedAndKept()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, mode);
        QFETCH(TimelineAssetIdentityError, error);
        QVERIFY(ensurePrivateDirectory(projectFolder(), std::nullopt).has_value());
        // For the symbolic link the real file lies outside the project folder, so the folder holds
        // nothing but the link.
        const QString written = mode == -1 ? root_->filePath(QStringLiteral("real.key")) : keyFile();
        {
            QFile out(written);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(file);
        }
        // chmod is needed since the mode of a new file depends on the umask.
        QCOMPARE(::chmod(QFile::encodeName(written).constData(), mode > 0 ? mode : 0600), 0);
        if (mode == -1)
            QVERIFY(QFile::link(written, keyFile()));
        if (mode == -2)
            QCOMPARE(::link(QFile::encodeName(keyFile()).constData(),
                            QFile::encodeName(root_->filePath(QStringLiteral("second.key"))).constData()),
                     0);

        // Asked twice, because a first failure that quietly replaced the file would let the second
        // call succeed.
        QCOMPARE(onDisk().assetID(QStringLiteral("/a/b.mov")), std::unexpected(error));
        QCOMPARE(onDisk().assetID(QStringLiteral("/a/b.mov")), std::unexpected(error));
        QCOMPARE(contents(written), file);
        QCOMPARE(QFileInfo(keyFile()).isSymLink(), mode == -1);
        QCOMPARE(QDir(projectFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList{QStringLiteral("timeline-asset-identity.key")});
    }

    void aProjectFolderOpenToOthersIsNotUsed()
    {
        QVERIFY(QDir().mkpath(projectFolder()));
        // mkpath leaves the mode to the umask, so the access for others is set here.
        QCOMPARE(::chmod(QFile::encodeName(projectFolder()).constData(), 0755), 0);
        QCOMPARE(onDisk().assetID(QStringLiteral("/a/b.mov")),
                 std::unexpected(TimelineAssetIdentityError::persistenceFailed));
        QVERIFY(!QFileInfo::exists(keyFile()));
    }

    void storeRefusesWrongKeysAndExistingFiles()
    {
        const auto store = FileTimelineAssetIdentityKeyStore::forProject(project_, support_);
        // A key of 33 bytes is refused, and the load below finds no key, which is an empty value
        // and not an error.
        QCOMPARE(store.storeKey(QByteArray(33, 'k')),
                 (std::expected<void, TimelineAssetIdentityKeyStoreError>(
                     std::unexpected(TimelineAssetIdentityError::invalidKey))));
        QCOMPARE(store.loadKey(), Loaded(std::optional<QByteArray>()));
        QVERIFY(store.storeKey(fixedKey()).has_value());
        // Refusing to overwrite protects the identities already given out: another key would
        // change them.
        QCOMPARE(store.storeKey(QByteArray(32, 'z')),
                 (std::expected<void, TimelineAssetIdentityKeyStoreError>(
                     std::unexpected(FileTimelineAssetIdentityKeyStoreError::keyAlreadyExists))));
        QCOMPARE(store.loadKey(), Loaded(std::optional<QByteArray>(fixedKey())));
        QCOMPARE(FileTimelineAssetIdentityKeyStore(QStringLiteral("relative.key")).loadKey(),
                 Loaded(std::unexpected(TimelineAssetIdentityError::persistenceFailed)));
    }

    void concurrentFirstDerivationsAgree()
    {
        constexpr int count = 8;
        // Filled with an error, so a slot no thread has written cannot pass.
        std::vector<std::expected<TimelineAssetID, TimelineAssetIdentityError>> results(
            count, std::unexpected(TimelineAssetIdentityError::persistenceFailed));
        {
            // The jthreads join when this block ends, so results is complete before it is read.
            // Each thread writes its own element and the vector does not grow meanwhile, so no
            // lock is needed.
            std::vector<std::jthread> threads;
            for (int i = 0; i < count; ++i)
                threads.emplace_back(
                    [this, &results, i] { results[i] = onDisk().assetID(QStringLiteral("/a/b.mov")); });
        }
        // Without this check eight equal errors would pass as agreement.
        QVERIFY(results.front().has_value());
        for (const auto &result : results)
            QCOMPARE(result, results.front());
        QCOMPARE(QDir(projectFolder()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("timeline-asset-identity.key")});
    }

    void projectKeyFileLocation()
    {
        QCOMPARE(FileTimelineAssetIdentityKeyStore::forProject(project_, support_).fileURL(), keyFile());
        // Without a folder argument the result has to be checked before use. Only the end of the
        // path is compared, as the beginning depends on the account the test runs under.
        const auto standard = FileTimelineAssetIdentityKeyStore::forProject(project_);
        QVERIFY(standard.has_value());
        QVERIFY(standard->fileURL().endsWith(QStringLiteral("/Tavlin/Projects/") +
                                             project_.toString(QUuid::WithoutBraces).toLower() +
                                             QStringLiteral("/timeline-asset-identity.key")));
    }
};

TAVLIN_TEST(TimelineAssetIdentityGeneratorTest)

} // namespace timeline_asset_identity_generator_test

#include "TimelineAssetIdentityGeneratorTest.moc"
