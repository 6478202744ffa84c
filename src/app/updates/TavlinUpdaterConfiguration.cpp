/*
 * Decides from build settings and process environment whether updates are enabled, and wires the
 * updater together. TavlinUpdaterBuildSettings::current() supplies the settings,
 * makeUpdaterModel() checks them and hands the model a factory for the driver and framework, and
 * makeUpdaterPresentation() links the finished model to the settings view's presentation. Values
 * flow from model to presentation as whole snapshots, and user actions flow back through weak
 * pointers.
 */
#include "app/updates/TavlinUpdaterConfiguration.h"

#include "BuildInfo.h"
#include "app/updates/FeedUpdateFramework.h"
#include "app/updates/TavlinUpdateFrameworkDriver.h"
#include "app/updates/UpdateFeed.h"
#include "ui/settings/TavlinUpdaterPresentation.h"

#include <QUrl>

namespace tavlin {
namespace {

// Turns an empty build value into nullopt, so later code tests for a missing setting in one way.
// The size is passed on because a string_view need not end in a null character.
std::optional<QString> nonEmpty(std::string_view value)
{
    if (value.empty())
        return std::nullopt;
    return QString::fromUtf8(value.data(), qsizetype(value.size()));
}

} // namespace

TavlinUpdaterBuildSettings TavlinUpdaterBuildSettings::current()
{
    const auto feed = nonEmpty(BuildInfo::updateFeedURL);
    return {
        .feedAddress = feed,
        .publicKey = nonEmpty(BuildInfo::updatePublicKey),
        .feedHost = feed ? QUrl(*feed).host() : QString(),
        .runningVersion = QString::fromUtf8(BuildInfo::version.data(), qsizetype(BuildInfo::version.size())),
    };
}

// Every condition must hold, and the first that fails disables the updater. The environment is
// tested first, so a test or preview run stays disabled even with complete settings.
bool updaterIsEnabled(const QProcessEnvironment &environment, const std::optional<QString> &feedAddress,
                      const std::optional<QString> &publicKey, const QString &feedHost)
{
    if (environment.value(QStringLiteral("TAVLIN_XCTEST_HOST")) == u"1")
        return false;
    // These two count by mere presence, even with an empty value, while the variables compared
    // with 1 have no effect when set to 0.
    if (environment.contains(QStringLiteral("XCTestConfigurationFilePath")) ||
        environment.contains(QStringLiteral("XCTestBundlePath")))
        return false;
    if (environment.value(QStringLiteral("XCODE_RUNNING_FOR_PREVIEWS")) == u"1")
        return false;
    if (!feedAddress)
        return false;
    // Strict parsing rejects malformed addresses that QUrl's default tolerant mode would repair.
    const QUrl address(*feedAddress, QUrl::StrictMode);
    if (!address.isValid() || address.isRelative())
        return false;
    if (address.scheme() != u"https")
        return false;
    // The hosts must be equal; a subdomain of feedHost does not match.
    if (address.host().isEmpty() || feedHost.isEmpty() || address.host() != feedHost)
        return false;
    // The same decoding test as in FeedUpdateFramework::startUpdater(), so a missing or
    // undecodable key already disables the updater here.
    return publicKey && decodeUpdatePublicKey(*publicKey).has_value();
}

std::unique_ptr<TavlinUpdaterModel> makeUpdaterModel(const TavlinUpdaterBuildSettings &build,
                                                     const QProcessEnvironment &environment,
                                                     QNetworkAccessManager &network)
{
    const bool enabled = updaterIsEnabled(environment, build.feedAddress, build.publicKey, build.feedHost);
    // Filled in even when the updater is disabled, with missing settings as empty values. The two
    // check intervals keep their defaults, and the empty openDownloadPage makes the framework fall
    // back to the system's browser.
    FeedUpdateFrameworkOptions options{
        .feedAddress = QUrl(build.feedAddress.value_or(QString())),
        .publicKey = build.publicKey.value_or(QString()),
        .runningVersion = build.runningVersion,
        .fetch = networkUpdateFeedFetch(network),
        .openDownloadPage = {},
    };
    // The framework here has no windows of its own, so no language of theirs to report.
    return std::make_unique<TavlinUpdaterModel>(enabled, nullptr, std::nullopt, [options] {
        // The options were captured by value, so the factory can run after this function has
        // returned. Each call builds a new framework owned by a new driver; neither is started
        // here.
        return std::make_unique<TavlinUpdateFrameworkDriver>(std::make_unique<FeedUpdateFramework>(options));
    });
}

TavlinUpdaterPresentationValues presentationValues(const TavlinUpdaterModel &updater)
{
    // Read in one go, so the presentation gets a complete set of values rather than single
    // changes.
    return {
        .status = updater.statusFacts(),
        .enabled = updater.enabled(),
        .processLanguage = updater.processLanguage(),
        .canCheckForUpdates = updater.canCheckForUpdates(),
        .hasPendingGeneratorDraft = updater.hasPendingGeneratorDraft(),
    };
}

TavlinUpdaterPresentation *makeUpdaterPresentation(TavlinUpdaterModel &updater,
                                                   TavlinPresentationSettings &settings, QObject *parent)
{
    // The actions are stored in the presentation, which may outlive the model; once the model is
    // gone they do nothing.
    QPointer<TavlinUpdaterModel> weak(&updater);
    auto *presentation = new TavlinUpdaterPresentation(settings,
                                                       TavlinUpdaterActions{
                                                           .checkForUpdates =
                                                               [weak](TavlinPresentationLocale locale) {
                                                                   if (!weak)
                                                                       return;
                                                                   // The locale goes first, so the model already has
                                                                   // the one the user asked in when the check begins.
                                                                   weak->setLocale(locale);
                                                                   weak->checkForUpdates();
                                                               },
                                                           .discardGeneratorDraft =
                                                               [weak] {
                                                                   if (weak)
                                                                       weak->discardGeneratorDraft();
                                                               },
                                                           .resumeInstallation =
                                                               [weak] {
                                                                   if (weak)
                                                                       weak->resumeInstallation();
                                                               },
                                                       },
                                                       parent);
    // The signal reports only later changes, so the first values have to be pushed by hand.
    presentation->setValues(presentationValues(updater));
    // With presentation as the context object, Qt drops the connection when it is deleted, so the
    // handler never uses a dead pointer to it.
    QObject::connect(&updater, &TavlinUpdaterModel::changed, presentation,
                     [presentation, weak] { presentation->setValues(presentationValues(*weak)); });
    // Owned by parent; if parent is null, the caller has to delete it.
    return presentation;
}

} // namespace tavlin
