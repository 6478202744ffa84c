#pragma once

#include "content/FCPXMLFileOpening.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace tavlin {

// Opens a timeline in its editor through the desktop's applications. The applications are desktop
// entries (their file URLs); an entry's identifier is its desktop-entry id, the file name without
// ".desktop". Each operation can be replaced; an empty one takes the default.
class WorkspaceFCPXMLFileOpener : public FCPXMLFileOpening
{
public:
    using ResolveApplication = std::function<std::optional<QUrl>(const QString &bundleIdentifier)>;
    using ResolveCandidateApplications = std::function<QList<QUrl>(const QUrl &file)>;
    using ResolveBundleIdentifier = std::function<std::optional<QString>(const QUrl &application)>;
    using LaunchApplication = std::function<QCoro::Task<bool>(QUrl file, QUrl application)>;

    explicit WorkspaceFCPXMLFileOpener(ResolveApplication resolveApplication = {},
                                       ResolveCandidateApplications resolveCandidateApplications = {},
                                       ResolveBundleIdentifier resolveBundleIdentifier = {},
                                       LaunchApplication launchApplication = {});

    // The editor registered under the target's identifier, and for premiere otherwise the first
    // application for the file whose identifier is a Premiere Pro one. False when there is none or
    // it cannot be launched.
    QCoro::Task<bool> open(QUrl file, TimelineDeliveryTarget target) override;

    // The installed desktop entry named after the identifier (or its known Linux name).
    static std::optional<QUrl> defaultResolveApplication(const QString &bundleIdentifier);
    // The installed desktop entries that declare the file's type or one it inherits, in lookup order.
    static QList<QUrl> defaultResolveCandidateApplications(const QUrl &file);
    // The desktop-entry id of an existing desktop entry file.
    static std::optional<QString> defaultResolveBundleIdentifier(const QUrl &application);
    // Starts the entry's command with the file, detached, without a shell.
    static QCoro::Task<bool> defaultLaunchApplication(QUrl file, QUrl application);
    // The keys of a desktop entry file's [Desktop Entry] group; empty when it cannot be read.
    static QHash<QString, QString> readDesktopEntry(const QString &path);

private:
    ResolveApplication m_resolveApplication;
    ResolveCandidateApplications m_resolveCandidateApplications;
    ResolveBundleIdentifier m_resolveBundleIdentifier;
    LaunchApplication m_launchApplication;
};

} // namespace tavlin
