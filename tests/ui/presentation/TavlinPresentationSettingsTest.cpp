/*
 * Checks how the theme and locale choices are read, changed, stored and announced, along with the
 * raw values, text tables and placeholder filling around them. The settings object works on a
 * preferences object that each test creates first and passes in, so a restart is played by
 * building a second settings object over the same preferences or the same file. Construction reads
 * the stored choices, falls back where they don't match, and writes the platform language list.
 * After that, the setters and toggles both announce and store a change, while assignment through a
 * property only announces it.
 */
#include "ui/presentation/TavlinPresentationSettings.h"
#include "media/SettingsUserDefaults.h"
#include "support/TestRegistry.h"
#include "ui/presentation/TavlinCatalogRecords.h"
#include "ui/presentation/TavlinPresentationStrings.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

namespace tavlin_presentation_settings_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

using Settings = TavlinPresentationSettings;

// toStringList() also turns a single stored string into a one-element list and a missing value
// into an empty one, so callers can compare with a list in each case.
QStringList platformLanguages(const UserDefaults &defaults)
{
    return defaults.value(Settings::platformLanguagesKey).toStringList();
}

// Preferences past the file-size limit: every change fails and none is kept.
class FullUserDefaults final : public UserDefaults
{
public:
    // Reads work normally, so a test can tell an old value that is still there from a new one that
    // was refused.
    QVariant value(const QString &key) const override { return kept.value(key); }
    // Returns the error instead of dropping the change silently, because the settings object needs
    // the cause for its warning.
    std::expected<void, UserDefaultsError> setValue(const QString &, const QVariant &) override
    {
        return std::unexpected(UserDefaultsError::fileSizeLimit);
    }
    std::expected<void, UserDefaultsError> remove(const QString &) override
    {
        return std::unexpected(UserDefaultsError::fileSizeLimit);
    }

    // Public so that a test can put in a starting value directly, as setValue() refuses
    // everything.
    QVariantMap kept;
};

} // namespace

class TavlinPresentationSettingsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rawValuesMatchExactly()
    {
        // Matching is exact: "dark" is accepted, while "Dark" and "ru-RU" give no value instead of
        // the nearest one.
        QVERIFY(themeFromRawValue(QStringLiteral("dark")) == TavlinTheme::dark);
        QVERIFY(themeFromRawValue(QStringLiteral("Dark")) == std::nullopt);
        QVERIFY(presentationLocaleFromRawValue(QStringLiteral("ru")) == TavlinPresentationLocale::ru);
        QVERIFY(presentationLocaleFromRawValue(QStringLiteral("ru-RU")) == std::nullopt);
        // A value hashes like its raw text under the same seed, here 3.
        QCOMPARE(qHash(TavlinTheme::dark, 3), qHash(QStringLiteral("dark"), 3));
        QCOMPARE(qHash(TavlinPresentationLocale::ru, 3), qHash(QStringLiteral("ru"), 3));
    }

    // Each row gives the stored theme and locale, the fallback theme, and the theme and locale
    // expected after construction. An invalid QVariant means that nothing is stored under the key.
    void unknownStoredValuesFallBack_data()
    {
        QTest::addColumn<QVariant>("storedTheme");
        QTest::addColumn<QVariant>("storedLocale");
        QTest::addColumn<TavlinTheme>("fallback");
        QTest::addColumn<TavlinTheme>("theme");
        QTest::addColumn<TavlinPresentationLocale>("locale");

        const auto light = TavlinTheme::light;
        const auto dark = TavlinTheme::dark;
        const auto en = TavlinPresentationLocale::en;
        const auto ru = TavlinPresentationLocale::ru;
        QTest::newRow("nothing stored") << QVariant() << QVariant() << dark << dark << en;
        // The fallback differs from the stored theme, so a result of light can only come from the
        // stored value.
        QTest::newRow("stored choices") << QVariant(u"light"_qs) << QVariant(u"ru"_qs) << dark << light << ru;
        // The fallback is light so that a match ignoring letter case, which would give dark, fails
        // the row.
        QTest::newRow("letter case") << QVariant(u"Dark"_qs) << QVariant(u"RU"_qs) << light << light << en;
        QTest::newRow("other texts") << QVariant(u"sepia"_qs) << QVariant(u"ru-RU"_qs) << dark << dark << en;
        QTest::newRow("other language") << QVariant(u""_qs) << QVariant(u"de"_qs) << light << light << en;
        // QVariant converts a string list with one element to that string, so a plain toString()
        // would read this locale as "ru". Expecting en makes sure that only a real text counts.
        QTest::newRow("not texts") << QVariant(1) << QVariant(QStringList{u"ru"_qs}) << dark << dark << en;
    }

    void unknownStoredValuesFallBack()
    {
        QFETCH(QVariant, storedTheme);
        QFETCH(QVariant, storedLocale);
        QFETCH(TavlinTheme, fallback);
        VolatileUserDefaults defaults;
        // Leaves the key absent for rows without a value, instead of storing an invalid QVariant
        // under it.
        if (storedTheme.isValid())
            defaults.setValue(Settings::themeKey, storedTheme);
        if (storedLocale.isValid())
            defaults.setValue(Settings::localeKey, storedLocale);

        // The preferences must be filled before this line, since the stored choices are read
        // during construction.
        const Settings settings(defaults, fallback);
        QTEST(settings.theme(), "theme");
        QTEST(settings.locale(), "locale");
        // Construction writes the locale in effect to the platform key even when it came from the
        // fallback: with "de" stored, the list holds "en".
        QCOMPARE(platformLanguages(defaults), QStringList{rawValue(settings.locale())});
        // Construction never writes the user's own keys.
        QCOMPARE(defaults.value(Settings::themeKey), storedTheme);
        // For a row with nothing stored, both sides are invalid variants, so this also shows that
        // the key was not created.
        QCOMPARE(defaults.value(Settings::localeKey), storedLocale);
    }

    void choicesSurviveARestart()
    {
        // Declared first and so destroyed last, after the preferences objects that use a file
        // inside the folder.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("settings.ini"));
        {
            // Each block stands for one run of the program. At its end the settings object goes
            // first and the preferences after it, so the next block opens the file with no other
            // object holding it.
            SettingsUserDefaults defaults(path);
            Settings settings(defaults, TavlinTheme::light);
            QSignalSpy themeChanges(&settings, &Settings::themeChanged);
            QSignalSpy localeChanges(&settings, &Settings::localeChanged);
            // Three toggles from light give dark, light, dark. An odd number leaves a theme that
            // differs from the fallback, so the next run can't pass by falling back.
            settings.toggleTheme();
            settings.toggleTheme();
            settings.toggleTheme();
            settings.setLocale(TavlinPresentationLocale::ru);
            QCOMPARE(themeChanges.size(), 3);
            QCOMPARE(localeChanges.size(), 1);
            QCOMPARE(settings.theme(), TavlinTheme::dark);
            QCOMPARE(defaults.string(Settings::localeKey), QStringLiteral("ru"));
            QCOMPARE(platformLanguages(defaults), QStringList{QStringLiteral("ru")});
        }
        {
            SettingsUserDefaults defaults(path);
            Settings settings(defaults, TavlinTheme::light);
            // The fallback is light again, so dark must have come from the file. The toggles below
            // then turn dark into light and ru into en.
            QCOMPARE(settings.theme(), TavlinTheme::dark);
            QCOMPARE(settings.locale(), TavlinPresentationLocale::ru);
            settings.toggleLocale();
            settings.toggleTheme();
        }
        // Reads the file without a settings object, as constructing one would write the platform
        // languages itself and hide what the second run left behind.
        SettingsUserDefaults defaults(path);
        QCOMPARE(defaults.string(Settings::themeKey), QStringLiteral("light"));
        QCOMPARE(defaults.string(Settings::localeKey), QStringLiteral("en"));
        QCOMPARE(platformLanguages(defaults), QStringList{QStringLiteral("en")});
    }

    // A choice the preferences cannot keep still holds for this run, and the failure is reported
    // with its cause.
    void aChoiceThatIsNotStoredIsReported()
    {
        FullUserDefaults defaults;
        defaults.kept.insert(Settings::themeKey, QStringLiteral("light"));
        // Must come before the constructor, which already tries to store the platform languages
        // and warns when that fails. A message announced with ignoreMessage() but never logged
        // fails the test.
        QTest::ignoreMessage(QtWarningMsg,
                             "The preference AppleLanguages was not stored: the preferences would pass the "
                             "file-size limit");
        Settings settings(defaults, TavlinTheme::light);
        // Announces the second warning only now, next to the call that causes it. Here the refused
        // key is the theme's.
        QTest::ignoreMessage(QtWarningMsg, "The preference pro.tavlin.presentation.theme was not stored: the "
                                           "preferences would pass the file-size limit");
        settings.setTheme(TavlinTheme::dark);
        QCOMPARE(settings.theme(), TavlinTheme::dark);
        // The run uses dark while the preferences still hold light, so the refused write neither
        // undid the choice nor touched the old value.
        QCOMPARE(defaults.string(Settings::themeKey), QStringLiteral("light"));
    }

    void directAssignmentIsAnnouncedButNotStored()
    {
        VolatileUserDefaults defaults;
        {
            Settings settings(defaults, TavlinTheme::light);
            // This call does store dark, which gives the later direct assignment something to
            // leave untouched. The spies are created after it so that its signal isn't counted.
            settings.setTheme(TavlinTheme::dark);
            QSignalSpy themeChanges(&settings, &Settings::themeChanged);
            QSignalSpy localeChanges(&settings, &Settings::localeChanged);
            // setProperty() takes the raw text and returns true only if the property exists and
            // accepts the value's type.
            QVERIFY(settings.setProperty("theme", QStringLiteral("light")));
            QVERIFY(settings.setProperty("locale", QStringLiteral("ru")));
            // "RU" is not an exact raw value, so the locale stays ru and the signal count stays at
            // one.
            settings.assignLocaleRawValue(QStringLiteral("RU")); // unknown: ignored
            QCOMPARE(settings.theme(), TavlinTheme::light);
            QCOMPARE(settings.locale(), TavlinPresentationLocale::ru);
            QCOMPARE(themeChanges.size(), 1);
            QCOMPARE(localeChanges.size(), 1);
        }
        // The stored theme is still dark from setTheme(), although the run ended with light.
        QCOMPARE(defaults.string(Settings::themeKey), QStringLiteral("dark"));
        QCOMPARE(defaults.value(Settings::localeKey), QVariant());
        // Still the list written at construction: assigning the locale directly does not update
        // the platform languages either.
        QCOMPARE(platformLanguages(defaults), QStringList{QStringLiteral("en")});
        // A new object over the same preferences gets the stored dark and, with no stored locale,
        // en. Both direct assignments are gone.
        const Settings restarted(defaults, TavlinTheme::light);
        QCOMPARE(restarted.theme(), TavlinTheme::dark);
        QCOMPARE(restarted.locale(), TavlinPresentationLocale::en);
    }

    void systemAppearanceIsTheDefaultFallback()
    {
        VolatileUserDefaults defaults;
        // A stored text that doesn't match forces the fallback, and the constructor is called
        // without one so that its default applies. Comparing with systemAppearanceTheme() keeps
        // the test valid on a light or a dark desktop.
        defaults.setValue(Settings::themeKey, QStringLiteral("DARK"));
        const Settings settings(defaults);
        QCOMPARE(settings.theme(), Settings::systemAppearanceTheme());
    }

    void tablesFollowTheLocale()
    {
        const auto &english = TavlinPresentationStrings::english();
        const auto &russian = TavlinPresentationStrings::russian();
        // Compares addresses, so forLocale() must hand out the shared table itself and not an
        // equal copy.
        QCOMPARE(&TavlinPresentationStrings::forLocale(TavlinPresentationLocale::en), &english);
        QCOMPARE(&TavlinPresentationStrings::forLocale(TavlinPresentationLocale::ru), &russian);
        QCOMPARE(english.navigation.localeAction, QStringLiteral("Русский"));
        QCOMPARE(russian.navigation.localeAction, QStringLiteral("English"));
        QVERIFY(english == english);
        QVERIFY(!(english == russian));
        const TavlinNavigationCatalog copy = russian.navigation;
        QCOMPARE(copy, russian.navigation);
    }

    void firstReadsFromTwoThreadsSeeOneTable()
    {
        // Each thread writes only its own element, and both are joined before the array is read,
        // so the test needs no lock.
        const TavlinPresentationStrings *seen[2] = {};
        std::thread first([&] { seen[0] = &TavlinPresentationStrings::russian(); });
        std::thread second([&] { seen[1] = &TavlinPresentationStrings::russian(); });
        first.join();
        second.join();
        QCOMPARE(seen[0], seen[1]);
        QCOMPARE(seen[0]->navigation.home, QStringLiteral("Главная"));
    }

    void helpCategoriesRoundTrip()
    {
        QCOMPARE(allHelpCategories.front(), TavlinHelpCategory::all);
        // Walks every listed category through its raw text and back, so a category added to the
        // list needs both directions.
        for (const TavlinHelpCategory category : allHelpCategories)
            QVERIFY(helpCategoryFromRawValue(rawValue(category)) == category);
        // The enumerator ends in an underscore because export is a C++ keyword; the raw text has
        // none.
        QCOMPARE(rawValue(TavlinHelpCategory::export_), QStringLiteral("export"));
        QVERIFY(helpCategoryFromRawValue(QStringLiteral("storyScript")) == TavlinHelpCategory::storyScript);
        for (const char *text : {"storyscript", "StoryScript", "story-script", "", "Export"})
            QVERIFY(helpCategoryFromRawValue(QString::fromLatin1(text)) == std::nullopt);
        const TavlinHelpItem item{u"a"_qs, TavlinHelpCategory::export_, u"Title"_qs, {}};
        // The copy differs only in its description, so the comparison has to include that member.
        TavlinHelpItem described = item;
        described.description = u"b"_qs;
        QVERIFY(!(item == described));
    }

    void placeholdersAreFilledLiterally_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("filled");

        QTest::newRow("one token") << u"{count} speakers"_qs << u"3 speakers"_qs;
        QTest::newRow("every occurrence") << u"{count}/{count}"_qs << u"3/3"_qs;
        QTest::newRow("no token") << u"Speakers"_qs << u"Speakers"_qs;
        // A token without a value stays as written, so a gap is visible in the text instead of
        // vanishing.
        QTest::newRow("unfilled token stays") << u"{count} of {total}"_qs << u"3 of {total}"_qs;
        QTest::newRow("letter case matters") << u"{Count} {count}"_qs << u"{Count} 3"_qs;
        // Only the braces mark a token: {progress} becomes 50 and the percent sign after it is
        // kept.
        QTest::newRow("percent is plain") << u"Mixing {progress}%"_qs << u"Mixing 50%"_qs;
        // The value for {query} is itself "{count}". It stays as inserted, while the {count} from
        // the original text becomes 3.
        QTest::newRow("values are not refilled") << u"“{query}” {count}"_qs << u"“{count}” 3"_qs;
        // Without a closing brace there is no token, so the text comes back unchanged.
        QTest::newRow("lone braces") << u"{ {count"_qs << u"{ {count"_qs;
    }

    void placeholdersAreFilledLiterally()
    {
        QFETCH(QString, text);
        // One set of values serves every row; values whose token doesn't occur in the text have no
        // effect.
        const QString filled = fillPlaceholders(
            text, {{u"{count}"_qs, u"3"_qs}, {u"{progress}"_qs, u"50"_qs}, {u"{query}"_qs, u"{count}"_qs}});
        QTEST(filled, "filled");
    }

    void dictionariesCompareAsMaps()
    {
        // The same two entries are given in opposite order to the two dictionaries, which must
        // still compare equal.
        const auto first = catalogDictionary<TavlinStudioPresetCopy>(
            {{u"wedding:a"_qs, TavlinStudioPresetCopy{u"A"_qs, {}, {}}},
             {u"event:b"_qs, TavlinStudioPresetCopy{u"B"_qs, {}, {}}}});
        const auto second = catalogDictionary<TavlinStudioPresetCopy>(
            {{u"event:b"_qs, TavlinStudioPresetCopy{u"B"_qs, {}, {}}},
             {u"wedding:a"_qs, TavlinStudioPresetCopy{u"A"_qs, {}, {}}}});
        QCOMPARE(first.size(), 2);
        QVERIFY(first == second);
        QVERIFY(first.capacity() >= 2);
    }
};

TAVLIN_TEST(TavlinPresentationSettingsTest)

} // namespace tavlin_presentation_settings_test

#include "TavlinPresentationSettingsTest.moc"
