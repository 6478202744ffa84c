/*
 * Checks when the updater is allowed to run and when it asks the user to relaunch for another
 * language. The switch table feeds the same environment, feed, key and host to updaterIsEnabled()
 * and to makeUpdaterModel(), so the plain function and the built model must agree. A disabled
 * model is also started, to show that it stays unavailable and has no driver. The language table
 * compares the language of the process with that of the interface.
 */
#include "app/updates/TavlinUpdaterConfiguration.h"
#include "support/TestRegistry.h"

#include <QNetworkAccessManager>
#include <QTest>

namespace tavlin_updater_configuration_test {

using namespace tavlin;

namespace {

const QString feedHost = QStringLiteral("tavlin.pro");
const QString feedAddress = QStringLiteral("https://tavlin.pro/updates/linux/feed.json");

// Makes a well-formed base64 text for a chosen number of bytes. 31, 32 and 33 bytes all encode to
// 44 characters, so a check of the text length alone could not tell these keys apart.
QString keyOf(int bytes)
{
    return QString::fromLatin1(QByteArray(bytes, 'k').toBase64());
}

QProcessEnvironment environmentWith(const QString &name, const QString &value)
{
    // Starts out empty rather than copying the variables of the running test process, which could
    // otherwise switch the updater off in every row.
    QProcessEnvironment environment;
    // An empty name means no variable at all. A name with an empty value is still inserted, and
    // the "test configuration" row depends on that difference.
    if (!name.isEmpty())
        environment.insert(name, value);
    return environment;
}

} // namespace

class TavlinUpdaterConfigurationTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void switches_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("feed");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("enabled");
        const QString key = keyOf(32);
        // The baseline row: no variables, an https feed on the expected host and a 32-byte key.
        // The rows below change one condition at a time.
        QTest::newRow("release build") << ""
                                       << "" << feedAddress << key << true;
        QTest::newRow("test host") << "TAVLIN_XCTEST_HOST"
                                   << "1" << feedAddress << key << false;
        // For this variable and the preview one the value counts: "1" disables, "0" does not.
        QTest::newRow("test host 0") << "TAVLIN_XCTEST_HOST"
                                     << "0" << feedAddress << key << true;
        // Here presence is enough, even with an empty value.
        QTest::newRow("test configuration") << "XCTestConfigurationFilePath"
                                            << "" << feedAddress << key << false;
        QTest::newRow("test bundle") << "XCTestBundlePath"
                                     << "/x" << feedAddress << key << false;
        QTest::newRow("preview") << "XCODE_RUNNING_FOR_PREVIEWS"
                                 << "1" << feedAddress << key << false;
        QTest::newRow("preview 0") << "XCODE_RUNNING_FOR_PREVIEWS"
                                   << "0" << feedAddress << key << true;
        QTest::newRow("no feed") << ""
                                 << ""
                                 << "" << key << false;
        // Same host and path as the good address; the scheme alone disables the updater.
        QTest::newRow("http feed") << ""
                                   << ""
                                   << "http://tavlin.pro/updates/linux/feed.json" << key << false;
        QTest::newRow("other host") << ""
                                    << ""
                                    << "https://example.org/feed.json" << key << false;
        // The space in the host makes the address invalid.
        QTest::newRow("not an address") << ""
                                        << ""
                                        << "https://tav lin.pro/feed" << key << false;
        QTest::newRow("no key") << ""
                                << "" << feedAddress << "" << false;
        // One byte short, and the next row one byte over: the decoded key has to be exactly 32
        // bytes.
        QTest::newRow("31-byte key") << ""
                                     << "" << feedAddress << keyOf(31) << false;
        QTest::newRow("33-byte key") << ""
                                     << "" << feedAddress << keyOf(33) << false;
        QTest::newRow("not base64") << ""
                                    << "" << feedAddress << "a*b" << false;
    }
    void switches()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(QString, feed);
        QFETCH(QString, key);
        QFETCH(bool, enabled);
        // The table cannot hold a missing value, so an empty cell stands for nullopt, as when a
        // build has no feed or key set.
        const auto optional = [](const QString &text) {
            return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
        };
        const auto environment = environmentWith(name, value);
        QCOMPARE(updaterIsEnabled(environment, optional(feed), optional(key), feedHost), enabled);

        QNetworkAccessManager network;
        const TavlinUpdaterBuildSettings build{optional(feed), optional(key), feedHost,
                                               QStringLiteral("1.0")};
        auto model = makeUpdaterModel(build, environment, network);
        QCOMPARE(model->enabled(), enabled);
        // Only disabled models are started here; for enabled rows the test stops at the enabled()
        // flag.
        if (!enabled) {
            model->start();
            QCOMPARE(model->state().kind, TavlinUpdaterModel::State::Kind::unavailable);
            // The refusal happens before a driver is created, so there is nothing left behind that
            // could start a check.
            QVERIFY(!model->driver());
            QCOMPARE(model->statusText(TavlinPresentationLocale::en),
                     QStringLiteral("Updates are available in the signed release build."));
        }
    }

    void languageRelaunchNotice_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("language"); // "-": none
        QTest::addColumn<bool>("russian");
        QTest::addColumn<QString>("notice"); // empty: none
        const QString ru =
            QStringLiteral("Чтобы окна обновления тоже были на русском, завершите Tavlin и откройте снова.");
        const QString en = QStringLiteral("Quit and reopen Tavlin to show update windows in English too.");
        QTest::newRow("ru") << true << "ru" << true << "";
        QTest::newRow("ru-RU") << true << "ru-RU" << true << "";
        // Case and the separator do not matter: "RU_ru" counts as Russian just like "ru-RU".
        QTest::newRow("RU_ru") << true << "RU_ru" << true << "";
        // The interface is Russian but the process runs in English, so the update windows would
        // not match. The notice is written in the interface language.
        QTest::newRow("russian interface, english windows") << true << "en" << true << ru;
        QTest::newRow("en-GB") << true << "en-GB" << false << "";
        // An empty language is a known value that does not match English, so the notice is shown,
        // whereas "-" below means unknown and shows none.
        QTest::newRow("empty") << true << "" << false << en;
        // Holds separators but no language code, and is treated like the empty one.
        QTest::newRow("only separators") << true << "-_" << false << en;
        QTest::newRow("none") << true << "-" << false << "";
        // "de" would not match the English interface, but a disabled updater has no windows to
        // mention.
        QTest::newRow("updates off") << false << "de" << false << "";
    }
    void languageRelaunchNotice()
    {
        QFETCH(bool, enabled);
        QFETCH(QString, language);
        QFETCH(bool, russian);
        QFETCH(QString, notice);
        const auto processLanguage = language == u"-" ? std::nullopt : std::optional<QString>(language);
        // start() is not called, so the notice depends on the constructor arguments alone and the
        // null factory does no harm.
        TavlinUpdaterModel model(enabled, nullptr, processLanguage, [] { return nullptr; });
        const auto shown = model.languageRelaunchNotice(russian ? TavlinPresentationLocale::ru
                                                                : TavlinPresentationLocale::en);
        QCOMPARE(shown.value_or(QString()), notice);
        // Tells nullopt from a present but empty text, which value_or() in the line above would
        // make look the same.
        QCOMPARE(shown.has_value(), !notice.isEmpty());
    }
};

TAVLIN_TEST(TavlinUpdaterConfigurationTest)

} // namespace tavlin_updater_configuration_test

#include "TavlinUpdaterConfigurationTest.moc"
