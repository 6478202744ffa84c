#include "api/APIError.h"
#include "api/PortableXMLMetadataFailure.h"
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
        QTest::newRow("httpStatus 503") << APIError::httpStatus(503) << "The server returned HTTP 503.";
        QTest::newRow("httpStatus 404") << APIError::httpStatus(404) << "The server returned HTTP 404.";
        QTest::newRow("unauthorized") << APIError::unauthorized << "Authentication is required.";
        QTest::newRow("forbidden") << APIError::forbidden << "This account cannot access Tavlin.";
        QTest::newRow("rateLimited") << APIError::rateLimited << "Too many requests. Please try again later.";
        QTest::newRow("validation") << APIError::validation
                                    << "The request was rejected. Check the entered values.";
        QTest::newRow("invalidResponse")
            << APIError::invalidResponse << "The server returned an invalid response.";
        QTest::newRow("decoding") << APIError::decoding << "The server returned an invalid response.";
        QTest::newRow("transport") << APIError::transport << "Tavlin could not reach the server.";
        QTest::newRow("contractUnavailable")
            << APIError::contractUnavailable
            << "Timeline preview is waiting for the verified server contract.";
    }

    void texts()
    {
        QFETCH(APIError, error);
        QFETCH(QString, english);
        QCOMPARE(error.errorDescription(), english);
        QCOMPARE(error.userText(Locale::english), english);
        const QString russian = error.userText(Locale::russian);
        QVERIFY(!russian.isEmpty());
        QVERIFY(russian != english);
        if (error.kind == APIError::Kind::httpStatus)
            QVERIFY(russian.contains(QString::number(error.statusCode) + u'.'));
    }

    void equality()
    {
        QCOMPARE(APIError::httpStatus(404), APIError::httpStatus(404));
        QVERIFY(APIError::httpStatus(404) != APIError::httpStatus(500));
        QVERIFY(APIError::httpStatus(401) != APIError::unauthorized);
        QVERIFY(APIError::invalidResponse != APIError::decoding);
        // Only httpStatus carries its code.
        QCOMPARE((APIError{APIError::Kind::validation, 7}), APIError::validation);
    }

    void failureCodes()
    {
        using Code = PortableXMLMetadataFailureCode;
        const Code all[] = {Code::materialNotCurrent,      Code::materialRevisionChanged,
                            Code::sourceUnavailable,       Code::sourcePermanentlyUnavailable,
                            Code::portableArtifactInvalid, Code::downloadUnavailable};
        for (const Code code : all)
            QCOMPARE(portableXMLMetadataFailureCode(rawValue(code)), code);
        QCOMPARE(rawValue(Code::materialNotCurrent), QStringLiteral("xml_material_not_current"));
        QCOMPARE(portableXMLMetadataFailureCode(u"xml_download_unavailable"), Code::downloadUnavailable);

        QCOMPARE(portableXMLMetadataFailureCode(u"XML_MATERIAL_NOT_CURRENT"), std::nullopt);
        QCOMPARE(portableXMLMetadataFailureCode(u" xml_material_not_current"), std::nullopt);
        QCOMPARE(portableXMLMetadataFailureCode(u""), std::nullopt);
    }

    void failureEquality()
    {
        const PortableXMLMetadataFailure withoutRevision{
            PortableXMLMetadataFailureCode::materialRevisionChanged, std::nullopt, 409};
        PortableXMLMetadataFailure withRevisionZero = withoutRevision;
        withRevisionZero.currentMaterialRevision = 0;
        QVERIFY(withoutRevision != withRevisionZero);
        PortableXMLMetadataFailure otherStatus = withRevisionZero;
        otherStatus.statusCode = 422;
        QVERIFY(otherStatus != withRevisionZero);
        otherStatus.statusCode = 409;
        QCOMPARE(otherStatus, withRevisionZero);
    }
};

TAVLIN_TEST(APIErrorTest)

} // namespace api_error_test

#include "APIErrorTest.moc"
