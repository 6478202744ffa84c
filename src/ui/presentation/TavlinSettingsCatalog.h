#pragma once

#include <QString>

namespace tavlin {

// Texts of the settings page. The help page keeps a copy for its website hand-off texts.
// `websiteOnlyUnavailable` and `openOnWebsite` end with the website's host name, written out.
struct TavlinSettingsCatalog
{
    QString title;
    QString description;
    QString account;
    QString authenticatedSession;
    QString accountDescription;
    QString appearance;
    QString theme;
    QString light;
    QString dark;
    QString language;
    QString english;
    QString russian;
    QString security;
    QString securityDescription;
    QString notifications;
    QString notificationsDescription;
    QString websiteOnlyUnavailable;
    QString manageAccount;
    QString openOnWebsite;
    QString referral;
    QString referralDescription;
    QString telegramSupport;
    QString telegramSupportDescription;
    QString websiteHandoffFailureTitleFormat; // "{destination}"
    QString websiteHandoffFailureBody;
    QString retryWebsiteHandoff;
    QString signOut;

    bool operator==(const TavlinSettingsCatalog &) const = default;

    // The host of the build's website ("https://host" in the build settings); empty when it does not parse.
    static QString buildWebsiteHost();
    static TavlinSettingsCatalog englishCatalog(const QString &websiteHost);
    static TavlinSettingsCatalog russianCatalog(const QString &websiteHost);
};

} // namespace tavlin
