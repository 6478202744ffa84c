/*
 * Checks how a detector turns an editor target into a connector status: it looks for a registered
 * application, otherwise picks the first candidate with a fitting bundle identifier, and then maps
 * the result of inspecting that application. Most tests replace the detector's four callables with
 * lambdas, so identifiers and inspection results are set directly and no disk is read. The last
 * test instead builds the detector from system locations and lets it read real property lists in a
 * temporary folder.
 */
#include "ConnectorTestFiles.h"
#include "connectors/DesktopConnectorDetector.h"
#include "support/TestRegistry.h"

#include <QTemporaryDir>
#include <QTest>

namespace desktop_connector_detection_test {

using namespace tavlin;
using namespace tavlin::test;
using namespace Qt::StringLiterals;

namespace {

using Status = DesktopEditorConnectorStatus;
using Inspection = DesktopConnectorArtifactInspection;

// The path need not exist, because the replaced callables look only at its last part.
QUrl app(const QString &name)
{
    return QUrl::fromLocalFile(u"/apps/"_s + name);
}

// A detector whose candidates are the given identifiers, each at "/apps/<identifier>".
DesktopConnectorDetector candidatesOnly(const QStringList &identifiers,
                                        Inspection inspection = Inspection::unknown())
{
    DesktopConnectorDetector detector;
    // Finding no registered application is what sends the detector on to the candidates.
    detector.resolveApplicationURL = [](const QString &) { return std::optional<QUrl>(); };
    // The list is captured by value, because the detector is returned and used after the
    // parameters are gone.
    detector.resolveCandidates = [identifiers](TimelineDeliveryTarget) {
        QList<QUrl> urls;
        for (const QString &identifier : identifiers)
            urls.append(app(identifier));
        return urls;
    };
    // Reads the identifier back from the file name, so a candidate made by app() identifies
    // itself. The name "no-bundle" stands for an application without an identifier.
    detector.resolveBundleIdentifier = [](const QUrl &url) -> std::optional<QString> {
        const QString name = url.fileName();
        if (name == u"no-bundle")
            return std::nullopt;
        return name;
    };
    detector.inspectArtifact = [inspection](TimelineDeliveryTarget, const QUrl &) { return inspection; };
    return detector;
}

// The u prefix and the _s suffix cover the plain literals joined to them, so each group forms one
// QString. The identifier is inserted without XML escaping.
QString infoPlist(const QString &identifier)
{
    return u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>CFBundleIdentifier</key><string>"_s +
           identifier +
           u"</string><key>CFBundleShortVersionString</key><string>25.1</string></dict></plist>\n"_s;
}

} // namespace

class DesktopConnectorDetectionTest : public QObject
{
    Q_OBJECT

private slots:
    void acceptsCandidatesByIdentifier_data()
    {
        QTest::addColumn<TimelineDeliveryTarget>("target");
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<bool>("accepted");

        using enum TimelineDeliveryTarget;
        // Premiere accepts its exact identifier, or that plus a stop and one or more pieces
        // separated by single stops. A piece is not empty and holds ASCII letters, digits or
        // hyphens: "24-1.2" splits into "24-1" and "2".
        QTest::newRow("premiere exact") << premiere << u"com.adobe.PremierePro"_s << true;
        QTest::newRow("premiere beta") << premiere << u"com.adobe.PremierePro.Beta"_s << true;
        QTest::newRow("premiere versioned") << premiere << u"com.adobe.PremierePro.24-1.2"_s << true;
        QTest::newRow("premiere lone stop") << premiere << u"com.adobe.PremierePro."_s << false;
        QTest::newRow("premiere empty piece") << premiere << u"com.adobe.PremierePro..24"_s << false;
        QTest::newRow("premiere trailing stop") << premiere << u"com.adobe.PremierePro.24."_s << false;
        QTest::newRow("premiere underscore") << premiere << u"com.adobe.PremierePro.24_1"_s << false;
        QTest::newRow("premiere non-ascii") << premiere << u"com.adobe.PremierePro.B\u00e9ta"_s << false;
        // Sharing the prefix is not enough; the suffix has to begin with a stop.
        QTest::newRow("premiere no stop") << premiere << u"com.adobe.PremiereProX"_s << false;
        QTest::newRow("premiere case") << premiere << u"com.adobe.premierepro"_s << false;
        // Final Cut and Resolve match their exact identifier only, so a suffix that Premiere would
        // allow is refused here.
        QTest::newRow("final cut exact") << finalCut << u"com.apple.FinalCut"_s << true;
        QTest::newRow("final cut suffix") << finalCut << u"com.apple.FinalCut.Beta"_s << false;
        QTest::newRow("resolve exact") << resolve << u"com.blackmagic-design.DaVinciResolve"_s << true;
        QTest::newRow("resolve suffix") << resolve << u"com.blackmagic-design.DaVinciResolve.19"_s << false;
    }

    void acceptsCandidatesByIdentifier()
    {
        QFETCH(TimelineDeliveryTarget, target);
        QFETCH(QString, identifier);
        QFETCH(bool, accepted);
        // The candidate without an identifier comes first, so the accepted rows also show that it
        // is skipped and does not end the search.
        const DesktopConnectorDetector detector = candidatesOnly({u"no-bundle"_s, identifier});
        // An accepted application gives unknown because the default inspection is unknown. If no
        // candidate fits, the application counts as not installed.
        QCOMPARE(detector.status(target), accepted ? Status::unknown() : Status::applicationNotInstalled());
    }

    void firstAcceptedCandidateIsInspected()
    {
        // The beta stands before the exact identifier, so the result shows that the order of the
        // candidates decides and not how closely they match.
        DesktopConnectorDetector detector =
            candidatesOnly({u"com.other"_s, u"com.adobe.PremierePro.Beta"_s, u"com.adobe.PremierePro"_s});
        QList<QUrl> inspected;
        detector.inspectArtifact = [&inspected](TimelineDeliveryTarget, const QUrl &application) {
            inspected.append(application);
            return Inspection::absent();
        };
        QCOMPARE(detector.status(TimelineDeliveryTarget::premiere), Status::connectorNotInstalled());
        // Exactly one inspection: "com.other" is refused before it, and the search stops at the
        // beta.
        QCOMPARE(inspected, QList<QUrl>{app(u"com.adobe.PremierePro.Beta"_s)});
    }

    void registeredApplicationSkipsTheCandidates()
    {
        DesktopConnectorDetector detector = candidatesOnly({u"com.adobe.PremierePro"_s});
        QStringList asked;
        int candidateSearches = 0;
        // The URL's name, "registered", is not a Premiere identifier. The status below is still
        // unknown rather than not installed, so a registered application is taken without checking
        // its identifier.
        detector.resolveApplicationURL = [&asked](const QString &identifier) {
            asked.append(identifier);
            return std::optional(app(u"registered"_s));
        };
        detector.resolveCandidates = [&candidateSearches](TimelineDeliveryTarget) {
            ++candidateSearches;
            return QList<QUrl>();
        };
        QCOMPARE(detector.status(TimelineDeliveryTarget::premiere), Status::unknown());
        // The system is asked once, for the plain identifier without a suffix.
        QCOMPARE(asked, QStringList{u"com.adobe.PremierePro"_s});
        QCOMPARE(candidateSearches, 0);
    }

    void inspectionVersionIsTrimmed_data()
    {
        QTest::addColumn<Inspection>("inspection");
        QTest::addColumn<Status>("expected");
        QTest::newRow("padded") << Inspection::installed(u"  2.1.0 \n"_s) << Status::installed(u"2.1.0"_s);
        // A version that is blank after trimming gives unknown: something was found, so it must
        // not read as a missing connector.
        QTest::newRow("blank") << Inspection::installed(u"   \n"_s) << Status::unknown();
        QTest::newRow("absent") << Inspection::absent() << Status::connectorNotInstalled();
        QTest::newRow("unknown") << Inspection::unknown() << Status::unknown();
    }

    void inspectionVersionIsTrimmed()
    {
        QFETCH(Inspection, inspection);
        QFETCH(Status, expected);
        const DesktopConnectorDetector detector = candidatesOnly({u"com.apple.FinalCut"_s}, inspection);
        QCOMPARE(detector.status(TimelineDeliveryTarget::finalCut), expected);
    }

    void liveOperationsFindEditorsOnDisk()
    {
        QTemporaryDir root;
        // Nothing here has to be installed on the machine; the two lookups below point the
        // detector at this folder.
        const QString applications = root.path() + u"/applications"_s;
        // Resolve is registered as a desktop entry; Premiere Pro only opens project documents, as
        // a program folder with a versioned identifier; Final Cut Pro is missing.
        writeFile(applications + u"/com.blackmagic-design.DaVinciResolve.desktop"_s,
                  "[Desktop Entry]\nType=Application\nName=Resolve\nExec=resolve %f\n");
        const QString premiere = root.path() + u"/opt/Premiere Beta.app"_s;
        writeFile(premiere + u"/Info.plist"_s, infoPlist(u"com.adobe.PremierePro.Beta"_s).toUtf8());
        const QString other = root.path() + u"/opt/Other.app"_s;
        writeFile(other + u"/Info.plist"_s, infoPlist(u"com.example.Other"_s).toUtf8());

        LocalConnectorSystemLocations locations;
        locations.applicationForIdentifier =
            [applications](const QString &identifier) -> std::optional<QUrl> {
            const QString entry = applications + u'/' + identifier + u".desktop"_s;
            // Final Cut and Premiere have no entry file, so their lookup ends here and the
            // detector has to try another way.
            if (!QFileInfo::exists(entry))
                return std::nullopt;
            return QUrl::fromLocalFile(entry);
        };
        QList<QUrl> documents;
        // The unrelated application is listed first, so Premiere is found only if the identifier
        // in each property list is read and compared.
        locations.applicationsForDocument = [&documents, premiere, other](const QUrl &document) {
            documents.append(document);
            return QList<QUrl>{QUrl::fromLocalFile(other), QUrl::fromLocalFile(premiere)};
        };

        const DesktopConnectorDetector detector(locations);
        QCOMPARE(detector.status(TimelineDeliveryTarget::finalCut), Status::applicationNotInstalled());
        // Found through the document lookup; the beta suffix is accepted here just as in the table
        // above.
        QCOMPARE(detector.status(TimelineDeliveryTarget::premiere), Status::unknown());
        QCOMPARE(detector.status(TimelineDeliveryTarget::resolve), Status::unknown());
        // Three status calls led to a single document query, the one for Premiere. Resolve was
        // already found by its identifier, and Final Cut made no such query.
        QCOMPARE(documents, QList<QUrl>{QUrl::fromLocalFile(u"/TavlinConnectorDetection.prproj"_s)});
        QCOMPARE(detector.resolveBundleIdentifier(QUrl::fromLocalFile(premiere)),
                 std::optional(u"com.adobe.PremierePro.Beta"_s));
        // A folder without a property list has no identifier, which is not treated as an error.
        QCOMPARE(detector.resolveBundleIdentifier(QUrl::fromLocalFile(root.path())), std::nullopt);
        // On its own the live inspection of Resolve gives unknown, in line with the status above.
        QCOMPARE(detector.inspectArtifact(TimelineDeliveryTarget::resolve, QUrl::fromLocalFile(premiere)),
                 Inspection::unknown());
    }
};

TAVLIN_TEST(DesktopConnectorDetectionTest)

} // namespace desktop_connector_detection_test

#include "DesktopConnectorDetectionTest.moc"
