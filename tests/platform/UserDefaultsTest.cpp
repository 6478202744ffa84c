#include "platform/StorageRoot.h"
#include "platform/UserDefaults.h"
#include "support/TestRegistry.h"

#include <QTemporaryDir>
#include <QTest>

namespace user_defaults_test {

using namespace tavlin;

class UserDefaultsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void settingsSurviveReopening()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("defaults.ini"));
        const QString locale = QStringLiteral("pro.tavlin.presentation.locale");
        {
            SettingsUserDefaults defaults(path);
            QVERIFY(!defaults.value(locale).isValid());
            defaults.setValue(locale, QStringLiteral("ru"));
            defaults.setValue(QStringLiteral("pro.tavlin.presentation.theme"), QStringLiteral("dark"));
            defaults.remove(QStringLiteral("pro.tavlin.presentation.theme"));
        }
        SettingsUserDefaults reopened(path);
        QCOMPARE(reopened.string(locale), QStringLiteral("ru"));
        QVERIFY(!reopened.value(QStringLiteral("pro.tavlin.presentation.theme")).isValid());
    }

    void volatileDefaultsAndTypedReads()
    {
        VolatileUserDefaults defaults;
        defaults.setValue(QStringLiteral("number"), 3);
        defaults.setValue(QStringLiteral("text"), QStringLiteral("light"));
        QCOMPARE(defaults.string(QStringLiteral("text")), QStringLiteral("light"));
        QCOMPARE(defaults.string(QStringLiteral("number")), QString()); // not a text
        defaults.remove(QStringLiteral("text"));
        QCOMPARE(defaults.string(QStringLiteral("text")), QString());
    }

    void storageRootIsTheApplicationFolder()
    {
        const QString root = defaultStorageRoot();
        QVERIFY(QDir::isAbsolutePath(root));
        QVERIFY(root.endsWith(QStringLiteral("/Tavlin")));
    }
};

TAVLIN_TEST(UserDefaultsTest)

} // namespace user_defaults_test

#include "UserDefaultsTest.moc"
