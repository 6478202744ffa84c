/*
 * Drives the audio scripts stage through a real Qt Quick window and checks both what the window
 * shows and what the presenter behind it records. A case typically prepares stage inputs, builds a
 * Shown fixture from them, finds items by object name, acts on them and then reads the result from
 * three places: the item tree, the presenter reached through the arrow on the stage, and the
 * recorders kept as plain members of the stage. Delegates, menus, sheets and writes arrive after
 * the event loop has run, so such results are polled with the QTRY macros, while plain QVERIFY and
 * QCOMPARE serve for what must hold at that moment. Item pointers are mostly looked up again after
 * a change, because list rows and sheets come and go.
 */
#include "ScriptsStageFixtures.h"
#include "support/HangWatchdog.h"
#include "support/LayoutSettle.h"
#include "support/QmlWarningGuard.h"
#include "support/QuickItemSearch.h"
#include "support/QuickViewWindow.h"
#include "support/TestRegistry.h"
#include "support/UiPluginImport.h"
#include "ui/common/EditCommandRouter.h"
#include "ui/scripts/AudioScriptsStageViewPresenter.h"
#include "ui/scripts/FakeScriptsSeam.h"
#include "ui/scripts/ScriptsHost.h"

#include <QFont>
#include <QFontMetricsF>
#include <QQuickItem>
#include <QTest>
#include <QTextLayout>
#include <QWheelEvent>
#include <QtQml/qqmlextensionplugin.h>

#include <cmath>

namespace audio_scripts_stage_view_test {

// A batch of sources can also see the namespace tavlin::detail.
using tavlin::test::scripts::detail;

using namespace tavlin;
using namespace tavlin::test::scripts;
using namespace Qt::StringLiterals;

namespace {

// Clicks the hit control of that identifier as the pointer would.
void activate(QQuickItem *control)
{
    // QVERIFY returns from this helper alone: a null control marks the test as failed, yet the
    // calling case still goes on to its next line.
    QVERIFY(control);
    // The member named clicked is invoked directly, with no mouse event passing through the
    // window. Neither the control's enabled state nor an item lying over it stops the call, so
    // cases that care about Save being enabled check that separately.
    QMetaObject::invokeMethod(control, "clicked");
}

// Accepts null so that it can be polled while an item does not exist yet. Visibility here is Qt
// Quick's effective flag, which takes in the ancestors but not scrolling: a row clipped out of a
// list's viewport still counts as shown.
bool isShown(QQuickItem *item)
{
    return item && item->isVisible();
}

// Walks the visual children depth first, the starting item included, and appends without clearing
// the list. It serves names that several cards share, where a lookup of one item by name is not
// enough.
void collectNamed(QQuickItem *item, const QString &name, QList<QQuickItem *> &found)
{
    if (item->objectName() == name)
        found.append(item);
    for (QQuickItem *child : item->childItems())
        collectNamed(child, name, found);
}

// Plan actions whose reads answer at once that the guard does not allow them.
AudioStoryPlanActions refusingPlanActions()
{
    AudioStoryPlanActions actions;
    // The lambda captures nothing, so the coroutine needs no closure object to stay alive once it
    // is started. The co_return is what makes the body a coroutine although it never waits.
    actions.load = [](QUuid, QUuid, std::stop_token)
        -> QCoro::Task<std::expected<GeneratedAPI::StoryPlanResponse, RevisionGuardedReadError>> {
        co_return std::unexpected(RevisionGuardedReadError(AudioStoryMutationFailure::guardUnavailable));
    };
    actions.drops = [](QUuid, QUuid, std::stop_token)
        -> QCoro::Task<std::expected<GeneratedAPI::PreLlmDropsResponse, RevisionGuardedReadError>> {
        co_return std::unexpected(RevisionGuardedReadError(AudioStoryMutationFailure::guardUnavailable));
    };
    return actions;
}

// Holds one stage together with the window that displays it, for the length of one case. The arrow
// on the stage member reaches the presenter, and the dot reaches the fixture's own records such as
// write, selected and createScripts.
struct Shown
{
    // The presenter is handed to the QML view as its stage property, so both sides work on the
    // same object. A failed load is kept in ok, since the constructor cannot end the test that
    // called it; a case therefore checks ok, with the view's error text as message, before it
    // looks for items.
    explicit Shown(AudioScriptsStageInputs inputs = loadedInputs(),
                   std::optional<AudioStoryPlanActions> planActions = std::nullopt, QSize size = {1100, 1000})
        : stage(std::move(inputs), true, std::move(planActions)), view(size)
    {
        ok = view.show("AudioScriptsStageView",
                       {{QStringLiteral("stage"), QVariant::fromValue(stage.stage.get())}}, 1000);
    }
    // Looks the item up again at each call instead of keeping a pointer, which lets the polling
    // macros notice items made or dropped between two tries.
    QQuickItem *item(const QString &name) const { return view.item(name); }

    // Declared before the view, so it is destroyed after it: the QML scene holds a pointer to the
    // presenter and must go first.
    Stage stage;
    test::QuickViewWindow view;
    bool ok = false;
};

// Types the text into the window's focused item, one key at a time.
void typeText(QQuickWindow &window, const char *text)
{
    // Sends plain char key clicks, so the text has to be ASCII; the texts typed here are English
    // for that reason.
    for (const char *c = text; *c; ++c)
        QTest::keyClick(&window, *c);
}

// Gives the item's rectangle in the container's own coordinates. For a list view that already
// accounts for scrolling: a 40 high button at content position 500 in a list scrolled to 480
// yields top 20 and bottom 60. It is wholly in view when top is at least 0 and bottom at most the
// list's height.
QRectF frameIn(QQuickItem *item, QQuickItem *container)
{
    return item->mapRectToItem(container, QRectF(0, 0, item->width(), item->height()));
}

// The nearest list view holding the item.
QQuickItem *enclosingList(QQuickItem *item)
{
    // Begins at the parent, so a list view passed in is not its own answer. The type is tested by
    // class name, which needs no private Qt Quick header and also accepts types derived from the
    // list view.
    for (QQuickItem *above = item->parentItem(); above; above = above->parentItem())
        if (above->inherits("QQuickListView"))
            return above;
    return nullptr;
}

// The rows of a case run in each language.
void addLocaleRows()
{
    // The column name and type must match the QFETCH in the cases that use these rows; a mismatch
    // shows up at run time, not when compiling.
    QTest::addColumn<TavlinPresentationLocale>("locale");
    QTest::newRow("English") << TavlinPresentationLocale::en;
    QTest::newRow("Russian") << TavlinPresentationLocale::ru;
}

AudioScriptsStageInputs loadedInputsIn(TavlinPresentationLocale locale, int beatCount = 3)
{
    // Only the string catalogue is exchanged; the story data is whatever loadedInputs builds, in
    // either language.
    AudioScriptsStageInputs inputs = loadedInputs(beatCount);
    inputs.strings = TavlinVersionsCatalog::forLocale(locale);
    return inputs;
}

} // namespace

// Qt Test runs each private slot as a case, and a slot with the _data suffix supplies the rows of
// the case it is named after. Every case builds its own window and stage, so no case depends on
// what an earlier one clicked. As the class is declared in a source file, its moc output has to be
// included at the end.
class AudioScriptsStageViewTest : public test::QmlTestCase
{
    Q_OBJECT
private Q_SLOTS:
    void loadedStory()
    {
        Shown s;
        QVERIFY2(s.ok, qPrintable(s.view.error()));
        QVERIFY(isShown(s.item("audio-versions-workspace")));
        QVERIFY(isShown(s.item("audio-versions-rail")));
        // Beat rows are made by a list while it lays itself out, hence the polling here; the
        // lookups that follow rely on the rows being there by then.
        QTRY_VERIFY(isShown(s.item("audio-versions-beat-0")));
        // These are asked only to exist, not to be visible, so the check does not depend on how
        // the rows fall in the window.
        QVERIFY(s.item("audio-versions-select-beat-2"));
        QVERIFY(s.item("audio-story-quote-replace-1"));
        QVERIFY(s.item("audio-versions-story-" + storyA.toString(QUuid::WithoutBraces)));
        QVERIFY(s.item("audio-versions-story-actions-" + storyB.toString(QUuid::WithoutBraces)));
        QVERIFY(!isShown(s.item("audio-versions-empty-state")));

        activate(s.item("audio-versions-view-mode-timeline"));
        QCOMPARE(s.stage->viewMode(), AudioScriptsStageViewPresenter::ViewMode::timeline);
        activate(s.item("audio-versions-story-" + storyB.toString(QUuid::WithoutBraces)));
        // Comparing with the whole list also proves that one click asks for the selection exactly
        // once, and that switching the view mode before it selected nothing.
        QCOMPARE(s.stage.selected, QList{storyB});
        activate(s.item("audio-versions-filter-shorts"));
        QCOMPARE(s.stage->kindFilter(), AudioStoryKindFilter::shorts);
        QTRY_VERIFY(isShown(s.item("audio-versions-filter-empty")));
    }

    // In Russian the segments, the duration and the date are wider than the card beside its actions:
    // the date goes under them instead of running beneath the actions button.
    void aVersionCardKeepsItsTextsInsideItsRoom()
    {
        AudioScriptsStageInputs inputs = loadedInputs();
        inputs.strings = TavlinVersionsCatalog::forLocale(TavlinPresentationLocale::ru);
        Shown s(std::move(inputs));
        QVERIFY2(s.ok, qPrintable(s.view.error()));
        QTRY_VERIFY(isShown(s.item("audio-versions-rail")));
        // Collected afresh at each call, since the rail may replace its cards while the test is
        // polling.
        const auto metaRows = [&] {
            QList<QQuickItem *> found;
            collectNamed(s.view.window.contentItem(), u"audio-story-version-card-meta-row"_s, found);
            return found;
        };
        // The preview toggle is as wide as its Russian label.
        QQuickItem *preview = s.item("audio-story-preview-toggle");
        // The null test comes first in the condition, so the width is read only once the toggle
        // exists; a width of 0 means that it has not been laid out yet.
        QTRY_VERIFY(preview && preview->width() > 0);
        for (QQuickItem *child : preview->parentItem()->childItems())
            QVERIFY(child->width() <= preview->parentItem()->width());
        // The fixture lists two versions, and each card contributes one row under the shared name.
        // Waiting for both keeps the loop below from passing on an empty list.
        QTRY_COMPARE(metaRows().size(), 2);
        for (QQuickItem *row : metaRows()) {
            QTRY_VERIFY(row->width() > 0);
            // The implicit width is what the text needs, while its actual width may already have
            // been squeezed to fit, so the first one is measured. In a row 200 wide, a text at x
            // 120 that needs 90 ends at 210 and fails; one ending at 200.4 passes within the half
            // pixel left for rounding.
            for (QQuickItem *child : row->childItems())
                if (child->isVisible())
                    QVERIFY2(child->x() + child->implicitWidth() <= row->width() + 0.5,
                             qPrintable(child->property("text").toString()));
        }
    }

    // The beat the arc picks when a version opens stays selected without pulling the page away from the
    // version's top; a beat the user picks is brought into view.
    void onlyTheUsersBeatChoiceIsRevealed()
    {
        Shown s;
        QVERIFY2(s.ok, qPrintable(s.view.error()));
        QTRY_VERIFY(isShown(s.item("audio-versions-beat-0")));
        // The automatic choice has to be in place before the reveal flag is read; otherwise the
        // flag would be false merely because nothing was selected yet.
        QTRY_VERIFY(s.stage->selectedArcBeatID().has_value());
        QVERIFY(!s.stage->revealsSelectedBeat());
        // The presenter takes the identifier as text without braces, the same form that the object
        // names carry.
        s.stage->selectBeat(beatID(2).toString(QUuid::WithoutBraces));
        QCOMPARE(s.stage->selectedArcBeatID(), beatID(2));
        QVERIFY(s.stage->revealsSelectedBeat());
    }

    // The supplied plan reads fail at once, so the panel's presence cannot rest on a plan having
    // loaded. The edit and append buttons must still be offered beside it.
    void planPanelComesWithTheTools()
    {
        Shown s(loadedInputs(), refusingPlanActions());
        QVERIFY2(s.ok, qPrintable(s.view.error()));
        QVERIFY(s.stage->showsPlanView());
        QTRY_VERIFY(isShown(s.item("audio-story-edit")));
        QVERIFY(isShown(s.item("audio-story-quote-append")));
    }

    void editAndSave()
    {
        Shown s;
        QVERIFY2(s.ok, qPrintable(s.view.error()));
        QTRY_VERIFY(isShown(s.item("audio-versions-beats")));
        activate(s.item("audio-story-edit"));
        QTRY_VERIFY(isShown(s.item("audio-story-beat-editor")));
        // A fresh draft equals the saved order, so there is nothing to save. Moving the first beat
        // down makes the two differ, and that alone has to enable the button.
        QVERIFY(!s.item("audio-story-edit-save")->isEnabled());
        activate(s.item("audio-story-beat-down-" + beatID(1).toString(QUuid::WithoutBraces)));
        QTRY_VERIFY(s.item("audio-story-edit-save")->isEnabled());
        activate(s.item("audio-story-edit-save"));
        // The write runs asynchronously, so its record is awaited. The exact count of one also
        // rules out a second submission for the same save.
        QTRY_COMPARE(s.stage.write.mutations.size(), 1);
        QTRY_VERIFY(isShown(s.item("audio-versions-beats")));
    }

    // The pointer's first click on the find-alternative button of a card that is not selected opens
    // the search, as it does on the selected card; the pointer comes to the button as a user's does.
    void theFirstClickOnAnUnselectedCardsFindButtonActs_data() { addLocaleRows(); }

    // Uses real pointer events rather than activate, because the question is which item takes the
    // press when a button sits inside a card that could be selected by the same click.
    void theFirstClickOnAnUnselectedCardsFindButtonActs()
    {
        QFETCH(TavlinPresentationLocale, locale);
        // With 24 beats in an 860 by 600 window the list is much longer than its viewport, so it
        // can be scrolled to cards away from the top.
        Shown s(loadedInputsIn(locale, 24), std::nullopt, QSize(860, 600));
        QVERIFY2(s.ok, qPrintable(s.view.error()));
        QTRY_VERIFY(isShown(s.item("audio-versions-beat-0")));
        QTRY_VERIFY(s.stage->selectedArcBeatID().has_value());
        QQuickItem *list = enclosingList(s.item("audio-story-quote-replace-0"));
        QVERIFY(list);
        // Down the list, the first card whose button is in view and is not the selected one.
        list->setProperty("contentY", list->property("contentHeight").toReal() / 3);
        // Setting the scroll position does not by itself place the rows for it. Until the layout
        // has settled, buttons may be missing or still report their old places.
        QVERIFY(test::settleLayout(&s.view.window));
        QQuickItem *find = nullptr;
        // Rows that the list has not made come back null and are passed over. A button must lie
        // wholly inside the viewport, as a click at the centre of a clipped one could land outside
        // the list.
        for (int n = 0; n < 24 && !find; ++n) {
            QQuickItem *candidate = s.item("audio-story-quote-replace-" + QString::number(n));
            if (candidate && candidate->isVisible() && frameIn(candidate, list).top() >= 0 &&
                frameIn(candidate, list).bottom() <= list->height() &&
                s.stage->selectedArcBeatID() != beatID(n))
                find = candidate;
        }
        QVERIFY(find && find->isEnabled());
        // Scene coordinates are also the window's coordinates, which is what the mouse functions
        // expect.
        const QPoint centre = find->mapToScene({find->width() / 2, find->height() / 2}).toPoint();
        // The pointer comes in diagonally at offsets of 40, 30, 20, 10 and 0 pixels, with a short
        // wait after each move. Hover handling thus has time to run before the press, and the last
        // move ends exactly where the click falls.
        for (int step = 40; step >= 0; step -= 10) {
            QTest::mouseMove(&s.view.window, centre - QPoint(step, step));
            QTest::qWait(15);
        }
        QTest::mouseClick(&s.view.window, Qt::LeftButton, {}, centre);
        // Which of the three sheets opens depends on what the search can offer, so each of them
        // counts as the button having acted. If none opens, the click did no more than select the
        // card.
        QTRY_VERIFY2(s.stage->quoteDiscoverySheet() || s.stage->alternativeSheet() ||
                         s.stage->quoteDiscoveryUnavailableSheet(),
                     "the first click only selected the card");
    }

    // The story actions menu draws Rename and Delete alike: their titles start at the same edge in the
    // same size, Delete only in its warning colour.
    void theStoryMenusItemsLineUp_data() { addLocaleRows(); }

    void theStoryMenusItemsLineUp()
    {
        QFETCH(TavlinPresentationLocale, locale);
        Shown s(loadedInputsIn(locale));
        QVERIFY2(s.ok, qPrintable(s.view.error()));
        const QString actions = "audio-versions-story-actions-" + storyB.toString(QUuid::WithoutBraces);
        QTRY_VERIFY(isShown(s.item(actions)));
        activate(s.item(actions));
        QQuickItem *rename = nullptr;
        QQuickItem *remove = nullptr;
        // The assignments sit inside the polled condition, so both items are looked up again at
        // each try while the menu is being built. After it holds, the pointers are those of the
        // last, successful try.
        QTRY_VERIFY((rename = s.item("audio-story-rename")) && (remove = s.item("audio-story-delete")) &&
                    rename->isVisible() && remove->isVisible() && rename->width() > 0);
        // Reads the control's contentItem property, the item that draws the title. It yields null
        // when there is no such item, which is why both results are checked before use.
        const auto title = [](QQuickItem *item) {
            return item->property("contentItem").value<QQuickItem *>();
        };
        QVERIFY(title(rename) && title(remove));
        // The two titles have different parents, so their positions are compared in the scene and
        // not by their own x.
        QTRY_COMPARE(title(rename)->mapToScene({0, 0}).x(), title(remove)->mapToScene({0, 0}).x());
        // Equal item positions are not enough: two titles at x 40 with paddings of 8 and 12 would
        // begin their text at 48 and 52.
        QCOMPARE(title(rename)->property("leftPadding").toReal(),
                 title(remove)->property("leftPadding").toReal());
        QCOMPARE(title(rename)->property("font").value<QFont>().pixelSize(),
                 title(remove)->property("font").value<QFont>().pixelSize());
        QCOMPARE(rename->property("leftPadding").toReal(), remove->property("leftPadding").toReal());
    }

    // A version's number in parentheses never wraps alone onto the title's second line: the title
    // the header shows, laid out in its own font at every width, keeps "(4)" with the word before it.
    void aTitlesNumberStaysWithItsWord_data()
    {
        QTest::addColumn<QString>("title");
        QTest::newRow("Russian") << u"Рассказ о том, как всё начиналось в маленьком гараже (4)"_s;
        QTest::newRow("English") << u"How it all began in a small garage behind the house (12)"_s;
    }

    // Takes the text and font that the header really uses and repeats the line breaking outside
    // the window. That allows some hundreds of widths to be tried without resizing the scene for
    // each.
    void aTitlesNumberStaysWithItsWord()
    {
        QFETCH(QString, title);
        AudioScriptsStageInputs inputs = loadedInputs();
        AudioStoryDetail story = detail(3);
        // The title is changed in the detail alone, because that is the part the header takes it
        // from.
        story.title = title;
        inputs.detailState = loadedDetail(story);
        Shown s(std::move(inputs));
        QVERIFY2(s.ok, qPrintable(s.view.error()));
        QQuickItem *frame = nullptr;
        QTRY_VERIFY((frame = s.item("audio-versions-story-detail-title-frame")) && frame->parentItem());
        // The named frame is a child of the text item, so the text and font properties are read
        // from its parent.
        QQuickItem *shown = frame->parentItem();
        const QString text = shown->property("text").toString();
        // Turning no-break spaces back into plain ones must give the original title, so the header
        // may differ from it only in the kind of space it uses.
        QCOMPARE(QString(text).replace(QChar(0x00A0), u' '), title);
        const QFont font = shown->property("font").value<QFont>();
        // Section -1 is the part after the last plain space, "(4)" in the Russian row. Section -2
        // below is the last word and its number together, "гараже (4)".
        const QString number = title.section(u' ', -1);
        // From the width that holds the last word and its number on one line, as every header does.
        const QFontMetricsF metrics(font);
        // Rounded up with one pixel to spare: a measured 92.3 gives 94. At smaller widths even the
        // joined pair cannot fit, and the wrap mode would then break inside it, leaving the number
        // alone for a reason this case is not about.
        const int narrowest = int(std::ceil(metrics.horizontalAdvance(title.section(u' ', -2)))) + 1;
        for (int width = narrowest; width <= 700; width += 3) {
            QTextLayout layout(text, font);
            QTextOption option;
            // Breaks between words where it can and inside a word only when it must, so a no-break
            // space holds as long as the pair fits the line.
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
            layout.beginLayout();
            QStringList lines;
            // Each line needs its width before the next one is created, since the next starts
            // where the previous one ended. An invalid line marks the end of the text.
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(width);
                // Trimming drops the space left at a break, so that a line holding just the number
                // compares equal to it.
                lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
            }
            layout.endLayout();
            for (const QString &line : lines)
                QVERIFY2(line != number, qPrintable(u"alone at %1 px: "_s.arg(width) + lines.join(u" | ")));
        }
    }

    // The edit bar's buttons read apart in each language: no two begin with the same word, so undo
    // is never taken for cancel.
    void theEditBarsButtonsReadApart_data() { addLocaleRows(); }

    void theEditBarsButtonsReadApart()
    {
        QFETCH(TavlinPresentationLocale, locale);
        Shown s(loadedInputsIn(locale));
        QVERIFY2(s.ok, qPrintable(s.view.error()));
        QTRY_VERIFY(isShown(s.item("audio-versions-beats")));
        activate(s.item("audio-story-edit"));
        QTRY_VERIFY(isShown(s.item("audio-story-beat-editor")));
        QStringList stems;
        // Each new stem is checked against all those gathered before it, so after four buttons
        // every pair has been compared. A first word shorter than five letters is compared whole.
        for (const char *name : {"audio-story-edit-undo", "audio-story-edit-redo", "audio-story-edit-save",
                                 "audio-story-edit-cancel"}) {
            QQuickItem *button = s.item(QLatin1String(name));
            QVERIFY2(button && isShown(button), name);
            const QString title = button->property("title").toString();
            QVERIFY2(!title.isEmpty(), name);
            // A word's first five letters stand for its stem: «Отменить» and «Отмена» share «Отмен».
            const QString stem = title.section(u' ', 0, 0).left(5).toLower();
            QVERIFY2(!stems.contains(stem), qPrintable(stems.join(u", "_s) + u" / "_s + title));
            stems.append(stem);
        }
    }

    void renameSheet()
    {
        Shown s;
        QVERIFY2(s.ok, qPrintable(s.view.error()));
        // Asking for a rename seeds the draft with the current title, so Save starts disabled and
        // becomes available only once the draft differs.
        s.stage->requestRename(summary(storyA));
        QTRY_VERIFY(isShown(s.item("audio-story-rename-sheet")));
        QVERIFY(!s.item("audio-story-rename-save")->isEnabled());
        s.stage->setStoryTitleDraft(QStringLiteral("Our day"));
        QTRY_VERIFY(s.item("audio-story-rename-save")->isEnabled());
        activate(s.item("audio-story-rename-save"));
        QTRY_COMPARE(s.stage.write.mutations.size(), 1);
        QTRY_VERIFY(!isShown(s.item("audio-story-rename-sheet")));

        // The delete question is asked only after the rename sheet has gone, so the two never
        // compete for the stage. It is answered with Cancel, which must close it.
        s.stage->requestDelete(summary(storyB, QStringLiteral("Toasts")));
        QTRY_VERIFY(isShown(s.item("audio-story-delete-sheet")));
        activate(s.item("audio-story-delete-cancel"));
        QTRY_VERIFY(!s.stage->isDeleteDialogPresented());
    }

    // The rename field takes the keyboard as the dialog opens, its title selected to be typed over.
    void theRenameFieldIsFocusedWhenItOpensNewUser()
    {
        Shown s;
        QVERIFY2(s.ok, qPrintable(s.view.error()));
        // An item gets active focus only in an active window, so the window is activated before
        // the dialog opens.
        s.view.window.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&s.view.window));
        s.stage->requestRename(summary(storyA));
        QTRY_VERIFY(isShown(s.item("audio-story-rename-sheet")));
        QQuickItem *field = s.item("audio-story-title-field");
        QTRY_VERIFY(field && field->hasActiveFocus());
        // Typing has to wait for the selection: keys sent earlier would be added to "Vows" instead
        // of replacing it.
        QTRY_COMPARE(field->property("selectedText").toString(), QStringLiteral("Vows"));
        typeText(s.view.window, "Our day");
        QTRY_COMPARE(s.stage->storyTitleDraft(), QStringLiteral("Our day"));
    }

    // Escape leaves an untouched rename at once, and asks before it throws an edited title away.
    void escapeAsksBeforeARenameIsLostKeyboard()
    {
        Shown s;
        QVERIFY2(s.ok, qPrintable(s.view.error()));
        s.view.window.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&s.view.window));
        s.stage->requestRename(summary(storyA));
        QTRY_VERIFY(s.item("audio-story-title-field") && s.item("audio-story-title-field")->hasActiveFocus());
        QTest::keyClick(&s.view.window, Qt::Key_Escape);
        QTRY_VERIFY(!s.stage->isRenameDialogPresented());

        // The second round starts from the same unedited title, this time to change it before
        // Escape is pressed. Focus and selection are awaited again, because the dialog has been
        // opened anew.
        s.stage->requestRename(summary(storyA));
        QTRY_VERIFY(s.item("audio-story-title-field") && s.item("audio-story-title-field")->hasActiveFocus());
        QTRY_COMPARE(s.item("audio-story-title-field")->property("selectedText").toString(),
                     QStringLiteral("Vows"));
        typeText(s.view.window, "Our day");
        // The edited state must have reached the presenter before Escape is sent, since that state
        // decides between leaving at once and asking.
        QTRY_VERIFY(s.stage->hasStoryTitleEdits());
        QTest::keyClick(&s.view.window, Qt::Key_Escape);
        QTRY_VERIFY(isShown(s.item("discard-changes-keep-editing")));
        // The rename stays open beneath the question, so that a choice to keep editing has
        // something to return to.
        QVERIFY(s.stage->isRenameDialogPresented());
        QTest::keyClick(&s.view.window, Qt::Key_Escape); // keep editing
        QTRY_VERIFY(!isShown(s.item("discard-changes-keep-editing")));
        QCOMPARE(s.stage->storyTitleDraft(), QStringLiteral("Our day"));
        QTest::keyClick(&s.view.window, Qt::Key_Escape);
        QTRY_VERIFY(isShown(s.item("discard-changes-discard")));
        activate(s.item("discard-changes-discard"));
        QTRY_VERIFY(!s.stage->isRenameDialogPresented());
        // Covers both rounds: neither the untouched rename nor the discarded one may have sent a
        // write.
        QCOMPARE(s.stage.write.mutations.size(), 0);
    }

    // Escape leaves edit mode at once while the draft keeps the version's order, and asks before a changed
    // order is lost: Escape on the question keeps editing with the draft as it was, Discard leaves.
    void escapeAsksBeforeMovedBeatsAreLostKeyboard()
    {
        Shown s;
        QVERIFY2(s.ok, qPrintable(s.view.error()));
        s.view.window.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&s.view.window));
        QTRY_VERIFY(isShown(s.item("audio-versions-beats")));
        activate(s.item("audio-story-edit"));
        QTRY_VERIFY(isShown(s.item("audio-story-beat-editor")));
        // Opening the editor through activate sends no real click and so moves no focus. The focus
        // is set by hand, as the key goes to whichever item holds it.
        s.item("audio-story-beat-editor")->forceActiveFocus();
        QTest::keyClick(&s.view.window, Qt::Key_Escape);
        QTRY_VERIFY(!isShown(s.item("audio-story-beat-editor")));
        QVERIFY(!isShown(s.item("discard-changes-discard")));

        activate(s.item("audio-story-edit"));
        QTRY_VERIFY(isShown(s.item("audio-story-beat-editor")));
        // A copy of the draft, taken while edit mode is on; outside edit mode the optional may
        // hold nothing to dereference. It is the reference for telling that the move has arrived.
        const QList<AudioStoryBeat> before = *s.stage->beatEditDraft();
        activate(s.item("audio-story-beat-down-" + beatID(1).toString(QUuid::WithoutBraces)));
        QTRY_VERIFY(*s.stage->beatEditDraft() != before);
        // Kept so that the draft can be compared after the question is dismissed: keeping the
        // editor open is not enough, the moved order must survive too.
        const QList<AudioStoryBeat> moved = *s.stage->beatEditDraft();
        s.item("audio-story-beat-editor")->forceActiveFocus();
        QTest::keyClick(&s.view.window, Qt::Key_Escape);
        QTRY_VERIFY(isShown(s.item("discard-changes-keep-editing")));
        QVERIFY(isShown(s.item("audio-story-beat-editor")));
        QTest::keyClick(&s.view.window, Qt::Key_Escape); // keep editing
        QTRY_VERIFY(!isShown(s.item("discard-changes-keep-editing")));
        QVERIFY(isShown(s.item("audio-story-beat-editor")));
        QCOMPARE(*s.stage->beatEditDraft(), moved);

        // The question took the keyboard while it was open, so the editor is given focus again
        // before the next Escape.
        s.item("audio-story-beat-editor")->forceActiveFocus();
        QTest::keyClick(&s.view.window, Qt::Key_Escape);
        QTRY_VERIFY(isShown(s.item("discard-changes-discard")));
        activate(s.item("discard-changes-discard"));
        QTRY_VERIFY(!isShown(s.item("audio-story-beat-editor")));
        QCOMPARE(s.stage.write.mutations.size(), 0);
    }

    // The window's Undo and Redo step through the beat editor's own history while no field holds focus.
    void theBeatEditorAnswersTheEditMenuNewUser()
    {
        Shown s;
        QVERIFY2(s.ok, qPrintable(s.view.error()));
        // Declared after the fixture and therefore destroyed before the window it has been given.
        EditCommandRouter router;
        router.setWindow(&s.view.window);
        QTRY_VERIFY(isShown(s.item("audio-versions-beats")));
        activate(s.item("audio-story-edit"));
        QTRY_VERIFY(isShown(s.item("audio-story-beat-editor")));
        // Entering edit mode must not count as a step of its own: the history begins empty, and
        // the first move is the first thing to undo.
        QVERIFY(!router.canUndo());
        const QList<AudioStoryBeat> before = *s.stage->beatEditDraft();
        activate(s.item("audio-story-beat-down-" + beatID(1).toString(QUuid::WithoutBraces)));
        QTRY_VERIFY(router.canUndo());
        QVERIFY(*s.stage->beatEditDraft() != before);
        router.undo();
        // Compares the draft itself and not just the menu state, so an undo that only changes what
        // the router reports would fail here.
        QTRY_VERIFY(*s.stage->beatEditDraft() == before);
        QVERIFY(router.canRedo());
        router.redo();
        QTRY_VERIFY(*s.stage->beatEditDraft() != before);
        // Out of edit mode the history is gone from the menu.
        activate(s.item("audio-story-edit-cancel"));
        QTRY_VERIFY(!isShown(s.item("audio-story-beat-editor")));
        QTRY_VERIFY(!router.canUndo() && !router.canRedo());
    }

    // In a short window, asking to remove a beat low in the list brings its Delete / Cancel confirmation
    // into the list's view.
    void theRemovalConfirmationComesIntoViewScale()
    {
        // Eight beats in a window 600 high are meant to overflow the editor's list, leaving some
        // buttons below the visible part.
        Shown s(loadedInputs(8), std::nullopt, {960, 600});
        QVERIFY2(s.ok, qPrintable(s.view.error()));
        QTRY_VERIFY(isShown(s.item("audio-versions-beats")));
        activate(s.item("audio-story-edit"));
        QTRY_VERIFY(isShown(s.item("audio-story-beat-editor")));
        // The first beat whose buttons lie below the list's visible part.
        QString suffix;
        QQuickItem *list = nullptr;
        // The search below stops at the first missing row, so the early rows are awaited first;
        // otherwise it could end before the list had filled.
        QTRY_VERIFY(s.item("audio-story-beat-remove-" + beatID(1).toString(QUuid::WithoutBraces)));
        QTRY_VERIFY(s.item("audio-story-beat-remove-" + beatID(3).toString(QUuid::WithoutBraces)));
        for (int n = 1; n <= 8 && suffix.isEmpty(); ++n) {
            QQuickItem *remove =
                s.item("audio-story-beat-remove-" + beatID(n).toString(QUuid::WithoutBraces));
            // A list makes only the rows near its viewport, so a missing button means that no
            // later one needs to be looked for.
            if (!remove)
                break;
            list = enclosingList(remove);
            QVERIFY(list);
            // Chosen only when the whole button lies below the viewport: in a list 300 high, a top
            // of 320 qualifies, while a button from 290 to 330 does not.
            if (frameIn(remove, list).top() > list->height())
                suffix = beatID(n).toString(QUuid::WithoutBraces);
        }
        QVERIFY2(!suffix.isEmpty(),
                 qPrintable(QStringLiteral("every beat fits the list of %1").arg(list->height())));
        activate(s.item("audio-story-beat-remove-" + suffix));
        QTRY_VERIFY(isShown(s.item("audio-story-beat-remove-confirm-" + suffix)));
        QQuickItem *row = s.item("audio-story-beat-remove-confirm-" + suffix + "-row");
        QVERIFY(row);
        // Polled, because bringing the row into view may take several frames. Both edges are
        // checked, so a confirmation that is cut off at the bottom does not count.
        QTRY_VERIFY2(frameIn(row, list).top() >= 0 && frameIn(row, list).bottom() <= list->height(),
                     qPrintable(QStringLiteral("confirmation at %1..%2 of %3")
                                    .arg(frameIn(row, list).top())
                                    .arg(frameIn(row, list).bottom())
                                    .arg(list->height())));
    }

    // A long story's beat editor, at the window's usual size and at its smallest, with and without a removal
    // asked for: the wheel takes its list to the last beat, and the list settles there with its cards made
    // once (no endless making of cards under the window's layout pass).
    void aLongStoryScrollsToItsLastBeatInTheEditorScale_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("beats");
        QTest::addColumn<bool>("removing");
        QTest::newRow("1100x720, 12 beats") << QSize(1100, 720) << 12 << false;
        QTest::newRow("860x600, 12 beats, a removal asked") << QSize(860, 600) << 12 << true;
        QTest::newRow("860x600, 24 beats") << QSize(860, 600) << 24 << false;
    }
    void aLongStoryScrollsToItsLastBeatInTheEditorScale()
    {
        QFETCH(QSize, size);
        QFETCH(int, beats);
        QFETCH(bool, removing);
        // Made before the fixture, so it is destroyed after it and is still there while the window
        // is being torn down.
        test::HangWatchdog watchdog("scrolling a long story's beat editor", std::chrono::seconds(40));
        Shown s(loadedInputs(beats), std::nullopt, size);
        QVERIFY2(s.ok, qPrintable(s.view.error()));
        QTRY_VERIFY(isShown(s.item("audio-versions-beats")));
        activate(s.item("audio-story-edit"));
        QTRY_VERIFY(isShown(s.item("audio-story-beat-editor")));
        const QString first = beatID(1).toString(QUuid::WithoutBraces);
        QTRY_VERIFY(s.item("audio-story-beat-remove-" + first));
        QQuickItem *list = enclosingList(s.item("audio-story-beat-remove-" + first));
        QVERIFY(list);
        // Every card the list makes, counted as it is added to the list.
        QQuickItem *cardsParent = list->property("contentItem").value<QQuickItem *>();
        // The cards already present are noted first, so that the count covers only those added
        // from here on.
        QList<QQuickItem *> seen = cardsParent->childItems();
        int made = 0;
        // The connection ends when this context object is destroyed. It is declared after seen and
        // made, so it goes before them and the lambda cannot run on variables that no longer
        // exist.
        QObject counting;
        // The signal is sent for removals as well as additions, so the children are compared with
        // those already seen instead of counting signals.
        QObject::connect(cardsParent, &QQuickItem::childrenChanged, &counting, [&] {
            for (QQuickItem *child : cardsParent->childItems())
                if (!seen.contains(child)) {
                    seen.append(child);
                    ++made;
                }
        });
        // The first card keeps its question open while the wheel carries it out of view, so the
        // list has to cope with one row of a different height.
        if (removing)
            activate(s.item("audio-story-beat-remove-" + first));
        // The page lifted as the stage's own scrolling would, so that the whole list is in the window.
        QVERIFY(test::settleLayout(&s.view.window));
        const qreal listBottom = list->mapToScene(QPointF(0, list->height())).y();
        // In a window 600 high, a list whose bottom is at 820 moves the page, until then at 0, to
        // -220, which puts that bottom edge exactly at 600.
        if (listBottom > size.height())
            s.view.root->setY(size.height() - listBottom);
        QElapsedTimer clock;
        clock.start();
        // The number of notches grows with the story: 72 for 12 beats and 144 for 24. Going past
        // the end is intended, since the list must also come to rest after its bounce.
        for (int step = 0; step < 6 * beats; ++step) {
            const QPointF middle = list->mapToScene(QPointF(list->width() / 2, list->height() / 2));
            // An angle delta of -120 is one standard wheel notch downward. The pixel delta is left
            // empty, as it is for an ordinary mouse wheel.
            QWheelEvent wheel(middle, s.view.window.mapToGlobal(middle), QPoint(), QPoint(0, -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            // A hand-made event would otherwise keep timestamp 0. The clock gives times that never
            // go backward, and the added 1 keeps the first of them above 0.
            wheel.setTimestamp(ulong(clock.elapsed()) + 1);
            QCoreApplication::sendEvent(&s.view.window, &wheel);
            QTest::qWait(5);
        }
        const QString last = beatID(beats).toString(QUuid::WithoutBraces);
        // The list comes to rest at its end (past the bounce of the last notches).
        const auto rests = [&] {
            // Two readings 100 ms apart must be exactly equal. The wait runs the event loop, so a
            // movement still under way has time to show itself.
            const qreal before = list->property("contentY").toReal();
            QTest::qWait(100);
            return list->property("contentY").toReal() == before;
        };
        QTRY_VERIFY_WITH_TIMEOUT(rests(), 10000);
        // Resting alone is not enough, as a list stuck halfway would also be still.
        QVERIFY(list->property("atYEnd").toBool());
        QTRY_VERIFY(s.item("audio-story-beat-remove-" + last));
        QQuickItem *lastRemove = s.item("audio-story-beat-remove-" + last);
        QTRY_VERIFY2(frameIn(lastRemove, list).top() >= 0 &&
                         frameIn(lastRemove, list).bottom() <= list->height(),
                     qPrintable(QStringLiteral("the last beat's buttons at %1..%2 of %3")
                                    .arg(frameIn(lastRemove, list).top())
                                    .arg(frameIn(lastRemove, list).bottom())
                                    .arg(list->height())));
        // Each card was made about once on the way down, not made and dropped over and over.
        QVERIFY2(made <= beats + 4,
                 qPrintable(QStringLiteral("%1 cards made for %2 beats").arg(made).arg(beats)));
        // The last beat can be moved and the edit saved.
        if (removing)
            activate(s.item("audio-story-beat-remove-cancel-" + first));
        // The last beat can only go up. The move shows that the card reached by scrolling still
        // acts on the draft, and the single write below shows that the draft can be saved.
        activate(s.item("audio-story-beat-up-" + last));
        QTRY_VERIFY(s.item("audio-story-edit-save")->isEnabled());
        activate(s.item("audio-story-edit-save"));
        QTRY_COMPARE(s.stage.write.mutations.size(), 1);
    }

    // In a short window, over a page much taller than it, the rename and delete dialogs open inside the
    // window, whole.
    void theVersionDialogsOpenInsideAShortWindowScale()
    {
        const QSize size(960, 450);
        Shown s(loadedInputs(8), std::nullopt, size);
        QVERIFY2(s.ok, qPrintable(s.view.error()));
        QTRY_VERIFY(isShown(s.item("audio-versions-beats")));
        // The case means something only while the page is taller than the window, so this is
        // checked before the dialogs are opened.
        QVERIFY(s.view.root->height() > size.height());
        // The page starts lower in the window, as a scrolled stage's page does.
        s.view.root->setY(300);
        // The window's area in scene coordinates, where its top left corner is 0,0 wherever the
        // page has been moved.
        const QRectF window(QPointF(0, 0), QSizeF(size));
        s.stage->requestRename(summary(storyA));
        QQuickItem *rename = s.item("audio-story-rename-sheet");
        QTRY_VERIFY(isShown(rename));
        // With the page at 300, a dialog 250 high placed at the top of the page would cover 300 to
        // 550 and leave a window 450 high. The whole rectangle is tested, so a dialog that is
        // merely partly visible fails.
        QTRY_VERIFY2(window.contains(rename->mapRectToScene(QRectF(0, 0, rename->width(), rename->height()))),
                     qPrintable(QStringLiteral("the rename dialog lies outside the window: %1,%2 %3x%4")
                                    .arg(rename->mapToScene(QPointF(0, 0)).x())
                                    .arg(rename->mapToScene(QPointF(0, 0)).y())
                                    .arg(rename->width())
                                    .arg(rename->height())));
        // The rename is withdrawn first, so that the delete dialog is placed on its own.
        s.stage->cancelStoryRename();
        s.stage->requestDelete(summary(storyB, QStringLiteral("Toasts")));
        QQuickItem *deletion = s.item("audio-story-delete-sheet");
        QTRY_VERIFY(isShown(deletion));
        QTRY_VERIFY2(
            window.contains(deletion->mapRectToScene(QRectF(0, 0, deletion->width(), deletion->height()))),
            "the delete dialog lies outside the window");
    }

    // A beat deleted in the editor of a long story leaves the list where it was: it does not jump back
    // to its first beat.
    void aDeletedBeatLeavesTheEditorsListInPlace()
    {
        Shown s(loadedInputs(24), std::nullopt, QSize(860, 600));
        QVERIFY2(s.ok, qPrintable(s.view.error()));
        QTRY_VERIFY(isShown(s.item("audio-versions-beats")));
        activate(s.item("audio-story-edit"));
        QTRY_VERIFY(isShown(s.item("audio-story-beat-editor")));
        const auto suffix = [](int n) { return beatID(n).toString(QUuid::WithoutBraces); };
        QTRY_VERIFY(s.item("audio-story-beat-remove-" + suffix(1)));
        QQuickItem *list = enclosingList(s.item("audio-story-beat-remove-" + suffix(1)));
        QVERIFY(list);
        // Down the list, a beat in view.
        const qreal scrolled = list->property("contentHeight").toReal() / 3;
        list->setProperty("contentY", scrolled);
        int shown = 0;
        // Runs from the last beat upward, so it picks the lowest beat whose button is wholly in
        // view. Rows that have not been made are null and are skipped.
        for (int n = 24; n >= 1 && !shown; --n) {
            QQuickItem *remove = s.item("audio-story-beat-remove-" + suffix(n));
            if (remove && remove->isVisible() && frameIn(remove, list).top() >= 0 &&
                frameIn(remove, list).bottom() <= list->height())
                shown = n;
        }
        // Above 1 shows that a button was found and that it is not the first beat's. Below 20
        // leaves at least five beats after it, so the list stays long enough that losing one row
        // does not force it to pull back from its end.
        QVERIFY(shown > 1 && shown < 20);
        activate(s.item("audio-story-beat-remove-" + suffix(shown)));
        QTRY_VERIFY(isShown(s.item("audio-story-beat-remove-confirm-" + suffix(shown))));
        // Read after the confirmation has opened, because opening it may itself scroll the list;
        // only movement caused by the deletion is to be measured.
        const qreal before = list->property("contentY").toReal();
        activate(s.item("audio-story-beat-remove-confirm-" + suffix(shown)));
        QTRY_VERIFY(!s.item("audio-story-beat-remove-" + suffix(shown)));
        QVERIFY(test::settleLayout(&s.view.window));
        // Less than one pixel of drift is accepted as rounding; a jump to the first beat would
        // bring the position back to about 0.
        QVERIFY2(std::abs(list->property("contentY").toReal() - before) < 1,
                 qPrintable(QStringLiteral("the list moved from %1 to %2")
                                .arg(before)
                                .arg(list->property("contentY").toReal())));
    }

    void sheetsOpenOverTheStage()
    {
        Shown s;
        QVERIFY2(s.ok, qPrintable(s.view.error()));
        QTRY_VERIFY(isShown(s.item("audio-versions-beats")));
        activate(s.item("audio-story-quote-append"));
        // The presenter's flag must change with the click itself, while the sheet it leads to is
        // awaited separately.
        QVERIFY(s.stage->isQuoteDiscoveryPresented());
        QTRY_VERIFY(s.stage->quoteDiscoverySheet());
        // The first sheet is closed before the analysis opens, so that each is shown on its own.
        s.stage->setQuoteDiscoveryPresented(false);
        s.stage->setAnalysisPresented(true);
        QTRY_VERIFY(isShown(s.item("audio-story-analysis-sheet")));
        activate(s.item("audio-story-analysis-close"));
        QTRY_VERIFY(!s.stage->isAnalysisPresented());
    }

    void generationAndNotices()
    {
        AudioScriptsStageInputs inputs = loadedInputs();
        ScenarioGenerationProgress progress;
        progress.stage = ScenarioGenerationProgressStage::selecting;
        // A running generation and a revision conflict are given together, so the case also shows
        // that neither notice hides the other.
        inputs.generationState = ScenarioComposerState::generating(progress);
        inputs.revisionGuardState = AudioStoryRevisionGuardState::conflict(project, 8);
        Shown s(inputs);
        QVERIFY2(s.ok, qPrintable(s.view.error()));
        QVERIFY(isShown(s.item("audio-versions-pending-detail")));
        QVERIFY(isShown(s.item("audio-versions-pending-item")));
        QVERIFY(isShown(s.item("audio-versions-live-quote-searching")));
        QTRY_VERIFY(isShown(s.item("audio-versions-generation-progress")));
        // The expected wording is the English one for the selecting stage, with a single ellipsis
        // character and not three dots.
        QCOMPARE(s.item("audio-versions-generation-progress")->property("text").toString(),
                 QStringLiteral("Selecting moments\u2026"));
        QVERIFY(isShown(s.item("audio-story-revision-conflict")));
        activate(s.item("audio-story-revision-conflict-action"));
        QCOMPARE(s.stage.acknowledgements, 1);
    }

    // While a generation runs, the plan and the first quotes take places held for them from the start:
    // the dock proper, with its Cancel, stays where it first showed.
    void theRunningDockStaysPutWhileThePlanAndQuotesArrive()
    {
        AudioScriptsStageInputs inputs = loadedInputs();
        ScenarioGenerationProgress progress;
        progress.stage = ScenarioGenerationProgressStage::selecting;
        inputs.generationState = ScenarioComposerState::generating(progress);
        AudioTranscript transcript;
        transcript.fileID = file;
        // Makes three lines of eight seconds, each starting ten seconds after the last: 0 to 8, 10
        // to 18 and 20 to 28.
        for (int line = 0; line < 3; ++line) {
            AudioTranscriptSegment segment;
            segment.id = QUuid::createUuid();
            segment.startTime = 10.0 * line;
            segment.endTime = 10.0 * line + 8;
            segment.text = u"Line %1 of the interview."_s.arg(line + 1);
            transcript.segments.append(segment);
        }
        inputs.transcriptState = AudioTranscriptState::loaded(transcript);
        Shown s(inputs);
        QVERIFY2(s.ok, qPrintable(s.view.error()));
        QTRY_VERIFY(isShown(s.item("audio-versions-generation-progress")));
        // This pointer is kept for the whole case, so the same item is measured before and after
        // each update.
        QQuickItem *dockProper = s.item("audio-versions-generation-progress");
        // Where the dock proper stands once the layouts have placed what just came.
        const auto placed = [&] {
            // A failed settle can only warn here: the lambda returns a point, and QVERIFY's bare
            // return would not compile in it.
            if (!test::settleLayout(&s.view.window, dockProper))
                qWarning("the dock did not come to rest");
            return dockProper->mapToScene({0, 0});
        };
        // The reference position is taken before the plan or a quote has arrived. Both later
        // positions are compared with this one, so small shifts cannot add up unnoticed.
        const QPointF first = placed();

        progress.stage = ScenarioGenerationProgressStage::structuring;
        const auto item = [](QString id, QString role, QString quote) {
            GeneratedAPI::StoryPlanStreamItem planned;
            planned.id = std::move(id);
            planned.role = std::move(role);
            planned.quote = std::move(quote);
            return planned;
        };
        progress.storyPlanItems = {item(u"open"_s, u"opening"_s, u"Line 1"_s),
                                   item(u"close"_s, u"ending"_s, u"Line 3"_s)};
        // The same progress object is extended from step to step and put into the inputs again, so
        // each update contains all that came before it, as in a running generation.
        s.stage.setInputs([&](AudioScriptsStageInputs &next) {
            next.generationState = ScenarioComposerState::generating(progress);
        });
        QTRY_VERIFY(isShown(s.item("audio-story-plan-pending")));
        QCOMPARE(placed(), first);

        progress.stage = ScenarioGenerationProgressStage::writing;
        progress.beats.append({0, 0.0, 9.0, std::nullopt, std::nullopt});
        // Raised together with the appended beat, so that the count and the list agree.
        progress.beatCount = 1;
        s.stage.setInputs([&](AudioScriptsStageInputs &next) {
            next.generationState = ScenarioComposerState::generating(progress);
        });
        QTRY_VERIFY(isShown(s.item("audio-versions-received-fragments-header")));
        QCOMPARE(placed(), first);
    }

    // Tells two kinds of nothing apart: inputs whose stories were never set show the idle state,
    // while a loaded list without entries shows the empty one. Each offers its own create button,
    // and both must lead to the same request.
    void emptyAndIdleStates()
    {
        AudioScriptsStageInputs inputs;
        inputs.expectedFileID = file;
        Shown idle(inputs);
        QVERIFY2(idle.ok, qPrintable(idle.view.error()));
        QVERIFY(isShown(idle.item("audio-versions-idle-state")));
        activate(idle.item("audio-versions-idle-create-script"));
        QCOMPARE(idle.stage.createScripts, 1);

        // The first fixture received a copy of the inputs, so changing them here does not affect
        // the stage already shown.
        inputs.storiesState = loadedStories({});
        Shown empty(inputs);
        QVERIFY2(empty.ok, qPrintable(empty.view.error()));
        QVERIFY(isShown(empty.item("audio-versions-empty-state")));
        activate(empty.item("audio-versions-create-script"));
        QCOMPARE(empty.stage.createScripts, 1);
    }

    void hostMakesANewStagePerIdentity()
    {
        // Declared before the host and the view, so it outlives both; the host takes it for two of
        // its arguments.
        test::FakeScriptsSeam seam;
        // A reference into the seam, so the assignments below change the values that the host is
        // given to read.
        ScriptsReading &reading = seam.values;
        reading.storiesState = loadedStories({summary(storyA)});
        reading.audioFileID = file;
        reading.stageHint = QStringLiteral("Finish the files first.");
        ScriptsHost host(seam, seam, {});
        test::QuickViewWindow view({1100, 900});
        QVERIFY2(view.show("ScriptsHostView", {{QStringLiteral("host"), QVariant::fromValue(&host)}}, 1000),
                 qPrintable(view.error()));
        QVERIFY(isShown(view.item("audio-versions-loaded")));
        // Kept only to be compared by address later. The item may be gone once the stage has been
        // replaced, so it must not be used through this pointer afterward.
        QQuickItem *first = view.item("audio-versions-loaded");
        reading.detailState = loadedDetail(detail(2));
        // Called by hand after the reading has changed, so the new detail is in place before the
        // host looks at it.
        host.evaluate();
        // Being found again is not enough: the item must be a different one, which shows that the
        // view was rebuilt for the new stage and not just updated.
        QTRY_VERIFY(view.item("audio-versions-loaded") && view.item("audio-versions-loaded") != first);
        // The second beat's row belongs to the detail set above, so the new stage is shown to
        // carry the new content as well.
        QTRY_VERIFY(isShown(view.item("audio-versions-beat-1")));
    }
};

TAVLIN_TEST(AudioScriptsStageViewTest)

} // namespace audio_scripts_stage_view_test

#include "AudioScriptsStageViewTest.moc"
