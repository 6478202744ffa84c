/*
 * Settles which service the process talks to and whether the session token may go to the keychain.
 * Build settings pass through parseBaseURL and a scheme check for their kind, and an unusable one
 * ends the program. The state of the executable file then chooses between keychain and memory,
 * unless the test host value overrides both choices. The overloads with parameters hold the
 * decisions; those without feed them the build's settings and the process's state.
 */
#include "api/TavlinRuntimeIdentity.h"

#include "BuildInfo.h"

#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>

#include <sys/stat.h>
#include <unistd.h>

namespace tavlin {

namespace {

// A string_view need not end in a null character, so the size is passed along.
QString fromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Absolute, with a host, and a path of exactly "/api".
std::optional<QUrl> parseBaseURL(std::string_view text)
{
    // StrictMode makes malformed text invalid instead of letting QUrl correct it. A trailing slash
    // is refused below, since the path is then "/api/".
    const QUrl url(fromView(text), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty() || url.path() != QLatin1String("/api") ||
        url.hasQuery() || url.hasFragment() || !url.userInfo().isEmpty())
        return std::nullopt;
    return url;
}

bool isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // Parses address literals only, with no name lookup; any other host name gives a null address
    // and counts as remote.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

QString runningExecutablePath()
{
    // applicationFilePath needs an application object; before one exists, the link in /proc is
    // read instead.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
}

} // namespace

std::optional<QUrl> TavlinRuntimeAPIEndpoint::baseURL() const
{
    if (kind == Kind::unavailable)
        return std::nullopt;
    return url;
}

const QUrl &defaultRemoteBaseURL()
{
    // Initialised on the first call, exactly once even if several threads arrive together.
    static const QUrl url = [] {
        const auto parsed = parseBaseURL(BuildInfo::apiBaseURL);
        if (!parsed || parsed->scheme() != QLatin1String("https"))
            qFatal("The build's API base URL is not an https URL whose path is /api");
        return *parsed;
    }();
    return url;
}

std::optional<TavlinRuntimeAPIEndpoint> apiEndpointForBuildSettings(std::string_view kind,
                                                                    std::string_view baseURL)
{
    const auto url = parseBaseURL(baseURL);
    if (!url)
        return std::nullopt;
    const bool https = url->scheme() == QLatin1String("https");
    // Kinds are matched exactly, case included; an unknown one falls through to nullopt.
    if (kind == "remote" && https)
        return TavlinRuntimeAPIEndpoint::remote(*url);
    if (kind == "stage" && https)
        return TavlinRuntimeAPIEndpoint::stage(*url);
    // The bearer token may travel unencrypted only to this machine.
    if (kind == "loopback" &&
        (https || (url->scheme() == QLatin1String("http") && isLoopbackHost(url->host()))))
        return TavlinRuntimeAPIEndpoint::loopback(*url);
    return std::nullopt;
}

TavlinRuntimeAPIEndpoint buildAPIEndpoint()
{
    // Takes the shared URL, so the https check and the stop in defaultRemoteBaseURL apply here
    // too.
    if (BuildInfo::apiEndpoint == "remote")
        return TavlinRuntimeAPIEndpoint::remote(defaultRemoteBaseURL());
    const auto endpoint = apiEndpointForBuildSettings(BuildInfo::apiEndpoint, BuildInfo::apiBaseURL);
    if (!endpoint)
        qFatal("The build's API endpoint setting is not usable");
    return *endpoint;
}

bool isUnverifiedBuild(std::string_view teamIdentifier, const QString &executablePath)
{
    if (teamIdentifier.empty() || executablePath.isEmpty())
        return true;
    struct stat status
    {
    };
    // lstat does not follow links, so a link is seen as such and fails the S_ISREG test. A failing
    // call counts as unverified.
    if (::lstat(QFile::encodeName(executablePath).constData(), &status) != 0)
        return true;
    if (!S_ISREG(status.st_mode))
        return true;
    if (status.st_uid != 0 && status.st_uid != ::geteuid())
        return true;
    // Mode 0755 has neither write bit and gives false; 0775 has the group's bit and gives true.
    return (status.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

bool isUnverifiedBuild()
{
    return isUnverifiedBuild(BuildInfo::teamIdentifier, runningExecutablePath());
}

TavlinRuntimeIdentityPolicy makeRuntimeIdentityPolicy(const std::optional<QByteArray> &testHostValue,
                                                      const std::function<bool()> &buildIsUnverified,
                                                      const TavlinRuntimeAPIEndpoint &buildEndpoint)
{
    // Only the exact value "1" selects the test host; "true" or an empty value means a normal
    // start.
    if (testHostValue && *testHostValue == "1") {
        return {TavlinRuntimeBuildIdentity::syntheticXCTestHost, std::nullopt,
                TavlinRuntimeAPIEndpoint::unavailable(), SessionTokenPersistence::memoryOnly};
    }
    // The endpoint stays the same; an unverified build merely gets no keychain service and keeps
    // its token in memory.
    if (buildIsUnverified())
        return {TavlinRuntimeBuildIdentity::release, std::nullopt, buildEndpoint,
                SessionTokenPersistence::memoryOnly};
    return {TavlinRuntimeBuildIdentity::release, QString::fromUtf16(signedKeychainService), buildEndpoint,
            SessionTokenPersistence::keychain};
}

TavlinRuntimeIdentityPolicy makeRuntimeIdentityPolicy()
{
    std::optional<QByteArray> testHost;
    if (qEnvironmentVariableIsSet(testHostVariable))
        testHost = qgetenv(testHostVariable);
    // Must stay the same test as in the overload called below. If they drifted apart, a test host
    // could be given a real endpoint, which the check before the return catches.
    const bool isTestHost = testHost && *testHost == "1";
    // The test host talks to no service, so the build's endpoint setting is not even read.
    const auto endpoint = isTestHost ? TavlinRuntimeAPIEndpoint::unavailable() : buildAPIEndpoint();
    const auto policy = makeRuntimeIdentityPolicy(
        testHost, [] { return isUnverifiedBuild(); }, endpoint);
    if (policy.build == TavlinRuntimeBuildIdentity::syntheticXCTestHost && policy.apiEndpoint.hasBaseURL())
        qFatal("The test host's identity must have no API base URL");
    return policy;
}

} // namespace tavlin
