/*
 * Looks up editors, installed connectors and packaged connector versions on disk, and hands back
 * optionals in which a missing or malformed item is simply empty. installation() asks the locator
 * for the application first and goes on to versions and requirements when it got one. The default
 * locator takes the registered application; for Premiere it pools that with other candidates,
 * inspects them and picks one by version. Results are not cached, so a later call sees what has
 * changed on disk.
 */
#include "connectors/LocalConnectorInstaller.h"

#include "connectors/ConnectorApplicationBundle.h"
#include "connectors/LocalConnectorVersions.h"
#include "content/TimelineEditorIdentity.h"
#include "content/WorkspaceFCPXMLFileOpener.h"
#include "engine/BundledToolchainResolver.h"
#include "media/TimelineXMLDocument.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

#include <libxml/tree.h>
#include <libxml/xpath.h>

#include <algorithm>
#include <memory>

namespace tavlin {

namespace {

// A manifest is a few hundred bytes; a larger file is not read.
constexpr qint64 largestResolveManifest = 1024 * 1024;

// Texts placed in a record's requirement field. The 26.2 here repeats the minimum that
// installation() checks, so the two have to change together.
const QString premiereRequirement = QStringLiteral("Premiere Pro 26.2+");
const QString resolveRequirement = QStringLiteral("Resolve Studio \u00b7 Workflow Integration SDK");

// Program folders ("*.app"), and desktop entries whose id can be Premiere Pro's: an entry's id is
// its identifier, so the others need not be read.
bool isPremiereCandidateItem(const QFileInfo &item)
{
    // The suffix is lowered first, so "Editor.APP" is treated like "Editor.app".
    const QString extension = item.suffix().toLower();
    if (extension == u"app")
        return isRealDirectory(item.filePath());
    // completeBaseName() drops just the last suffix: "org.example.Editor.desktop" gives
    // "org.example.Editor". baseName() would stop at the first dot and give "org", which could not
    // match an identifier.
    if (extension == u"desktop")
        return matchesBundleIdentifier(TimelineDeliveryTarget::premiere, item.completeBaseName()) &&
               isRegularFileNotLink(item.filePath());
    return false;
}

// Sorted by name. Hidden entries are left out because QDir::Hidden is not asked for, while
// QDir::System also lets through special files and broken links, so callers have to check the kind
// of an entry themselves. A folder that does not exist gives an empty list.
QFileInfoList visibleEntries(const QString &folder)
{
    return QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
}

// Appends candidates found directly in the root or one folder below it. With root "/apps", both
// "/apps/P.app" and "/apps/Video/P.app" are found, but "/apps/Video/Old/P.app" is not. A root that
// is not a real directory adds nothing.
void collectSearchRoot(const QString &root, QList<QUrl> &candidates)
{
    if (!isRealDirectory(root))
        return;
    for (const QFileInfo &item : visibleEntries(root)) {
        if (isPremiereCandidateItem(item)) {
            candidates.append(QUrl::fromLocalFile(item.filePath()));
            // A program folder is itself a directory, so without this it would go on to be
            // searched as if it were an ordinary subfolder.
            continue;
        }
        if (!isRealDirectory(item.filePath()))
            continue;
        for (const QFileInfo &inner : visibleEntries(item.filePath())) {
            if (isPremiereCandidateItem(inner))
                candidates.append(QUrl::fromLocalFile(inner.filePath()));
        }
    }
}

// The string value of the first node the path finds; none when it finds nothing.
std::optional<QString> firstNodeText(xmlDocPtr document, const char *path)
{
    // The context is declared before the result object, so it is freed after it. The document
    // stays the caller's and must outlive this call.
    const std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)> context(
        xmlXPathNewContext(document), &xmlXPathFreeContext);
    if (!context)
        return std::nullopt;
    const std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)> found(
        xmlXPathEvalExpression(reinterpret_cast<const xmlChar *>(path), context.get()), &xmlXPathFreeObject);
    // An expression can evaluate to something other than a node set, and a set without matches may
    // be null or have a count of zero. Both are ruled out before nodeTab[0] is read.
    if (!found || !found->nodesetval || found->nodesetval->nodeNr < 1)
        return std::nullopt;
    xmlChar *content = xmlNodeGetContent(found->nodesetval->nodeTab[0]);
    // The node exists but yields no content. The empty string keeps this apart from the nullopt
    // that means no node was found.
    if (!content)
        return QString();
    // fromUtf8 copies the text, so the libxml2 buffer can be released before returning.
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(content));
    xmlFree(content);
    return text;
}

// The plug-in's version when the manifest belongs to our Resolve plug-in.
std::optional<QString> installedResolvePluginVersion(const QUrl &resolvePlugins)
{
    const QString manifest = childPath(resolvePlugins, QStringLiteral("pro.tavlin.resolve/manifest.xml"));
    if (!isRegularFileNotLink(manifest))
        return std::nullopt;
    const std::optional<QByteArray> bytes = readFileNoFollow(manifest, largestResolveManifest);
    if (!bytes)
        return std::nullopt;
    auto document = TimelineXMLDocument::parse(*bytes);
    if (!document)
        return std::nullopt;
    const std::optional<QString> identifier = firstNodeText(document->get(), "/BlackmagicDesign/Plugin/Id");
    const std::optional<QString> version = firstNodeText(document->get(), "/BlackmagicDesign/Plugin/Version");
    // Comparing the optional with a plain string also turns away a manifest without an Id, since
    // an empty optional equals no string. When the Id matches but Version is absent, the result is
    // still none.
    if (identifier != LocalConnectorInstaller::resolvePluginIdentifier.toString())
        return std::nullopt;
    return version;
}

// Reports the companion's version when the program folder of that name also carries the
// companion's identifier. A different application under the same name therefore counts as not
// installed. The version is passed on as the bundle gives it, with no check of its form.
std::optional<QString> installedCompanionVersion(const QUrl &applications)
{
    const auto bundle = ConnectorApplicationBundle::open(
        QUrl::fromLocalFile(childPath(applications, LocalConnectorInstaller::companionApplication)));
    if (!bundle || bundle->identifier != LocalConnectorInstaller::companionBundleIdentifier.toString())
        return std::nullopt;
    return bundle->shortVersion;
}

// The folder below XDG's system data folders where editors keep shared files, as
// "/Library/Application Support" holds them elsewhere.
QString systemSupportFolder()
{
    // The user's own folder is part of the standard locations, so it is skipped and the first
    // other one wins. From "~/.local/share", "/usr/local/share" and "/usr/share" the result is
    // "/usr/local/share". The literal below serves when the user's folder is the sole entry.
    const QString user = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    for (const QString &folder : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        if (folder != user)
            return folder;
    }
    return QStringLiteral("/usr/local/share");
}

} // namespace

LocalConnectorSystemLocations LocalConnectorSystemLocations::standard()
{
    LocalConnectorSystemLocations locations;
    locations.applicationForIdentifier = &WorkspaceFCPXMLFileOpener::defaultResolveApplication;
    locations.applicationsForDocument = &WorkspaceFCPXMLFileOpener::defaultResolveCandidateApplications;
    QStringList roots = QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    // Qt lists the user's folder first, so reversing puts the system folders ahead. This settles
    // the order of the search; the final Premiere choice goes by version and path.
    std::reverse(roots.begin(), roots.end());
    locations.premiereSearchRoots = roots;
    locations.resolveSharedSDKFolder =
        systemSupportFolder() +
        QStringLiteral("/Blackmagic Design/DaVinci Resolve/Developer/Workflow Integrations");
    return locations;
}

QUrl LocalConnectorInstaller::standardResources()
{
    return QUrl::fromLocalFile(BundledToolchainResolver::applicationResourcesPath() +
                               QStringLiteral("/Connectors"));
}

QUrl LocalConnectorInstaller::standardApplications()
{
    return QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation));
}

// Starts from the same system folder as resolveSharedSDKFolder in standard(), so the plug-in
// folder and the shared SDK belong to one Resolve tree.
QUrl LocalConnectorInstaller::standardResolvePlugins()
{
    return QUrl::fromLocalFile(
        systemSupportFolder() +
        QStringLiteral("/Blackmagic Design/DaVinci Resolve/Workflow Integration Plugins"));
}

LocalConnectorInstaller::LocalConnectorInstaller(QUrl resources, QUrl applications, QUrl resolvePlugins,
                                                 ApplicationLocator application,
                                                 LocalConnectorSystemLocations locations,
                                                 LocalConnectorOpenOperation open,
                                                 LocalConnectorRunOperation run)
    : m_resources(std::move(resources)), m_applications(std::move(applications)),
      m_resolvePlugins(std::move(resolvePlugins)), m_application(std::move(application)),
      m_locations(std::move(locations)), m_open(std::move(open)), m_run(std::move(run))
{
    if (!m_open)
        m_open = &openWithWorkspace;
    if (!m_run)
        m_run = &runTool;
    if (!m_application) {
        // The lambda holds its own copy of the locations and does not capture this, so it stays
        // valid when the installer is copied or moved. A locator passed by the caller bypasses the
        // editor lookups in m_locations, but the SDK search still uses its shared folder.
        m_application = [locations = m_locations](LocalConnectorHost host) {
            return findEditorApplication(host, locations);
        };
    }
}

LocalConnectorHostInstallation LocalConnectorInstaller::installation(LocalConnectorHost host) const
{
    LocalConnectorHostInstallation result;
    result.application = m_application(host);
    // Without an application the other fields stay absent too, even if a plug-in or companion from
    // an earlier installation is still on disk.
    if (!result.application)
        return result;
    if (const auto bundle = ConnectorApplicationBundle::open(*result.application))
        result.version = bundle->shortVersion;
    switch (host) {
    case LocalConnectorHost::premiere:
        // A version that could not be read counts as not meeting the minimum, so the requirement
        // is shown for an unknown Premiere version as well.
        if (!result.version || !isVersion(*result.version, u"26.2"))
            result.requirement = premiereRequirement;
        break;
    case LocalConnectorHost::resolve:
        result.installedVersion = installedResolvePluginVersion(m_resolvePlugins);
        // Resolve is judged by whether the SDK's sample module can be found, not by its version
        // number.
        if (!resolveSDKSampleNode(*result.application))
            result.requirement = resolveRequirement;
        break;
    // Final Cut sets no requirement; the only extra fact looked up is the companion's version.
    case LocalConnectorHost::finalCut:
        result.installedVersion = installedCompanionVersion(m_applications);
        break;
    }
    return result;
}

std::optional<QByteArray> LocalConnectorInstaller::packageReportBytes() const
{
    const QString path = childPath(m_resources, packageReportFile);
    if (!isRegularFileNotLink(path))
        return std::nullopt;
    return readFileNoFollow(path, largestPackageReport);
}

// Going from report to version passes through several gates: readable bytes, both fields decoded,
// protocol 1, an entry under the host's raw name, and a well-formed version. Failing one of them
// gives none, so a caller can't tell a missing report from a bad entry.
std::optional<QString> LocalConnectorInstaller::packagedAdapterVersion(LocalConnectorHost host) const
{
    const std::optional<QByteArray> bytes = packageReportBytes();
    if (!bytes)
        return std::nullopt;
    const auto report = coding::decodeJSON<PackageVersions>(*bytes);
    if (!report || report->protocolVersion != 1)
        return std::nullopt;
    const auto entry = report->adapterVersions.constFind(rawValue(host));
    // Parsing serves as a check here; the text returned is the report's own, not a reformatted
    // version.
    if (entry == report->adapterVersions.cend() || !parseAdapterVersion(*entry))
        return std::nullopt;
    return *entry;
}

std::optional<QUrl> LocalConnectorInstaller::resolveSDKSampleNode(const QUrl &application) const
{
    QStringList folders;
    // The copy beside the application goes in first and so wins over the shared one. For a program
    // folder "/opt/resolve" the file tried is "/opt/resolve/Developer/Workflow
    // Integrations/Examples/SamplePlugin/WorkflowIntegration.node".
    if (const auto bundle = ConnectorApplicationBundle::open(application); bundle && bundle->programFolder)
        folders.append(*bundle->programFolder + QStringLiteral("/Developer/Workflow Integrations"));
    folders.append(m_locations.resolveSharedSDKFolder);
    for (const QString &folder : folders) {
        // An unset shared folder has to be skipped: appending the suffix to an empty string would
        // give "/Examples/SamplePlugin/...", a path at the root of the file system.
        if (folder.isEmpty())
            continue;
        const QString sample =
            QDir::cleanPath(folder + QStringLiteral("/Examples/SamplePlugin/WorkflowIntegration.node"));
        if (isRegularFileNotLink(sample))
            return QUrl::fromLocalFile(sample);
    }
    return std::nullopt;
}

std::optional<QUrl>
LocalConnectorInstaller::findEditorApplication(LocalConnectorHost host,
                                               const LocalConnectorSystemLocations &locations)
{
    const QString identifier(timelineBundleIdentifier(deliveryTarget(host)));
    std::optional<QUrl> registered;
    // Both lookups may be left unset. Calling an empty std::function would throw
    // std::bad_function_call, so each is tested before use.
    if (locations.applicationForIdentifier)
        registered = locations.applicationForIdentifier(identifier);
    // For the other editors the registered application is returned as it is, without the
    // inspection that Premiere candidates go through.
    if (host != LocalConnectorHost::premiere)
        return registered;
    QList<QUrl> candidates;
    if (registered)
        candidates.append(*registered);
    if (locations.applicationsForDocument)
        candidates.append(
            locations.applicationsForDocument(QUrl::fromLocalFile(QStringLiteral("/Tavlin.prproj"))));
    return bestPremiereApplication(candidates, locations.premiereSearchRoots);
}

std::optional<QUrl> LocalConnectorInstaller::bestPremiereApplication(const QList<QUrl> &candidates,
                                                                     const QStringList &searchRoots)
{
    QList<QUrl> all = candidates;
    for (const QString &root : searchRoots)
        collectSearchRoot(root, all);

    // The registered application often turns up again among the document's applications or in a
    // search root. Remembering the URL, whether or not it passed, keeps it from being opened and
    // inspected twice.
    QSet<QUrl> seen;
    QList<std::pair<QUrl, QString>> found;
    for (const QUrl &candidate : all) {
        if (seen.contains(candidate))
            continue;
        seen.insert(candidate);
        if (auto inspected = inspectPremiereCandidate(candidate))
            found.append(std::move(*inspected));
    }
    if (found.isEmpty())
        return std::nullopt;
    // The comparison ranks the higher version as the lesser element, so min_element yields the
    // newest: of 25.6 and 26.2 it picks 26.2. Equal versions fall back to the path, where
    // "/a/P.app" comes before "/b/P.app", which makes the choice independent of the order of the
    // candidates.
    const auto best = std::min_element(found.cbegin(), found.cend(), [](const auto &left, const auto &right) {
        const int order = compareNumericStrings(left.second, right.second);
        if (order != 0)
            return order > 0;
        return left.first.toLocalFile() < right.first.toLocalFile();
    });
    return best->first;
}

std::optional<std::pair<QUrl, QString>>
LocalConnectorInstaller::inspectPremiereCandidate(const QUrl &candidate)
{
    if (!candidate.isLocalFile())
        return std::nullopt;
    // cleanPath removes a trailing slash. With "/apps/P.desktop/" QFileInfo would see an empty
    // file name and no suffix, and the entry would be tested as a directory.
    const QFileInfo item(QDir::cleanPath(candidate.toLocalFile()));
    // A desktop entry has to be a regular file, anything else a program folder. The cheap test
    // comes before the bundle is opened.
    if (item.suffix().toLower() == u"desktop" ? !isRegularFileNotLink(item.filePath())
                                              : !isRealDirectory(item.filePath()))
        return std::nullopt;
    const auto bundle = ConnectorApplicationBundle::open(candidate);
    if (!bundle || !bundle->identifier ||
        !matchesBundleIdentifier(TimelineDeliveryTarget::premiere, *bundle->identifier))
        return std::nullopt;
    if (bundle->packageType != QStringLiteral("APPL"))
        return std::nullopt;
    if (!bundle->executable || !isRegularFileNotLink(*bundle->executable))
        return std::nullopt;
    // With a minimum of 0.0 this tests the form of the version rather than its height.
    // bestPremiereApplication() relies on it, since it compares the versions of accepted
    // candidates.
    if (!bundle->shortVersion || !isVersion(*bundle->shortVersion, u"0.0"))
        return std::nullopt;
    return std::pair{candidate, *bundle->shortVersion};
}

} // namespace tavlin
