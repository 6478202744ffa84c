#pragma once

#include "api/RecordCoding.h"
#include "connectors/LocalConnectorHost.h"
#include "connectors/LocalConnectorHostInstallation.h"
#include "connectors/LocalConnectorInstallation.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>
#include <tuple>
#include <utility>

namespace tavlin {

// Where the installer looks for editors outside its own three folders. Tests point every member
// at a temporary folder; `standard()` is this system's.
struct LocalConnectorSystemLocations
{
    // The application registered under a bundle identifier (a desktop entry).
    std::function<std::optional<QUrl>(const QString &bundleIdentifier)> applicationForIdentifier;
    // The applications able to open a document of the file's type.
    std::function<QList<QUrl>(const QUrl &document)> applicationsForDocument;
    // Searched for Premiere Pro, one level of subfolders deep, in this order.
    QStringList premiereSearchRoots;
    // The system-wide copy of the Resolve workflow-integration SDK ("Developer/Workflow Integrations").
    QString resolveSharedSDKFolder;

    // Desktop entries through the content opener's lookup; the XDG application folders, system
    // ones first; the shared SDK below the system data folder.
    static LocalConnectorSystemLocations standard();
};

// Knows, for each editor, where it is installed, its version, the connector version installed
// for it and what it lacks, and which connector versions the application carries. Holds no
// mutable state; every unreadable item counts as absent.
class LocalConnectorInstaller
{
public:
    using ApplicationLocator = std::function<std::optional<QUrl>(LocalConnectorHost)>;

    // "package-report.json" of the connector package folder.
    struct PackageVersions
    {
        qint64 protocolVersion = 0;
        QMap<QString, QString> adapterVersions; // by the host's raw name

        static constexpr auto fields()
        {
            return std::tuple{coding::required("protocolVersion", &PackageVersions::protocolVersion),
                              coding::required("adapterVersions", &PackageVersions::adapterVersions)};
        }

        bool operator==(const PackageVersions &) const = default;
    };

    // An absent locator finds editors with `findEditorApplication` in the given locations; an
    // absent open is `openWithWorkspace`, an absent run `runTool`.
    LocalConnectorInstaller(
        QUrl resources, QUrl applications, QUrl resolvePlugins, ApplicationLocator application = {},
        LocalConnectorSystemLocations locations = LocalConnectorSystemLocations::standard(),
        LocalConnectorOpenOperation open = {}, LocalConnectorRunOperation run = {});

    // The standard folders: the application's resource folder + "Connectors", the user's XDG
    // applications folder, and Resolve's plug-in folder below the system data folder.
    static QUrl standardResources();
    static QUrl standardApplications();
    static QUrl standardResolvePlugins();

    const QUrl &resources() const { return m_resources; }
    const QUrl &applications() const { return m_applications; }
    const QUrl &resolvePlugins() const { return m_resolvePlugins; }
    const LocalConnectorSystemLocations &locations() const { return m_locations; }

    // Never fails: an editor that is not found gives a record of four absent fields.
    LocalConnectorHostInstallation installation(LocalConnectorHost host) const;
    // The host's entry of the package report when the report is readable, of version 1 and the
    // entry is a well-formed connector version.
    std::optional<QString> packagedAdapterVersion(LocalConnectorHost host) const;
    // "WorkflowIntegration.node" of the SDK's sample plug-in, beside the application first and
    // then in the shared SDK folder; none when neither is a regular file.
    std::optional<QUrl> resolveSDKSampleNode(const QUrl &application) const;

    // The default locator: the application registered for the host's bundle identifier, and for
    // Premiere the best of it, the applications for a project document and those in the search roots.
    static std::optional<QUrl> findEditorApplication(LocalConnectorHost host,
                                                     const LocalConnectorSystemLocations &locations);
    // The Premiere Pro candidate with the highest version (the smaller path on equal versions).
    static std::optional<QUrl> bestPremiereApplication(const QList<QUrl> &candidates,
                                                       const QStringList &searchRoots);
    // (URL, version) when the candidate is a real Premiere Pro application with a sound version.
    static std::optional<std::pair<QUrl, QString>> inspectPremiereCandidate(const QUrl &candidate);

    // Installs the host's connector: opens the Premiere package, moves the Resolve plug-in into
    // the system plug-in folder with administrator rights, or replaces and opens the Final Cut
    // companion. The installer must outlive the task.
    QCoro::Task<LocalConnectorInstallResult> installConnector(LocalConnectorHost host) const;
    // The SHA-256 text the package report gives for the packaged companion's digest manifest.
    std::optional<QString> packagedCompanionManifestDigest() const;
    // What the Final Cut install finds wrong with the packaged companion, if anything: a program
    // folder of another identifier (`packageMissing`), or files that do not match the digest
    // manifest the package report vouches for (`companionSignatureFailed`). Blocking: it hashes
    // every file of the companion.
    std::optional<LocalConnectorInstallationError> packagedCompanionProblem() const;

    static constexpr QStringView packageReportFile = u"package-report.json";
    static constexpr QStringView premierePackage = u"Tavlin-Premiere.ccx";
    static constexpr QStringView resolveWorkflowFolder = u"ResolveWorkflow";
    static constexpr QStringView companionApplication = u"Tavlin Final Cut Connector.app";
    static constexpr QStringView companionBundleIdentifier = u"pro.tavlin.Tavlin.FinalCutBridge";
    // Inside the companion: its program and the editor extension it carries.
    static constexpr QStringView companionExecutable = u"bin/Tavlin_Final_Cut_Connector";
    static constexpr QStringView companionPlugIn = u"PlugIns/TavlinFinalCutConnector.so";
    static constexpr QStringView resolvePluginIdentifier = u"pro.tavlin.resolve";
    static constexpr qint64 largestPackageReport = 65'536;

private:
    QUrl m_resources;
    QUrl m_applications;
    QUrl m_resolvePlugins;
    ApplicationLocator m_application;
    LocalConnectorSystemLocations m_locations;
    LocalConnectorOpenOperation m_open;
    LocalConnectorRunOperation m_run;

    QCoro::Task<LocalConnectorInstallResult> installResolve(QUrl application) const;
    QCoro::Task<LocalConnectorInstallResult> installFinalCut() const;
    // The package report's bytes, when it is a regular file within its size limit.
    std::optional<QByteArray> packageReportBytes() const;
};

} // namespace tavlin
