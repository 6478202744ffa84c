#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <string_view>
#include <utility>

namespace tavlin {

enum class SessionTokenPersistence { keychain, memoryOnly };

enum class TavlinRuntimeBuildIdentity { release, debug, syntheticXCTestHost };

// Which service the process talks to. The URL is meaningful for every kind but `unavailable`.
struct TavlinRuntimeAPIEndpoint
{
    enum class Kind { remote, loopback, stage, unavailable };

    Kind kind = Kind::unavailable;
    QUrl url;

    static TavlinRuntimeAPIEndpoint remote(QUrl url) { return {Kind::remote, std::move(url)}; }
    static TavlinRuntimeAPIEndpoint loopback(QUrl url) { return {Kind::loopback, std::move(url)}; }
    static TavlinRuntimeAPIEndpoint stage(QUrl url) { return {Kind::stage, std::move(url)}; }
    static TavlinRuntimeAPIEndpoint unavailable() { return {}; }

    std::optional<QUrl> baseURL() const;
    bool hasBaseURL() const { return kind != Kind::unavailable; }

    friend bool operator==(const TavlinRuntimeAPIEndpoint &a, const TavlinRuntimeAPIEndpoint &b)
    {
        return a.kind == b.kind && (a.kind == Kind::unavailable || a.url == b.url);
    }
};

struct TavlinRuntimeIdentityPolicy
{
    TavlinRuntimeBuildIdentity build = TavlinRuntimeBuildIdentity::release;
    std::optional<QString> keychainService;
    TavlinRuntimeAPIEndpoint apiEndpoint;
    SessionTokenPersistence sessionTokenPersistence = SessionTokenPersistence::memoryOnly;

    friend bool operator==(const TavlinRuntimeIdentityPolicy &,
                           const TavlinRuntimeIdentityPolicy &) = default;
};

inline constexpr char16_t signedKeychainService[] = u"pro.tavlin.Tavlin.Signed.v1";
inline constexpr char testHostVariable[] = "TAVLIN_XCTEST_HOST";

// The production service's base URL, from the build's API base URL: https, path "/api".
// Parsed once; a build setting that is not such a URL stops the program.
const QUrl &defaultRemoteBaseURL();

// The endpoint a build configured with this kind ("remote", "loopback", "stage") and base URL
// talks to; none when the setting is unusable. remote and stage must be https; loopback may be
// plain http only towards this machine.
std::optional<TavlinRuntimeAPIEndpoint> apiEndpointForBuildSettings(std::string_view kind,
                                                                    std::string_view baseURL);

// The running build's endpoint; an unusable build setting stops the program.
TavlinRuntimeAPIEndpoint buildAPIEndpoint();

// True unless the build was configured with a team identifier and its executable is a regular
// file (not a link) owned by root or the current user and writable by neither group nor others.
bool isUnverifiedBuild(std::string_view teamIdentifier, const QString &executablePath);
// For the running build.
bool isUnverifiedBuild();

// The policy for a start with the given value of TAVLIN_XCTEST_HOST (none when unset).
// buildIsUnverified is asked only for a normal start.
TavlinRuntimeIdentityPolicy makeRuntimeIdentityPolicy(const std::optional<QByteArray> &testHostValue,
                                                      const std::function<bool()> &buildIsUnverified,
                                                      const TavlinRuntimeAPIEndpoint &buildEndpoint);
// For this process: reads the environment and checks the running build.
TavlinRuntimeIdentityPolicy makeRuntimeIdentityPolicy();

} // namespace tavlin
