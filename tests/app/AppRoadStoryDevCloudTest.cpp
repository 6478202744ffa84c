/*
 * Drives the application's own window from a finished interview's versions to the saved editor
 * timelines, then starts it again and checks that everything is still there. The free functions at
 * the top read the window: they find shown items by object name, take identifiers out of those
 * names and pair beat rows with the model's beats. The fixture's step methods build on them,
 * returning an empty text on success or a failure text that the test slot reports. Steps depend on
 * their order, because each starts on the stage the one before left open, and the beat order,
 * version identifier and Short identifier gathered early are compared after the restart. The
 * launches share one keyring suffix, so a session kept by one is found by the next.
 */
#include "../integration/DevCloudProcess.h"
#include "AppRoadSteps.h"
#include "AppWindowHarness.h"
#include "content/FCPXMLStructureValidator.h"
#include "support/EventTurns.h"
#include "support/QmlWarningGuard.h"
#include "support/ScopedEnvironment.h"
#include "support/TestRegistry.h"
#include "ui/shell/ContentView.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QUuid>
#include <QXmlStreamReader>

#include <algorithm>

namespace app_road_story_devcloud_test {

using namespace tavlin;
using namespace Qt::StringLiterals;
using tavlin::test::DevCloudProcess;
using tavlin::test::RoadStepFailure;

namespace {

// The bound waitUntil and clickOnceReady use when the caller gives none; longStepBound is passed
// where a save, a search, a generation or a project's opening has to finish first.
constexpr int stepBound = test::roadStepBound;
constexpr int longStepBound = test::roadLongStepBound;

// Holds exactly one capture group, the identifier, so captured(1) yields it wherever the pattern
// is used. It accepts lower-case hex without braces, the form QUuid::WithoutBraces prints, which
// lets identifiers from object names be compared directly with those of the model's beats.
const QString uuidPattern = u"([0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12})"_s;

// Walks the item tree depth first and appends matches in tree order. The caller sorts them
// afterwards.
void collectShownMatching(QQuickItem *root, const QRegularExpression &name, QList<QQuickItem *> &found)
{
    // A hidden item ends the walk for its whole subtree, since its children cannot be seen either.
    if (!root || !root->isVisible())
        return;
    // An item without width is not collected itself, yet its children are still searched: a
    // zero-width container can hold items that paint outside it.
    if (root->width() > 0 && name.match(root->objectName()).hasMatch())
        found.append(root);
    for (QQuickItem *child : root->childItems())
        collectShownMatching(child, name, found);
}

// The shown items whose whole object name matches pattern, top to bottom as the user sees them.
QList<QQuickItem *> shownItemsNamed(TavlinApp &app, const QString &pattern)
{
    QList<QQuickItem *> found;
    // Anchoring makes the whole name count. Without it, a pattern for "audio-versions-story-" plus
    // an identifier could also match inside longer names, and prefixes shared by several controls
    // would mix them up.
    collectShownMatching(app.window()->contentItem(),
                         QRegularExpression(QRegularExpression::anchoredPattern(pattern)), found);
    // Positions are compared in scene coordinates because the items may have different parents.
    // The sort is stable, so items at the same height keep their tree order.
    std::ranges::stable_sort(found, {}, [](QQuickItem *item) { return item->mapToScene(QPointF(0, 0)).y(); });
    return found;
}

// The identifiers that end the names of the shown items prefix + identifier, top to bottom.
QStringList shownIdentifiers(TavlinApp &app, const QString &prefix)
{
    QStringList identifiers;
    // Anchored to the end of the name, so the identifier is taken from the tail whatever the
    // prefix holds.
    const QRegularExpression tail(uuidPattern + u"$"_s);
    for (QQuickItem *item : shownItemsNamed(app, QRegularExpression::escape(prefix) + uuidPattern)) {
        const QString identifier = tail.match(item->objectName()).captured(1);
        // An identifier that appears in two shown items is listed once, at its topmost place.
        // Callers can therefore compare the list with a beat order or count its entries.
        if (!identifiers.contains(identifier))
            identifiers.append(identifier);
    }
    return identifiers;
}

// The version card of the rail whose title is title; empty when none shows.
QString versionCardShowing(TavlinApp &app, const QString &title)
{
    const QRegularExpression tail(uuidPattern + u"$"_s);
    // The title may be just a part of the card's text. When the texts of several cards contain it,
    // the topmost card wins, so titles passed in should not be contained in one another.
    for (QQuickItem *card : shownItemsNamed(app, u"audio-versions-story-"_s + uuidPattern))
        if (card->property("text").toString().contains(title))
            return tail.match(card->objectName()).captured(1);
    return {};
}

// The beats of the open version as its beat list shows them, top to bottom: each row named by
// the beat whose quote it shows ("?" for a row that shows none of the version's quotes).
QStringList shownBeatOrder(TavlinApp &app)
{
    // The row names carry a position, not a beat identifier, so the beat is recovered by looking
    // for its quote in the row. That ties the result to both sides: a row that still shows an old
    // quote after the model has changed becomes "?" and does not equal the expected order.
    const std::optional<AudioStoryDetail> detail = app.model().loadedStoryDetail();
    QStringList order;
    for (QQuickItem *row : shownItemsNamed(app, u"audio-versions-beat-[0-9]+"_s)) {
        QString shown = u"?"_s;
        // With no version loaded the loop runs over an empty list and each shown row yields "?".
        // When two beats have the same quote, the earlier one in the version names both rows.
        for (const AudioStoryBeat &beat : detail ? detail->beats : QList<AudioStoryBeat>{})
            if (test::showsText(row, beat.text)) {
                shown = beat.id.toString(QUuid::WithoutBraces);
                break;
            }
        order.append(shown);
    }
    return order;
}

// The quote the open version's beat holds now; empty when it holds no such beat.
QString beatQuote(TavlinApp &app, const QString &beatID)
{
    // Reads the loaded version in the model, not the window, so callers pair it with
    // shownBeatOrder when they need to know what is on the screen.
    if (const std::optional<AudioStoryDetail> detail = app.model().loadedStoryDetail())
        for (const AudioStoryBeat &beat : detail->beats)
            if (beat.id.toString(QUuid::WithoutBraces) == beatID)
                return beat.text;
    return {};
}

// Depth-first search that returns the first item whose name starts with prefix, root included, or
// null. Visibility is not checked here; the caller starts from a shown row and later clicks
// through a step that waits for the control to be ready.
QQuickItem *namedWithin(QQuickItem *root, const QString &prefix)
{
    if (!root)
        return nullptr;
    if (root->objectName().startsWith(prefix))
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = namedWithin(child, prefix))
            return found;
    return nullptr;
}

// The name of the replacement control on the lowest row of the beat list.
QString lastRowReplaceControl(TavlinApp &app)
{
    // Rows come sorted from top to bottom, so the last one is the lowest. The result is a name
    // instead of an item pointer, because clickOnceReady looks the control up again by name when
    // it clicks.
    const QList<QQuickItem *> rows = shownItemsNamed(app, u"audio-versions-beat-[0-9]+"_s);
    QQuickItem *control =
        rows.isEmpty() ? nullptr : namedWithin(rows.last(), u"audio-story-quote-replace-"_s);
    return control ? control->objectName() : QString();
}

// For a check that fails at once, without a wait: takes a screenshot and adds the shown texts to
// the message, as waitForStep does for a wait that runs out.
RoadStepFailure failedStep(TavlinApp &app, const QString &what)
{
    test::saveShot(app, u"story-failed"_s);
    return what + u"; the window shows: "_s + test::shownTexts(app);
}

// Adds a screenshot to waitForStep on failure. The text is passed on unchanged, as it already
// names the step and what the window shows.
RoadStepFailure waitUntil(TavlinApp &app, const std::function<bool()> &arrived, const QString &what,
                          int boundMs = stepBound)
{
    RoadStepFailure failure = test::waitForStep(app, arrived, boundMs, what);
    if (!failure.isEmpty())
        test::saveShot(app, u"story-failed"_s);
    return failure;
}

// The same screenshot on failure for a click that never became possible.
RoadStepFailure clickOnceReady(TavlinApp &app, const QString &name, int boundMs = stepBound)
{
    RoadStepFailure failure = test::clickWhenReady(app, name, boundMs);
    if (!failure.isEmpty())
        test::saveShot(app, u"story-failed"_s);
    return failure;
}

// Looks through the whole window's content for a part of a text. Where the place matters, the
// callers search a single stage item instead.
bool showsInWindow(TavlinApp &app, const QString &text)
{
    return test::showsTextContaining(app.window()->contentItem(), text);
}

// Replaces the text of the named field as a user does: select everything, then type.
RoadStepFailure retype(TavlinApp &app, const QString &name, const QString &text)
{
    // Waiting first matters, because the item looked up below is dereferenced without another
    // check.
    if (RoadStepFailure failure = waitUntil(
            app, [&] { return test::isShown(app, name); }, name + u" never showed"_s);
        !failure.isEmpty())
        return failure;
    QQuickItem *field = test::windowItem(app, name);
    field->forceActiveFocus(Qt::MouseFocusReason);
    // Select all and Backspace leave the field empty before the typing starts, so the result does
    // not depend on the old selection surviving whatever typeInto does to the focus.
    QTest::keyClick(app.window(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(app.window(), Qt::Key_Backspace);
    if (!test::typeInto(app, name, text))
        return failedStep(app, u"could not type into "_s + name);
    return {};
}

// Every media locator of a saved timeline: FCPXML media-rep sources, XMEML path URLs.
QStringList timelineLocators(const QByteArray &document)
{
    // Gathers the locators in document order and keeps duplicates. The reader stops at the end or
    // at the first XML error, so a broken document yields what was read up to that point, possibly
    // nothing.
    QStringList locators;
    QXmlStreamReader reader(document);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        // The two formats keep the locator in different places: FCPXML in the src attribute of
        // media-rep, XMEML as the text inside pathurl. A media-rep without src adds an empty text,
        // which later fails the comparison with the interview's path.
        if (reader.name() == u"media-rep"_s)
            locators.append(reader.attributes().value(u"src"_s).toString());
        else if (reader.name() == u"pathurl"_s)
            locators.append(reader.readElementText());
    }
    return locators;
}

// Where each editor's timeline is saved.
QString savedFileName(const test::EditorTarget &editor)
{
    // Premiere and Resolve both take an .xml file and all timelines go into one folder, so the
    // names differ by editor and no save meets the file of another.
    switch (editor.target) {
    case TimelineDeliveryTarget::finalCut:
        return u"Harbour mornings.fcpxml"_s;
    case TimelineDeliveryTarget::premiere:
        return u"Harbour mornings Premiere.xml"_s;
    case TimelineDeliveryTarget::resolve:
        return u"Harbour mornings Resolve.xml"_s;
    }
    return {};
}

} // namespace

// From a processed interview's versions to the editor and back, through the window's own controls:
// a beat edit with undo and redo, an alternative, a quote found in discovery, a rename, a Short,
// each editor's timeline saved through the save panel and opened through the desktop's entry for
// that editor, then a new start that finds it all again. Real engine and ffmpeg, real HTTPS to
// the stand-in, a real keyring; any QML warning fails it.
class AppRoadStoryDevCloudTest : public test::AppWindowTestCase
{
    Q_OBJECT

    QTemporaryDir media_;
    QTemporaryDir desktopFolder_; // the desktop's data and configuration folders of this run
    // Must stay below desktopFolder_: members are initialised in the order of their declaration,
    // and this initialiser reads that folder's path.
    test::EditorDesktop desktop_{desktopFolder_.path()};
    QTemporaryDir saved_; // where the user saves the timelines
    // Empty until initTestCase has made the interview. The test slot and saveForEditor dereference
    // it without a check, relying on the QVERIFY2 there that stops the run when it is missing.
    std::optional<test::SpokenInterview> interview_;
    // Receives the project's identifier as soon as the project exists, so cleanupTestCase can
    // remove its folder even when a later step fails.
    test::ProjectFolders projectFolders_;

    // The scripts stage from the stage picker, its versions listed in the rail.
    RoadStepFailure openVersionsStage(TavlinApp &app, const QStringList &titles)
    {
        if (RoadStepFailure failure = clickOnceReady(app, u"audio-workspace-stage-scripts"_s);
            !failure.isEmpty())
            return failure;
        // The titles are awaited one after another, each with a full bound of its own. An empty
        // list would make this no more than the click on the stage.
        for (const QString &title : titles)
            if (RoadStepFailure failure = waitUntil(
                    app, [&] { return !versionCardShowing(app, title).isEmpty(); },
                    u"the versions rail never listed \""_s + title + u"\""_s);
                !failure.isEmpty())
                return failure;
        return {};
    }

    // The version of that title opened from its card, its beats listed; storyID receives its id.
    RoadStepFailure openVersion(TavlinApp &app, const QString &title, QString *storyID)
    {
        *storyID = versionCardShowing(app, title);
        // The card is looked up once, without waiting, so openVersionsStage has to have listed the
        // title before this is called.
        if (storyID->isEmpty())
            return failedStep(app, u"no card for \""_s + title + u"\""_s);
        if (RoadStepFailure failure = clickOnceReady(app, u"audio-versions-story-"_s + *storyID);
            !failure.isEmpty())
            return failure;
        // The waits follow the order in which the version becomes usable: its title in the detail,
        // then its rows, then the edit control that editBeats presses. The title check keeps a
        // version opened earlier from being taken for this one.
        if (RoadStepFailure failure = waitUntil(
                app,
                [&] { return test::showsText(test::windowItem(app, u"audio-versions-loaded"_s), title); },
                u"the version \""_s + title + u"\" never opened"_s);
            !failure.isEmpty())
            return failure;
        if (RoadStepFailure failure = waitUntil(
                app, [&] { return !shownBeatOrder(app).isEmpty(); },
                u"the version \""_s + title + u"\" never listed its beats"_s);
            !failure.isEmpty())
            return failure;
        return waitUntil(
            app, [&] { return test::canClick(app, u"audio-story-edit"_s); },
            u"the version \""_s + title + u"\" never offered \"Edit script\""_s);
    }

    // Edit mode: the first beat moved down, undone (Save is off again), redone, saved. order
    // receives the saved order.
    RoadStepFailure editBeats(TavlinApp &app, QStringList *order)
    {
        // Read before edit mode is entered. This is the order the draft has to start from and the
        // one Undo has to bring back.
        const QStringList before = shownBeatOrder(app);
        if (before.size() < 2)
            return failedStep(app, u"the version has fewer than two beats to move"_s);
        if (RoadStepFailure failure = clickOnceReady(app, u"audio-story-edit"_s); !failure.isEmpty())
            return failure;
        // In edit mode the order is read from the move-down controls, whose names end in the
        // beat's identifier. Comparing the full list shows that the editor has the same beats in
        // the same order.
        if (RoadStepFailure failure = waitUntil(
                app, [&] { return shownIdentifiers(app, u"audio-story-beat-down-"_s) == before; },
                u"the beat editor never showed the version's beats"_s);
            !failure.isEmpty())
            return failure;
        // Checks the starting point: with nothing changed there is nothing to undo or save, and
        // the first beat has no place above it. Without this, a Save that was on from the start
        // would make the later checks of Save meaningless.
        if (test::canClick(app, u"audio-story-edit-undo"_s) ||
            test::canClick(app, u"audio-story-edit-save"_s) ||
            test::canClick(app, u"audio-story-beat-up-"_s + before[0]))
            return failedStep(app, u"a fresh draft offers Undo, Save or moving the first beat up"_s);

        // The expected order after one move: beats A, B, C become B, A, C when A goes down.
        QStringList moved = before;
        moved.swapItemsAt(0, 1);
        const auto draftIs = [&](const QStringList &expected) {
            return shownIdentifiers(app, u"audio-story-beat-down-"_s) == expected;
        };
        if (RoadStepFailure failure = clickOnceReady(app, u"audio-story-beat-down-"_s + before[0]);
            !failure.isEmpty())
            return failure;
        // Save has to come on together with the new order, which shows that the editor counts the
        // move as a change.
        if (RoadStepFailure failure = waitUntil(
                app, [&] { return draftIs(moved) && test::canClick(app, u"audio-story-edit-save"_s); },
                u"moving the first beat down did not change the draft"_s);
            !failure.isEmpty())
            return failure;
        if (RoadStepFailure failure = clickOnceReady(app, u"audio-story-edit-undo"_s); !failure.isEmpty())
            return failure;
        // After Undo the draft equals the saved version again, so Save must be off, while Redo
        // must be on because the undone move can be repeated.
        if (RoadStepFailure failure = waitUntil(
                app,
                [&] {
                    return draftIs(before) && test::canClick(app, u"audio-story-edit-redo"_s) &&
                           !test::canClick(app, u"audio-story-edit-save"_s);
                },
                u"Undo did not bring the order back with Redo on and Save off"_s);
            !failure.isEmpty())
            return failure;
        // Redo from the keyboard, as the toolbar offers it.
        QTest::keyClick(app.window(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        // The shortcut gets two seconds to move the beat. If the draft has not changed by then,
        // the toolbar's Redo is pressed instead, so the step goes on when the key press did not
        // reach the editor.
        if (!QTest::qWaitFor([&] { return draftIs(moved); }, 2000))
            if (RoadStepFailure failure = clickOnceReady(app, u"audio-story-edit-redo"_s); !failure.isEmpty())
                return failure;
        // There was a single move to repeat, so Redo has to be off once it is used.
        if (RoadStepFailure failure = waitUntil(
                app, [&] { return draftIs(moved) && !test::canClick(app, u"audio-story-edit-redo"_s); },
                u"Redo did not move the beat again"_s);
            !failure.isEmpty())
            return failure;
        test::saveShot(app, u"story-beat-edit"_s);
        if (RoadStepFailure failure = clickOnceReady(app, u"audio-story-edit-save"_s); !failure.isEmpty())
            return failure;
        // Waits for the editor to close as well as for the order. shownBeatOrder reads the normal
        // beat list, so this checks the saved version as it is shown and not the draft.
        if (RoadStepFailure failure = waitUntil(
                app,
                [&] {
                    return !test::isShown(app, u"audio-story-beat-editor"_s) && shownBeatOrder(app) == moved;
                },
                u"the saved order never showed in the beat list"_s, longStepBound);
            !failure.isEmpty())
            return failure;
        *order = moved;
        return {};
    }

    // The last beat's alternative, asked for with a hint, found and put in its place.
    RoadStepFailure applyAlternative(TavlinApp &app, QStringList *order)
    {
        // order must not be empty; editBeats hands over at least two beats. The quote is
        // remembered because the beat keeps its identifier when it is replaced, so a changed quote
        // is the sign that the alternative was applied.
        const QString replaced = order->last();
        const QString replacedQuote = beatQuote(app, replaced);
        const QString control = lastRowReplaceControl(app);
        if (control.isEmpty())
            return failedStep(app, u"the last beat offers no replacement"_s);
        if (RoadStepFailure failure = clickOnceReady(app, control); !failure.isEmpty())
            return failure;
        if (RoadStepFailure failure = waitUntil(
                app, [&] { return test::isShown(app, u"audio-story-alternative-hint"_s); },
                u"the alternative sheet never opened"_s);
            !failure.isEmpty())
            return failure;
        if (!test::typeInto(app, u"audio-story-alternative-hint"_s, u"warmer and shorter"_s))
            return failedStep(app, u"the hint field took no typing"_s);
        if (RoadStepFailure failure = clickOnceReady(app, u"audio-story-alternative-search"_s);
            !failure.isEmpty())
            return failure;
        // A shown result is not enough, since the next line clicks Apply directly. Both have to be
        // ready in the same look at the window.
        if (RoadStepFailure failure = waitUntil(
                app,
                [&] {
                    return test::isShown(app, u"audio-story-alternative-result"_s) &&
                           test::canClick(app, u"audio-story-alternative-apply"_s);
                },
                u"no alternative was found"_s, longStepBound);
            !failure.isEmpty())
            return failure;
        test::saveShot(app, u"story-alternative"_s);
        if (!test::clickOn(app, u"audio-story-alternative-apply"_s))
            return failedStep(app, u"Replace beat did not take the click"_s);
        const QStringList before = *order;
        // The order must stay the same while the last beat's quote differs. Because rows are
        // matched by quote, the order check also waits for the row to show the new text: with the
        // model changed but the row still old, that row reads "?" and the wait goes on.
        if (RoadStepFailure failure = waitUntil(
                app,
                [&] {
                    const QStringList now = shownBeatOrder(app);
                    return !test::isShown(app, u"audio-story-alternative-hint"_s) && now == before &&
                           beatQuote(app, replaced) != replacedQuote;
                },
                u"the alternative never took the last beat's place"_s, longStepBound);
            !failure.isEmpty())
            return failure;
        *order = shownBeatOrder(app);
        return {};
    }

    // "Discover more": a quote chosen in the discovery sheet goes to the end of the version.
    RoadStepFailure insertDiscoveredQuote(TavlinApp &app, QStringList *order)
    {
        if (RoadStepFailure failure = clickOnceReady(app, u"audio-story-quote-append"_s); !failure.isEmpty())
            return failure;
        QString quote;
        if (RoadStepFailure failure = waitUntil(
                app,
                [&] {
                    // The prefix is shared with controls such as "audio-story-quote-append" and
                    // "audio-story-quote-commit". These do not count as quotes, because an
                    // identifier has to follow the prefix.
                    const QStringList quotes = shownIdentifiers(app, u"audio-story-quote-"_s);
                    // value(0) gives an empty text for an empty list, so the wait simply goes on
                    // until a quote is listed. The name found in the last look is the one clicked
                    // below.
                    quote = quotes.value(0);
                    return !quote.isEmpty();
                },
                u"quote discovery never listed a quote"_s);
            !failure.isEmpty())
            return failure;
        if (!test::clickOn(app, u"audio-story-quote-"_s + quote))
            return failedStep(app, u"the quote did not take the click"_s);
        if (RoadStepFailure failure = clickOnceReady(app, u"audio-story-quote-commit"_s); !failure.isEmpty())
            return failure;
        const QStringList before = *order;
        // The version must grow by exactly one beat at the end: A, B may become A, B, C but not C,
        // A, B. The size is compared first, so first() is not asked for more entries than the list
        // has.
        if (RoadStepFailure failure = waitUntil(
                app,
                [&] {
                    const QStringList now = shownBeatOrder(app);
                    return !test::isShown(app, u"audio-story-quote-commit"_s) &&
                           now.size() == before.size() + 1 && now.first(before.size()) == before;
                },
                u"the discovered quote never joined the end of the version"_s, longStepBound);
            !failure.isEmpty())
            return failure;
        *order = shownBeatOrder(app);
        return {};
    }

    // The version renamed from its card's actions menu.
    RoadStepFailure renameVersion(TavlinApp &app, const QString &storyID, const QString &title)
    {
        if (RoadStepFailure failure = clickOnceReady(app, u"audio-versions-story-actions-"_s + storyID);
            !failure.isEmpty())
            return failure;
        if (RoadStepFailure failure = clickOnceReady(app, u"audio-story-rename"_s); !failure.isEmpty())
            return failure;
        // The field is cleared before typing, as it may already hold the present title.
        if (RoadStepFailure failure = retype(app, u"audio-story-title-field"_s, title); !failure.isEmpty())
            return failure;
        if (RoadStepFailure failure = clickOnceReady(app, u"audio-story-rename-save"_s); !failure.isEmpty())
            return failure;
        // The card with the new title must have the old identifier, which shows a rename and not a
        // second version. The detail is checked too, because the title is shown in both places and
        // one could lag behind.
        return waitUntil(
            app,
            [&] {
                return !test::isShown(app, u"audio-story-rename-sheet"_s) &&
                       versionCardShowing(app, title) == storyID &&
                       test::showsText(test::windowItem(app, u"audio-versions-workspace"_s), title);
            },
            u"the new title never showed on the card and the detail"_s, longStepBound);
    }

    // A Short from the compose stage's hook clips: a moment chosen, generated in its sheet, then
    // listed among the versions; shortID receives its identifier.
    RoadStepFailure makeShort(TavlinApp &app, QString *shortID)
    {
        // Taken while the versions rail is still on the screen, before the compose stage replaces
        // it. The Short is found at the end as the one identifier missing here; called from
        // another stage, this list would be empty and the older versions would look new.
        const QStringList versions = shownIdentifiers(app, u"audio-versions-story-"_s);
        if (RoadStepFailure failure = clickOnceReady(app, u"audio-workspace-stage-compose"_s);
            !failure.isEmpty())
            return failure;
        // The toggle is pressed just when the Shorts control is not shown, so a section that is
        // already open is left as it is.
        if (!test::isShown(app, u"audio-studio-advanced-shorts"_s))
            if (RoadStepFailure failure = clickOnceReady(app, u"audio-studio-fine-tuning-toggle"_s);
                !failure.isEmpty())
                return failure;
        if (RoadStepFailure failure = clickOnceReady(app, u"audio-studio-advanced-shorts"_s);
            !failure.isEmpty())
            return failure;
        // The moments are collected once: the row lists them, or offers to collect them.
        const auto firstMoment = [&] {
            // Gives the topmost moment's name, or an empty text when none is shown. A name can be
            // looked up again if the list is rebuilt between the wait and the click.
            const QList<QQuickItem *> found = shownItemsNamed(app, u"audio-short-candidate-[0-9]+"_s);
            return found.isEmpty() ? QString() : found.first()->objectName();
        };
        if (RoadStepFailure failure = waitUntil(
                app,
                [&] {
                    return !firstMoment().isEmpty() || test::canClick(app, u"audio-studio-generate-shorts"_s);
                },
                u"the hook clips neither listed moments nor offered to collect them"_s);
            !failure.isEmpty())
            return failure;
        // Collecting is asked for just when no moment is listed yet. The wait above ended on one
        // of the two conditions, so without a moment the button was ready.
        if (firstMoment().isEmpty() && !test::clickOn(app, u"audio-studio-generate-shorts"_s))
            return failedStep(app, u"collecting the hook clips did not take the click"_s);
        QString candidate;
        // candidate is read anew in each look, so the click goes to the moment that was last seen
        // ready, even if the list changed while it was filling.
        if (RoadStepFailure failure = waitUntil(
                app,
                [&] {
                    candidate = firstMoment();
                    return !candidate.isEmpty() && test::canClick(app, candidate);
                },
                u"the hook clips never offered a moment"_s, longStepBound);
            !failure.isEmpty())
            return failure;
        test::saveShot(app, u"story-short-moments"_s);
        if (!test::clickOn(app, candidate))
            return failedStep(app, u"the moment did not take the click"_s);
        if (RoadStepFailure failure = waitUntil(
                app, [&] { return test::isShown(app, u"audio-short-sheet"_s); },
                u"the Short sheet never opened"_s);
            !failure.isEmpty())
            return failure;
        if (RoadStepFailure failure = clickOnceReady(app, u"audio-short-generate"_s); !failure.isEmpty())
            return failure;
        // The sheet has to be gone and the versions stage shown before the rail is read, since the
        // comparison below needs the rail's cards.
        if (RoadStepFailure failure = waitUntil(
                app,
                [&] {
                    return !test::isShown(app, u"audio-short-sheet"_s) &&
                           test::isShown(app, u"audio-versions-workspace"_s);
                },
                u"the made Short never opened in the versions"_s, longStepBound);
            !failure.isEmpty())
            return failure;
        return waitUntil(
            app,
            [&] {
                // What remains after removing the earlier identifiers is new: with A before and S,
                // A now, S is left. The wait ends at exactly one new entry. shortID is written in
                // each look and may be empty until then, so it means something just when the step
                // succeeds.
                QStringList added = shownIdentifiers(app, u"audio-versions-story-"_s);
                added.removeIf([&](const QString &id) { return versions.contains(id); });
                *shortID = added.value(0);
                return added.size() == 1;
            },
            u"the versions rail never listed the made Short"_s);
    }

    // On the export stage: the editor's timeline saved through the save panel and opened through its
    // desktop entry; the saved file is what the editor accepts, its media the interview's own file on
    // this computer.
    RoadStepFailure saveForEditor(TavlinApp &app, const test::EditorTarget &editor)
    {
        const QString path = QDir(saved_.path()).filePath(savedFileName(editor));
        // The helper's failure goes through failedStep to add a screenshot of the window at that
        // moment.
        if (RoadStepFailure failure = test::saveTimelineForEditor(app, desktop_, editor, path);
            !failure.isEmpty())
            return failedStep(app, failure);
        // The file is read back from the disk, so the checks apply to what the save panel wrote
        // and not to what the application holds in memory.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return failedStep(app, u"the saved timeline is not at "_s + path);
        const QByteArray document = file.readAll();
        if (!isDeliverableTimeline(document, QString::fromUtf8(document), editor.target))
            return u"the saved "_s + editor.name + u" timeline is not one its editor accepts"_s;
        const QStringList locators = timelineLocators(document);
        // Canonical paths resolve symbolic links and relative parts, so two spellings of the same
        // file compare equal. A file that does not exist has an empty canonical path.
        const QString interview = QFileInfo(interview_->audio).canonicalFilePath();
        // The empty case is tested apart, because all_of is true for an empty list and a timeline
        // without media would pass.
        if (locators.isEmpty() || !std::ranges::all_of(locators, [&](const QString &locator) {
                return QFileInfo(QUrl(locator).toLocalFile()).canonicalFilePath() == interview;
            }))
            return u"the saved "_s + editor.name + u" timeline points at "_s + locators.join(u", "_s) +
                   u", not at "_s + interview;
        return {};
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A skip in initTestCase skips the road as well. The signed-in session has to outlast a
        // launch, which needs a keyring to keep it in.
        if (!qEnvironmentVariableIsSet("TAVLIN_TEST_SECRET_SERVICE"))
            QSKIP("needs the private Secret Service of scripts/with-keyring");
        QVERIFY(media_.isValid() && desktopFolder_.isValid() && saved_.isValid());
        QVERIFY(keepStoresInOwnFolder());
        QString error;
        // Points the desktop's folders at this run's own before the application first starts, so
        // the editor entries it finds are those that record what they open.
        QVERIFY2(desktop_.make(environment_, &error), qPrintable(error));
        DevCloudProcess::Options options;
        options.tls = true;
        options.streamPauseMs = 5;
        QVERIFY2(startService(options), qPrintable(cloud_->errorString()));
        interview_ = test::makeSpokenInterview(media_.path(), &error);
        QVERIFY2(interview_, qPrintable(error));
    }

    void cleanupTestCase()
    {
        // Runs after a failed road too, so the folders of a project that was created before the
        // failure are still removed.
        projectFolders_.removeAll();
        stopService();
    }

    // Three launches in a row. The first makes and analyses a project, the second edits its
    // version and delivers it, and the third checks what was kept. The variables declared before
    // the blocks carry the expected values from one launch to the next.
    void theRoadFromAVersionToTheEditorAndBack()
    {
        const QString renamed = u"Harbour mornings"_s;
        QString projectID;
        QString storyID;
        QStringList order;
        QStringList quotes;
        QString shortID;
        QString originalTitle;
        {
            // The block ends the application's life before the next launch, so two instances never
            // hold the project or the keyring entry at the same time.
            auto app = test::startShown(test::localRunLaunch(*cloud_, true, u".road-story-test"_s));
            // A failed QVERIFY returns from the slot, and this guard then signs out so no session
            // stays behind in the keyring. It is declared after app and so runs before app is
            // destroyed.
            auto signOut = qScopeGuard([&] { QCoro::waitFor(app->model().signOut()); });
            QVERIFY_ROAD_STEP(test::signInThroughThePage(*app, *cloud_));
            QVERIFY_ROAD_STEP(test::createProjectThroughTheDialog(*app, u"Harbour story"_s, &projectID));
            projectFolders_.add(projectID);
            QVERIFY_ROAD_STEP(test::chooseTimeline(*app, interview_->fcpxml));
            QVERIFY_ROAD_STEP(test::uploadXML(*app));
            QVERIFY_ROAD_STEP(test::mixAndAnalyse(*app));
            QVERIFY_ROAD_STEP(test::openTranscriptStage(*app));

            QVERIFY_ROAD_STEP(test::closeWindow(*app));
            // Reached after a successful close. The guard is dropped so that the session stays in
            // the keyring and the next launch starts on the home screen.
            signOut.dismiss();
        }
        // A new project holds no version of its own: one is generated for it, as another client
        // would, and the road starts from it as the project holds it.
        // A short one, so the interview keeps quotes for an alternative and a discovered quote.
        QVERIFY(!test::generateVersionOf(*cloud_, projectID, {{u"target_seconds"_s, 7}}).isEmpty());
        {
            auto app = test::startShown(test::localRunLaunch(*cloud_, true, u".road-story-test"_s));
            auto signOut = qScopeGuard([&] { QCoro::waitFor(app->model().signOut()); });
            QVERIFY_ROAD_STEP(waitUntil(
                *app, [&] { return test::isShown(*app, u"website-home"_s); }, u"Home did not show"_s));
            // The control's name holds the identifier in lower case, while projectID may come in
            // another case.
            QVERIFY_ROAD_STEP(clickOnceReady(*app, u"home-project-"_s + projectID.toLower()));
            QVERIFY_ROAD_STEP(waitUntil(
                *app, [&] { return test::canClick(*app, u"audio-workspace-stage-scripts"_s); },
                u"the project did not open again"_s, longStepBound));
            QVERIFY_ROAD_STEP(clickOnceReady(*app, u"audio-workspace-stage-scripts"_s));
            // Exactly one version is expected, the one just generated. That makes first() below
            // both valid and certain to be it.
            QVERIFY_ROAD_STEP(waitUntil(
                *app,
                [&] {
                    const AudioStoriesState &stories = app->model().audioStoriesState();
                    return stories.kind == AudioStoriesState::Kind::loaded && stories.stories.size() == 1;
                },
                u"the generated version was not listed"_s, longStepBound));
            originalTitle = app->model().audioStoriesState().stories.first().title;
            QVERIFY_ROAD_STEP(openVersionsStage(*app, {originalTitle}));
            QVERIFY_ROAD_STEP(openVersion(*app, originalTitle, &storyID));
            test::saveShot(*app, u"story-opened"_s);
            QVERIFY_ROAD_STEP(editBeats(*app, &order));
            QVERIFY_ROAD_STEP(applyAlternative(*app, &order));
            QVERIFY_ROAD_STEP(insertDiscoveredQuote(*app, &order));
            // Quotes are kept in the same order as the identifiers, after the last change to the
            // beats, so the restarted application can be compared entry by entry.
            for (const QString &beat : std::as_const(order))
                quotes.append(beatQuote(*app, beat));
            QVERIFY_ROAD_STEP(renameVersion(*app, storyID, renamed));
            test::saveShot(*app, u"story-renamed"_s);

            QVERIFY_ROAD_STEP(makeShort(*app, &shortID));
            test::saveShot(*app, u"story-short"_s);

            // The renamed version goes to each editor.
            QVERIFY_ROAD_STEP(openVersionsStage(*app, {renamed}));
            // Making the Short left that version open, so the renamed one is opened again before
            // the export. The comparison shows that the new title still leads to the same version.
            QString reopened;
            QVERIFY_ROAD_STEP(openVersion(*app, renamed, &reopened));
            QCOMPARE(reopened, storyID);
            QVERIFY_ROAD_STEP(clickOnceReady(*app, u"audio-workspace-stage-export"_s));
            for (const test::EditorTarget &editor : test::editorTargets())
                QVERIFY_ROAD_STEP(saveForEditor(*app, editor));

            QVERIFY_ROAD_STEP(test::closeWindow(*app));
            signOut.dismiss();
        }

        // A new start: still signed in; the project, its materials and its versions as they were.
        auto app = test::startShown(test::localRunLaunch(*cloud_, true, u".road-story-test"_s));
        // This guard is not dismissed: the last launch signs out at the end whether or not the
        // checks pass.
        const auto signOut = qScopeGuard([&] { QCoro::waitFor(app->model().signOut()); });
        // Every turn of the start is watched: the sign-in page must not flash by.
        bool signInShown = false;
        QTimer watch;
        // The timer fires while waitUntil lets events run, and the flag stays set once the page
        // was seen. A page that comes and goes before home shows is therefore still noticed by the
        // samples.
        QObject::connect(&watch, &QTimer::timeout, &watch,
                         [&] { signInShown = signInShown || test::isShown(*app, u"auth-sign-in-page"_s); });
        watch.start(10);
        QVERIFY_ROAD_STEP(waitUntil(
            *app,
            [&] { return test::isShown(*app, u"website-home"_s) && showsInWindow(*app, u"Harbour story"_s); },
            u"the new start never showed the project on the home screen"_s));
        watch.stop();
        QVERIFY(!signInShown);
        QVERIFY_ROAD_STEP(clickOnceReady(*app, u"home-project-"_s + projectID.toLower()));
        // Its materials: the timeline read again with its media, the XML and the mix already up.
        QVERIFY_ROAD_STEP(waitUntil(
            *app,
            [&] {
                // A completed upload state and an open transcript stage stand for the restored XML
                // and analysis. Waiting for them first keeps the text checks below from passing on
                // a stage that is still loading.
                return test::isShown(*app, u"audio-materials-stage"_s) &&
                       app->model().projectXMLUploadState().kind == ProjectXMLUploadState::Kind::completed &&
                       test::canClick(*app, u"audio-workspace-stage-transcript"_s);
            },
            u"the project's materials were not restored"_s, longStepBound));
        test::finishTurn(); // the files stage takes the model's last changes at the end of the turn
        // The absent texts are looked for in the files stage alone, so the same words elsewhere in
        // the window do not matter.
        QQuickItem *files = test::windowItem(*app, u"audio-materials-stage"_s);
        QVERIFY(!test::showsTextContaining(files, u"Upload XML"_s));
        QVERIFY(!test::showsTextContaining(files, u"Mix audio"_s));
        QVERIFY(!test::showsTextContaining(files, u"No action is needed"_s));
        QVERIFY(showsInWindow(*app, u"Cloud + Audio + XML on this computer"_s));
        test::saveShot(*app, u"story-relaunched-files"_s);
        QVERIFY_ROAD_STEP(openVersionsStage(*app, {renamed}));
        // The old title must be gone from the rail, so the rename was kept and did not leave a
        // copy under the former name.
        QVERIFY(versionCardShowing(*app, originalTitle).isEmpty());
        QVERIFY(shownIdentifiers(*app, u"audio-versions-story-"_s).contains(shortID));
        QVERIFY(app->rootView().isSignedIn());
        QString restored;
        QVERIFY_ROAD_STEP(openVersion(*app, renamed, &restored));
        QCOMPARE(restored, storyID);
        QVERIFY_ROAD_STEP(waitUntil(
            *app,
            [&] {
                // The order is compared first and the quotes second, both against the values from
                // before the restart. A beat that is missing gives an empty quote and so cannot
                // match a kept one that has text.
                if (shownBeatOrder(*app) != order)
                    return false;
                QStringList now;
                for (const QString &beat : std::as_const(order))
                    now.append(beatQuote(*app, beat));
                return now == quotes;
            },
            u"the restored version does not hold the edited beats"_s));
        test::saveShot(*app, u"story-relaunched"_s);
        // Closes the window directly, as no later launch depends on this one. The guard then signs
        // out while app still exists.
        app->window()->close();
    }
};

TAVLIN_TEST(AppRoadStoryDevCloudTest)

} // namespace app_road_story_devcloud_test

#include "AppRoadStoryDevCloudTest.moc"
