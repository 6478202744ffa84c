/*
 * Runs the names-and-roles sheet against a scripted service, partly through its presenter alone
 * and partly through the real QML view. ScriptedActions stands in for reads and saves: it records
 * a call, waits while held is set, then answers with a copy of its envelope or saveReply.
 * RecordingSafety logs what the sheet reports about its blockers. Sheet joins both to a presenter,
 * which has to appear and load a snapshot before rows can be edited or ticked; a test then sets
 * held, starts a call, checks the state in between and calls release.
 */
#include "support/ContrastRatio.h"
#include "support/QmlWarningGuard.h"
#include "support/QuickItemSearch.h"
#include "support/QuickViewWindow.h"
#include "support/TestRegistry.h"
#include "support/UiPluginImport.h"
#include "ui/common/TavlinUpdateSafetyEnvironment.h"
#include "ui/presentation/Theme.h"
#include "ui/transcript/AudioSpeakerIdentitySheetPresenter.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <coroutine>
#include <memory>
#include <string_view>
#include <utility>

namespace audio_speaker_identity_sheet_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

const QUuid project = QUuid::fromString(u"bbbbbbbb-0000-4000-8000-000000000001");
// The envelope from identities() carries the same file id as the context below, so the answer
// belongs to the file that was asked for.
const QUuid file = QUuid::fromString(u"aaaaaaaa-0000-4000-8000-000000000001");
const QUuid annaID = QUuid::fromString(u"11111111-0000-4000-8000-000000000001");
const QUuid genericID = QUuid::fromString(u"11111111-0000-4000-8000-000000000002");
const QUuid bobID = QUuid::fromString(u"11111111-0000-4000-8000-000000000003");
// The last value is the session generation. The failures test later sets it to 2, with the same
// project and file, to cause a new load.
const AudioSpeakerIdentityContext context{project, file, 1};

// The presenter's calls and the names of the QML items use this form of the id, without braces and
// in upper case. QUuid prints lower case, so without toUpper the item lookups would find nothing.
QString idText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// The id is a parameter because rows, drafts and items are addressed by it, so the speakers in one
// envelope need different ones.
AudioSpeakerIdentity speaker(QUuid id, QString label, std::optional<QString> name,
                             std::optional<QString> role)
{
    AudioSpeakerIdentity s;
    s.id = id;
    s.speakerIDOriginal = std::move(label);
    s.displayName = std::move(name);
    s.roleCode = std::move(role);
    s.confidenceOrigin = u"retained_estimate"_s;
    return s;
}

// Anna (name confirmed by the service), an unnamed generic voice and Bob the host.
AudioSpeakerIdentityEnvelope identities()
{
    auto anna = speaker(annaID, u"speaker_1"_s, u"Anna"_s, std::nullopt);
    anna.nameConfirmation = AudioSpeakerIdentityConfirmation::confirmed;
    // The order of the speakers is relied on below: Anna is row 0, the generic voice is row 1 and
    // so reads "Speaker 2", and Bob is speakers[2] in the save reply.
    return {file,
            7,
            {anna, speaker(genericID, u"speaker_2"_s, std::nullopt, std::nullopt),
             speaker(bobID, u"Bob"_s, u"Bob"_s, u"host"_s)},
            {{u"host"_s, {u"Host"_s, u"Ведущий"_s}}, {u"guest"_s, {u"Guest"_s, u"Гость"_s}}}};
}

// The model's side of a review: a read or a save waits while held, then answers.
struct ScriptedActions
{
    // The answer to each read. A save does not change it, so a reload after a save brings these
    // values back.
    AudioSpeakerIdentityEnvelope envelope = identities();
    // Saves fail unless a test sets another reply, so a test that expects the sheet to close has
    // to fill this in before it calls save.
    AudioSpeakerIdentityActionResult<AudioSpeakerIdentityEnvelope> saveReply =
        std::unexpected(AudioSpeakerIdentityActionError(APIError::transport));
    QList<AudioSpeakerIdentityContext> reads;
    QList<QList<AudioSpeakerIdentityChange>> saves;
    // Looked at when a call reaches its wait, so it has to be set before the call starts. Setting
    // it later does not stop a call that has already passed.
    bool held = false;
    // There is room for one waiting call. A second one that waited at the same time would replace
    // the first handle, which could then no longer be resumed, so tests hold one read or one save
    // at a time.
    std::coroutine_handle<> waiter;

    // Opens the gate and lets the waiting call go on, if there is one. The call runs on inside
    // resume, before release returns, at least up to its next wait.
    void release()
    {
        held = false;
        // The handle is taken out before it is resumed. A new wait that starts during resume can
        // then store its own handle without it being cleared afterwards, and a second release
        // can't resume the old one again.
        if (waiter)
            std::exchange(waiter, {}).resume();
    }

    // What read and save wait on. If nothing is held, await_ready is true and the coroutine
    // carries on without being suspended; otherwise its handle is left with the owner until
    // release.
    struct Hold
    {
        ScriptedActions *owner;
        bool await_ready() const noexcept { return !owner->held; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { owner->waiter = handle; }
        void await_resume() const noexcept {}
    };

    QCoro::Task<AudioSpeakerIdentityActionResult<AudioSpeakerIdentityEnvelope>>
    read(AudioSpeakerIdentityContext c)
    {
        // The request is recorded before the wait, so a test can see that it was made while it is
        // still held.
        reads.append(c);
        co_await Hold{this};
        // The copy is taken after the wait, so the answer is the envelope as it stands at release,
        // not as it was when the read began.
        AudioSpeakerIdentityEnvelope copy = envelope;
        co_return copy;
    }
    QCoro::Task<AudioSpeakerIdentityActionResult<AudioSpeakerIdentityEnvelope>>
    save(QList<AudioSpeakerIdentityChange> changes)
    {
        // Recorded before the wait, like a read: fieldByFieldConfirmation checks the sent changes
        // while the save is still running.
        saves.append(changes);
        co_await Hold{this};
        auto copy = saveReply;
        co_return copy;
    }

    // The callbacks for reads and saves keep a pointer to this object, so it has to stay in place
    // and outlive whoever holds them.
    AudioSpeakerIdentityActions actions()
    {
        // The read and save callbacks are no coroutines themselves; they return the task of a
        // member function, whose frame keeps its own arguments. The one in the middle is a
        // coroutine and captures nothing, so it doesn't depend on the life of the lambda object.
        return {
            [this](AudioSpeakerIdentityContext c, std::stop_token) { return read(c); },
            [](AudioSpeakerIdentityContext, qint64, std::stop_token)
                -> QCoro::Task<AudioSpeakerIdentityActionResult<AudioSpeakerIdentityProposals>> {
                // Asking for proposals fails as a lost connection would. The tests here check only
                // the text and state of that button and do not press it.
                co_return std::unexpected(AudioSpeakerIdentityActionError(APIError::transport));
            },
            [this](AudioSpeakerIdentityContext, qint64, QList<AudioSpeakerIdentityChange> changes,
                   std::optional<QString>) { return save(std::move(changes)); },
        };
    }
};

// Records what the sheet's scopes ask of the registry.
class RecordingSafety : public TavlinUpdateSafetyEnvironment
{
public:
    // Calls in the order they came, each as an action and a blocker's name, for example "shown
    // operation".
    QStringList events;
    // The question each blocker answers, by its name. Attaching the same name again replaces the
    // earlier entry.
    QHash<QString, std::function<bool()>> tests;

    // Attaching alone logs nothing. The events come from the attachment, which the caller owns and
    // through which it reports being shown, changed and removed.
    std::unique_ptr<TavlinUpdateSafetyAttachment> attach(const QString &blocker,
                                                         std::function<bool()> blocks) override
    {
        tests.insert(blocker, blocks);
        return std::make_unique<Attachment>(this, blocker);
    }

private:
    // Holds a plain pointer to the recorder and writes into its list, so the recorder has to
    // outlive every attachment it handed out.
    struct Attachment : TavlinUpdateSafetyAttachment
    {
        Attachment(RecordingSafety *owner, QString blocker) : owner(owner), blocker(std::move(blocker)) {}
        void shown() override { owner->events.append(u"shown "_s + blocker); }
        void blocksChanged() override { owner->events.append(u"changed "_s + blocker); }
        void removed() override { owner->events.append(u"removed "_s + blocker); }
        RecordingSafety *owner;
        QString blocker;
    };
};

// One presenter with its own scripted service and recorder, so that tests share no state through
// them.
struct Sheet
{
    explicit Sheet(TavlinPresentationLocale locale = TavlinPresentationLocale::en)
        : presenter(context, scripted.actions(), locale, &safety)
    {
        // The presenter only asks to be closed, and the request is counted here. No context object
        // is needed for the connection, because the presenter is destroyed before the counter.
        QObject::connect(&presenter, &AudioSpeakerIdentitySheetPresenter::closeRequested,
                         [this] { ++closes; });
    }
    AudioSpeakerIdentityStore &store() { return presenter.store(); }
    // Starts the first read and waits until a snapshot is there and the store is idle. It gives
    // false if the wait runs out, which is what would happen with held set, as nothing releases
    // the read.
    bool loaded()
    {
        presenter.appear();
        return QTest::qWaitFor([&] { return store().hasSnapshot() && !store().isBusy(); });
    }

    ScriptedActions scripted;
    RecordingSafety safety;
    int closes = 0;
    // Declared last on purpose of order: it is built after scripted and safety, which its
    // constructor is given, and destroyed before them, so neither pointer outlives its target.
    AudioSpeakerIdentitySheetPresenter presenter;
};

QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    return test::findQuickItem(root, name);
}

// A shown item of a list (a combo box's open popup, for one) whose text is text.
QQuickItem *shownDelegate(QQuickItem *root, const QString &text)
{
    // A hidden item ends the search of its branch, since its children aren't shown either. Entries
    // of a closed popup are therefore not found.
    if (!root || !root->isVisible())
        return nullptr;
    // The class name is searched for a part and not compared whole, because a type defined in QML
    // gets a generated ending after its name.
    if (QByteArrayView(root->metaObject()->className()).contains("ItemDelegate") &&
        root->property("text").toString() == text)
        return root;
    // Depth first, and the first match wins, so the text should be one that a single shown entry
    // has.
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = shownDelegate(child, text))
            return found;
    return nullptr;
}

} // namespace

// The tests that open QML create the window after the Sheet. Locals are destroyed in reverse
// order, so the view goes first and doesn't outlive the presenter it is bound to.
class AudioSpeakerIdentitySheetTest : public test::QmlTestCase
{
    Q_OBJECT
private Q_SLOTS:
    // The expected texts are listed in the order in which texts() collects them: heading, loading,
    // nothing ticked, two ticked, save button, suggestions button, saving, title of the second
    // row. A new text has to go in at the same place in both.
    void texts_data()
    {
        QTest::addColumn<TavlinPresentationLocale>("locale");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("en") << TavlinPresentationLocale::en
                            << QStringList{u"Names and roles"_s,
                                           u"Loading\u2026"_s,
                                           u"Confirm fields to save"_s,
                                           u"Fields to save: 2"_s,
                                           u"Save"_s,
                                           u"AI suggestions"_s,
                                           u"Saving and refreshing\u2026"_s,
                                           u"Speaker 2"_s};
        QTest::newRow("ru") << TavlinPresentationLocale::ru
                            << QStringList{u"Имена и роли"_s,
                                           u"Получаем данные\u2026"_s,
                                           u"Выберите поля для сохранения"_s,
                                           u"К сохранению: 2"_s,
                                           u"Сохранить"_s,
                                           u"Предложения ИИ"_s,
                                           u"Сохраняем и обновляем данные\u2026"_s,
                                           u"Спикер 2"_s};
    }
    void texts()
    {
        QFETCH(TavlinPresentationLocale, locale);
        QFETCH(QStringList, expected);
        Sheet sheet(locale);
        // Held before the sheet appears; otherwise the read would answer without waiting and the
        // loading text might be gone before it is read.
        sheet.scripted.held = true;
        sheet.presenter.appear();
        QTRY_VERIFY(sheet.presenter.isBusy());
        QStringList seen{sheet.presenter.headingText(), sheet.presenter.busyText()};
        sheet.scripted.release();
        QTRY_VERIFY(sheet.store().hasSnapshot());
        QVERIFY(sheet.presenter.busyText().isEmpty());
        seen << sheet.presenter.summaryText();
        // The second argument picks the field: 0 is the name, 1 the role and 2 the note. One tick
        // on each of two speakers makes the "2" in the summary.
        sheet.presenter.toggle(idText(annaID), 0);
        // Bob has no note, yet the tick counts as a field to save.
        sheet.presenter.toggle(idText(bobID), 2);
        seen << sheet.presenter.summaryText() << sheet.presenter.saveTitle()
             << sheet.presenter.identifyTitle();
        sheet.scripted.held = true;
        sheet.presenter.save();
        QTRY_VERIFY(sheet.presenter.isSaving());
        // The second speaker has a generic label and no name, so its title comes from its
        // position: row 1 is "Speaker 2".
        seen << sheet.presenter.busyText() << sheet.presenter.rows()->rows().at(1).title;
        QCOMPARE(seen, expected);
        // Lets the held save run on instead of leaving it suspended. Its answer is the default
        // failure, which no longer matters to the texts collected above.
        sheet.scripted.release();
    }

    // Only ticked fields are sent: an unchanged name once ticked, a role and a note of another
    // speaker without its name. The applied save closes the sheet.
    void fieldByFieldConfirmation()
    {
        Sheet sheet;
        QVERIFY(sheet.loaded());
        QCOMPARE(sheet.presenter.rows()->rowCount(), 3);
        // Bob has a name and a role that nobody has confirmed, but nothing is ticked, so there is
        // nothing to save.
        QVERIFY(!sheet.presenter.canSave());
        QVERIFY(sheet.presenter.identifyEnabled());

        // Anna's name is already confirmed and unchanged. The tick alone makes it a field to save.
        sheet.presenter.toggle(idText(annaID), 0);
        QVERIFY(sheet.presenter.canSave());
        QVERIFY(!sheet.presenter.identifyEnabled()); // ticking is a change of the draft
        QVERIFY(sheet.presenter.hasUnsavedChanges());
        // Bob has a known role, so his list has no placeholder: 0 is Host and 1 is Guest.
        sheet.presenter.setRole(idText(bobID), 1); // "Guest"
        sheet.presenter.setNote(idText(bobID), u"  interviews the bride "_s);
        sheet.presenter.setName(idText(bobID), u"Robert"_s); // edited, not ticked: not sent
        sheet.presenter.toggle(idText(bobID), 1);
        // Three fields are ticked now: Anna's name, Bob's role and Bob's note. Bob's new name is
        // not among them and brings the hint behind the count.
        sheet.presenter.toggle(idText(bobID), 2);
        // Robert waits to be confirmed, and the line says how.
        QCOMPARE(sheet.presenter.summaryText(),
                 u"Fields to save: 3. Press Confirm beside each changed field, then Save."_s);

        // The service's answer to the save: a higher revision, the new role confirmed and the note
        // trimmed. Bob's name stays as it was, since the new one is not sent.
        auto reply = identities();
        reply.sourceRevision = 8;
        reply.speakers[2].roleCode = u"guest"_s;
        reply.speakers[2].roleConfirmation = AudioSpeakerIdentityConfirmation::confirmed;
        reply.speakers[2].context = u"interviews the bride"_s;
        sheet.scripted.saveReply = reply;
        // Held so that the state during the save can be checked before the answer arrives.
        sheet.scripted.held = true;
        sheet.presenter.save();
        QTRY_COMPARE(sheet.scripted.saves.size(), 1);
        // One change per speaker, in row order, with nullopt for fields that were not ticked. The
        // note goes out with its outer spaces, just as it was typed.
        const QList<AudioSpeakerIdentityChange> expected{
            {annaID, u"Anna"_s, std::nullopt, std::nullopt},
            {bobID, std::nullopt, u"guest"_s, u"  interviews the bride "_s},
        };
        QCOMPARE(sheet.scripted.saves.first(), expected);

        // While saving: the sheet cannot be closed and holds the operation blocker.
        QVERIFY(sheet.presenter.isSaving());
        QVERIFY(sheet.presenter.property("blocksOperation").toBool());
        QVERIFY(!sheet.presenter.closeEnabled());
        // The request is dropped, not put off: the count is still 0 here and reaches exactly 1
        // after the save.
        sheet.presenter.requestClose();
        QCOMPARE(sheet.closes, 0);

        sheet.scripted.release();
        QTRY_COMPARE(sheet.closes, 1);
        // The name Robert was never sent, but the applied save ends the draft as a whole, so it
        // does not count as an unsaved change.
        QVERIFY(!sheet.presenter.hasUnsavedChanges());
    }

    void failures()
    {
        Sheet sheet;
        QVERIFY(sheet.loaded());
        // Without a tick there would be nothing to save. It outlives the failed save, which is why
        // the second save below needs no new one.
        sheet.presenter.toggle(idText(annaID), 0);

        // Another write holds the guard: the draft stays editable, "Retry", no reload button;
        // the next edit clears the message.
        sheet.scripted.saveReply =
            std::unexpected(AudioSpeakerIdentityActionError(AudioStoryMutationFailure::writeInProgress));
        sheet.presenter.save();
        QTRY_VERIFY(sheet.store().failure().has_value());
        QCOMPARE(sheet.presenter.saveTitle(), u"Retry"_s);
        QVERIFY(!sheet.presenter.showsReload());
        QVERIFY(sheet.presenter.canEdit());
        QVERIFY(sheet.presenter.failureText().startsWith(u"Another write is still running."_s));
        sheet.presenter.setNote(idText(annaID), u"x"_s);
        // The edit removes the message and turns the button back from "Retry" to "Save"; no reload
        // is needed after this kind of failure.
        QVERIFY(sheet.presenter.failureText().isEmpty());
        QCOMPARE(sheet.presenter.saveTitle(), u"Save"_s);

        // A conflict blocks editing until a reload, which offers to discard the draft.
        sheet.scripted.saveReply =
            std::unexpected(AudioSpeakerIdentityActionError(APIError::httpStatus(409)));
        sheet.presenter.save();
        QTRY_VERIFY(sheet.store().failure().has_value());
        QCOMPARE(sheet.presenter.failureText(), u"The source changed. Reload before saving."_s);
        QVERIFY(sheet.presenter.showsReload());
        QCOMPARE(sheet.presenter.reloadTitle(), u"Reload and discard draft"_s);
        QVERIFY(!sheet.presenter.canEdit());
        QVERIFY(!sheet.presenter.identifyEnabled());
        QVERIFY(!sheet.presenter.canSave());
        // The tick on Anna's name is still in the draft, but with editing blocked the probe reads
        // "disabled" and not "selected".
        QCOMPARE(sheet.presenter.rows()->rows().first().nameToggle.probeLabel, u"disabled"_s);
        // Opened before the reload, to show below that the reload drops the draft but not the open
        // notes.
        sheet.presenter.setNoteExpanded(idText(annaID), true);
        sheet.presenter.reload();
        // The first read came from loaded(), so the reload is the second.
        QTRY_COMPARE(sheet.scripted.reads.size(), 2);
        QTRY_VERIFY(sheet.presenter.canEdit());
        // The button promises to discard a draft only while there is one; after the reload it is a
        // plain "Refresh".
        QCOMPARE(sheet.presenter.reloadTitle(), u"Refresh"_s);
        QVERIFY(!sheet.presenter.hasUnsavedChanges());
        QVERIFY(sheet.presenter.expandedNotes().contains(annaID)); // a reload keeps open notes

        // A new context loads again and closes every note.
        sheet.presenter.setContext({project, file, 2});
        QTRY_COMPARE(sheet.scripted.reads.size(), 3);
        QCOMPARE(sheet.scripted.reads.last().sessionGeneration, quint64(2));
        QVERIFY(sheet.presenter.expandedNotes().isEmpty());

        // Leaving resets the store.
        sheet.presenter.disappear();
        QVERIFY(!sheet.store().hasSnapshot());
    }

    // The sheet's fields, pickers and flat buttons read in its theme, also after the theme changed
    // while it was open: in the dark theme no light fields in a dark sheet and no dark or white words
    // on the same ground.
    void theSheetsControlsReadInItsTheme_data()
    {
        // The test walks through the list with the sheet open. Its first entry is also the theme
        // in which the sheet opens, so both a fresh control and one that has to follow a change
        // are covered.
        QTest::addColumn<QStringList>("themes"); // the first when it opens, then each while open
        QTest::newRow("opened dark") << QStringList{u"dark"_s, u"light"_s, u"dark"_s};
        QTest::newRow("opened light") << QStringList{u"light"_s, u"dark"_s};
    }
    void theSheetsControlsReadInItsTheme()
    {
        QFETCH(QStringList, themes);
        Sheet sheet(TavlinPresentationLocale::ru);
        // Set before the view is created, so the controls start out in this theme instead of
        // changing to it.
        const ScopedTheme opened(*themeFromRawValue(themes.first()));
        test::QuickViewWindow view({900, 800});
        QVERIFY2(
            view.open("AudioSpeakerIdentitySheet", {{u"sheet"_s, QVariant::fromValue(&sheet.presenter)}}),
            qPrintable(view.error()));
        QTRY_VERIFY(sheet.store().hasSnapshot());
        // The sheet is a popup, whose items hang under its contentItem and not under the object
        // itself, so the search has to start there.
        auto *content = view.object()->property("contentItem").value<QQuickItem *>();
        const auto item = [&](const QString &name) { return findItem(content, name); };
        // Reads the colour of a control's part, such as its background. The part has to exist, as
        // the pointer is used without a check.
        const auto colour = [](QQuickItem *owner, const char *part) {
            return owner->property(part).value<QQuickItem *>()->property("color").value<QColor>();
        };
        QQuickItem *name = nullptr;
        // The rows are created after the snapshot arrives, so the item is looked up again until it
        // is there. The second pair of brackets marks the assignment as intended.
        QTRY_VERIFY((name = item(u"audio-speaker-identity-name-"_s + idText(annaID))));
        QQuickItem *role = item(u"audio-speaker-identity-role-"_s + idText(annaID));
        QQuickItem *identify = item(u"audio-speaker-identity-identify"_s);
        // The suggestions button is enabled only while nothing is ticked. Its words are measured
        // in that state, not in the paler one of a disabled button.
        QVERIFY(role && identify && identify->isEnabled());
        for (const QString &theme : themes) {
            Theme::setCurrent(*themeFromRawValue(theme));
            const QColor ground = Theme::currentColors().surface;
            // Waits until the field has taken the new ground before the other colours are read.
            QTRY_COMPARE(colour(name, "background"), ground);
            // A ratio of 4.5 is the usual accessibility minimum for normal text. The scale runs
            // from 1 for equal colours to 21 for black on white.
            QVERIFY(test::contrastRatio(name->property("color").value<QColor>(), ground) >= 4.5);
            QVERIFY(test::contrastRatio(colour(role, "contentItem"), colour(role, "background")) >= 4.5);
            // Here the limit is an upper one: the picker's box has to stay close to the ground, as
            // 1 would mean the same brightness.
            QVERIFY(test::contrastRatio(colour(role, "background"), ground) < 1.5); // no light box on dark
            const QColor words = colour(identify, "contentItem");
            QVERIFY2(test::contrastRatio(words, ground) >= 4.5,
                     qPrintable(theme + u": "_s + words.name() + u" on "_s + ground.name()));
        }
    }

    // The row's list of roles and its index change together when a role is picked; in whichever
    // order the two arrive, the picker shows the row's role, never the first of the new list.
    void rolePickerFollowsItsRow_data()
    {
        // Both orders have a moment that points at the wrong role. Index first: 1 in the old list
        // is Host. List first: the old index 0 in the new list is Host. Both have to end on Guest.
        QTest::addColumn<bool>("indexFirst");
        QTest::newRow("index, then list") << true;
        QTest::newRow("list, then index") << false;
    }
    void rolePickerFollowsItsRow()
    {
        QFETCH(bool, indexFirst);
        Sheet sheet;
        test::QuickViewWindow view({700, 400});
        // The toggles are not what is tested, so one with default values serves for all three.
        const QVariant toggle = QVariant::fromValue(AudioSpeakerIdentityReviewToggle{});
        // The row is opened without the sheet around it and gets plain values in place of a model.
        // That lets the test change the list and the index one at a time and choose the order.
        QVERIFY2(view.show("AudioSpeakerIdentityRow",
                           {{u"sheet"_s, QVariant::fromValue(&sheet.presenter)},
                            {u"speakerId"_s, u"X"_s},
                            {u"position"_s, 0},
                            {u"numberText"_s, u"1"_s},
                            {u"title"_s, u"Speaker 1"_s},
                            {u"personIdentifier"_s, u"person-x"_s},
                            {u"nameIdentifier"_s, u"name-x"_s},
                            {u"roleIdentifier"_s, u"role-x"_s},
                            {u"shownName"_s, QString()},
                            {u"note"_s, QString()},
                            {u"changesSelected"_s, false},
                            {u"roleTitles"_s, QStringList{u"Choose a role"_s, u"Host"_s, u"Guest"_s}},
                            {u"roleIndex"_s, 0},
                            {u"nameToggle"_s, toggle},
                            {u"roleToggle"_s, toggle},
                            {u"noteToggle"_s, toggle},
                            {u"hasSuggestion"_s, false},
                            {u"hasSuggestionContext"_s, false},
                            {u"suggestionContext"_s, QString()},
                            {u"noteTitle"_s, u"Note"_s},
                            {u"noteExpanded"_s, false}},
                           600),
                 qPrintable(view.error()));
        QQuickItem *box = view.item(u"role-x"_s);
        QVERIFY(box);
        QCOMPARE(box->property("displayText").toString(), u"Choose a role"_s);
        // "Guest" picked: the placeholder goes, and Guest is the second of the two roles left.
        const QStringList roles{u"Host"_s, u"Guest"_s};
        if (indexFirst) {
            view.root->setProperty("roleIndex", 1);
            view.root->setProperty("roleTitles", roles);
        } else {
            view.root->setProperty("roleTitles", roles);
            view.root->setProperty("roleIndex", 1);
        }
        // Checked at once, without waiting: the picker has to be right as soon as the second value
        // is set.
        QCOMPARE(box->property("displayText").toString(), u"Guest"_s);
    }

    // A name typed and a role chosen wait, visibly, for their Confirm: the row says it is changed and
    // not confirmed, both toggles are filled, and the line under the rows says what to press; once
    // confirmed they are fields to save. In either language.
    void aTypedChangeIsVisiblyPending_data()
    {
        QTest::addColumn<TavlinPresentationLocale>("locale");
        QTest::addColumn<QString>("pending");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("twoToSave");
        QTest::newRow("en") << TavlinPresentationLocale::en << u"Changed, not confirmed"_s
                            << u"Press Confirm beside each changed field, then Save."_s
                            << u"Fields to save: 2"_s;
        QTest::newRow("ru") << TavlinPresentationLocale::ru << u"Изменено, не подтверждено"_s
                            << u"Нажмите «Подтвердить» у каждого изменённого поля, затем «Сохранить»."_s
                            << u"К сохранению: 2"_s;
    }
    void aTypedChangeIsVisiblyPending()
    {
        QFETCH(TavlinPresentationLocale, locale);
        QFETCH(QString, pending);
        QFETCH(QString, hint);
        QFETCH(QString, twoToSave);
        Sheet sheet(locale);
        test::QuickViewWindow view({900, 800});
        QVERIFY2(
            view.open("AudioSpeakerIdentitySheet", {{u"sheet"_s, QVariant::fromValue(&sheet.presenter)}}),
            qPrintable(view.error()));
        QTRY_VERIFY(sheet.store().hasSnapshot() && !sheet.store().isBusy());
        auto *content = view.object()->property("contentItem").value<QQuickItem *>();
        const auto item = [&](const QString &name) { return findItem(content, name); };
        const QString anna = idText(annaID);
        QQuickItem *mark = nullptr;
        // The mark exists from the start and is merely hidden, so the test follows its visibility
        // instead of looking for it again.
        QTRY_VERIFY((mark = item(u"audio-speaker-identity-pending-"_s + anna)));
        QVERIFY(!mark->isVisible());
        QQuickItem *summary = item(u"audio-speaker-identity-selection-summary"_s);

        QQuickItem *name = item(u"audio-speaker-identity-name-"_s + anna);
        // The keys go through the window to the focused field, as real typing does. End puts the
        // cursor behind "Anna", so the two keys add to the name instead of landing in front of it.
        name->forceActiveFocus();
        QTest::keyClick(&view.window, Qt::Key_End);
        // A string_view leaves out the closing null character. A loop over the bare literal would
        // send it as a third key.
        for (const char key : std::string_view(" K"))
            QTest::keyClick(&view.window, key);
        QTRY_COMPARE(sheet.store().draft(annaID)->name, u"Anna K"_s);
        sheet.presenter.setRole(anna, 2); // after "Choose a role" and "Host": "Guest"
        QTRY_VERIFY(mark->isVisible());
        QCOMPARE(mark->property("text").toString(), pending);
        // Nothing is ticked yet, so the line holds just the hint and no count, and the save button
        // is off although the draft has changed.
        QCOMPARE(summary->property("text").toString(), hint);
        QVERIFY(!item(u"audio-speaker-identity-save"_s)->isEnabled());
        const QColor knockout = Theme::currentColors().knockout;
        // Only the name and the role were changed, so just these two toggles have to be filled and
        // pressed.
        for (const QString &field : {u"confirm-name-"_s, u"confirm-role-"_s}) {
            QQuickItem *toggle = item(u"audio-speaker-identity-"_s + field + anna);
            QVERIFY2(toggle, qPrintable(field));
            auto *ground = toggle->property("background").value<QQuickItem *>();
            QCOMPARE(ground->property("color").value<QColor>(), knockout);
            // Sends the button's clicked signal directly, so the handler runs without a mouse
            // position.
            QMetaObject::invokeMethod(toggle, "clicked");
        }
        QTRY_VERIFY(!mark->isVisible());
        // With both changes ticked, nothing waits to be confirmed: the hint goes and the count
        // takes its place.
        QCOMPARE(summary->property("text").toString(), twoToSave);
        QVERIFY(item(u"audio-speaker-identity-save"_s)->isEnabled());
    }

    void view()
    {
        Sheet sheet;
        test::QuickViewWindow view({900, 800});
        QVERIFY2(
            view.open("AudioSpeakerIdentitySheet", {{u"sheet"_s, QVariant::fromValue(&sheet.presenter)}}),
            qPrintable(view.error()));
        QObject *popup = view.object();
        QTRY_VERIFY(sheet.store().hasSnapshot());
        // The sheet has two blockers, and each reports being shown once. The order is left open,
        // so the next checks only ask whether the events are there.
        QCOMPARE(sheet.safety.events.size(), 2);
        QVERIFY(sheet.safety.events.contains(u"shown unsavedEdits"_s));
        QVERIFY(sheet.safety.events.contains(u"shown operation"_s));

        auto *content = popup->property("contentItem").value<QQuickItem *>();
        const auto item = [&](const QString &name) { return findItem(content, name); };
        const QString anna = idText(annaID);
        // Each name is waited for, because the rows are built only after the snapshot has arrived.
        for (const QString &name :
             {u"audio-speaker-identity-close"_s, u"audio-speaker-identity-selection-summary"_s,
              u"audio-speaker-identity-identify"_s, u"audio-speaker-identity-identify-frame"_s,
              u"audio-speaker-identity-save"_s, u"audio-speaker-identity-save-frame"_s,
              u"audio-speaker-identity-save-metal-ring"_s, u"audio-speaker-identity-save-content"_s,
              u"audio-speaker-identity-row-0-frame"_s, u"audio-speaker-identity-row-2-frame"_s,
              u"audio-speaker-identity-person-"_s + anna, u"audio-speaker-identity-name-"_s + anna,
              u"audio-speaker-identity-role-"_s + anna, u"audio-speaker-identity-confirm-name-"_s + anna})
            QTRY_VERIFY2(item(name), qPrintable(name));
        QVERIFY(!item(u"audio-speaker-identity-save-arrow-right-frame"_s));
        // The frame items carry the state of their button as a label, so it can be read as a text:
        // suggestions can be asked for, but there is nothing to save yet.
        QCOMPARE(item(u"audio-speaker-identity-identify-frame"_s)->property("accessibilityLabel").toString(),
                 u"enabled"_s);
        QCOMPARE(item(u"audio-speaker-identity-save-frame"_s)->property("accessibilityLabel").toString(),
                 u"disabled"_s);
        // The generic voice's label is not shown as a name; the field is empty.
        QCOMPARE(item(u"audio-speaker-identity-name-"_s + idText(genericID))->property("text").toString(),
                 QString());

        // Ticking Anna's name in the view enables the save and holds the unsaved-edits blocker.
        QMetaObject::invokeMethod(item(u"audio-speaker-identity-confirm-name-"_s + anna), "clicked");
        QCOMPARE(item(u"audio-speaker-identity-selection-summary"_s)->property("text").toString(),
                 u"Fields to save: 1"_s);
        QCOMPARE(item(u"audio-speaker-identity-save-frame"_s)->property("accessibilityLabel").toString(),
                 u"enabled"_s);
        // The tick is a change of the draft, and suggestions are off while the draft has changes.
        QCOMPARE(item(u"audio-speaker-identity-identify-frame"_s)->property("accessibilityLabel").toString(),
                 u"disabled"_s);
        QVERIFY(item(u"audio-speaker-identity-save"_s)->isEnabled());
        QVERIFY(sheet.safety.events.contains(u"changed unsavedEdits"_s));
        // Calls the question the sheet left with the recorder. It is answered with the present
        // state: there are unsaved edits, but no save is running.
        QVERIFY(sheet.safety.tests.value(u"unsavedEdits"_s)());
        QVERIFY(!sheet.safety.tests.value(u"operation"_s)());

        // Typing a name goes to the draft; the field keeps its delegate.
        QQuickItem *name = item(u"audio-speaker-identity-name-"_s + anna);
        name->setProperty("text", u"Anna K"_s);
        // Setting the text from code does not send textEdited, which Qt sends only for the user's
        // own edits, so the signal is sent by hand.
        QMetaObject::invokeMethod(name, "textEdited");
        QCOMPARE(sheet.store().draft(annaID)->name, u"Anna K"_s);
        // The same pointer means that the row was updated in place. A new delegate would lose the
        // cursor and focus in the middle of typing.
        QCOMPARE(item(u"audio-speaker-identity-name-"_s + anna), name);

        // A role picked for a speaker without one is the role the picker shows, though the
        // placeholder item goes from its list.
        QQuickItem *role = item(u"audio-speaker-identity-role-"_s + anna);
        QCOMPARE(role->property("displayText").toString(), u"Choose a role"_s);
        // Three entries: the placeholder, Host and Guest. It falls to two below, once a role is
        // chosen.
        QCOMPARE(role->property("count").toInt(), 3);
        const auto clickAt = [&](QQuickItem *target) {
            // Mouse events need window coordinates, so the item's centre is mapped to the scene
            // first.
            const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
            QTest::mouseClick(&view.window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        };
        clickAt(role);
        QQuickItem *guest = nullptr;
        // The open list lies in the window's overlay and not inside the sheet's content, so the
        // search starts at the window's root item.
        QTRY_VERIFY((guest = shownDelegate(view.window.contentItem(), u"Guest"_s)));
        clickAt(guest);
        QTRY_COMPARE(sheet.store().draft(annaID)->role, u"guest"_s);
        QTRY_COMPARE(role->property("count").toInt(), 2);
        QCOMPARE(role->property("displayText").toString(), u"Guest"_s);
        // The picker, too, keeps its delegate while its list and index change.
        QCOMPARE(item(u"audio-speaker-identity-role-"_s + anna), role);

        // Closing the view ends the sheet's work: both blockers report being removed, and the
        // store is reset, as after disappear.
        QMetaObject::invokeMethod(popup, "close");
        QTRY_VERIFY(!popup->property("visible").toBool());
        QVERIFY(sheet.safety.events.contains(u"removed unsavedEdits"_s));
        QVERIFY(sheet.safety.events.contains(u"removed operation"_s));
        QVERIFY(!sheet.store().hasSnapshot());
    }
};

TAVLIN_TEST(AudioSpeakerIdentitySheetTest)

} // namespace audio_speaker_identity_sheet_test

#include "AudioSpeakerIdentitySheetTest.moc"
