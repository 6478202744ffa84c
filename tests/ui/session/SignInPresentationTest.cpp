/*
 * Checks the parts under the sign-in form without a presenter: field validation, the text catalogs
 * in two languages, the website addresses, and the owner that opens those pages. Validation and
 * addresses are plain functions compared against expected results, and the catalogs are walked
 * through Qt's property system. The owner is tested as a sequence, because each open or retry
 * depends on the failure the previous one left.
 */
#include "support/TestRegistry.h"
#include "ui/common/TavlinAuthWebsiteHandoff.h"
#include "ui/common/WebsiteHandoffOwner.h"
#include "ui/session/SignInValidation.h"
#include "ui/session/TavlinAuthCatalog.h"

#include <QMetaProperty>
#include <QSignalSpy>
#include <QTest>

namespace sign_in_presentation_test {

using namespace tavlin;

using Error = TavlinSignInValidationError;
using OptionalError = std::optional<TavlinSignInValidationError>;

class SignInPresentationTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void validatesBothFields_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<OptionalError>("emailError");
        QTest::addColumn<OptionalError>("passwordError");
        const QString good = QStringLiteral("a@b.cd");
        const QString eight = QStringLiteral("12345678");
        const OptionalError none;
        QTest::newRow("both empty") << QString() << QString() << OptionalError(Error::required)
                                    << OptionalError(Error::required);
        QTest::newRow("empty e-mail, good password")
            << QString() << eight << OptionalError(Error::required) << none;
        QTest::newRow("good e-mail, empty password")
            << good << QString() << none << OptionalError(Error::required);
        QTest::newRow("shortest address") << good << eight << none << none;
        QTest::newRow("one-letter top level")
            << QStringLiteral("a@b.c") << eight << OptionalError(Error::invalidEmail) << none;
        // Pairs each bad address with a password that passes, so the expected error can come from
        // the address alone.
        const auto invalid = [&](const char *row, const QString &email) {
            QTest::newRow(row) << email << eight << OptionalError(Error::invalidEmail) << none;
        };
        invalid("leading full stop", QStringLiteral(".a@b.cd"));
        invalid("two full stops before @", QStringLiteral("a..b@c.de"));
        invalid("two full stops after @", QStringLiteral("a@b..cd"));
        invalid("local part ends in full stop", QStringLiteral("a.@b.cd"));
        invalid("label begins with hyphen", QStringLiteral("a@-b.cd"));
        invalid("underscore in domain", QStringLiteral("a@b_c.de"));
        invalid("apostrophe before @", QStringLiteral("ab'@c.de"));
        // Guards the end of the match: in many regular expression engines "$" also matches before
        // a final line break, which would let this address through.
        invalid("trailing line break", QStringLiteral("a@b.cd\n"));
        invalid("leading space", QStringLiteral(" a@b.cd"));
        invalid("trailing space", QStringLiteral("a@b.cd "));
        invalid("umlaut", QStringLiteral("j\u00fcrgen@b.cd"));
        invalid("Cyrillic", QStringLiteral("\u0430@b.cd"));
        invalid("no at sign", QStringLiteral("ab.cd"));
        // Holds the characters that are allowed inside the local part, and a domain with a hyphen,
        // a digit and three labels.
        QTest::newRow("apostrophe inside")
            << QStringLiteral("o'neil+x_y-z@mail-1.example.org") << eight << none << none;
        QTest::newRow("seven characters")
            << good << QStringLiteral("1234567") << none << OptionalError(Error::minimumLength);
        // Spaces count as characters and are not trimmed from a password.
        QTest::newRow("eight spaces") << good << QStringLiteral("        ") << none << none;
        // Three emoji joined by two zero-width joiners: five code points or eight UTF-16 units,
        // but one visible character.
        const QString emoji = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467"); // one cluster
        QTest::newRow("eight emoji") << good << emoji.repeated(8) << none << none;
        // Seven of them make 56 UTF-16 units and are still too short, so the minimum counts
        // visible characters and not QString::size().
        QTest::newRow("seven emoji") << good << emoji.repeated(7) << none
                                     << OptionalError(Error::minimumLength);
    }
    void validatesBothFields()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(OptionalError, emailError);
        QFETCH(OptionalError, passwordError);
        const SignInValidation result = validateSignIn(email, password);
        // The address comes back unchanged even when it is rejected, spaces and line break
        // included.
        QCOMPARE(result.email, email);
        QCOMPARE(result.emailError, emailError);
        QCOMPARE(result.passwordError, passwordError);
    }

    void catalogsAreCompleteAndDifferWhereTheyShould()
    {
        const TavlinAuthCatalog en = TavlinAuthCatalog::catalog(TavlinPresentationLocale::en);
        const TavlinAuthCatalog ru = TavlinAuthCatalog::catalog(TavlinPresentationLocale::ru);
        const QMetaObject &meta = TavlinAuthCatalog::staticMetaObject;
        // Fails when a text is added or removed, so the number has to be changed along with the
        // catalog. The loop below sees only texts declared as properties.
        QCOMPARE(meta.propertyCount(), 25);
        for (int i = 0; i < meta.propertyCount(); ++i) {
            const QMetaProperty property = meta.property(i);
            const QString english = property.readOnGadget(&en).toString();
            const QString russian = property.readOnGadget(&ru).toString();
            QVERIFY2(!english.isEmpty() && !russian.isEmpty(), property.name());
            // The example address reads the same in both; the field's label is in the interface language.
            const bool shared = qstrcmp(property.name(), "emailPlaceholder") == 0;
            // Works in both directions: a text left untranslated fails, and so does an example
            // address that differs between the languages.
            QVERIFY2(shared == (english == russian), property.name());
        }
        QCOMPARE(en.submitting, QStringLiteral("Signing in..."));
        QCOMPARE(ru.email, QStringLiteral("Электронная почта"));
        // Russian uses one wording for the hint and the error, English two; a change to one
        // Russian text must be made to the other.
        QCOMPARE(ru.minimumLength, ru.passwordHint);
        QVERIFY(en.minimumLength != en.passwordHint);
        QCOMPARE(en.text(SignInMessage::sessionExpired), en.sessionExpired);
        QCOMPARE(ru.text(Error::invalidEmail), QStringLiteral("Введите корректный email"));
    }

    void websitePagesAreSecureAddresses()
    {
        QCOMPARE(allAuthWebsiteHandoffs.front(), TavlinAuthWebsiteHandoff::forgotPassword);
        QCOMPARE(allAuthWebsiteHandoffs.back(), TavlinAuthWebsiteHandoff::createAccount);
        const QString base = QStringLiteral("https://site.test");
        QCOMPARE(url(TavlinAuthWebsiteHandoff::forgotPassword, base), QUrl("https://site.test/forgot"));
        QCOMPARE(url(TavlinAuthWebsiteHandoff::createAccount, base), QUrl("https://site.test/signup"));
        // A space is not allowed in a host name, so the result is empty and not a broken address.
        QCOMPARE(url(TavlinAuthWebsiteHandoff::createAccount, QStringLiteral("https://bad host")),
                 std::nullopt);
        // Uses the built-in base address, so only the scheme and the presence of a host are
        // checked.
        const auto built = url(TavlinAuthWebsiteHandoff::forgotPassword);
        QVERIFY(built);
        QCOMPARE(built->scheme(), QStringLiteral("https"));
        QVERIFY(!built->host().isEmpty());
    }

    void handoffOwnerRecordsFailuresAndRetries()
    {
        QList<QUrl> opened;
        // Captured by reference, so changing it later alters the answer of the opener already
        // handed to the owner.
        bool accept = false;
        // The opener needs the owner before the owner exists; the pointer is filled in after
        // construction and before the first open.
        AuthWebsiteHandoffOwner *ownerPointer = nullptr;
        AuthWebsiteHandoffOwner owner(
            [](TavlinAuthWebsiteHandoff page) -> std::optional<QUrl> {
                // This page has no address, which lets the test reach the case where the owner has
                // nothing to open.
                if (page == TavlinAuthWebsiteHandoff::createAccount)
                    return std::nullopt;
                // The scheme is in capitals, yet the page must still be accepted as https.
                return QUrl("HTTPS://site.test/forgot");
            },
            [&](const QUrl &address) {
                opened.append(address);
                // Calls open() again while the first attempt is still running. The outer attempt
                // must finish as if this had not happened, and its failure must name its own page
                // and address.
                ownerPointer->open(TavlinAuthWebsiteHandoff::forgotPassword, QUrl("http://nested.test"));
                return accept;
            });
        ownerPointer = &owner;
        QSignalSpy failures(&owner, &WebsiteHandoffNotifier::failureChanged);

        owner.retry(); // nothing to retry
        QVERIFY(opened.isEmpty());

        owner.open(TavlinAuthWebsiteHandoff::forgotPassword);
        QCOMPARE(opened.size(), 1); // the nested call was dropped
        QCOMPARE(owner.failure(), (AuthWebsiteHandoffFailure{TavlinAuthWebsiteHandoff::forgotPassword,
                                                             QUrl("HTTPS://site.test/forgot"),
                                                             AuthWebsiteHandoffFailure::Reason::openFailed}));
        QVERIFY(!owner.isAttempting());

        // Plain http and an https address without a host are both turned down before the opener is
        // called, so the number of opened pages stays at 1.
        owner.open(TavlinAuthWebsiteHandoff::forgotPassword, QUrl("http://site.test/forgot"));
        owner.open(TavlinAuthWebsiteHandoff::forgotPassword, QUrl("https:///forgot"));
        owner.open(TavlinAuthWebsiteHandoff::createAccount); // no address
        QCOMPARE(opened.size(), 1);
        // A page without an address counts as rejectedURL too, and the latest failure replaces the
        // earlier ones.
        QCOMPARE(owner.failure()->reason, AuthWebsiteHandoffFailure::Reason::rejectedURL);
        QCOMPARE(owner.failure()->handoff, TavlinAuthWebsiteHandoff::createAccount);

        // This address is acceptable but the opener still refuses, which leaves a failure to
        // retry. With the retry the opener has been called three times: once at the start, once
        // here and once again.
        owner.open(TavlinAuthWebsiteHandoff::forgotPassword, QUrl("https://site.test/forgot"));
        accept = true;
        owner.retry();
        QCOMPARE(opened.size(), 3);
        QCOMPARE(opened.last(), QUrl("https://site.test/forgot"));
        // A retry that succeeds clears the failure.
        QCOMPARE(owner.failure(), std::nullopt);
        // A lower bound only, so the exact number of notifications for repeated failures is left
        // open.
        QVERIFY(failures.size() >= 3);
    }
};

TAVLIN_TEST(SignInPresentationTest)

} // namespace sign_in_presentation_test

#include "SignInPresentationTest.moc"
