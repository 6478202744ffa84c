/*
 * Checks three decisions about a running build: which identity policy applies, which API endpoint
 * its settings give, and whether its executable counts as unverified. Qt Test runs a slot once per
 * row of the matching _data slot, so the rules sit mostly in the tables and the slots rebuild the
 * expected result from a row. The policy test passes the verification step in as a callback, while
 * the executable tests call the real check on paths in a temporary directory. One endpoint test
 * reads constants compiled into the binary, so what it covers depends on the build's
 * configuration.
 */
#include "api/TavlinRuntimeIdentity.h"

#include "BuildInfo.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace tavlin_runtime_identity_test {

using namespace tavlin;

namespace {

const QUrl productionURL(QStringLiteral("https://api.example.test/api"));

// What unverifiedBuild() puts at the path under test. A symlink points to a regular file made the
// same way as the accepted one, so the link itself is the only difference.
enum class Executable { regularFile, symlink, directory, missing };

} // namespace

} // namespace tavlin_runtime_identity_test
// The macro specialises a template in the global namespace, so the test namespace is closed before
// it and reopened after it.
Q_DECLARE_METATYPE(tavlin_runtime_identity_test::Executable)

namespace tavlin_runtime_identity_test {

class TavlinRuntimeIdentityTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Only the exact bytes "1" select the test host: "1 " and " 1" are not trimmed, and an empty
    // value counts the same as an unset one.
    void policyFactory_data()
    {
        QTest::addColumn<std::optional<QByteArray>>("testHost");
        QTest::addColumn<bool>("unverified");
        QTest::addColumn<bool>("expectTestHost");

        const std::optional<QByteArray> unset;
        QTest::newRow("unset, verified") << unset << false << false;
        QTest::newRow("unset, unverified") << unset << true << false;
        QTest::newRow("1") << std::optional<QByteArray>("1") << true << true;
        QTest::newRow("1, verified build") << std::optional<QByteArray>("1") << false << true;
        QTest::newRow("0") << std::optional<QByteArray>("0") << false << false;
        QTest::newRow("1 with a space") << std::optional<QByteArray>("1 ") << false << false;
        QTest::newRow("space and 1") << std::optional<QByteArray>(" 1") << true << false;
        QTest::newRow("yes") << std::optional<QByteArray>("yes") << false << false;
        QTest::newRow("empty") << std::optional<QByteArray>("") << true << false;
    }

    void policyFactory()
    {
        QFETCH(std::optional<QByteArray>, testHost);
        QFETCH(bool, unverified);
        QFETCH(bool, expectTestHost);

        // Counts callback runs, because the verification must be lazy: no run when the test host
        // is selected, exactly one otherwise.
        int checks = 0;
        const auto endpoint = TavlinRuntimeAPIEndpoint::remote(productionURL);
        const auto policy = makeRuntimeIdentityPolicy(
            testHost,
            [&] {
                ++checks;
                return unverified;
            },
            endpoint);

        // The branches mirror the order of precedence: test host first, then unverified, then the
        // verified release. The row "1, verified build" therefore still expects the test host.
        TavlinRuntimeIdentityPolicy expected;
        if (expectTestHost) {
            expected = {TavlinRuntimeBuildIdentity::syntheticXCTestHost, std::nullopt,
                        TavlinRuntimeAPIEndpoint::unavailable(), SessionTokenPersistence::memoryOnly};
        } else if (unverified) {
            // An unverified release keeps the real endpoint but holds its session token in memory
            // only; just the verified release below uses the keychain.
            expected = {TavlinRuntimeBuildIdentity::release, std::nullopt, endpoint,
                        SessionTokenPersistence::memoryOnly};
        } else {
            expected = {TavlinRuntimeBuildIdentity::release, QStringLiteral("pro.tavlin.Tavlin.Signed.v1"),
                        endpoint, SessionTokenPersistence::keychain};
        }
        QVERIFY(policy == expected);
        // Checked apart from the comparison above, since equality ignores the URL of an
        // unavailable endpoint.
        QCOMPARE(policy.apiEndpoint.baseURL().has_value(), !expectTestHost);
        QCOMPARE(checks, expectTestHost ? 0 : 1);
    }

    // Equality covers both the kind and the URL, so the same address reached as remote and as
    // stage gives two different endpoints.
    void endpointEquality()
    {
        QVERIFY(TavlinRuntimeAPIEndpoint::remote(productionURL) !=
                TavlinRuntimeAPIEndpoint::stage(productionURL));
        QVERIFY(TavlinRuntimeAPIEndpoint::remote(productionURL) ==
                TavlinRuntimeAPIEndpoint::remote(productionURL));
        QVERIFY(TavlinRuntimeAPIEndpoint::remote(productionURL) !=
                TavlinRuntimeAPIEndpoint::remote(QUrl(QStringLiteral("https://other.example.test/api"))));
        // The kind decides, not the stored URL: an unavailable endpoint that is handed an address
        // still equals a plain one and reports no base URL.
        TavlinRuntimeAPIEndpoint stray = TavlinRuntimeAPIEndpoint::unavailable();
        stray.url = productionURL;
        QVERIFY(stray == TavlinRuntimeAPIEndpoint::unavailable());
        QVERIFY(!stray.baseURL());
        QVERIFY(!stray.hasBaseURL());
        // The factory functions do not apply the host rules: loopback() takes a non-loopback
        // address as it is. Those rules are tested through apiEndpointForBuildSettings().
        QCOMPARE(TavlinRuntimeAPIEndpoint::loopback(productionURL).baseURL(),
                 std::optional<QUrl>(productionURL));
    }

    // The expectedKind column is read only for usable rows; refused rows fill it because a row
    // needs a value for each column.
    void endpointFromBuildSettings_data()
    {
        using Kind = TavlinRuntimeAPIEndpoint::Kind;
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QByteArray>("url");
        QTest::addColumn<bool>("usable");
        QTest::addColumn<Kind>("expectedKind");

        QTest::newRow("remote https")
            << QByteArray("remote") << QByteArray("https://api.example.test/api") << true << Kind::remote;
        QTest::newRow("stage https") << QByteArray("stage") << QByteArray("https://stage.example.test/api")
                                     << true << Kind::stage;
        QTest::newRow("loopback https")
            << QByteArray("loopback") << QByteArray("https://localhost:8443/api") << true << Kind::loopback;
        // Plain http passes only when the kind is loopback and the host is a loopback address. The
        // rows further down break one half of that pair at a time.
        QTest::newRow("loopback http 127.0.0.1")
            << QByteArray("loopback") << QByteArray("http://127.0.0.1:8080/api") << true << Kind::loopback;
        QTest::newRow("loopback http ::1")
            << QByteArray("loopback") << QByteArray("http://[::1]:8080/api") << true << Kind::loopback;
        QTest::newRow("remote in the clear")
            << QByteArray("remote") << QByteArray("http://api.example.test/api") << false << Kind::remote;
        QTest::newRow("stage in the clear")
            << QByteArray("stage") << QByteArray("http://stage.example.test/api") << false << Kind::stage;
        QTest::newRow("loopback http elsewhere")
            << QByteArray("loopback") << QByteArray("http://example.test/api") << false << Kind::loopback;
        // The path must be exactly /api, so even a trailing slash is refused.
        QTest::newRow("path with slash")
            << QByteArray("remote") << QByteArray("https://api.example.test/api/") << false << Kind::remote;
        QTest::newRow("other path") << QByteArray("remote") << QByteArray("https://api.example.test/v2")
                                    << false << Kind::remote;
        QTest::newRow("user info") << QByteArray("remote") << QByteArray("https://u:p@api.example.test/api")
                                   << false << Kind::remote;
        QTest::newRow("relative") << QByteArray("remote") << QByteArray("/api") << false << Kind::remote;
        QTest::newRow("unknown kind") << QByteArray("production")
                                      << QByteArray("https://api.example.test/api") << false << Kind::remote;
    }

    void endpointFromBuildSettings()
    {
        QFETCH(QByteArray, kind);
        QFETCH(QByteArray, url);
        QFETCH(bool, usable);
        QFETCH(TavlinRuntimeAPIEndpoint::Kind, expectedKind);

        const auto endpoint = apiEndpointForBuildSettings(kind.toStdString(), url.toStdString());
        QCOMPARE(endpoint.has_value(), usable);
        // A refused endpoint is an empty optional and must not be dereferenced. QCOMPARE leaves
        // the function on a mismatch, so a value is present here.
        if (usable) {
            QCOMPARE(endpoint->kind, expectedKind);
            QCOMPARE(endpoint->baseURL(), std::optional<QUrl>(QUrl(QString::fromLatin1(url))));
        }
    }

    void theBuildsEndpoint()
    {
        const auto endpoint = buildAPIEndpoint();
        QVERIFY(endpoint.hasBaseURL());
        // Comparing text also requires that the compiled-in address comes back unchanged after a
        // trip through QUrl.
        QCOMPARE(endpoint.url.toString().toStdString(), std::string(BuildInfo::apiBaseURL));
        // Only a remote build is tied to the default address; other kinds just have to match their
        // own constant.
        if (BuildInfo::apiEndpoint == "remote") {
            QCOMPARE(endpoint, TavlinRuntimeAPIEndpoint::remote(defaultRemoteBaseURL()));
            QCOMPARE(defaultRemoteBaseURL().scheme(), QStringLiteral("https"));
            QCOMPARE(defaultRemoteBaseURL().path(), QStringLiteral("/api"));
        }
    }

    // The first two rows are accepted. The others change one thing from the "team, 0755" row, so a
    // failure points at a single rule; 0775 adds only group write (020) and 0757 only world write
    // (002).
    void unverifiedBuild_data()
    {
        QTest::addColumn<QByteArray>("team");
        QTest::addColumn<Executable>("executable");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("otherOwner");
        QTest::addColumn<bool>("unverified");

        QTest::newRow("team, 0755") << QByteArray("TEAM123") << Executable::regularFile << 0755 << false
                                    << false;
        QTest::newRow("team, 0700") << QByteArray("TEAM123") << Executable::regularFile << 0700 << false
                                    << false;
        QTest::newRow("no team, 0755") << QByteArray() << Executable::regularFile << 0755 << false << true;
        QTest::newRow("group-writable 0775")
            << QByteArray("TEAM123") << Executable::regularFile << 0775 << false << true;
        QTest::newRow("world-writable 0757")
            << QByteArray("TEAM123") << Executable::regularFile << 0757 << false << true;
        QTest::newRow("another owner")
            << QByteArray("TEAM123") << Executable::regularFile << 0755 << true << true;
        QTest::newRow("symlink to a sound file")
            << QByteArray("TEAM123") << Executable::symlink << 0755 << false << true;
        // The mode column has no effect for a directory or a missing file, because
        // unverifiedBuild() calls chmod only on files it creates.
        QTest::newRow("directory") << QByteArray("TEAM123") << Executable::directory << 0755 << false << true;
        QTest::newRow("missing") << QByteArray("TEAM123") << Executable::missing << 0755 << false << true;
    }

    void unverifiedBuild()
    {
        QFETCH(QByteArray, team);
        QFETCH(Executable, executable);
        QFETCH(int, mode);
        QFETCH(bool, otherOwner);
        QFETCH(bool, unverified);

        // Removes its contents when the slot returns, so it has to stay in scope until the check
        // at the end has run.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString target = dir.filePath(QStringLiteral("Tavlin"));
        QString path = target;
        if (executable == Executable::directory) {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Tavlin")));
        } else if (executable != Executable::missing) {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.close();
            // The mode is set explicitly because the umask applies at creation: under 022, a
            // requested 0775 would end up as 0755 and the group-writable row would test nothing.
            QCOMPARE(::chmod(QFile::encodeName(target).constData(), mode_t(mode)), 0);
            if (otherOwner) {
                // Giving a file away needs root. QSKIP returns from the slot, so only this row is
                // skipped and the rest still run.
                if (::geteuid() != 0)
                    QSKIP("changing the owner needs root");
                QCOMPARE(::chown(QFile::encodeName(target).constData(), 65534, 65534), 0);
            }
            if (executable == Executable::symlink) {
                // Only the checked path moves to the link; the target keeps its mode and owner.
                path = dir.filePath(QStringLiteral("link"));
                QVERIFY(QFile::link(target, path));
            }
        }
        QCOMPARE(isUnverifiedBuild(team.toStdString(), path), unverified);
    }

    // Even with a team set, an empty path counts as unverified, so the check does not pass when
    // there is no file to look at.
    void emptyPathIsUnverified() { QVERIFY(isUnverifiedBuild("TEAM123", QString())); }
};

TAVLIN_TEST(TavlinRuntimeIdentityTest)

} // namespace tavlin_runtime_identity_test

#include "TavlinRuntimeIdentityTest.moc"
