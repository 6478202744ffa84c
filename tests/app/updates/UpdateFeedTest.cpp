/*
 * Tests a signed update feed from its raw bytes up to the updater model. Helpers build an
 * announcement as compact JSON, sign those exact bytes with a key made at run time, and wrap both
 * in base64 inside an outer JSON document. The reader is tried on that document directly; the
 * framework gets it through a fake fetch, and a recording delegate notes callbacks in order as
 * short strings. Download pages are counted, not opened. Checks finish asynchronously, so tests
 * that wait for a result poll with the QTRY macros while the event loop runs.
 */
#include "app/updates/UpdateFeed.h"
#include "app/updates/FeedUpdateFramework.h"
#include "app/updates/TavlinUpdateFrameworkDriver.h"
#include "app/updates/TavlinUpdaterModel.h"
#include "core/Sleep.h"
#include "support/TestRegistry.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTest>

#include <openssl/evp.h>

namespace update_feed_test {

using namespace tavlin;
using namespace std::chrono_literals;

namespace {

// An Ed25519 key pair made for the test.
struct KeyPair
{
    // Null until key generation succeeds. The deleter type is spelled out because unique_ptr has
    // to store the address of a plain function.
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key{nullptr, &EVP_PKEY_free};

    KeyPair()
    {
        std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
            EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr), &EVP_PKEY_CTX_free);
        // Key generation hands out a new key through a raw pointer; the member takes ownership
        // once all the steps have worked.
        EVP_PKEY *made = nullptr;
        if (context && EVP_PKEY_keygen_init(context.get()) == 1 && EVP_PKEY_keygen(context.get(), &made) == 1)
            key.reset(made);
    }
    // Gives the raw 32-byte key as base64, 44 characters long, which is the form the feed reader
    // takes.
    QString publicKey() const
    {
        QByteArray raw(32, '\0');
        size_t length = 32;
        EVP_PKEY_get_raw_public_key(key.get(), reinterpret_cast<unsigned char *>(raw.data()), &length);
        return QString::fromLatin1(raw.toBase64());
    }
    // Ed25519 does its own hashing, so no digest is named and the whole message goes through a
    // single EVP_DigestSign call. The signature is 64 bytes long.
    QByteArray sign(const QByteArray &message) const
    {
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
        QByteArray signature(64, '\0');
        size_t length = 64;
        EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get());
        EVP_DigestSign(context.get(), reinterpret_cast<unsigned char *>(signature.data()), &length,
                       reinterpret_cast<const unsigned char *>(message.constData()), size_t(message.size()));
        return signature;
    }
};

// The returned bytes are what gets signed. Parsing and writing them again could change them and
// void the signature, so feed carries them as base64 and not as a nested object.
QByteArray announcementBytes(const QString &version,
                             const QString &page = QStringLiteral("https://tavlin.pro/d"))
{
    return QJsonDocument(QJsonObject{{"version", version}, {"shortVersion", version}, {"downloadPage", page}})
        .toJson(QJsonDocument::Compact);
}

QByteArray feed(const QByteArray &announcement, const QByteArray &signature)
{
    return QJsonDocument(QJsonObject{{"announcement", QString::fromLatin1(announcement.toBase64())},
                                     {"signature", QString::fromLatin1(signature.toBase64())}})
        .toJson(QJsonDocument::Compact);
}

using Kind = UpdateFeedError::Kind;

// Records what the framework reports and answers as told.
struct Recorder : UpdateFrameworkDelegate
{
    // Tests compare the whole list, so an extra, missing or misplaced callback fails them.
    QStringList calls;
    bool refuse = false;
    bool postpone = false;
    // Kept so that a test can resume the postponed step later.
    std::function<void()> handler;

    std::expected<void, TavlinUpdateCheckRefusal> mayPerformUpdateCheck() override
    {
        calls << "may";
        if (refuse)
            return std::unexpected(TavlinUpdateCheckRefusal{});
        return {};
    }
    void didFindValidUpdate(const UpdateAnnouncement &u) override { calls << "found " + u.shortVersion; }
    void didNotFindUpdate() override { calls << "none"; }
    void didFinishUpdateCycle(std::optional<UpdateCycleError> e) override
    {
        // An error adds its kind as a number: "finish 2" is kind 2, while plain "finish" means the
        // cycle ended without an error.
        calls << (e ? QStringLiteral("finish %1").arg(int(e->kind)) : QStringLiteral("finish"));
    }
    void userDidCancelDownload() override {}
    void userDidMakeChoice(UpdateChoice, UpdateStage) override {}
    bool shouldPostponeRelaunch(std::function<void()> h) override
    {
        calls << "postpone?";
        handler = std::move(h);
        return postpone;
    }
    void willInstallUpdate() override { calls << "install"; }
    bool willInstallUpdateOnQuit(std::function<void()>) override { return false; }
};

} // namespace

class UpdateFeedTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Rows name the exact error kind and not just a refusal, so changing which check speaks first
    // can fail them.
    void readsOnlySignedAnnouncements_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("error"); // -1: accepted
        const QByteArray good = announcementBytes(QStringLiteral("2.4.1"));
        const QByteArray signature = m_keys.sign(good);
        const QString key = m_keys.publicKey();
        // Sent with the signature of the untouched bytes. The JSON stays well formed and 2.4.2 is
        // a proper version, so only the signature gives the change away.
        QByteArray tampered = good;
        tampered.replace("2.4.1", "2.4.2");
        const QByteArray http =
            announcementBytes(QStringLiteral("2.4.1"), QStringLiteral("http://tavlin.pro/d"));

        QTest::newRow("signed") << feed(good, signature) << key << -1;
        QTest::newRow("another key") << feed(good, m_other.sign(good)) << key << int(Kind::badSignature);
        QTest::newRow("tampered") << feed(tampered, signature) << key << int(Kind::badSignature);
        // 63 bytes is one short of an Ed25519 signature. That counts as malformed, unlike a
        // signature of full length that does not match.
        QTest::newRow("short signature") << feed(good, signature.left(63)) << key << int(Kind::malformed);
        // Leading spaces are legal in JSON, so the padded document would still parse; its size
        // alone makes it fail.
        QTest::newRow("oversized") << QByteArray(maximumUpdateFeedBytes + 1, ' ') + feed(good, signature)
                                   << key << int(Kind::tooLarge);
        QTest::newRow("not json") << QByteArray("<rss/>") << key << int(Kind::malformed);
        QTest::newRow("array") << QByteArray("[]") << key << int(Kind::malformed);
        QTest::newRow("bad base64") << QByteArray("{\"announcement\":\"*\",\"signature\":\"*\"}") << key
                                    << int(Kind::malformed);
        // The signature over the lone brace is valid, so this row passes verification and fails on
        // parsing the announcement.
        QTest::newRow("signed garbage") << feed("{", m_keys.sign("{")) << key << int(Kind::malformed);
        // A valid signature does not excuse an http download page.
        QTest::newRow("signed http page")
            << feed(http, m_keys.sign(http)) << key << int(Kind::insecureAddress);
        QTest::newRow("no key") << feed(good, signature) << QString() << int(Kind::badKey);
        // Decodes as base64, but to 31 bytes where an Ed25519 public key has 32.
        QTest::newRow("short key") << feed(good, signature)
                                   << QString::fromLatin1(QByteArray(31, 'k').toBase64())
                                   << int(Kind::badKey);
    }
    void readsOnlySignedAnnouncements()
    {
        QFETCH(QByteArray, document);
        QFETCH(QString, key);
        QFETCH(int, error);
        const auto read = readUpdateFeed(document, key);
        if (error < 0) {
            QVERIFY(read);
            QCOMPARE(read->shortVersion, QStringLiteral("2.4.1"));
            QCOMPARE(read->downloadPage, QUrl(QStringLiteral("https://tavlin.pro/d")));
        } else {
            QVERIFY(!read);
            QCOMPARE(int(read.error().kind), error);
        }
    }

    void versionsCompareAsNumbers()
    {
        // 10 beats 9 in the second part, although the text "1.10" sorts before "1.9.3".
        QVERIFY(isNewerVersion(QStringLiteral("1.10"), QStringLiteral("1.9.3")));
        QVERIFY(!isNewerVersion(QStringLiteral("1.9.3"), QStringLiteral("1.9.3")));
        QVERIFY(!isNewerVersion(QStringLiteral("1.2.0"), QStringLiteral("1.10")));
        // A part that is not a number keeps the version from counting as newer, even though 2 is
        // above 1.
        QVERIFY(!isNewerVersion(QStringLiteral("2.0-beta"), QStringLiteral("1.0")));
    }

    // The framework runs as version 1.5, set in baseOptions, so 2.0 is newer and 1.5 is not.
    void frameworkReportsAndOffers_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("userInitiated");
        QTest::addColumn<bool>("postpone");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<int>("opened");
        QTest::newRow("user finds newer")
            << "2.0" << true << false << QStringList{"may", "found 2.0", "install", "postpone?", "finish"}
            << 1;
        // Postponing does not hold the cycle open: "finish" still arrives, with no page opened by
        // then.
        QTest::newRow("postponed") << "2.0" << true << true
                                   << QStringList{"may", "found 2.0", "install", "postpone?", "finish"} << 0;
        // A background check reports what it found but stops before "install", so no page opens
        // unasked.
        QTest::newRow("background finds newer")
            << "2.0" << false << false << QStringList{"may", "found 2.0", "finish"} << 0;
        // Finding nothing newer still ends the cycle with an error value, here of kind 0.
        QTest::newRow("same version")
            << "1.5" << true << false << QStringList{"may", "none", "finish 0"} << 0;
    }
    void frameworkReportsAndOffers()
    {
        QFETCH(QString, version);
        QFETCH(bool, userInitiated);
        QFETCH(bool, postpone);
        QFETCH(QStringList, calls);
        QFETCH(int, opened);
        int pages = 0;
        const QByteArray bytes = announcementBytes(version);
        auto framework = makeFramework(feed(bytes, m_keys.sign(bytes)), &pages);
        Recorder recorder;
        recorder.postpone = postpone;
        framework->setDelegate(&recorder);
        QVERIFY(framework->startUpdater());
        QVERIFY(framework->canCheckForUpdates());
        userInitiated ? framework->checkForUpdates() : framework->checkInBackground();
        QTRY_COMPARE(recorder.calls, calls);
        QCOMPARE(pages, opened);
        // The end of the cycle frees the framework for another check, also when the relaunch was
        // postponed.
        QVERIFY(framework->canCheckForUpdates());
        if (postpone) {
            // The stored handler opens the page, so the count goes from 0 to 1.
            recorder.handler();
            QCOMPARE(pages, 1);
        }
    }

    void frameworkRefusals()
    {
        int pages = 0;
        int fetches = 0;
        FeedUpdateFrameworkOptions options = baseOptions(&pages);
        // Counts its calls and yields JSON that has neither an announcement nor a signature.
        options.fetch =
            [&fetches](QUrl, std::stop_token) -> QCoro::Task<std::expected<QByteArray, UpdateFeedError>> {
            ++fetches;
            co_return QByteArray("{}");
        };
        // A refused check reads nothing.
        FeedUpdateFramework framework(options);
        Recorder recorder;
        recorder.refuse = true;
        framework.setDelegate(&recorder);
        QVERIFY(framework.startUpdater());
        framework.checkForUpdates();
        // Compared at once, without polling: the refusal is settled inside checkForUpdates and not
        // even a "finish" follows.
        QCOMPARE(recorder.calls, QStringList{"may"});
        QCOMPARE(fetches, 0);

        // A malformed feed ends the cycle with a real error.
        recorder.refuse = false;
        recorder.calls.clear();
        framework.checkForUpdates();
        QTRY_COMPARE(recorder.calls, (QStringList{"may", "finish 2"}));

        // Non-https feeds and unusable keys do not start.
        FeedUpdateFrameworkOptions http = options;
        http.feedAddress = QUrl(QStringLiteral("http://tavlin.pro/feed.json"));
        QVERIFY(!FeedUpdateFramework(http).startUpdater());
        FeedUpdateFrameworkOptions keyless = options;
        // 33 bytes is one too many for the key, the opposite of the "short key" row.
        keyless.publicKey = QString::fromLatin1(QByteArray(33, 'k').toBase64());
        QVERIFY(!FeedUpdateFramework(keyless).startUpdater());
    }

    void networkFetchRefusesPlainHTTP()
    {
        QNetworkAccessManager manager;
        const auto fetch = networkUpdateFeedFetch(manager);
        std::optional<std::expected<QByteArray, UpdateFeedError>> result;
        // The closure is named and lives until the test ends, because the coroutine reaches result
        // and fetch through its captures even after suspending.
        auto run = [&]() -> QCoro::Task<void> {
            result = co_await fetch(QUrl(QStringLiteral("http://127.0.0.1:9/feed.json")), {});
        };
        auto task = run();
        QTRY_VERIFY(result.has_value());
        QVERIFY(!*result);
        // The kind shows that the scheme caused the refusal and not a failed connection.
        QCOMPARE(result->error().kind, Kind::insecureAddress);
    }

    void supersededCheckReportsNothing()
    {
        FeedUpdateFrameworkOptions options = baseOptions(nullptr);
        // Keeps the check running for about 50 ms, so that the framework can be destroyed in the
        // middle of it.
        options.fetch = [](QUrl,
                           std::stop_token stop) -> QCoro::Task<std::expected<QByteArray, UpdateFeedError>> {
            co_await sleepFor(50ms, stop);
            co_return QByteArray("{}");
        };
        auto framework = std::make_unique<FeedUpdateFramework>(options);
        Recorder recorder;
        framework->setDelegate(&recorder);
        QVERIFY(framework->startUpdater());
        framework->checkForUpdates();
        QVERIFY(!framework->canCheckForUpdates());
        framework->checkForUpdates(); // one check at a time
        // Destroys the framework during the fetch. The 100 ms wait outlasts the 50 ms sleep, so a
        // late callback would show in the list. The single "may" also shows that the second check
        // did not get as far as the delegate.
        framework.reset();
        QTest::qWait(100);
        QCOMPARE(recorder.calls, QStringList{"may"});
    }

    void wholeChainThroughTheModel()
    {
        int pages = 0;
        const QByteArray bytes = announcementBytes(QStringLiteral("2.4.1"));
        const QByteArray document = feed(bytes, m_keys.sign(bytes));
        // The factory captures document and pages by reference; both are declared before the model
        // and so outlive it.
        TavlinUpdaterModel model(true, nullptr, std::nullopt, [&] {
            return std::make_unique<TavlinUpdateFrameworkDriver>(makeFramework(document, &pages));
        });
        model.start();
        QTRY_VERIFY(model.canCheckForUpdates());
        model.checkForUpdates();
        QTRY_COMPARE(model.state(), TavlinUpdaterModel::State::available(QStringLiteral("2.4.1")));
        QCOMPARE(pages, 1);
        QVERIFY(model.updateInstallationArmed());
        QTRY_VERIFY(model.canCheckForUpdates());
    }

private:
    // Settings that let a framework start: an https address and a usable key. Callers must fill in
    // fetch before a check runs. The expected lists hold one "may" per requested check, so an
    // automatic check on top would break them.
    FeedUpdateFrameworkOptions baseOptions(int *pages) const
    {
        return {
            .feedAddress = QUrl(QStringLiteral("https://tavlin.pro/updates/linux/feed.json")),
            .publicKey = m_keys.publicKey(),
            .runningVersion = QStringLiteral("1.5"),
            .fetch = {},
            .openDownloadPage =
                [pages](const QUrl &) {
                    // Null is allowed for tests that do not count pages.
                    if (pages)
                        ++*pages;
                    return true;
                },
            .firstAutomaticCheck = 0ms,
            .automaticCheckInterval = 0ms,
        };
    }
    // The fetch keeps its own copy of document, so the caller's bytes may go away.
    std::unique_ptr<FeedUpdateFramework> makeFramework(QByteArray document, int *pages) const
    {
        auto options = baseOptions(pages);
        options.fetch =
            [document](QUrl address,
                       std::stop_token) -> QCoro::Task<std::expected<QByteArray, UpdateFeedError>> {
            // Turns the check into an error should the framework ask for an address that is not
            // https.
            if (address.scheme() != u"https")
                co_return std::unexpected(UpdateFeedError{Kind::insecureAddress, {}});
            co_return document;
        };
        return std::make_unique<FeedUpdateFramework>(options);
    }

    KeyPair m_keys;
    // Signs the "another key" row; its public key is not used.
    KeyPair m_other;
};

TAVLIN_TEST(UpdateFeedTest)

} // namespace update_feed_test

#include "UpdateFeedTest.moc"
