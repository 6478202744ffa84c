/*
 * Checks the values that API errors are made of: their English texts, their equality, and the
 * codes and fields of the portable XML metadata failure. The texts run once per row of a shared
 * case table, while the other tests state their values in place.
 */
#include "api/APIError.h"
#include "api/PortableXMLMetadataFailure.h"
#include "support/APIErrorText.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace api_error_test {

using namespace tavlin;

class APIErrorTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void texts_data()
    {
        QTest::addColumn<APIError>("error");
        QTest::addColumn<QString>("english");
        // The expected texts come from the shared table, so a new case there is tested here
        // without a change.
        for (const test::APIErrorCase &row : test::apiErrorCases())
            QTest::newRow(row.row) << row.error << row.english;
    }

    void texts()
    {
        QFETCH(APIError, error);
        QFETCH(QString, english);
        QCOMPARE(error.errorDescription(), english);
    }

    void equality()
    {
        QCOMPARE(APIError::httpStatus(404), APIError::httpStatus(404));
        QVERIFY(APIError::httpStatus(404) != APIError::httpStatus(500));
        // A 401 status and the unauthorized error are separate values, so code that compares
        // against one does not match the other.
        QVERIFY(APIError::httpStatus(401) != APIError::unauthorized);
        QVERIFY(APIError::invalidResponse != APIError::decoding);
        // Only httpStatus carries its code.
        QCOMPARE((APIError{APIError::Kind::validation, 7}), APIError::validation);
    }

    void failureCodes()
    {
        using Code = PortableXMLMetadataFailureCode;
        // A hand-written list: a code added to the enum is not covered until it is added here too.
        const Code all[] = {Code::materialNotCurrent,      Code::materialRevisionChanged,
                            Code::sourceUnavailable,       Code::sourcePermanentlyUnavailable,
                            Code::portableArtifactInvalid, Code::downloadUnavailable};
        for (const Code code : all)
            QCOMPARE(portableXMLMetadataFailureCode(rawValue(code)), code);
        // The loop above would still pass if a text changed in both directions, so one literal is
        // pinned each way.
        QCOMPARE(rawValue(Code::materialNotCurrent), QStringLiteral("xml_material_not_current"));
        QCOMPARE(portableXMLMetadataFailureCode(u"xml_download_unavailable"), Code::downloadUnavailable);

        // Parsing is exact: upper case, a leading space and empty text each give no code.
        QCOMPARE(portableXMLMetadataFailureCode(u"XML_MATERIAL_NOT_CURRENT"), std::nullopt);
        QCOMPARE(portableXMLMetadataFailureCode(u" xml_material_not_current"), std::nullopt);
        QCOMPARE(portableXMLMetadataFailureCode(u""), std::nullopt);
    }

    void failureEquality()
    {
        // The values are the code, the current revision and the HTTP status, in that order.
        const PortableXMLMetadataFailure withoutRevision{
            PortableXMLMetadataFailureCode::materialRevisionChanged, std::nullopt, 409};
        PortableXMLMetadataFailure withRevisionZero = withoutRevision;
        withRevisionZero.currentMaterialRevision = 0;
        // A missing revision must stay distinct from revision 0.
        QVERIFY(withoutRevision != withRevisionZero);
        PortableXMLMetadataFailure otherStatus = withRevisionZero;
        otherStatus.statusCode = 422;
        QVERIFY(otherStatus != withRevisionZero);
        // With the status back at 409, all the fields agree again, which shows that the status
        // alone made the difference.
        otherStatus.statusCode = 409;
        QCOMPARE(otherStatus, withRevisionZero);
    }
};

TAVLIN_TEST(APIErrorTest)

} // namespace api_error_test

#include "APIErrorTest.moc"
