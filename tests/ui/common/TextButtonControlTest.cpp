/*
 * Checks the text button's colours and its press behaviour on the plain control value, without
 * showing anything. The colour test is driven by a table: each row gives the state flags and the
 * names of the palette roles expected, and the test body turns those names into colours of the
 * light or dark palette. The press test uses one control and changes it step by step, so the order
 * of its lines matters.
 */
#include "ui/common/TextButtonControl.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace website_settings_action_control_test {

using namespace tavlin;

class TextButtonControlTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void colours_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("emphasized");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("border");
        // The rows hold role names, not colours, because the palette depends on the row's dark
        // flag and is chosen only in the test body.
        QTest::addColumn<QString>("background"); // palette roles
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("borderColor");
        QTest::newRow("emphasized") << false << false << true << true << true << "knockout"
                                    << "knockoutText"
                                    << "knockout";
        // Selection alone gives the same filled look as emphasis. The border colour is still
        // defined when no border is drawn; only the width becomes 0.
        QTest::newRow("selected, dark") << true << true << false << true << false << "knockout"
                                        << "knockoutText"
                                        << "knockout";
        // Being disabled cancels the emphasis: the button falls back to the plain bordered
        // background and takes the fainter title colour.
        QTest::newRow("emphasized but disabled") << false << false << true << false << true << "canvas"
                                                 << "tertiaryText"
                                                 << "border";
        QTest::newRow("plain with a border") << false << false << false << true << true << "canvas"
                                             << "secondaryText"
                                             << "border";
        // Without a border the plain button uses the surface role as its background, where the
        // bordered one uses canvas.
        QTest::newRow("plain without a border, dark") << true << false << false << true << false << "surface"
                                                      << "secondaryText"
                                                      << "border";
    }
    void colours()
    {
        QFETCH(bool, dark);
        QFETCH(bool, selected);
        QFETCH(bool, emphasized);
        QFETCH(bool, enabled);
        QFETCH(bool, border);
        QFETCH(QString, background);
        QFETCH(QString, title);
        QFETCH(QString, borderColor);
        const TavlinThemePalette &palette =
            TavlinThemePalette::palette(dark ? TavlinTheme::dark : TavlinTheme::light);
        // Maps a role name from the table to a colour of the current palette. A name missing from
        // the map yields an empty string, so a role newly used in a row must be added here too.
        const auto role = [&](const QString &name) {
            const QMap<QString, QString> roles{{"knockout", palette.knockout},
                                               {"knockoutText", palette.knockoutText},
                                               {"canvas", palette.canvas},
                                               {"surface", palette.surface},
                                               {"border", palette.border},
                                               {"secondaryText", palette.secondaryText},
                                               {"tertiaryText", palette.tertiaryText}};
            return colorFromHex(roles.value(name));
        };
        // The values are matched to the members by position. Enabled comes before the palette and
        // emphasized after it, which differs from the order of the table's columns. The last,
        // empty value is the action, which the colours do not need.
        TextButtonControl control{
            QStringLiteral("Save"), QStringLiteral("id"), selected, enabled, palette, emphasized, border, {}};
        QCOMPARE(control.background(), role(background));
        QCOMPARE(control.titleColor(), role(title));
        QCOMPARE(control.borderColor(), role(borderColor));
        QCOMPARE(control.borderWidth(), border ? 1 : 0);
    }

    void pressRunsTheActionOnlyWhileEnabled()
    {
        int runs = 0;
        // A default control must already be enabled, since the first press below is expected to
        // run the action with nothing but the action set.
        TextButtonControl control;
        control.action = [&] { ++runs; };
        // The return value tells whether the action ran, so a caller can see that a press had no
        // effect.
        QVERIFY(control.press());
        control.isEnabled = false;
        QVERIFY(!control.press());
        // The count is still 1, so the refused press did not reach the action.
        QCOMPARE(runs, 1);
        control.isEnabled = true;
        // An enabled control without an action refuses the press instead of calling an empty
        // function.
        control.action = nullptr;
        QVERIFY(!control.press());
    }
};

TAVLIN_TEST(TextButtonControlTest)

} // namespace website_settings_action_control_test

#include "TextButtonControlTest.moc"
