/*
 * Checks how a portable XML error is turned into the failure kind that callers see and into the
 * code that is logged. Each row of the table feeds one error to both functions and states both
 * results; the test also expects the classification to write the log line itself. A last test
 * checks that errors wrapped in narrower error types come out equal to those built directly.
 */
#include "media/PortableXMLFailureClassification.h"

#include "support/TestRegistry.h"

#include <QTest>

namespace portable_xml_download_failure_test {

using namespace tavlin;

namespace {

using Failure = PortableXMLArtifactFailure;
using Kind = PortableXMLArtifactFailure::Kind;
using Download = ProjectXMLDownloadError::Kind;

// The last field is the same for each failure made here, so rows differ only in the code and the
// optional revision.
PortableXMLMetadataFailure metadata(PortableXMLMetadataFailureCode code, std::optional<qint64> revision = {})
{
    return {code, revision, 409};
}

} // namespace

class PortableXMLDownloadFailureTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void classifiesAndLogs_data()
    {
        QTest::addColumn<PortableXMLError>("error");
        QTest::addColumn<Failure>("failure");
        // Metadata and request errors log a short token that starts with "metadata_", download
        // errors log a full sentence, and the last two rows share one general code.
        QTest::addColumn<QString>("logCode");

        // The revision, 12, has to survive into the failure; the other rows expect none.
        QTest::newRow("revision changed")
            << PortableXMLError(metadata(PortableXMLMetadataFailureCode::materialRevisionChanged, 12))
            << Failure{Kind::materialRevisionChanged, 12} << "metadata_xml_material_revision_changed";
        // The same type of metadata failure, this time inside a download error. It must be
        // classified by what it contains, and its log code has the same form as in the row above.
        QTest::newRow("wrapped metadata failure")
            << PortableXMLError(ProjectXMLDownloadError::metadataFailure(
                   metadata(PortableXMLMetadataFailureCode::sourceUnavailable)))
            << Failure{Kind::sourceUnavailable, {}} << "metadata_xml_source_unavailable";
        QTest::newRow("hash mismatch")
            << PortableXMLError(Download::hashMismatch) << Failure{Kind::integrityFailure, {}}
            << "Portable XML download hash does not match its metadata.";
        // 401 and 403 part ways here: the first asks for authentication, while the second counts
        // as an unavailable connection.
        QTest::newRow("download 401")
            << PortableXMLError(ProjectXMLDownloadError::httpStatus(401))
            << Failure{Kind::authenticationRequired, {}} << "Portable XML download returned HTTP 401.";
        QTest::newRow("download 403")
            << PortableXMLError(ProjectXMLDownloadError::httpStatus(403))
            << Failure{Kind::connectionUnavailable, {}} << "Portable XML download returned HTTP 403.";
        QTest::newRow("redirect") << PortableXMLError(Download::redirectRejected)
                                  << Failure{Kind::invalidResponse, {}}
                                  << "Portable XML download redirects are not allowed.";
        QTest::newRow("privacy") << PortableXMLError(Download::privacyViolation)
                                 << Failure{Kind::privacyViolation, {}}
                                 << "Portable XML content contains a private locator or bookmark.";
        QTest::newRow("hard link") << PortableXMLError(Download::hardLinkedDestination)
                                   << Failure{Kind::storageUnavailable, {}}
                                   << "Portable XML artifact destination is hard-linked.";
        QTest::newRow("decoding") << PortableXMLError(APIError::decoding)
                                  << Failure{Kind::metadataUnavailable, {}} << "metadata_decoding";
        QTest::newRow("validation") << PortableXMLError(APIError::validation)
                                    << Failure{Kind::invalidResponse, {}} << "metadata_request_validation";
        QTest::newRow("unauthorized")
            << PortableXMLError(APIError::unauthorized) << Failure{Kind::authenticationRequired, {}}
            << "metadata_authentication";
        // Request statuses appear as numbers in the log code, but the kind depends on the value:
        // 500 is a connection problem, 409 a conflict.
        QTest::newRow("http 500") << PortableXMLError(APIError::httpStatus(500))
                                  << Failure{Kind::connectionUnavailable, {}} << "metadata_http_500";
        QTest::newRow("http 409") << PortableXMLError(APIError::httpStatus(409))
                                  << Failure{Kind::conflict, {}} << "metadata_http_409";
        // The number and the operation are details of the error and do not reach the log code.
        QTest::newRow("file system") << PortableXMLError(PortableXMLStoreFileError{
                                            PortableXMLStoreFileError::Kind::fileSystem, 28, "write"})
                                     << Failure{Kind::storageUnavailable, {}} << "unclassified_failure";
        QTest::newRow("unexpected") << PortableXMLError(PortableXMLUnexpectedFailure{})
                                    << Failure{Kind::connectionUnavailable, {}} << "unclassified_failure";
    }

    void classifiesAndLogs()
    {
        QFETCH(PortableXMLError, error);
        QFETCH(Failure, failure);
        QFETCH(QString, logCode);
        // This call comes before the message is expected, so the code is checked by itself, apart
        // from the logging.
        QCOMPARE(portableXMLFailureLogCode(error), logCode);
        // Has to be registered before the call that logs. Qt Test also fails the test if the
        // message never arrives, so this line checks the logging as well as silencing it.
        QTest::ignoreMessage(QtCriticalMsg, qPrintable(QStringLiteral("Portable XML failure: ") + logCode));
        QCOMPARE(portableXMLArtifactFailure(error), failure);
    }

    // Converting from a narrower error type must unwrap it. If the wrapper were kept, comparisons
    // and the classification would treat the same failure differently depending on where it arose.
    void callFailuresKeepTheirKind()
    {
        QVERIFY(PortableXMLError(APICallError(cancelled)).isCancelled());
        QCOMPARE(PortableXMLError(APICallError(APIError::forbidden)), PortableXMLError(APIError::forbidden));
        // Two layers are removed here: the file error and the download error inside it.
        QCOMPARE(PortableXMLError(PortableXMLFileError(ProjectXMLDownloadError(Download::unsafeDestination))),
                 PortableXMLError(Download::unsafeDestination));
    }
};

TAVLIN_TEST(PortableXMLDownloadFailureTest)

} // namespace portable_xml_download_failure_test

#include "PortableXMLDownloadFailureTest.moc"
