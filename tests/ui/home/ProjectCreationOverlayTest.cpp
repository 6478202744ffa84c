/*
 * Checks project creation from its parts up: the dialog's size calculation, the presenter that
 * decides when submitting is allowed and which texts apply, the dialog in a real window, and the
 * object that gives the focus back afterwards. In the window tests a small QML host owns the
 * drafts: the dialog reports an edit, the host stores it, and a binding feeds it back. Tests set
 * host properties to play the owner and read its counters to see what was cancelled or submitted.
 * Keys go to whatever has the focus, so a field needs the focus before text is typed.
 */
#include "support/QmlWarningGuard.h"
#include "support/QuickItemSearch.h"
#include "support/TestRegistry.h"
#include "support/UiPluginImport.h"
#include "ui/home/ProjectCreationFocusRestoration.h"
#include "ui/home/ProjectCreationOverlayPresenter.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

namespace project_creation_overlay_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

// The dialog in a host that keeps the drafts and the state the way the root view does.
const QByteArray hostQml = R"(
import QtQuick
import Tavlin.Ui
Item {
    id: host
    property string title: ""
    property string people: ""
    property string type: ""
    property string kind: "idle"
    property string failure: ""
    property int cancels: 0
    property int submits: 0
    TextInput { objectName: "outside"; width: 10; height: 10; activeFocusOnTab: true }
    ProjectCreationOverlay {
        anchors.fill: parent
        title: host.title
        keyPeopleInput: host.people
        selectedType: host.type
        stateKind: host.kind
        failure: host.failure
        onTitleEdited: value => host.title = value
        onKeyPeopleEdited: value => host.people = value
        onTypeSelected: type => host.type = type
        cancel: function() { host.cancels += 1 }
        submit: function() { host.submits += 1 }
    }
}
)";

// Sends one key click per character to the window, not to a field. Characters outside Latin-1 turn
// into a zero character in toLatin1, so the text has to stay within that range.
void typeText(QWindow *window, const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

// Builds QML from a string and shows it in its own window. A failed load leaves root null and the
// reason in error, so a test checks root before it calls host or reads an item.
struct Scene
{
    explicit Scene(const QByteArray &qml, QSize size = QSize(1100, 720))
    {
        // Lets the engine find the Tavlin.Ui module that the host imports among the embedded
        // resources.
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(qml, QUrl());
        // The caller owns what create() returns, so it goes straight into the unique_ptr. The cast
        // gives null when creation failed.
        root.reset(qobject_cast<QQuickItem *>(component.create()));
        error = component.errorString();
        window.resize(size);
        if (root) {
            // This sets the visual parent only; ownership stays with root. The size is set by hand
            // because the host declares none and the dialog fills its parent.
            root->setParentItem(window.contentItem());
            root->setSize(size);
        }
        window.show();
        window.requestActivate();
        exposed = QTest::qWaitForWindowExposed(&window);
    }
    // Starts at the window's content item, above root, so that items placed beside root can be
    // found as well.
    QQuickItem *item(const QString &name) const { return test::findQuickItem(window.contentItem(), name); }
    // A misspelled name gives an invalid QVariant, which toInt() turns into 0. A check for zero
    // would then pass without testing anything.
    QVariant host(const char *name) const { return root->property(name); }
    // Clicks the centre of the item in window coordinates, so the event goes through normal
    // delivery: an item that is covered or disabled does not react. The check inside returns from
    // this helper only, and the calling test runs on after a failure.
    void click(const QString &name) const
    {
        QQuickItem *target = item(name);
        QVERIFY2(target, qPrintable(name));
        // The method is const, but QTest needs a window it may change.
        QTest::mouseClick(const_cast<QQuickWindow *>(&window), Qt::LeftButton, {},
                          target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint());
    }

    // Members are destroyed in reverse order, so the items go before the window and the engine
    // that created them goes last.
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;
    QString error;
    bool exposed = false;
};

} // namespace

class ProjectCreationOverlayTest : public test::QmlTestCase
{
    Q_OBJECT

private Q_SLOTS:
    void sizingFollowsTheWindow_data()
    {
        QTest::addColumn<QSizeF>("host");
        QTest::addColumn<QSizeF>("dialog");
        QTest::addColumn<int>("columns");
        QTest::addColumn<bool>("indicators");
        // The expected sizes are the host less 48 on each axis, at most 960 x 640 and at least 320
        // x 320. So 800 x 600 gives 752 x 552, while 300 x 300 would give 252 and is held at 320,
        // larger than its host.
        QTest::newRow("1100 x 720") << QSizeF(1100, 720) << QSizeF(960, 640) << 3 << false;
        QTest::newRow("800 x 600") << QSizeF(800, 600) << QSizeF(752, 552) << 2 << true;
        QTest::newRow("500 x 400") << QSizeF(500, 400) << QSizeF(452, 352) << 1 << true;
        QTest::newRow("300 x 300 overflows") << QSizeF(300, 300) << QSizeF(320, 320) << 1 << true;
        // The edge case for the height: 688 less 48 is exactly the full 640, so no indicators are
        // needed. The width of 900 is below its maximum and still holds three columns.
        QTest::newRow("948 x 688") << QSizeF(948, 688) << QSizeF(900, 640) << 3 << false;
    }
    void sizingFollowsTheWindow()
    {
        QFETCH(QSizeF, host);
        QFETCH(QSizeF, dialog);
        QFETCH(int, columns);
        QFETCH(bool, indicators);
        const auto sizing = ProjectCreationDialogSizing::of(host.width(), host.height());
        QCOMPARE(QSizeF(sizing.width, sizing.height), dialog);
        QCOMPARE(sizing.typeColumns, columns);
        QCOMPARE(sizing.showsScrollIndicators, indicators);
    }

    void submittingNeedsATitleATypeAndNoRunningCreation()
    {
        ProjectCreationOverlayPresenter presenter;
        // A title of spaces and line breaks counts as empty, even with a valid type selected.
        presenter.setTitle(u" \n "_s);
        presenter.setSelectedType(u"event"_s);
        QVERIFY(!presenter.canSubmit());
        presenter.setTitle(u"Gala"_s);
        QVERIFY(presenter.canSubmit());
        // Type names are compared with their case, so this replaces a valid choice with an unknown
        // one.
        presenter.setSelectedType(u"Event"_s); // no such type
        QVERIFY(!presenter.canSubmit());
        presenter.setSelectedType(u"event"_s);
        presenter.setState(ProjectCreationState::creating());
        QVERIFY(!presenter.canSubmit());
        QCOMPARE(presenter.submitTitle(), presenter.strings().creating);
        // A failure does not lock the dialog: the title and type are still valid, so the user can
        // try again and the button has its usual text back.
        presenter.setState(ProjectCreationState::failed(ProjectCreationFailure::server));
        QVERIFY(presenter.canSubmit());
        QCOMPARE(presenter.errorMessage(), presenter.strings().serverError);
        QCOMPARE(presenter.submitTitle(), presenter.strings().create);
    }

    void keyPeopleTextsFollowTheType()
    {
        ProjectCreationOverlayPresenter presenter;
        presenter.setLocale(u"ru"_s);
        // Taken after the locale is set, so both sides of the comparisons below use the same
        // language. Comparing with catalogue fields keeps the test independent of the wording.
        const TavlinProjectCreationCatalog &s = presenter.strings();
        // With no type selected the general texts apply. A wedding has texts of its own, and an
        // event goes back to the general ones.
        QCOMPARE(presenter.keyPeopleLabel(), s.keyPeopleGeneral);
        presenter.setSelectedType(u"wedding"_s);
        QCOMPARE(presenter.keyPeopleLabel(), s.keyPeople);
        QCOMPARE(presenter.keyPeoplePlaceholder(), s.keyPeoplePlaceholder);
        QCOMPARE(presenter.keyPeopleHint(), s.keyPeopleHint);
        presenter.setSelectedType(u"event"_s);
        QCOMPARE(presenter.keyPeopleHint(), s.keyPeopleHintGeneral);
        QCOMPARE(presenter.keyPeoplePlaceholder(), s.keyPeoplePlaceholderGeneral);
    }

    // The rows form a chain in which each names its follower, and Tab uses that order. An empty
    // name ends the chain at the last row.
    void typeRowsNameTheNextRow()
    {
        ProjectCreationOverlayPresenter presenter;
        const QVariantList rows = presenter.typeRows();
        QCOMPARE(rows.size(), 6);
        QCOMPARE(rows[0].toMap()[u"nextIdentifier"_s].toString(), u"project-type-celebration"_s);
        QCOMPARE(rows[1].toMap()[u"nextIdentifier"_s].toString(), u"project-type-event"_s);
        QCOMPARE(rows[5].toMap()[u"identifier"_s].toString(), u"project-type-creator"_s);
        QCOMPARE(rows[5].toMap()[u"nextIdentifier"_s].toString(), QString());
    }

    void aUserCreatesAProjectFromTheDialog()
    {
        Scene scene(hostQml);
        QVERIFY2(scene.root, qPrintable(scene.error));
        QVERIFY(scene.exposed);
        QQuickItem *titleField = scene.item(u"project-create-title"_s);
        QVERIFY(titleField);
        QTRY_VERIFY(titleField->hasActiveFocus()); // the name field asks for the focus once shown
        // The window is 1100 wide, so the dialog is at its maximum width.
        QCOMPARE(scene.item(u"project-create-dialog"_s)->width(), 960.0);

        typeText(&scene.window, u"Gala"_s);
        QCOMPARE(scene.host("title").toString(), u"Gala"_s);
        QTest::keyClick(&scene.window, Qt::Key_Return); // no type yet: Create is disabled
        QCOMPARE(scene.host("submits").toInt(), 0);

        scene.click(u"project-type-wedding"_s);
        QCOMPARE(scene.host("type").toString(), u"wedding"_s);
        QQuickItem *peopleField = scene.item(u"project-create-key-people"_s);
        peopleField->forceActiveFocus();
        typeText(&scene.window, u"Ann, Bo"_s);
        QCOMPARE(scene.host("people").toString(), u"Ann, Bo"_s);
        scene.click(u"project-type-event"_s); // the typed key people stay
        // Going from wedding to event changes the label and hints of this field, so the test makes
        // sure that its content is not reset with them.
        QCOMPARE(peopleField->property("text").toString(), u"Ann, Bo"_s);

        QTest::keyClick(&scene.window, Qt::Key_Return);
        // The host only counts the submit and leaves its state idle, so the dialog stays open for
        // the cancelling steps below.
        QCOMPARE(scene.host("submits").toInt(), 1);
        // With a name typed, Escape asks first; discarding cancels.
        QTest::keyClick(&scene.window, Qt::Key_Escape);
        // The item may not exist until the question opens, so it is tested for null on each try
        // before its visibility is read.
        QTRY_VERIFY(scene.item(u"discard-changes-discard"_s) &&
                    scene.item(u"discard-changes-discard"_s)->isVisible());
        QCOMPARE(scene.host("cancels").toInt(), 0);
        scene.click(u"discard-changes-discard"_s);
        QCOMPARE(scene.host("cancels").toInt(), 1);
        // The question has to be gone before the next click, or it could take the click meant for
        // the cancel button. Removed and hidden both count as gone.
        QTRY_VERIFY(!scene.item(u"discard-changes-discard"_s) ||
                    !scene.item(u"discard-changes-discard"_s)->isVisible());
        // The cancel button is an explicit choice: it cancels at once.
        scene.click(u"project-create-cancel"_s);
        QCOMPARE(scene.host("cancels").toInt(), 2);
    }

    void tabMovesBetweenTypeRows()
    {
        Scene scene(hostQml);
        QVERIFY2(scene.root, qPrintable(scene.error));
        QQuickItem *celebration = scene.item(u"project-type-celebration"_s);
        celebration->forceActiveFocus();
        QTest::keyClick(&scene.window, Qt::Key_Tab);
        QVERIFY(scene.item(u"project-type-event"_s)->hasActiveFocus());
        scene.item(u"project-type-creator"_s)->forceActiveFocus();
        QTest::keyClick(&scene.window, Qt::Key_Tab); // the last row follows the normal order
        // Only the leaving of the row is checked; which item gets the focus next is left open.
        QVERIFY(!scene.item(u"project-type-creator"_s)->hasActiveFocus());
    }

    void nothingCancelsWhileCreating()
    {
        Scene scene(hostQml);
        QVERIFY2(scene.root, qPrintable(scene.error));
        // A valid title and type are set first, so the running creation is the only thing left
        // that can block the submit.
        scene.root->setProperty("title", u"Gala"_s);
        scene.root->setProperty("type", u"event"_s);
        scene.root->setProperty("kind", u"creating"_s);
        QTest::keyClick(&scene.window, Qt::Key_Escape);
        QTest::mouseClick(&scene.window, Qt::LeftButton, {}, QPoint(10, 700)); // the dimmed area
        scene.click(u"project-create-close"_s);
        scene.click(u"project-create-cancel"_s);
        QTest::keyClick(&scene.window, Qt::Key_Return);
        // The counters only grow, so one check after all the attempts covers each of them.
        QCOMPARE(scene.host("cancels").toInt(), 0);
        QCOMPARE(scene.host("submits").toInt(), 0);
        QVERIFY(!scene.item(u"project-create-title"_s)->isEnabled());
        QVERIFY(!scene.item(u"project-type-event"_s)->isEnabled());

        scene.root->setProperty("kind", u"idle"_s);
        // The same point as before, now in the idle state, which shows that the earlier click was
        // refused because of the state and not because it missed.
        QTest::mouseClick(&scene.window, Qt::LeftButton, {}, QPoint(10, 700));
        // The typed name is asked about before the dimmed area cancels.
        QTRY_VERIFY(scene.item(u"discard-changes-discard"_s) &&
                    scene.item(u"discard-changes-discard"_s)->isVisible());
        QCOMPARE(scene.host("cancels").toInt(), 0);
        scene.click(u"discard-changes-discard"_s);
        QCOMPARE(scene.host("cancels").toInt(), 1);
    }

    void aFailureShowsOneErrorBox()
    {
        Scene scene(hostQml);
        QVERIFY2(scene.root, qPrintable(scene.error));
        // Without a failure the error box is absent from the item tree, not merely hidden.
        QVERIFY(!scene.item(u"project-create-error"_s));
        // The reason is set before the kind, so it is already in place when the dialog enters the
        // failed state.
        scene.root->setProperty("failure", u"invalidResponse"_s);
        scene.root->setProperty("kind", u"failed"_s);
        QQuickItem *error = scene.item(u"project-create-error"_s);
        QVERIFY(error);
        // A fresh presenter supplies the expected text. The host sets no locale, so the dialog
        // uses its default as well.
        const ProjectCreationOverlayPresenter english;
        auto *presenter = scene.item(u"project-create-overlay"_s)
                              ->property("presenter")
                              .value<ProjectCreationOverlayPresenter *>();
        QVERIFY(presenter);
        QCOMPARE(presenter->errorMessage(), english.strings().invalidResponseError);
        // The failure reason stays set; the change of kind alone has to remove the box.
        scene.root->setProperty("kind", u"creating"_s);
        QTRY_VERIFY(!scene.item(u"project-create-error"_s));
    }

    void focusReturnsToWhatHadItBeforeTheDialog()
    {
        // Plain fields stand in for the dialog, since only the focus matters here. The third has
        // no objectName on purpose, for the last step.
        Scene scene(R"(
import QtQuick
Item {
    TextInput { objectName: "before"; width: 20; height: 20; activeFocusOnTab: true }
    TextInput { objectName: "dialog-field"; y: 40; width: 20; height: 20 }
    TextInput { y: 80; width: 20; height: 20 }
}
)",
                    QSize(200, 200));
        QVERIFY2(scene.root, qPrintable(scene.error));
        // The window system may grant the activation later than it was requested, so the test
        // waits for it before it works with the focus.
        QTRY_VERIFY(scene.window.isActive());
        ProjectCreationFocusRestoration restoration;
        QQuickItem *before = scene.item(u"before"_s);
        before->forceActiveFocus();
        restoration.captureProjectCreationFocus();
        QCOMPARE(restoration.responderIdentifier(), u"before"_s);
        scene.item(u"dialog-field"_s)->forceActiveFocus();
        restoration.captureProjectCreationFocus(); // the first capture wins
        QCOMPARE(restoration.responder(), before);
        restoration.restoreProjectCreationFocus();
        // Restoring also clears the capture. A null window marks the empty state, in which the
        // next capture is accepted again.
        QVERIFY(!restoration.window());
        QTRY_VERIFY(before->hasActiveFocus());

        // A rebuilt item of the same identifier takes the focus.
        restoration.captureProjectCreationFocus();
        scene.item(u"dialog-field"_s)->forceActiveFocus();
        // Deletes the captured item, so only its identifier is left to find a successor by. The
        // variable must not be used after this.
        delete before;
        QQmlComponent component(&scene.engine);
        component.setData("import QtQuick\nTextInput { objectName: \"before\"; width: 20; height: 20 }",
                          QUrl());
        auto *rebuilt = qobject_cast<QQuickItem *>(component.create());
        // Until it has a parent item, the new field belongs to no window and could not receive the
        // focus there.
        rebuilt->setParentItem(scene.root.get());
        restoration.restoreProjectCreationFocus();
        QTRY_VERIFY(rebuilt->hasActiveFocus());

        // An unnamed focused item is remembered nowhere.
        for (QQuickItem *child : scene.root->childItems())
            if (child->objectName().isEmpty())
                child->forceActiveFocus();
        // The loop has moved the focus to the one child without an objectName, so there is no
        // identifier to keep and the capture stays empty.
        restoration.captureProjectCreationFocus();
        QVERIFY(!restoration.window());
    }
};

TAVLIN_TEST(ProjectCreationOverlayTest)

} // namespace project_creation_overlay_test

#include "ProjectCreationOverlayTest.moc"
