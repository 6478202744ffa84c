/*
 * Tests the project header at three levels: the plain functions that judge titles, dates, texts
 * and colours, then the presenter, then the QML view driven by that presenter. A fake service
 * stands behind the header's closures; it records each call at once but holds the answer until the
 * test releases it. That gap lets a test inspect the saving state, choose the reply, replace the
 * header or destroy it while a request is still running. Focus requests and answers arrive through
 * the event loop, so they are awaited with retrying checks.
 */
#include "support/EventTurns.h"
#include "support/QmlWarningGuard.h"
#include "support/QuickViewWindow.h"
#include "support/TestRegistry.h"
#include "support/UiPluginImport.h"
#include "ui/shell/WebsiteAudioProjectHeader.h"

#include <QCoro/QCoroTimer>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <chrono>
#include <memory>

namespace project_header_test {

using namespace tavlin;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using Kind = ProjectTitleCommit::Kind;
using Style = WebsiteProjectHeaderButtonControl::Style;

namespace {

// The header under test shows the first id; the second plays a project that an answer or a new
// header may wrongly or rightly bring in.
const QUuid projectID = QUuid::fromString(u"cccccccc-0000-4000-8000-000000000001");
const QUuid otherID = QUuid::fromString(u"cccccccc-0000-4000-8000-000000000002");

// The creation time is half an hour before midnight UTC, so a date converted to a zone further
// east would show the next day.
GeneratedAPI::ProjectResponse project(QString title = QStringLiteral("Summer wedding"), QUuid id = projectID)
{
    GeneratedAPI::ProjectResponse record;
    record.id = id;
    record.title = std::move(title);
    record.createdAt = QStringLiteral("2025-03-14T23:30:00Z");
    return record;
}

// Rename and delete closures that record their calls and answer once released.
struct Service
{
    QStringList renames;
    int deletes = 0;
    // Stays true until a test sets it back, so calls made after a release are answered without
    // being held.
    bool released = false;
    // Both replies are read after the release, so a test may still change them while the call is
    // pending.
    std::expected<GeneratedAPI::ProjectResponse, WebsiteHomeFailure> renameReply = project();
    std::expected<QUuid, WebsiteHomeFailure> deleteReply = projectID;
    QList<QUuid> deleted;
    int backs = 0;
};

// Polls the flag every millisecond, which keeps the event loop turning. The shared pointer is
// taken by value so that the suspended coroutine keeps the service alive even when the header that
// started it is gone.
QCoro::Task<void> waitForRelease(std::shared_ptr<Service> service)
{
    while (!service->released)
        co_await QCoro::sleepFor(1ms);
}

// The title is recorded before the wait and the reply read after it. A test can therefore see that
// the call was made while the header is still saving.
QCoro::Task<std::expected<GeneratedAPI::ProjectResponse, WebsiteHomeFailure>>
answerRename(std::shared_ptr<Service> service, QString title)
{
    service->renames.append(title);
    auto wait = waitForRelease(service);
    co_await std::move(wait);
    co_return service->renameReply;
}

QCoro::Task<std::expected<QUuid, WebsiteHomeFailure>> answerDelete(std::shared_ptr<Service> service)
{
    ++service->deletes;
    auto wait = waitForRelease(service);
    co_await std::move(wait);
    co_return service->deleteReply;
}

// Builds a complete header for the sample project. The closures hold the service by shared
// pointer, so copies of the header made later with `header()` still count into the same service.
// Strings and locale are chosen together so that texts and date format agree.
WebsiteAudioProjectHeader inputs(const std::shared_ptr<Service> &service,
                                 TavlinPresentationLocale locale = TavlinPresentationLocale::en)
{
    WebsiteAudioProjectHeader header;
    header.project = project();
    header.locale = locale;
    header.strings = locale == TavlinPresentationLocale::ru ? TavlinWorkspaceCatalog::russianCatalog()
                                                            : TavlinWorkspaceCatalog::englishCatalog();
    header.back = [service] { ++service->backs; };
    header.rename = [service](QString title) { return answerRename(service, title); };
    header.delete_ = [service] { return answerDelete(service); };
    header.deleted = [service](QUuid id) { service->deleted.append(id); };
    header.locationBadge =
        MaterialsLocationBadge{QStringLiteral("In the cloud"), QStringLiteral("Materials are in the cloud"),
                               QStringLiteral("CLOUD_READY")};
    return header;
}

// Makes a string of `count` code points, which is not the same as its size: a character outside
// the basic plane takes two UTF-16 units. The temporary u32string lives to the end of the full
// expression, so its data is valid during the conversion.
QString scalars(int count, char32_t c = U'a')
{
    return QString::fromUcs4(std::u32string(count, c).data(), count);
}

} // namespace

// Tests that need no event loop come first, then those on the presenter, and last the two that
// show the QML view.
class ProjectHeaderTest : public test::QmlTestCase
{
    Q_OBJECT
private Q_SLOTS:
    void titleCommit_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("canRename");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("title");
        // The kind travels as an int and is turned back into the enum in the test. The expected
        // title stays empty except in the rename rows, since the other kinds carry no title.
        const auto row = [](const char *name, QString field, bool canRename, bool hidden, Kind kind,
                            QString title = {}) {
            QTest::newRow(name) << field << canRename << hidden << int(kind) << title;
        };
        row("empty", {}, true, false, Kind::invalid);
        row("whitespace and line breaks", QStringLiteral(" \n\t "), true, false, Kind::invalid);
        // One scalar over the limit; the next row is exactly at it.
        row("256 scalars", scalars(256), true, false, Kind::invalid);
        row("255 scalars", scalars(255), true, false, Kind::rename, scalars(255));
        // These 255 scalars fill 510 UTF-16 units, so counting with QString::size() would wrongly
        // reject the title.
        row("255 scalars outside the basic plane", scalars(255, U'\U0001F3AC'), true, false, Kind::rename,
            scalars(255, U'\U0001F3AC'));
        row("unchanged", QStringLiteral("Summer wedding"), true, false, Kind::unchanged);
        // Trimming comes before the comparison, so extra space at the ends is no rename.
        row("unchanged but for spaces at the ends", QStringLiteral("  Summer wedding\n"), true, false,
            Kind::unchanged);
        row("new with a leading space", QStringLiteral(" Autumn wedding"), true, false, Kind::rename,
            QStringLiteral("Autumn wedding"));
        // The same title would be a rename if it were allowed. A missing permission or a covered
        // header gives `ignored`, not `invalid`, so no error is due.
        row("no rename", QStringLiteral("Autumn wedding"), false, false, Kind::ignored);
        row("covered header", QStringLiteral("Autumn wedding"), true, true, Kind::ignored);
    }
    void titleCommit()
    {
        QFETCH(QString, field);
        QFETCH(bool, canRename);
        QFETCH(bool, hidden);
        QFETCH(int, kind);
        QFETCH(QString, title);
        const QString shown = QStringLiteral("Summer wedding");
        QCOMPARE(projectTitleCommit(field, shown, canRename, hidden),
                 (ProjectTitleCommit{Kind(kind), title}));
        // The committable check takes neither the permission nor the covered state. For the two
        // ignored rows it would answer true for "Autumn wedding", so they are left out.
        if (canRename && !hidden)
            QCOMPARE(isProjectTitleCommittable(field, shown), Kind(kind) == Kind::rename);
        // Unsaved means any difference, untrimmed, while editing.
        QCOMPARE(hasUnsavedProjectTitleEdit(true, field, shown), field != shown);
        // Outside editing nothing counts as unsaved, even when the field's text differs from the
        // title.
        QVERIFY(!hasUnsavedProjectTitleEdit(false, field, shown));
    }

    void createdDate_data()
    {
        QTest::addColumn<QString>("createdAt");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("russian");
        QTest::newRow("utc") << "2025-03-14T23:30:00Z"
                             << "Created 3/14/2025" << u"Создано 14.03.2025"_s;
        QTest::newRow("fraction") << "2025-03-14T23:30:00.250Z"
                                  << "Created 3/14/2025" << u"Создано 14.03.2025"_s;
        // 01:30 at +02:00 is 23:30 UTC on the day before, so the 14th is shown: the day is taken
        // in UTC, not in the offset of the text.
        QTest::newRow("offset, earlier day in UTC") << "2025-03-15T01:30:00+02:00"
                                                    << "Created 3/14/2025" << u"Создано 14.03.2025"_s;
        // Six fraction digits are accepted. Midnight at -05:00 is 05:00 UTC on the same day, so
        // the date stays 1 December.
        QTest::newRow("long fraction") << "2024-12-01T00:00:00.123456-05:00"
                                       << "Created 12/1/2024" << u"Создано 01.12.2024"_s;
        // Without a zone the instant is unknown, so only the word is shown and no date is guessed.
        // The rows below fall back in the same way.
        QTest::newRow("no zone") << "2025-03-14T23:30:00"
                                 << "Created" << u"Создано"_s;
        QTest::newRow("date only") << "2025-03-14"
                                   << "Created" << u"Создано"_s;
        QTest::newRow("month 13") << "2025-13-14T23:30:00Z"
                                  << "Created" << u"Создано"_s;
        // Hour 24 is not read as midnight of the following day.
        QTest::newRow("hour 24") << "2025-03-14T24:00:00Z"
                                 << "Created" << u"Создано"_s;
        QTest::newRow("garbage") << "yesterday"
                                 << "Created" << u"Создано"_s;
    }
    void createdDate()
    {
        QFETCH(QString, createdAt);
        QFETCH(QString, english);
        QFETCH(QString, russian);
        // One input is checked in both languages: month first without leading zeros in English,
        // day first with two digits in Russian, as in 12/1/2024 and 01.12.2024.
        QCOMPARE(createdDateText(createdAt, TavlinPresentationLocale::en,
                                 TavlinWorkspaceCatalog::englishCatalog()),
                 english);
        QCOMPARE(createdDateText(createdAt, TavlinPresentationLocale::ru,
                                 TavlinWorkspaceCatalog::russianCatalog()),
                 russian);
    }

    void composedTexts()
    {
        QCOMPARE(projectDeleteMessage(TavlinWorkspaceCatalog::englishCatalog(), QStringLiteral("Gala")),
                 QStringLiteral("Are you sure you want to delete \"Gala\"? This cannot be undone."));
        QCOMPARE(projectDeleteMessage(TavlinWorkspaceCatalog::russianCatalog(), QStringLiteral("Gala")),
                 u"Вы уверены, что хотите удалить \"Gala\"? Это действие нельзя отменить."_s);
        const auto en = TavlinWorkspaceCatalog::englishCatalog();
        QCOMPARE(projectMutationFailureText(WebsiteHomeFailure::session, en),
                 QStringLiteral("Session expired. Sign in again to continue."));
        // Only the expired session has a text of its own among these; the other failures share the
        // general one.
        for (const auto failure : {WebsiteHomeFailure::unavailable, WebsiteHomeFailure::videoUnavailable,
                                   WebsiteHomeFailure::unsupportedProjectKind})
            QCOMPARE(projectMutationFailureText(failure, en),
                     QStringLiteral("The project could not be updated. Try again."));
        // The symbol depends on the state id alone here, so the two display texts can stay empty.
        MaterialsLocationBadge badge{{}, {}, QStringLiteral("OFFLINE_CLOUD_STATE")};
        QCOMPARE(locationBadgeSymbol(badge), QStringLiteral("icloud.slash"));
        // The match is exact and case-sensitive: the lower-case form of the offline id gets the
        // ordinary cloud.
        for (const char *state : {"LOCAL_MEDIA_CHANGED", "CLOUD_READY", "offline_cloud_state"}) {
            badge.stateID = QString::fromLatin1(state);
            QCOMPARE(locationBadgeSymbol(badge), QStringLiteral("icloud"));
        }
    }

    void buttonStyles_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("hovered");
        QTest::addColumn<QString>("foreground");
        QTest::addColumn<QString>("background");
        // An empty background string in a row means that nothing is painted behind the button.
        const auto row = [](const char *name, Style style, bool hovered, const char *fg, const char *bg) {
            QTest::newRow(name) << int(style) << hovered << QString::fromLatin1(fg)
                                << QString::fromLatin1(bg);
        };
        row("navigation", Style::navigation, false, "#73726c", "");
        // Hovering a navigation button darkens its text but adds no background, unlike the icon
        // style below.
        row("navigation hovered", Style::navigation, true, "#1f1e1d", "");
        row("icon", Style::icon, false, "#73726c", "");
        row("icon hovered", Style::icon, true, "#1f1e1d", "#f0eee7");
        row("secondary hovered", Style::secondary, true, "#1f1e1d", "#f0eee7");
        row("destructive", Style::destructive, false, "#b23c34", "");
        // A destructive button keeps its text colour under the pointer and gains only the tinted
        // background.
        row("destructive hovered", Style::destructive, true, "#b23c34", "#f7eceb");
    }
    void buttonStyles()
    {
        QFETCH(int, style);
        QFETCH(bool, hovered);
        QFETCH(QString, foreground);
        QFETCH(QString, background);
        const auto colors =
            headerButtonColors(Style(style), TavlinThemePalette::palette(TavlinTheme::light), hovered);
        QCOMPARE(colors.foreground, QColor(foreground));
        // The empty string needs its own branch because QColor made from it is invalid, which does
        // not equal transparent.
        QCOMPARE(colors.background, background.isEmpty() ? QColor(Qt::transparent) : QColor(background));
    }

    void buttonControl()
    {
        // A navigation title 80 wide: 16 + 6 beside it; the icon and title centred together.
        QCOMPARE(navigationIntrinsicSize({80, 12.2}), QSizeF(102, 16));
        // Both sides are rounded up to whole units: 79.4 becomes 80, plus 16 + 6 gives 102, and
        // 17.5 becomes 18. In the line above, a text height of 12.2 is less than the icon's 16, so
        // the icon decides.
        QCOMPARE(navigationIntrinsicSize({79.4, 17.5}), QSizeF(102, 18));
        // The content is 102 wide, so it starts at (120 - 102) / 2 = 9 and the title at 9 + 16 + 6
        // = 31. Vertically the icon sits at (30 - 16) / 2 = 7 and the title, 18 high, at (30 - 18)
        // / 2 = 6.
        QCOMPARE(navigationButtonFrames({120, 30}, {80, 17.5}),
                 (NavigationButtonFrames{QRectF(9, 7, 16, 16), QRectF(31, 6, 80, 18)}));

        // An unreadable palette text draws nothing rather than failing.
        TavlinThemePalette broken = TavlinThemePalette::palette(TavlinTheme::dark);
        // Five hex digits are not a form that QColor can parse.
        broken.tertiaryText = QStringLiteral("#12345");
        QCOMPARE(headerButtonColors(Style::icon, broken, false).foreground, QColor(Qt::transparent));

        // The title editor's cancel button answers Escape whatever its key field holds.
        WebsiteProjectHeaderButtonControl control;
        control.identifier = QStringLiteral("audio-project-cancel-title");
        QCOMPARE(control.effectiveKeyEquivalent(), headerEscapeKeyEquivalent);
        control.identifier = QStringLiteral("audio-project-options");
        QCOMPARE(control.effectiveKeyEquivalent(), QString());

        int runs = 0;
        control.action = [&] { ++runs; };
        WebsiteProjectHeaderButtonCoordinator coordinator(control);
        // The action runs when the argument is true; the call with false must leave the count at
        // 1.
        coordinator.performAction(true);
        coordinator.performAction(false);
        QCOMPARE(runs, 1);
        // Being disabled and being covered each block the action alone: the first pair is disabled
        // but not hidden, the second enabled but hidden.
        for (const auto &[enabled, hidden] : {std::pair{false, false}, {true, true}}) {
            control.isEnabled = enabled;
            control.isAccessibilityHidden = hidden;
            coordinator.update(control);
            coordinator.performAction(true);
        }
        QCOMPARE(runs, 1);

        // Each raised focus request is carried out once, after the update, only while enabled.
        control.isEnabled = true;
        control.isAccessibilityHidden = false;
        QSignalSpy focus(&coordinator, &WebsiteProjectHeaderButtonCoordinator::focusRequested);
        control.focusRequest = 3;
        coordinator.update(control);
        QTRY_COMPARE(focus.size(), 1);
        control.focusRequest = 4;
        coordinator.update(control);
        // Still 1 right after the update, because the request is carried out in a later turn of
        // the event loop. The next line waits for it.
        QCOMPARE(focus.size(), 1);
        QTRY_COMPARE(focus.size(), 2);
        // Repeating 4 asks for nothing, and neither does the lower 2, since a request counts only
        // when its number rises. The 5 is a new request, but the button is disabled before it can
        // be carried out.
        coordinator.update(control);
        control.focusRequest = 2;
        coordinator.update(control);
        control.focusRequest = 5;
        coordinator.update(control);
        control.isEnabled = false; // disabled before the event loop turns
        coordinator.update(control);
        // Lets anything queued run first, so an unwanted request would show up in the count.
        test::drainEvents();
        QCOMPARE(focus.size(), 2);
        // The dropped request still counts as applied, so number 5 is used up although no focus
        // was given.
        QCOMPARE(coordinator.appliedFocusRequest(), 5);
    }

    void rename()
    {
        auto service = std::make_shared<Service>();
        WebsiteAudioProjectHeaderPresenter header(inputs(service));
        auto *field = header.titleField();
        header.beginEditing();
        QVERIFY(header.isEditing());
        // The field holds the unchanged title, so there is nothing to save yet.
        QVERIFY(!header.saveButton()->enabled());

        // Blank, then too long: nothing sent, the line says so, still editing.
        field->textDidChange(QStringLiteral("   "));
        header.commit();
        QCOMPARE(header.failureText(), QStringLiteral("Enter a project name."));
        // A title that is too long disables the button, yet commit() can still be reached another
        // way and has to refuse it by itself.
        field->textDidChange(scalars(256));
        QVERIFY(!header.saveButton()->enabled());
        header.commit();
        QVERIFY(header.isEditing());
        QVERIFY(service->renames.isEmpty());

        // Return copies the field's last text first; the answer's title is what shows.
        field->textDidChange(QStringLiteral(" Autumn"));
        QVERIFY(header.hasUnsavedEdits());
        // The field last reported " Autumn", and Return brings a longer text. That the service
        // receives "Autumn wedding" shows both that the newer text was taken and that it was
        // trimmed.
        QVERIFY(field->insertNewline(QStringLiteral(" Autumn wedding")));
        QTRY_COMPARE(service->renames, QStringList{QStringLiteral("Autumn wedding")});
        QVERIFY(header.isSaving());
        QVERIFY(!header.hasFailure());
        QVERIFY(!header.saveButton()->enabled() && !header.cancelButton()->enabled() && !field->enabled());
        // The reply differs from the typed title in one capital letter, so the checks below can
        // tell which of the two is shown.
        service->renameReply = project(QStringLiteral("Autumn Wedding"));
        service->released = true;
        QTRY_VERIFY(!header.isSaving());
        QCOMPARE(header.displayedTitle(), QStringLiteral("Autumn Wedding"));
        QCOMPARE(header.titleEditor()->value(), QStringLiteral("Autumn Wedding"));
        QVERIFY(!header.isEditing());
        // The id marks a running mutation, so none may remain once the answer has been applied.
        QVERIFY(!header.activeMutationID());
    }

    void renameFailures_data()
    {
        QTest::addColumn<bool>("session");
        QTest::addColumn<bool>("otherProject");
        QTest::addColumn<QString>("message");
        QTest::newRow("session") << true << false << "Session expired. Sign in again to continue.";
        QTest::newRow("unavailable") << false << false << "The project could not be updated. Try again.";
        // This call succeeds, but the record carries a different id. It must be treated as a
        // failure and not shown.
        QTest::newRow("another project's record")
            << false << true << "The project could not be updated. Try again.";
    }
    void renameFailures()
    {
        QFETCH(bool, session);
        QFETCH(bool, otherProject);
        QFETCH(QString, message);
        auto service = std::make_shared<Service>();
        // Released from the start, so the answer is not held back in this test.
        service->released = true;
        if (otherProject)
            service->renameReply = project(QStringLiteral("Other"), otherID);
        else
            service->renameReply =
                std::unexpected(session ? WebsiteHomeFailure::session : WebsiteHomeFailure::unavailable);
        WebsiteAudioProjectHeaderPresenter header(inputs(service));
        header.beginEditing();
        header.titleField()->textDidChange(QStringLiteral("Autumn"));
        header.commit();
        QTRY_VERIFY(!header.isSaving());
        QCOMPARE(header.failureText(), message);
        QVERIFY(header.isEditing());
        // After a failure the typed text stays in the editor for another try, while the displayed
        // title is still the old one.
        QCOMPARE(header.titleEditor()->value(), QStringLiteral("Autumn"));
        QCOMPARE(header.displayedTitle(), QStringLiteral("Summer wedding"));
        // The line is cleared by Cancel.
        header.cancelEditing();
        QVERIFY(!header.hasFailure());
        QCOMPARE(header.titleEditor()->value(), QStringLiteral("Summer wedding"));
    }

    void delete_()
    {
        auto service = std::make_shared<Service>();
        WebsiteAudioProjectHeaderPresenter header(inputs(service));
        QSignalSpy menuFocus(header.deleteMenuItem(), &WebsiteProjectHeaderButtonCoordinator::focusRequested);
        QSignalSpy optionsFocus(header.optionsButton(),
                                &WebsiteProjectHeaderButtonCoordinator::focusRequested);

        // Opening the menu focuses its item and lets the options button hold Escape; closing it focuses
        // the options button again.
        header.toggleOptions();
        QVERIFY(header.showsOptions());
        QCOMPARE(header.optionsButton()->control().effectiveKeyEquivalent(), headerEscapeKeyEquivalent);
        QTRY_COMPARE(menuFocus.size(), 1);
        // The options button works as a switch: pressing it while the menu is open closes the
        // menu.
        header.optionsButton()->performAction(true);
        QVERIFY(!header.showsOptions());
        QTRY_COMPARE(optionsFocus.size(), 1);
        QCOMPARE(header.optionsButton()->control().keyEquivalent, QString());

        header.toggleOptions();
        // Asking for deletion closes the menu and opens the confirmation; nothing is sent to the
        // service until it is confirmed.
        header.requestDeletion();
        QVERIFY(!header.showsOptions());
        QVERIFY(header.showsDeleteConfirmation());
        QCOMPARE(
            header.deleteMessage(),
            QStringLiteral("Are you sure you want to delete \"Summer wedding\"? This cannot be undone."));

        // Another project's id: the sheet stays with the message and nobody is told.
        service->deleteReply = otherID;
        header.confirmDeletion();
        QTRY_COMPARE(service->deletes, 1);
        QVERIFY(!header.sheetCancelButton()->enabled() && !header.sheetDeleteButton()->enabled());
        // Cancelling has no effect while the deletion runs, so the sheet must still be open
        // afterwards.
        header.cancelDeletion();
        QVERIFY(header.showsDeleteConfirmation());
        service->released = true;
        QTRY_VERIFY(!header.isSaving());
        QVERIFY(header.showsDeleteConfirmation());
        QCOMPARE(header.failureText(), QStringLiteral("The project could not be updated. Try again."));
        QVERIFY(service->deleted.isEmpty());

        // Success: the sheet closes first, then `deleted` is told once, and focus returns to the options.
        const int focusBefore = header.optionsFocusRequest();
        service->deleteReply = projectID;
        bool sheetClosedWhenTold = false;
        // The presenter's current header is taken, one closure replaced and the whole set again.
        // The project id is the same, so the open sheet survives.
        auto next = header.header();
        next.deleted = [&](QUuid id) {
            // Records the state of the sheet at the very moment of the call, which is how the
            // order of closing and telling is checked.
            sheetClosedWhenTold = !header.showsDeleteConfirmation();
            service->deleted.append(id);
        };
        header.setHeader(next);
        // The service is still released from the failed attempt, so this second deletion is
        // answered without a further step.
        header.sheetDeleteButton()->performAction(true);
        QTRY_COMPARE(service->deleted, QList<QUuid>{projectID});
        QVERIFY(sheetClosedWhenTold);
        QCOMPARE(header.optionsFocusRequest(), focusBefore + 1);
        // A short wait gives a mistaken second notification time to arrive before the count is
        // checked again.
        QTest::qWait(10);
        QCOMPARE(service->deleted.size(), 1);
    }

    void lateAndSupersededResults()
    {
        auto service = std::make_shared<Service>();
        service->renameReply = project(QStringLiteral("Late"));
        {
            // The header leaves the screen while a rename runs: the late answer changes nothing.
            auto header = std::make_unique<WebsiteAudioProjectHeaderPresenter>(inputs(service));
            header->beginEditing();
            header->titleField()->textDidChange(QStringLiteral("Late"));
            header->commit();
            // Destroys the presenter while its rename is still waiting for the answer. Resuming
            // afterwards must not touch the destroyed object.
            header.reset();
            service->released = true;
            QTest::qWait(20);
        }
        service->released = false;
        WebsiteAudioProjectHeaderPresenter header(inputs(service));
        header.beginEditing();
        header.titleField()->textDidChange(QStringLiteral("First"));
        header.commit();
        // A newer mutation supersedes it; only the newer answer applies.
        header.requestDeletion();
        service->deleteReply = std::unexpected(WebsiteHomeFailure::unavailable);
        header.confirmDeletion();
        // Read while the deletion runs, because the id is cleared when a mutation ends.
        const auto id = header.activeMutationID();
        service->released = true;
        QTRY_VERIFY(!header.isSaving());
        QVERIFY(id);
        QCOMPARE(header.displayedTitle(), QStringLiteral("Summer wedding"));
        QCOMPARE(header.failureText(), QStringLiteral("The project could not be updated. Try again."));

        // Another project resets the header in place, cancelling what runs.
        service->released = false;
        // Now that nothing runs, cancelling does close the sheet, and editing can start again.
        header.cancelDeletion();
        header.beginEditing();
        header.titleField()->textDidChange(QStringLiteral("Second"));
        header.commit();
        auto other = header.header();
        other.project = project(QStringLiteral("Gala"), otherID);
        // The different project id is what causes the reset: saving, editing and the failure text
        // all end, and the editor takes the new title.
        header.setHeader(other);
        QVERIFY(!header.isSaving() && !header.isEditing() && !header.hasFailure());
        QCOMPARE(header.titleEditor()->value(), QStringLiteral("Gala"));
        service->released = true;
        // Gives the cancelled rename time to answer; its title "Late" must not replace "Gala".
        QTest::qWait(20);
        QCOMPARE(header.displayedTitle(), QStringLiteral("Gala"));
    }

    void outsideTitleChanges()
    {
        auto service = std::make_shared<Service>();
        WebsiteAudioProjectHeaderPresenter header(inputs(service));
        auto next = header.header();
        header.beginEditing();
        header.titleField()->textDidChange(QStringLiteral("Typing"));
        next.project.title = QStringLiteral("Refreshed");
        // The project is the same, so this is a refresh and not a reset. During editing it changes
        // neither the displayed title nor the typed text.
        header.setHeader(next);
        QCOMPARE(header.displayedTitle(), QStringLiteral("Summer wedding"));
        QCOMPARE(header.titleEditor()->value(), QStringLiteral("Typing"));
        header.cancelEditing();
        next.project.title = QStringLiteral("Refreshed again");
        // With editing over, a title from outside is taken into both the display and the editor.
        header.setHeader(next);
        QCOMPARE(header.displayedTitle(), QStringLiteral("Refreshed again"));
        QCOMPARE(header.titleEditor()->value(), QStringLiteral("Refreshed again"));
    }

    void coveredHeader()
    {
        auto service = std::make_shared<Service>();
        WebsiteAudioProjectHeaderPresenter header(inputs(service));
        header.beginEditing();
        header.toggleOptions();
        auto *field = header.titleField();
        // Tells the coordinator what a focused field would report, as there is no view in this
        // test.
        field->setFieldHasFocus(true);
        QSignalSpy release(field, &WebsiteProjectTitleFieldCoordinator::focusReleaseRequested);
        QSignalSpy restore(field, &WebsiteProjectTitleFieldCoordinator::focusRestoreRequested);
        auto covered = header.header();
        covered.isAccessibilityHidden = true;
        header.setHeader(covered);
        QVERIFY(!header.showsOptions());
        // The release is requested during setHeader itself, so no waiting is needed.
        QCOMPARE(release.size(), 1);
        field->setFieldHasFocus(false);

        // Nothing reacts: typing, Return, Escape, the options, the buttons.
        field->textDidChange(QStringLiteral("Typed"));
        // Both keys are still reported as handled although nothing happens, so they are not passed
        // on to something else.
        QVERIFY(field->insertNewline(QStringLiteral("Typed")));
        QVERIFY(field->cancelOperation());
        QCOMPARE(header.titleEditor()->value(), QStringLiteral("Summer wedding"));
        // Covering the header pauses editing but does not end it, so the field is still there when
        // the header returns.
        QVERIFY(header.isEditing());
        header.toggleOptions();
        header.requestDeletion();
        QVERIFY(!header.showsOptions() && !header.showsDeleteConfirmation());
        header.backButton()->performAction(true);
        QCOMPARE(service->backs, 0);
        QVERIFY(!header.backButton()->enabled() && !field->enabled());

        // Shown again, the field that had focus takes it back once.
        auto shown = header.header();
        shown.isAccessibilityHidden = false;
        header.setHeader(shown);
        QTRY_COMPARE(restore.size(), 1);
        // Setting the same uncovered header again is no new return from being covered, so focus
        // must not be requested a second time.
        header.setHeader(shown);
        QTest::qWait(10);
        QCOMPARE(restore.size(), 1);
        header.backButton()->performAction(true);
        QCOMPARE(service->backs, 1);
    }

    void withoutClosures()
    {
        auto service = std::make_shared<Service>();
        auto inputsWithout = inputs(service);
        // An empty closure is how a header says that the operation is not offered; canRename() and
        // canDelete() follow from it.
        inputsWithout.rename = {};
        inputsWithout.delete_ = {};
        WebsiteAudioProjectHeaderPresenter header(inputsWithout);
        QVERIFY(!header.canRename() && !header.canDelete());
        // Every step of both operations is called anyway. They must do nothing, since calling an
        // empty std::function would throw.
        header.beginEditing();
        header.titleField()->textDidChange(QStringLiteral("Autumn"));
        header.commit();
        header.requestDeletion();
        header.confirmDeletion();
        QVERIFY(!header.isSaving());
        QVERIFY(service->renames.isEmpty());
        QCOMPARE(service->deletes, 0);
    }

    // A header first laid out in a narrow window, then given room, shows its title on one line and
    // its creation date whole, as one laid out wide from the start does.
    void theTitleAndDateTakeTheRoomTheyAreGiven()
    {
        auto service = std::make_shared<Service>();
        WebsiteAudioProjectHeaderPresenter header(inputs(service));
        test::QuickViewWindow view({1600, 300});
        QVERIFY2(view.show("WebsiteAudioProjectHeader", {{"header", QVariant::fromValue(&header)}}, 420),
                 qPrintable(view.error()));
        QQuickItem *title = view.item(u"audio-project-title"_s);
        QQuickItem *created = view.item(u"audio-project-created"_s);
        // Makes sure that the narrow layout really wrapped or cut something; otherwise the checks
        // after widening would prove nothing.
        QTRY_VERIFY(title->property("lineCount").toInt() > 1 || created->property("truncated").toBool());
        view.root->setWidth(1600);
        QTRY_COMPARE(title->property("lineCount").toInt(), 1);
        QTRY_VERIFY(!created->property("truncated").toBool());
    }

    void view()
    {
        auto service = std::make_shared<Service>();
        // Russian inputs show that the catalog and the date format reach the view, not only the
        // presenter.
        WebsiteAudioProjectHeaderPresenter header(inputs(service, TavlinPresentationLocale::ru));
        test::QuickViewWindow view({900, 400});
        QVERIFY2(view.show("WebsiteAudioProjectHeader", {{"header", QVariant::fromValue(&header)}}, 900),
                 qPrintable(view.error()));
        for (const char *name :
             {"audio-project-back-home", "audio-project-back-home-icon", "audio-project-back-home-label",
              "audio-project-title", "audio-project-title-layout-frame", "audio-project-edit-title",
              "audio-project-created", "audio-project-created-layout-frame", "audio-project-location-badge",
              "audio-project-location-badge-frame", "audio-project-options", "audio-project-header-frame"})
            QVERIFY2(view.item(QString::fromLatin1(name)), name);
        QCOMPARE(view.item(u"audio-project-created"_s)->property("text").toString(), u"Создано 14.03.2025"_s);
        QCOMPARE(view.item(u"audio-project-back-home-label"_s)->property("text").toString(), u"К проектам"_s);
        QVERIFY(!view.item(u"audio-project-options-menu"_s)->isVisible());

        // The pencil opens the field; typing and Return send the trimmed title.
        QMetaObject::invokeMethod(view.item(u"audio-project-edit-title"_s), "clicked");
        QQuickItem *field = view.item(u"audio-project-title-editor"_s);
        QVERIFY(field && field->isVisible());
        QVERIFY(!view.item(u"audio-project-title"_s)->isVisible());
        // Key events go to the item with active focus, so typing has to wait for it.
        QTRY_VERIFY(field->hasActiveFocus());
        // Moves the cursor to the end so that the typed characters are appended: the field then
        // holds "Summer wedding 2 " with a trailing space, which is trimmed when Return sends it.
        QTest::keyClick(&view.window, Qt::Key_End);
        for (const char c : {' ', '2', ' '})
            QTest::keyClick(&view.window, c);
        QCOMPARE(header.titleEditor()->value(), QStringLiteral("Summer wedding 2 "));
        QTest::keyClick(&view.window, Qt::Key_Return);
        QTRY_COMPARE(service->renames, QStringList{QStringLiteral("Summer wedding 2")});
        QVERIFY(!field->isEnabled());
        // Must be set before the release, because the default reply still carries the old title.
        service->renameReply = project(QStringLiteral("Summer wedding 2"));
        service->released = true;
        QTRY_VERIFY(!header.isEditing());
        QCOMPARE(view.item(u"audio-project-title"_s)->property("text").toString(),
                 QStringLiteral("Summer wedding 2"));

        // Options, menu item, the delete sheet and its buttons.
        service->released = false;
        QMetaObject::invokeMethod(view.item(u"audio-project-options"_s), "clicked");
        QQuickItem *menuItem = view.item(u"audio-project-delete-menu-item"_s);
        QVERIFY(menuItem && menuItem->isVisible());
        QTRY_VERIFY(menuItem->hasActiveFocus());
        // Escape closes the menu from the keyboard, and focus then goes back to the options button
        // instead of being lost.
        QTest::keyClick(&view.window, Qt::Key_Escape);
        QVERIFY(!header.showsOptions());
        QTRY_VERIFY(view.item(u"audio-project-options"_s)->hasActiveFocus());
        header.toggleOptions();
        QMetaObject::invokeMethod(view.item(u"audio-project-delete-menu-item"_s), "clicked");
        // A popup is not a QQuickItem, so it is looked up as a plain QObject, and its children are
        // searched for below its content item.
        auto *sheet = view.root->findChild<QObject *>(u"audio-project-delete-confirmation"_s);
        QVERIFY(sheet);
        QTRY_VERIFY(sheet->property("opened").toBool());
        auto *content = sheet->property("contentItem").value<QQuickItem *>();
        const auto sheetItem = [&](const char *name) {
            return content->findChild<QQuickItem *>(QLatin1String(name));
        };
        for (const char *name : {"audio-project-delete-cancel", "audio-project-delete-confirm",
                                 "audio-project-delete-message", "audio-project-delete-error"})
            QVERIFY2(sheetItem(name), name);
        QMetaObject::invokeMethod(sheetItem("audio-project-delete-confirm"), "clicked");
        QTRY_COMPARE(service->deletes, 1);
        QVERIFY(!sheetItem("audio-project-delete-cancel")->isEnabled());
        // While the deletion runs, Escape must not close the sheet, just as its cancel button is
        // disabled.
        QTest::keyClick(&view.window, Qt::Key_Escape);
        QVERIFY(header.showsDeleteConfirmation());
        service->released = true;
        QTRY_COMPARE(service->deleted, QList<QUuid>{projectID});
        // The sheet may still be closing when the deletion is reported, so its disappearance is
        // awaited.
        QTRY_VERIFY(!sheet->property("visible").toBool());
    }
};

TAVLIN_TEST(ProjectHeaderTest)

} // namespace project_header_test

#include "ProjectHeaderTest.moc"
