#pragma once

#include "app/updates/TavlinUpdaterModel.h"
#include "ui/settings/TavlinUpdaterPresentation.h"

#include <QProcessEnvironment>
#include <QString>

#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace tavlin {

class TavlinPresentationSettings;

// What the build says about its updates.
struct TavlinUpdaterBuildSettings
{
    std::optional<QString> feedAddress;
    std::optional<QString> publicKey; // standard Base64 of a 32-byte key
    QString feedHost;                 // the only host a feed address may name
    QString runningVersion;

    // The values of this build; an empty value counts as absent.
    static TavlinUpdaterBuildSettings current();
};

// False in test hosts and design-time previews, and unless the feed is an https address on
// feedHost and the public key is standard Base64 of exactly 32 bytes.
bool updaterIsEnabled(const QProcessEnvironment &environment, const std::optional<QString> &feedAddress,
                      const std::optional<QString> &publicKey, const QString &feedHost);

// The application's updater; its driver reads the feed through network, which must outlive it.
std::unique_ptr<TavlinUpdaterModel> makeUpdaterModel(const TavlinUpdaterBuildSettings &build,
                                                     const QProcessEnvironment &environment,
                                                     QNetworkAccessManager &network);

TavlinUpdaterPresentationValues presentationValues(const TavlinUpdaterModel &updater);

// The presentation the update views observe, kept in step with updater (which must outlive it)
// and owned by parent.
TavlinUpdaterPresentation *makeUpdaterPresentation(TavlinUpdaterModel &updater,
                                                   TavlinPresentationSettings &settings, QObject *parent);

} // namespace tavlin
