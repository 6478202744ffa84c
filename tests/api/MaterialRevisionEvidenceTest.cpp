/*
 * Checks how a material revision is established from a response header and body, and how a refused
 * write is recognised as a revision conflict. The first part yields a value, missing or invalid,
 * and a header and body that are both present have to agree. The second builds a decoded 409 and
 * passes it to the translation together with the revision the write expected. Anything that does
 * not fit that write becomes an invalid response, while unrelated errors come back as they were.
 */
#include "api/MaterialRevisionEvidence.h"
#include "api/APICallError.h"
#include "api/RecordCoding.h"

#include "support/TestRegistry.h"

#include <QTest>

#include <limits>

namespace material_revision_evidence_test {

using namespace tavlin;

namespace {

// Typed constants are needed because a test row takes its type from the argument: a bare
// std::nullopt would not match the optional column.
const std::optional<QString> noHeader;
const std::optional<qint64> noBody;

MaterialRevisionEvidence value(qint64 revision)
{
    return MaterialRevisionEvidence::value(revision);
}

// An empty text still gives a present header, which is invalid, whereas noHeader stands for no
// header at all.
std::optional<QString> header(const char *text)
{
    return QString::fromLatin1(text);
}

// A 409 of a guarded write as the execute step hands it over.
APICallError refusal(const QByteArray &json)
{
    // Decodes through the generated record, so keys left out of the fixture get whatever defaults
    // that record defines.
    auto body = coding::decodeJSON<GeneratedAPI::MaterialRevisionConflictResponse>(json);
    // Aborts the run, since a broken fixture says nothing about the code under test and there is
    // no error to return.
    if (!body)
        qFatal("conflict fixture does not decode");
    return MaterialRevisionConflictError{std::move(*body), 409};
}

// The outer part must bring its own leading comma: detail "a":1 with outer ,"b":2 gives
// {"detail":{"a":1},"b":2}. An empty outer part also works.
QByteArray conflictJSON(const QByteArray &detail, const QByteArray &outer)
{
    return "{\"detail\":{" + detail + "}" + outer + "}";
}

} // namespace

class MaterialRevisionEvidenceTest : public QObject
{
    Q_OBJECT

private slots:
    // Rows up to the unreadable header cover the header's grammar, the later ones how header and
    // body combine.
    void evidence_data()
    {
        QTest::addColumn<std::optional<QString>>("headerValue");
        QTest::addColumn<std::optional<qint64>>("body");
        QTest::addColumn<MaterialRevisionEvidence>("expected");
        const auto invalid = MaterialRevisionEvidence::invalid();

        QTest::newRow("plain") << header("12") << noBody << value(12);
        QTest::newRow("plus sign") << header("+12") << noBody << value(12);
        QTest::newRow("leading zeros") << header("0012") << noBody << value(12);
        // The sign alone does not disqualify a number; the result has to be below zero, and -0 is
        // 0.
        QTest::newRow("minus zero") << header("-0") << noBody << value(0);
        QTest::newRow("largest 64-bit")
            << header("9223372036854775807") << noBody << value(std::numeric_limits<qint64>::max());
        // 9223372036854775807 is the largest qint64, so one more overflows. It must be refused,
        // not wrapped or clamped to the maximum.
        QTest::newRow("one past largest") << header("9223372036854775808") << noBody << invalid;
        QTest::newRow("smallest 64-bit is still negative")
            << header("-9223372036854775808") << noBody << invalid;
        QTest::newRow("far past 64 bits") << header("99999999999999999999999") << noBody << invalid;
        QTest::newRow("negative") << header("-3") << noBody << invalid;
        QTest::newRow("empty") << header("") << noBody << invalid;
        // Spaces are not trimmed, on either side.
        QTest::newRow("leading space") << header(" 12") << noBody << invalid;
        QTest::newRow("trailing space") << header("12 ") << noBody << invalid;
        QTest::newRow("decimal") << header("1.0") << noBody << invalid;
        // Two values are refused even though the text begins with a readable 12.
        QTest::newRow("two values") << header("12,13") << noBody << invalid;
        QTest::newRow("lone sign") << header("+") << noBody << invalid;
        QTest::newRow("two signs") << header("+-1") << noBody << invalid;
        // U+0663 is a decimal digit in Unicode, so a general digit test would accept it. The
        // parser has to limit itself to 0 to 9.
        QTest::newRow("non-ASCII digit")
            << std::optional<QString>(QStringLiteral("1\u0663")) << noBody << invalid;
        // The body is no fallback for a bad header: 7 would be valid by itself, but the result is
        // still invalid.
        QTest::newRow("unreadable header beats a good body")
            << header("x") << std::optional<qint64>(7) << invalid;

        // Missing requires both sources to be absent. One unusable source gives invalid instead.
        QTest::newRow("nothing") << noHeader << noBody << MaterialRevisionEvidence::missing();
        QTest::newRow("body only") << noHeader << std::optional<qint64>(7) << value(7);
        QTest::newRow("body zero") << noHeader << std::optional<qint64>(0) << value(0);
        QTest::newRow("negative body") << noHeader << std::optional<qint64>(-1) << invalid;
        QTest::newRow("agreeing") << header("7") << std::optional<qint64>(7) << value(7);
        // Neither source takes precedence: 12 against 13 gives no revision at all.
        QTest::newRow("disagreeing") << header("12") << std::optional<qint64>(13) << invalid;
        QTest::newRow("header with negative body") << header("7") << std::optional<qint64>(-1) << invalid;
    }
    void evidence()
    {
        QFETCH(std::optional<QString>, headerValue);
        QFETCH(std::optional<qint64>, body);
        QFETCH(MaterialRevisionEvidence, expected);
        QCOMPARE(parseMaterialRevisionEvidence(headerValue, body), expected);
    }

    // Covers the lookup step: the header is found under its lower-case name and then combined with
    // the body, so 5 against 6 is invalid.
    void evidenceFromReplyHeaders()
    {
        const QMap<QString, QString> headers{{QStringLiteral("x-material-revision"), QStringLiteral("5")}};
        QCOMPARE(materialRevisionEvidence(headers, std::nullopt), value(5));
        QCOMPARE(materialRevisionEvidence(headers, 6), MaterialRevisionEvidence::invalid());
        QCOMPARE(materialRevisionEvidence({}, std::nullopt), MaterialRevisionEvidence::missing());
        // Only the value case carries its number into equality.
        QVERIFY(value(3) != value(4));
        QCOMPARE((MaterialRevisionEvidence{MaterialRevisionEvidence::Kind::missing, 9}),
                 MaterialRevisionEvidence::missing());
    }

    void conflictRecognition_data()
    {
        QTest::addColumn<QByteArray>("body");
        // none: the refusal is not this write's conflict
        QTest::addColumn<std::optional<MaterialRevisionConflict>>("expected");
        // The 4 must equal the revision that conflictRecognition passes in as the one its write
        // expected.
        const std::optional conflict = MaterialRevisionConflict{4, 6, true, QStringLiteral("t-1")};
        const std::optional<MaterialRevisionConflict> invalid;
        const QByteArray detail =
            R"("code":"material_revision_conflict","expected_revision":4,"current_revision":6,"reload_required":true)";
        const QByteArray outer = R"(,"code":"material_revision_conflict","trace_id":"t-1")";

        QTest::newRow("complete") << conflictJSON(detail, outer) << conflict;
        // Leaving out both codes and the reload demand gives the same conflict as the complete
        // body.
        QTest::newRow("codes and reload demand by default")
            << conflictJSON(R"("expected_revision":4,"current_revision":6)", R"(,"trace_id":"t-1")")
            << conflict;
        // Zero is a legal revision, and the current one may be lower than the expected one, here 0
        // against 4.
        QTest::newRow("current revision zero")
            << conflictJSON(R"("expected_revision":4,"current_revision":0)", R"(,"trace_id":"t-1")")
            << std::optional(MaterialRevisionConflict{4, 0, true, QStringLiteral("t-1")});
        QTest::newRow("another code")
            << conflictJSON(R"("code":"stale","expected_revision":4,"current_revision":6)",
                            R"(,"code":"stale","trace_id":"t-1")")
            << invalid;
        // The outer code is left to its default here, so a differing detail code is enough for a
        // refusal.
        QTest::newRow("detail code differs")
            << conflictJSON(R"("code":"other","expected_revision":4,"current_revision":6)",
                            R"(,"trace_id":"t-1")")
            << invalid;
        // The reply speaks of revision 5 while the write expected 4, so it does not describe this
        // write.
        QTest::newRow("another expected revision")
            << conflictJSON(R"("expected_revision":5,"current_revision":6)", R"(,"trace_id":"t-1")")
            << invalid;
        QTest::newRow("negative current revision")
            << conflictJSON(R"("expected_revision":4,"current_revision":-1)", R"(,"trace_id":"t-1")")
            << invalid;
        // An explicit false overrides the default and contradicts what a conflict means, so it is
        // refused.
        QTest::newRow("no reload demanded")
            << conflictJSON(R"("expected_revision":4,"current_revision":6,"reload_required":false)",
                            R"(,"trace_id":"t-1")")
            << invalid;
        QTest::newRow("empty trace id")
            << conflictJSON(R"("expected_revision":4,"current_revision":6)", R"(,"trace_id":"")") << invalid;
    }
    void conflictRecognition()
    {
        QFETCH(QByteArray, body);
        QFETCH(std::optional<MaterialRevisionConflict>, expected);
        // Translation never hands back the raw 409: the result is either the typed conflict or
        // invalidResponse.
        const APICallError translated = materialRevisionConflict(refusal(body), 4);
        if (expected)
            QCOMPARE(translated, APICallError(*expected));
        else
            QCOMPARE(translated, APICallError(APIError::invalidResponse));
    }

    void otherFailuresPassUnchanged()
    {
        // The bare 409 status is included because the status alone does not make a conflict; a
        // decoded conflict body is needed. The last entry is already translated and must not be
        // translated again.
        const QList<APICallError> failures{
            APICallError(APIError::unauthorized), APICallError(APIError::httpStatus(409)),
            APICallError(APIError::transport), APICallError(Cancelled{}),
            APICallError(MaterialRevisionConflict{1, 2, true, QStringLiteral("t")})};
        for (const APICallError &failure : failures)
            QCOMPARE(materialRevisionConflict(failure, 1), failure);
    }
};

TAVLIN_TEST(MaterialRevisionEvidenceTest)

} // namespace material_revision_evidence_test

#include "MaterialRevisionEvidenceTest.moc"
