/*
 * Checks the texts, the size rule and the click handling of the button that offers existing audio.
 * The texts and the size are tested as plain functions. The click test builds the real QML button
 * around a C++ coordinator, so text, object name and action travel from the coordinator to the
 * button and a click travels back.
 */
#include "ui/files/ExistingAudioRecoveryButtonControl.h"
#include "ui/files/ExistingAudioRecoveryCopy.h"

#include "support/QmlWarningGuard.h"
#include "support/TestRegistry.h"
#include "support/UiPluginImport.h"

#include <QFont>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <memory>

namespace existing_audio_recovery_controls_test {

using namespace tavlin;

class ExistingAudioRecoveryControlsTest : public test::QmlTestCase
{
    Q_OBJECT

private Q_SLOTS:
    void buildsTheCopyOfTheLocale()
    {
        const ExistingAudioRecoveryCopy russian =
            ExistingAudioRecoveryCopy::make(TavlinPresentationLocale::ru);
        const ExistingAudioRecoveryCopy english =
            ExistingAudioRecoveryCopy::make(TavlinPresentationLocale::en);
        QVERIFY(russian.isRussian);
        QCOMPARE(russian.action, QStringLiteral("Выбрать существующее аудио"));
        QCOMPARE(russian.loading, QStringLiteral("Ищем аудио в этом проекте\u2026"));
        QVERIFY(!english.isRussian);
        QCOMPARE(english.action, QStringLiteral("Choose existing audio"));
        QCOMPARE(english.validating, QStringLiteral("Checking the selected audio\u2026"));
        QCOMPARE(english.cancel, QStringLiteral("Cancel"));
        // Guards the comparison operators as well: the two languages must differ, while a second
        // Russian copy must equal the first.
        QVERIFY(russian != english);
        QCOMPARE(ExistingAudioRecoveryCopy::make(TavlinPresentationLocale::ru), russian);
        // Every text is filled in both languages.
        for (const ExistingAudioRecoveryCopy &copy : {russian, english}) {
            // The fields are listed by hand, so a text added to the struct is checked only once it
            // is added here too.
            for (const QString &text :
                 {copy.action, copy.explanation, copy.loading, copy.emptyTitle, copy.emptyBody,
                  copy.validating, copy.retry, copy.cancel, copy.choose})
                QVERIFY(!text.isEmpty());
        }
    }

    void sizesTheButton_data()
    {
        QTest::addColumn<QSizeF>("standard");
        QTest::addColumn<QSizeF>("expected");
        // The width grows by 12 and the height is raised to at least 34: 80 × 22 becomes 92 × 34,
        // while a height of 40 in the next row is kept.
        QTest::newRow("short") << QSizeF(80, 22) << QSizeF(92, 34);
        QTest::newRow("tall") << QSizeF(80, 40) << QSizeF(92, 40);
        QTest::newRow("exactly the minimum") << QSizeF(0, 34) << QSizeF(12, 34);
    }

    void sizesTheButton()
    {
        QFETCH(QSizeF, standard);
        QFETCH(QSizeF, expected);
        QCOMPARE(ExistingAudioRecoveryButtonControl::intrinsicContentSize(standard), expected);
    }

    void runsTheLatestActionOnlyWhileEnabled()
    {
        int first = 0;
        int second = 0;
        // Declared before the engine and the button, so it is destroyed after them and the pointer
        // the button holds stays valid for the button's whole life.
        ExistingAudioRecoveryButtonCoordinator coordinator({QStringLiteral("Choose existing audio"),
                                                            QStringLiteral("existing-audio-recovery-open"),
                                                            [&] { ++first; }});

        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData("import Tavlin.Ui\nExistingAudioRecoveryButton {}\n", QUrl());
        // The created root item has no parent, so the test owns it. A failed creation leaves the
        // pointer null, and the check below then prints the QML error.
        std::unique_ptr<QQuickItem> button(qobject_cast<QQuickItem *>(
            component.createWithInitialProperties({{"coordinator", QVariant::fromValue(&coordinator)}})));
        QVERIFY2(button, qPrintable(component.errorString()));
        QCOMPARE(button->objectName(), QStringLiteral("existing-audio-recovery-open"));
        QCOMPARE(button->property("text").toString(), QStringLiteral("Choose existing audio"));
        const QFont font = button->property("font").value<QFont>();
        QCOMPARE(font.pixelSize(), 13);
        QCOMPARE(font.weight(), QFont::Medium);
        QCOMPARE(button->property("focusPolicy").toInt(), int(Qt::StrongFocus));
        // Rebuilds the usual width of a Qt Quick control: the larger of background plus insets and
        // content plus padding. With a background of 80 and a padded content of 70 this gives 80,
        // and the button must then report 92.
        const qreal standardWidth = std::max(
            button->property("implicitBackgroundWidth").toReal() + button->property("leftInset").toReal() +
                button->property("rightInset").toReal(),
            button->property("implicitContentWidth").toReal() + button->property("leftPadding").toReal() +
                button->property("rightPadding").toReal());
        QCOMPARE(button->implicitWidth(), standardWidth + 12);
        // Only the lower bound is checked, because the height above it depends on the style's font
        // and padding.
        QVERIFY(button->implicitHeight() >= 34);

        // Emits the signal directly, without a mouse event. It therefore fires on a disabled
        // button too, and the unchanged count further down shows that the action itself is held
        // back, not just the input.
        QMetaObject::invokeMethod(button.get(), "clicked");
        QCOMPARE(first, 1);
        button->setEnabled(false);
        QMetaObject::invokeMethod(button.get(), "clicked");
        QCOMPARE(first, 1);

        button->setEnabled(true);
        // The update replaces the action along with the text: the next click raises `second` to 1
        // and leaves `first` at 1, so the button keeps no old callback.
        coordinator.update({QStringLiteral("Выбрать существующее аудио"),
                            QStringLiteral("existing-audio-recovery-open"), [&] { ++second; }});
        QCOMPARE(button->property("text").toString(), QStringLiteral("Выбрать существующее аудио"));
        QMetaObject::invokeMethod(button.get(), "clicked");
        QCOMPARE(first, 1);
        QCOMPARE(second, 1);

        // The coordinator itself refuses a disabled sender.
        coordinator.performAction(false);
        QCOMPARE(second, 1);
    }
};

TAVLIN_TEST(ExistingAudioRecoveryControlsTest)

} // namespace existing_audio_recovery_controls_test

#include "ExistingAudioRecoveryControlsTest.moc"
