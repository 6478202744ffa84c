/*
 * Checks how website pages become addresses, how they are named in settings notices, and how an
 * owner opens them. The address tests pass a fixed base so that the full text can be compared. The
 * owner test joins the parts: a page goes through a resolver to an address, and the address goes
 * to an opener only when it is accepted. A refused address is kept as a failure instead.
 */
#include "ui/presentation/TavlinWebsiteHandoff.h"
#include "support/TestRegistry.h"
#include "ui/common/WebsiteHandoffOwner.h"
#include "ui/presentation/TavlinSettingsCatalog.h"

#include <QTest>

namespace tavlin_website_handoff_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

class TavlinWebsiteHandoffTest : public QObject
{
    Q_OBJECT

private slots:
    void everyPageIsTheBaseFollowedByItsPath()
    {
        // The list is matched by position with allWebsiteHandoffs, so adding or moving a page
        // there needs the same change here. Several pages share one path, which is why the first
        // four entries are equal.
        const QStringList expected{u"/settings"_s,
                                   u"/settings"_s,
                                   u"/settings"_s,
                                   u"/settings"_s,
                                   u"/settings#telegram-support"_s,
                                   u"/help"_s,
                                   u"/contact"_s,
                                   u"/help/tutorials"_s,
                                   u"/help/report-bug"_s,
                                   u"/help/xml-help-request"_s,
                                   u"/help/xml-troubleshooting"_s};
        // The sizes are compared first because a mismatch ends the test before the loop can index
        // past the end of the expected list. The cast gives QCOMPARE two operands of one type.
        QCOMPARE(qsizetype(allWebsiteHandoffs.size()), expected.size());
        for (size_t i = 0; i < allWebsiteHandoffs.size(); ++i) {
            const auto address = url(allWebsiteHandoffs[i], u"https://site.test"_s);
            QVERIFY(address);
            QCOMPARE(address->toString(), u"https://site.test"_s + expected[qsizetype(i)]);
        }
        // The part after the hash must arrive as a real URL fragment and not as an escaped piece
        // of the path.
        QCOMPARE(url(TavlinWebsiteHandoff::telegramSupport, u"https://site.test"_s)->fragment(),
                 u"telegram-support"_s);
        // Without a base argument the address comes from a default, of which only the https scheme
        // and the presence of a host are fixed here.
        const auto built = url(TavlinWebsiteHandoff::help);
        QVERIFY(built && built->scheme() == u"https" && !built->host().isEmpty());
    }

    void theSettingsNoticeNamesThePage()
    {
        // Both languages go through the same checks, and the expected names are read from the
        // catalogue itself, so rewording a string does not break the test.
        for (const auto &strings : {TavlinSettingsCatalog::englishCatalog(u"site.test"_s),
                                    TavlinSettingsCatalog::russianCatalog(u"site.test"_s)}) {
            QCOMPARE(handoffDestinationName(TavlinWebsiteHandoff::security, strings), strings.security);
            QCOMPARE(handoffDestinationName(TavlinWebsiteHandoff::telegramSupport, strings),
                     strings.telegramSupport);
            // Pages without a settings name of their own fall back to the general wording.
            for (auto page :
                 {TavlinWebsiteHandoff::help, TavlinWebsiteHandoff::xmlGuide, TavlinWebsiteHandoff::support})
                QCOMPARE(handoffDestinationName(page, strings), strings.openOnWebsite);
            const QString title = websiteHandoffFailureTitle(TavlinWebsiteHandoff::account, strings);
            QVERIFY(title.contains(strings.account));
            // The placeholder must be replaced by the name, not left in the title beside it.
            QVERIFY(!title.contains(u"{destination}"_s));
        }
    }

    void anOwnerOfWebsitePagesOpensOnlySecureAddresses()
    {
        QList<QUrl> opened;
        // The first callback resolves a page to its address and the second opens it. The opener
        // captures the list by reference, so the list is declared before the owner and outlives
        // it.
        WebsiteHandoffOwner<TavlinWebsiteHandoff> owner(
            [](TavlinWebsiteHandoff page) { return url(page, u"https://site.test"_s); },
            [&](const QUrl &address) {
                opened.append(address);
                return true;
            });
        // An address given explicitly is used in place of the resolver's, yet it still has to be
        // https. The failure keeps the page, the refused address and the reason.
        owner.open(TavlinWebsiteHandoff::reportBug, QUrl(u"http://site.test/help"_s));
        QCOMPARE(owner.failure(), (WebsiteHandoffFailure<TavlinWebsiteHandoff>{
                                      TavlinWebsiteHandoff::reportBug, QUrl(u"http://site.test/help"_s),
                                      WebsiteHandoffFailure<TavlinWebsiteHandoff>::Reason::rejectedURL}));
        QVERIFY(opened.isEmpty());
        // With no address given, the resolver supplies one. The successful opening also clears the
        // failure left by the call before.
        owner.open(TavlinWebsiteHandoff::reportBug);
        QCOMPARE(opened, QList<QUrl>{QUrl(u"https://site.test/help/report-bug"_s)});
        QCOMPARE(owner.failure(), std::nullopt);
    }
};

TAVLIN_TEST(TavlinWebsiteHandoffTest)

} // namespace tavlin_website_handoff_test

#include "TavlinWebsiteHandoffTest.moc"
