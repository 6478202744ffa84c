/*
 * Pins down a few small text and JSON helpers on fixed inputs, calling each helper directly with
 * no model, service or shared state. The two hex predicates are driven by one data table, so every
 * row states both answers for the same text.
 */
#include "api/GeneratedAPIAccount.h"
#include "model/AppModelUtilities.h"

#include "support/TestRegistry.h"

#include <QTest>

namespace app_model_utilities_test {

using namespace tavlin;

class AppModelUtilitiesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hexChecks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("hexDigits");
        QTest::addColumn<bool>("foreignByte");
        // Empty text holds no offending character, so it passes as hex digits and has no foreign
        // byte.
        QTest::newRow("empty") << QString() << true << false;
        QTest::newRow("lower") << QStringLiteral("09af") << true << false;
        QTest::newRow("upper") << QStringLiteral("09AF") << false << true;
        QTest::newRow("letter g") << QStringLiteral("0g") << false << true;
        // U+FF10 is a digit to Unicode, so a check built on QChar::isDigit would accept it; this
        // row demands a rejection.
        QTest::newRow("full-width digit") << QStringLiteral("\uFF10") << false << true;
    }

    void hexChecks()
    {
        QFETCH(QString, text);
        QFETCH(bool, hexDigits);
        QFETCH(bool, foreignByte);
        QCOMPARE(isHexDigitString(text), hexDigits);
        QCOMPARE(containsNonLowercaseHexByte(text), foreignByte);
    }

    void looseJSONReadsAsARecordOrInvalidResponse()
    {
        const JSONValue::Object user{{QStringLiteral("id"), "6f9619ff-8b86-d011-b42d-00c04fc964ff"},
                                     {QStringLiteral("email"), "ada@example.com"},
                                     {QStringLiteral("name"), "Ada"},
                                     {QStringLiteral("avatar_url"), nullptr},
                                     {QStringLiteral("created_at"), "2026-01-01T00:00:00Z"},
                                     {QStringLiteral("email_verified"), true}};
        const auto decoded = encodeJSONObject<GeneratedAPI::UserResponse>(user);
        QVERIFY(decoded);
        QCOMPARE(decoded->email, QStringLiteral("ada@example.com"));
        QVERIFY(decoded->emailVerified);
        // A numeric id with no other field must end as an error value, not as a partly filled
        // record.
        QCOMPARE(encodeJSONObject<GeneratedAPI::UserResponse>({{QStringLiteral("id"), 4}}).error(),
                 APIError::invalidResponse);
    }

    void stringsSortByPlainComparison()
    {
        // "B" is U+0042 and sorts before "a", U+0061; a case-insensitive sort would put "a" first.
        QStringList texts{QStringLiteral("b"), QStringLiteral("B"), QStringLiteral("a")};
        sortStrings(texts);
        QCOMPARE(texts, (QStringList{QStringLiteral("B"), QStringLiteral("a"), QStringLiteral("b")}));
    }
};

TAVLIN_TEST(AppModelUtilitiesTest)

} // namespace app_model_utilities_test

#include "AppModelUtilitiesTest.moc"
