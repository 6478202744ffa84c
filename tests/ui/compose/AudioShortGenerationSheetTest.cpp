/*
 * Checks the sheet that generates a short from a chosen moment, at three levels. The pure
 * presentation functions are compared with tables of expected texts and flags in English and
 * Russian. The presenters then drive a real store over a fake stream, where a request goes from
 * the sheet through the host's signal to the store, and the result comes back as beats, a done
 * event and a confirmation. Last, the QML popup is opened in a window and checked through item
 * geometry, colours, key presses and signals. The helpers at the top build the same owner and
 * selection on every call, so values made in different places compare equal.
 */
#include "api/TokenStore.h"
#include "content/AudioShortGenerationStore.h"
#include "support/ContrastRatio.h"
#include "support/FakeAudioShortGenerationAPI.h"
#include "support/NamedSpeakers.h"
#include "support/QmlWarningGuard.h"
#include "support/QuickItemSearch.h"
#include "support/TestRegistry.h"
#include "support/UiPluginImport.h"
#include "ui/common/TavlinUpdateSafetyEnvironment.h"
#include "ui/compose/AudioShortGenerationCandidatesPanelPresenter.h"
#include "ui/compose/AudioShortGenerationHostPresenter.h"
#include "ui/compose/AudioShortGenerationSheetPresentation.h"
#include "ui/compose/AudioShortGenerationSheetPresenter.h"
#include "ui/presentation/Theme.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <cmath>
#include <limits>
#include <memory>

namespace audio_short_generation_sheet_test {

using namespace tavlin;
using namespace Qt::StringLiterals;
using State = AudioShortGenerationStore::State;
using Status = AudioShortGenerationSheetStatus;
using FailureKind = ScenarioGenerationFailure::Kind;
using Event = ScenarioGenerationEvent;

namespace {

// The one story id used throughout: the prepared situations carry it, the fake stream reports it,
// and the confirmations are compared with it.
const QUuid story(u"5a5a5a5a-0000-4000-8000-00000000000a"_s);

// Three raw entries that give two candidates: the 7 is not an object and is dropped. The ids still
// follow the raw positions, so the candidates are 0 and 2, not 0 and 1. The padding around "The
// vows" is there to show that it gets trimmed.
QList<JSONValue> candidateList()
{
    const auto parsed = JSONValue::fromJson(
        R"([{"text": " The vows ", "speaker": "Ann", "category": "emotion", "estimated_duration_seconds": 24},
            7,
            {"text": "The toast"}])");
    // Both dereferences are unchecked, so the literal above must remain a valid JSON array. The
    // reference points into parsed, which is why the elements are copied into a new list before
    // parsed goes out of scope.
    const JSONValue::Array &array = *parsed->asArray();
    return QList<JSONValue>(array.begin(), array.end());
}

// Must return an equal value on every call: ModelAnswers tests whether an owner is current by
// comparing it with a fresh owner(). A random id in here would make every run look stale.
AudioShortGenerationOwner owner()
{
    AudioShortGenerationOwner made;
    made.sessionGeneration = 2;
    made.projectID = QUuid(u"aaaaaaaa-0000-4000-8000-000000000001"_s);
    made.fileID = QUuid(u"ffffffff-0000-4000-8000-000000000002"_s);
    made.generationPins = {QUuid(u"11111111-0000-4000-8000-000000000001"_s),
                           QUuid(u"22222222-0000-4000-8000-000000000002"_s), 4,
                           QUuid(u"33333333-0000-4000-8000-000000000003"_s)};
    made.candidates = candidateList();
    return made;
}

// Picks the first candidate, "The vows" by Ann with an estimate of 24 seconds. The speakers are a
// separate argument and are not derived from the candidate, so a test can pass an empty list and
// still have a moment.
AudioShortGenerationSelection selection(QStringList speakers = {u"Ann"_s, u"Ben"_s})
{
    const AudioShortGenerationOwner o = owner();
    return {o, AudioShortCandidate::candidates(o.candidates).first(), u"wedding"_s, std::move(speakers)};
}

// The store's values in one of the sheet's situations.
AudioShortGenerationSheetValues situation(const QString &name)
{
    // An unknown name is not reported: it falls through every branch and yields a selection with
    // default state and nothing allowed. A new row in the status table therefore needs its branch
    // here as well.
    AudioShortGenerationSheetValues v;
    if (name == u"none")
        return v;
    // Everything except "none" has a selection, with the duration set to the estimate of the first
    // candidate.
    v.selection = selection();
    v.durationSeconds = 24;
    if (name == u"idle") {
        v.canGenerate = true;
    } else if (name == u"generating" || name == u"generatingBeat") {
        v.state = State::generating();
        v.isGenerating = true;
        // Zero beats must show no fragments text at all, while one beat must show "Fragments
        // prepared: 1". That is the whole difference between the two names.
        v.receivedBeats = name == u"generatingBeat" ? 1 : 0;
    } else if (name == u"verifying") {
        v.state = State::verifying();
        v.isGenerating = true;
        // The known story is what turns the primary title to "Open Short" while the run is still
        // going.
        v.completedStoryID = story;
        v.receivedBeats = 3;
    } else if (name == u"unknown") {
        // Same failure kind as "reported" below. What separates them is the flag here against the
        // completed story there: the first must block another run, the second must offer to open
        // the result.
        v.state = State::failed(FailureKind::incompatibleResponse);
        v.hasUnknownOutcome = true;
    } else if (name == u"invalidated") {
        v.state = State::invalidated();
    } else if (name == u"reported") {
        v.state = State::failed(FailureKind::incompatibleResponse);
        v.completedStoryID = story;
        v.canGenerate = true;
    } else if (name == u"failed") {
        v.state = State::failed(FailureKind::connection);
        v.canGenerate = true;
    } else if (name == u"created") {
        // canGenerate stays false, so the expected button reads "Open Short" but is disabled.
        v.state = State::created(story);
        v.completedStoryID = story;
    }
    return v;
}

// An unrecognised name becomes English without complaint, so a misspelt locale in a data row would
// be tested against English texts.
TavlinPresentationLocale localeOf(const QString &raw)
{
    return presentationLocaleFromRawValue(raw).value_or(TavlinPresentationLocale::en);
}

// The model's three answers: the owner stays current; confirmShort answers `confirms`.
struct ModelAnswers
{
    // Read at the moment the question is answered, not when the callbacks are built, so a test may
    // change it between two runs.
    bool confirms = true;
    // Every id asked about, in order, including those answered with false. A repeated question
    // adds the same id again.
    QList<QUuid> confirmed;

    // The confirmation captures this object by pointer, so the object has to stay where it is for
    // as long as a run may still ask.
    AudioShortGenerationCallbacks callbacks()
    {
        AudioShortGenerationCallbacks made;
        made.isOwnerCurrent = [](const AudioShortGenerationOwner &o) { return o == owner(); };
        // The owner and id are taken by value because a coroutine keeps its own copies of value
        // parameters, while references could dangle. There is no co_await in the body, so the
        // answer waits for nothing, and the stop token is ignored.
        made.confirmShort = [this](AudioShortGenerationOwner, QUuid id,
                                   std::stop_token) -> QCoro::Task<bool> {
            confirmed.append(id);
            co_return confirms;
        };
        made.onUnauthorized = [](const AudioShortGenerationOwner &) {};
        return made;
    }
};

// Records what the host's scopes ask of the registry.
class RecordingSafety : public TavlinUpdateSafetyEnvironment
{
public:
    // Entries such as "shown operation" or "removed generatorDraft", in the order they happen.
    // Changes of the blocking state are left out, so the number of entries after opening equals
    // the number of scopes shown.
    QStringList events;
    // The latest predicate for each blocker name. Attaching the same name again replaces the
    // earlier one.
    QHash<QString, std::function<bool()>> tests;

    // Keeps the predicate without calling it, so a test can ask later and get the state of that
    // moment. The attachment points back to this recorder, which must therefore outlive it.
    std::unique_ptr<TavlinUpdateSafetyAttachment> attach(const QString &blocker,
                                                         std::function<bool()> blocks) override
    {
        tests.insert(blocker, std::move(blocks));
        return std::make_unique<Attachment>(this, blocker);
    }

private:
    struct Attachment : TavlinUpdateSafetyAttachment
    {
        Attachment(RecordingSafety *owner, QString blocker) : owner(owner), blocker(std::move(blocker)) {}
        void shown() override { owner->events.append(u"shown "_s + blocker); }
        // Deliberately records nothing: a log of state changes would upset the exact count of
        // events that view() checks.
        void blocksChanged() override {}
        void removed() override { owner->events.append(u"removed "_s + blocker); }
        RecordingSafety *owner;
        QString blocker;
    };
};

// Hands out a fixed session token.
class FixedTokenStore final : public TokenStore
{
public:
    // Gives the same token on each read, so signing in is never what stops a request in these
    // tests.
    QCoro::Task<TokenStoreResult<std::optional<QString>>> read() override
    {
        std::optional<QString> token = u"token"_s;
        co_return token;
    }
    // Saving and removing change nothing: a read after either still returns the fixed token.
    QCoro::Task<TokenStoreResult<void>> save(QString) override { co_return {}; }
    QCoro::Task<TokenStoreResult<void>> remove() override { co_return {}; }
};

// A real store over the fake stream operation, signed in, and the host the root view builds
// over it, its generate action running the store with the model's answers.
struct Host
{
    // The order of the members matters, since they are initialised from top to bottom. The store
    // needs api and tokens, and the presenter takes the addresses of store and safety. Destruction
    // runs the other way, so the presenter goes before the objects it points to.
    std::shared_ptr<test::FakeAudioShortGenerationAPI> api =
        std::make_shared<test::FakeAudioShortGenerationAPI>();
    std::shared_ptr<FixedTokenStore> tokens = std::make_shared<FixedTokenStore>();
    AudioShortGenerationStore store{api, tokens};
    ModelAnswers model;
    RecordingSafety safety;
    // Counts of the host's three signals. A close request is only counted here, so a test that
    // wants the popup gone has to close it itself.
    int generates = 0;
    int closes = 0;
    int created = 0;
    AudioShortGenerationHostPresenter presenter{&store, TavlinPresentationLocale::en, &safety};

    Host()
    {
        // The presenter is both sender and context, so these connections end with it. The lambdas
        // capture the Host by address, which ties them to this one object.
        QObject::connect(&presenter, &AudioShortGenerationHostPresenter::generateRequested, &presenter,
                         [this] {
                             ++generates;
                             // Reached only when the sheet let the request through, so generates
                             // also shows whether a press was refused.
                             store.generate(model.callbacks());
                         });
        QObject::connect(&presenter, &AudioShortGenerationHostPresenter::closeRequested, &presenter,
                         [this] { ++closes; });
        QObject::connect(&presenter, &AudioShortGenerationHostPresenter::created, &presenter,
                         [this] { ++created; });
    }

    // Asks the presenter on each call instead of caching the pointer, and expects a sheet to
    // exist.
    AudioShortGenerationSheetPresenter &sheet() { return *presenter.sheet(); }
};

// The host's sheet in a window of its own; make() builds the popup over the host, open() shows
// the window and opens it.
struct SheetWindow
{
    // Declared first so that it is destroyed last: the popup has to go before the window it is
    // shown in and before the engine that created it.
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QObject> popup;
    QString error;

    // Has to succeed before open() or content() is used, since both dereference popup. On failure
    // popup stays null and error holds the text that the tests print.
    bool make(Host &host)
    {
        engine.addImportPath(u"qrc:/qt/qml"_s);
        window.resize(900, 800);
        QQmlComponent component(&engine);
        component.setData("import Tavlin.Ui\nAudioShortGenerationHost {}\n", QUrl());
        // The host is passed as an initial property, so it is set before creation completes and
        // the bindings do not first run against a missing host.
        popup.reset(
            component.createWithInitialProperties({{u"host"_s, QVariant::fromValue(&host.presenter)}}));
        if (!popup) {
            error = component.errorString();
            return false;
        }
        // A popup is not an item itself and needs a parent item inside a window before it can
        // open.
        popup->setProperty("parent", QVariant::fromValue(window.contentItem()));
        return true;
    }
    bool open()
    {
        // The window has to be exposed first; a popup opened in a hidden window would give no
        // dependable visibility or geometry.
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return false;
        QMetaObject::invokeMethod(popup.get(), "open");
        // opened turns true only after the enter transition, so positions read after this are
        // those of the settled sheet.
        return QTest::qWaitFor([&] { return popup->property("opened").toBool(); });
    }
    // The root for item searches inside the sheet. It belongs to the popup and must not be used
    // after popup is reset.
    QQuickItem *content() const { return popup->property("contentItem").value<QQuickItem *>(); }
};

// Only the position is filled in. Positions start at zero while the sheet shows a count, so
// beat(0) is expected to read "Fragments prepared: 1".
Event beat(int position)
{
    return {Event::Beat{position, {}, {}, {}, {}}};
}

// The id travels as plain text without braces, and the tests expect it to come back equal to the
// QUuid it was made from.
Event done(const QUuid &id, qint64 beats)
{
    return {Event::Done{id.toString(QUuid::WithoutBraces), beats}};
}

} // namespace

// Qt Test runs each private slot as a test and calls the slot of the same name ending in _data
// first, once, to fill its rows.
class AudioShortGenerationSheetTest : public test::QmlTestCase
{
    Q_OBJECT
private Q_SLOTS:
    void statusTable_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("situation");
        QTest::addColumn<Status>("status");
        // An empty entry means the text must be empty. A null QString and an empty one compare
        // equal, so {} covers both.
        QTest::addColumn<QStringList>("texts"); // progress, fragments, note
        QTest::addColumn<QString>("primaryTitle");
        QTest::addColumn<bool>("primaryEnabled");
        QTest::addColumn<bool>("locked");

        const QString cancelEn =
            u"Cancel stops waiting. The server may have completed generation; check Versions "
            u"before retrying."_s;
        const QString cancelRu =
            u"Отмена прекращает ожидание. Генерация на сервере могла завершиться — перед "
            u"повтором проверьте версии."_s;
        const auto row = [](const char *name) -> QTestData & { return QTest::newRow(name); };
        row("en no selection") << u"en"_s << u"none"_s << Status::none << QStringList{{}, {}, {}}
                               << u"Generate"_s << false << false;
        row("en idle") << u"en"_s << u"idle"_s << Status::none << QStringList{{}, {}, {}} << u"Generate"_s
                       << true << false;
        row("en generating") << u"en"_s << u"generating"_s << Status::progress
                             << QStringList{u"Generating Short…"_s, {}, cancelEn} << u"Generate"_s << false
                             << true;
        row("ru generating") << u"ru"_s << u"generating"_s << Status::progress
                             << QStringList{u"Создаём шортс…"_s, {}, cancelRu} << u"Создать"_s << false
                             << true;
        row("en first beat") << u"en"_s << u"generatingBeat"_s << Status::progress
                             << QStringList{u"Generating Short…"_s, u"Fragments prepared: 1"_s, cancelEn}
                             << u"Generate"_s << false << true;
        row("ru first beat") << u"ru"_s << u"generatingBeat"_s << Status::progress
                             << QStringList{u"Создаём шортс…"_s, u"Подготовлено фрагментов: 1"_s, cancelRu}
                             << u"Создать"_s << false << true;
        // The title already speaks of opening, because the story is known, but the button stays
        // disabled until the check ends.
        row("en verifying") << u"en"_s << u"verifying"_s << Status::progress
                            << QStringList{u"Opening the completed version…"_s, u"Fragments prepared: 3"_s,
                                           cancelEn}
                            << u"Open Short"_s << false << true;
        row("ru verifying") << u"ru"_s << u"verifying"_s << Status::progress
                            << QStringList{u"Открываем готовую версию…"_s, u"Подготовлено фрагментов: 3"_s,
                                           cancelRu}
                            << u"Открыть шортс"_s << false << true;
        // Locked without being enabled: neither the settings nor the button may lead to a second
        // paid request.
        row("en unknown outcome")
            << u"en"_s << u"unknown"_s << Status::unknownOutcome
            << QStringList{{},
                           {},
                           u"The request was sent, but its outcome is not yet known. Check Versions. "
                           u"Another paid generation of this moment is blocked."_s}
            << u"Generate"_s << false << true;
        row("ru unknown outcome")
            << u"ru"_s << u"unknown"_s << Status::unknownOutcome
            << QStringList{{},
                           {},
                           u"Запрос уже отправлен. Его результат пока неизвестен — проверьте раздел "
                           u"«Версии». "
                           u"Повторная платная генерация этого момента заблокирована."_s}
            << u"Создать"_s << false << true;
        // Disabled but not locked, unlike the unknown outcome: there is no request whose settings
        // would have to be held.
        row("en invalidated") << u"en"_s << u"invalidated"_s << Status::invalidated
                              << QStringList{{},
                                             {},
                                             u"The material changed. Close this window and select the "
                                             u"moment again."_s}
                              << u"Generate"_s << false << false;
        row("ru invalidated") << u"ru"_s << u"invalidated"_s << Status::invalidated
                              << QStringList{{},
                                             {},
                                             u"Материал изменился. Закройте окно и выберите момент заново."_s}
                              << u"Создать"_s << false << false;
        // The one row that is both enabled and locked. The button only opens the finished story,
        // so the settings that produced it may no longer change.
        row("en result reported") << u"en"_s << u"reported"_s << Status::resultReported
                                  << QStringList{{},
                                                 {},
                                                 u"The server reported a result. Open Short to check the "
                                                 u"completed version. This does not generate again."_s}
                                  << u"Open Short"_s << true << true;
        row("ru result reported") << u"ru"_s << u"reported"_s << Status::resultReported
                                  << QStringList{{},
                                                 {},
                                                 u"Сервер сообщил о результате. Откройте шортс, чтобы "
                                                 u"проверить готовую версию. Это не запускает генерацию "
                                                 u"повторно."_s}
                                  << u"Открыть шортс"_s << true << true;
        // Enabled and unlocked: after a failure without a known story the user may change the
        // settings and try again.
        row("en failed") << u"en"_s << u"failed"_s << Status::failed
                         << QStringList{{},
                                        {},
                                        u"The request could not complete. Check Versions before retrying."_s}
                         << u"Generate"_s << true << false;
        row("ru failed") << u"ru"_s << u"failed"_s << Status::failed
                         << QStringList{{},
                                        {},
                                        u"Не удалось завершить запрос. Перед повтором проверьте версии."_s}
                         << u"Создать"_s << true << false;
        row("en created") << u"en"_s << u"created"_s << Status::none << QStringList{{}, {}, {}}
                          << u"Open Short"_s << false << true;
    }
    void statusTable()
    {
        QFETCH(QString, locale);
        QFETCH(QString, situation);
        QFETCH(Status, status);
        QFETCH(QStringList, texts);
        QFETCH(QString, primaryTitle);
        QFETCH(bool, primaryEnabled);
        QFETCH(bool, locked);

        // The fetched variable named situation hides the helper function of the same name, so the
        // call has to be qualified.
        const AudioShortGenerationSheetValues values =
            audio_short_generation_sheet_test::situation(situation);
        const auto shown = presentAudioShortGenerationSheet(values, localeOf(locale));
        QCOMPARE(shown.status, status);
        QCOMPARE(shown.progressText, texts[0]);
        QCOMPARE(shown.fragmentsText, texts[1]);
        // The third text has two homes: the cancel note while a run is in progress, the ordinary
        // note otherwise. The next check requires the other one to be empty, so that both never
        // show together.
        QCOMPARE(status == Status::progress ? shown.cancelNote : shown.note, texts[2]);
        QVERIFY(status == Status::progress ? shown.note.isEmpty() : shown.cancelNote.isEmpty());
        QCOMPARE(shown.primaryTitle, primaryTitle);
        QCOMPARE(shown.primaryEnabled, primaryEnabled);
        QCOMPARE(shown.locked, locked);
        // Derived from the input rather than listed in the table: only the "none" situation lacks
        // a selection.
        QCOMPARE(shown.showsSelection, values.selection.has_value());
        QCOMPARE(shown.title, locale == u"ru" ? u"Создать шортс"_s : u"Create Short"_s);
        QCOMPARE(shown.cancelTitle, locale == u"ru" ? u"Отмена"_s : u"Cancel"_s);
    }

    void selectionPart()
    {
        AudioShortGenerationSheetValues values = situation(u"idle"_s);
        // Zed is not among the speakers of the moment, so he must not gain a toggle. Ben is, so
        // his toggle is on.
        values.excludedSpeakers = {u"Ben"_s, u"Zed"_s};
        // Differs from the candidate's estimate of 24, which proves that the shown value comes
        // from the store's duration and not from the moment.
        values.durationSeconds = 45;
        auto shown = presentAudioShortGenerationSheet(values, TavlinPresentationLocale::en);
        QCOMPARE(shown.momentSpeaker.value_or(QString()), u"Ann"_s);
        QCOMPARE(shown.momentText, u"The vows"_s);
        QCOMPARE(shown.durationValue, u"45 s"_s);
        QCOMPARE(shown.durationAccessibilityLabel, u"Short duration"_s);
        // The fields are the speaker's label, the name shown and whether the speaker is excluded.
        // Label and name are equal here because no names were passed in.
        const QList<AudioShortGenerationSpeakerToggle> toggles{{u"Ann"_s, u"Ann"_s, false},
                                                               {u"Ben"_s, u"Ben"_s, true}};
        QCOMPARE(shown.speakers, toggles);

        // Speakers the editor named show by their names and are still left out by their labels.
        shown = presentAudioShortGenerationSheet(
            values, TavlinPresentationLocale::ru,
            test::namedSpeakers({{u"Ann"_s, u"Анна"_s}, {u"Ben"_s, u"Борис"_s}}));
        QCOMPARE(shown.momentSpeaker.value_or(QString()), u"Анна"_s);
        QCOMPARE(shown.speakers, (QList<AudioShortGenerationSpeakerToggle>{{u"Ann"_s, u"Анна"_s, false},
                                                                           {u"Ben"_s, u"Борис"_s, true}}));

        shown = presentAudioShortGenerationSheet(values, TavlinPresentationLocale::ru);
        QCOMPARE(shown.durationLabel, u"Длительность"_s);
        QCOMPARE(shown.durationValue, u"45 с"_s);
        QCOMPARE(shown.durationAccessibilityLabel, u"Длительность шортса"_s);
        QCOMPARE(shown.excludeHeading, u"Исключить спикеров"_s);
        QCOMPARE(shown.directionHeading, u"Пожелания (необязательно)"_s);
        QCOMPARE(shown.directionPlaceholder, u"Например, короче вступление…"_s);

        // A moment without speaker, and a transcript without speakers: no toggles.
        values.selection = selection({});
        values.selection->candidate = AudioShortCandidate::candidates(owner().candidates).last();
        shown = presentAudioShortGenerationSheet(values, TavlinPresentationLocale::en);
        QVERIFY(!shown.momentSpeaker);
        QVERIFY(shown.speakers.isEmpty());
    }

    // The accepted range runs from 10 to 60 seconds, and a position is rounded to whole seconds.
    // For example 24.49 gives 24, 24.5 gives 25, 3 is raised to 10 and 75 is lowered to 60.
    void sliderPosition_data()
    {
        QTest::addColumn<double>("position");
        QTest::addColumn<std::optional<qint64>>("seconds");
        QTest::newRow("below half") << 24.49 << std::optional<qint64>(24);
        QTest::newRow("half rounds up") << 24.5 << std::optional<qint64>(25);
        QTest::newRow("upper end half") << 59.5 << std::optional<qint64>(60);
        QTest::newRow("below range") << 3.0 << std::optional<qint64>(10);
        QTest::newRow("above range") << 75.0 << std::optional<qint64>(60);
        // Infinity is treated like any other position above the range, but NaN has no nearest
        // value and gives no duration at all.
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << std::optional<qint64>(60);
        QTest::newRow("not a number") << std::nan("") << std::optional<qint64>();
    }
    void sliderPosition()
    {
        QFETCH(double, position);
        QFETCH(std::optional<qint64>, seconds);
        QCOMPARE(audioShortDurationForSliderPosition(position), seconds);
    }

    void candidateRows()
    {
        const QList<AudioShortCandidate> candidates = AudioShortCandidate::candidates(candidateList());
        // Two out of three raw entries. The ids checked below show that the dropped one still uses
        // up its position.
        QCOMPARE(candidates.size(), 2);
        // A category that is present but empty must stay different from a missing one, so the copy
        // has to yield an engaged optional where the row before it has nullopt.
        AudioShortCandidate emptyCategory = candidates.last();
        emptyCategory.category = QString();
        const QList<AudioShortCandidateRow> expected{
            {0, u"Ann"_s, u"The vows"_s, u"emotion"_s, u"Создать шортс"_s, u"audio-short-candidate-0"_s},
            {2, std::nullopt, u"The toast"_s, std::nullopt, u"Создать шортс"_s, u"audio-short-candidate-2"_s},
            {2, std::nullopt, u"The toast"_s, QString(), u"Создать шортс"_s, u"audio-short-candidate-2"_s},
        };
        // The appended copy shares id 2 with its original. Both rows must be kept, with the same
        // identifier, so rows are not merged by id.
        QCOMPARE(audioShortCandidateRows(candidates + QList{emptyCategory}, TavlinPresentationLocale::ru),
                 expected);
        QVERIFY(audioShortCandidateRows({}, TavlinPresentationLocale::en).isEmpty());

        // A row's button chooses its candidate, only while the panel is enabled.
        QList<AudioShortCandidate> chosen;
        // Starts disabled. The first select(2) must be dropped, not saved up: after enabling, the
        // list may hold one choice only, the one made afterwards.
        AudioShortGenerationCandidatesPanelPresenter panel(candidates, TavlinPresentationLocale::en, false);
        QObject::connect(&panel, &AudioShortGenerationCandidatesPanelPresenter::candidateSelected, &panel,
                         [&](const AudioShortCandidate &c) { chosen.append(c); });
        panel.select(2);
        QVERIFY(chosen.isEmpty());
        panel.setEnabled(true);
        panel.select(2);
        panel.select(1); // no candidate has that id
        QCOMPARE(chosen, QList{candidates.last()});
    }

    // The sheet over a real store: editing, the primary action only while allowed, the locks
    // and blockers of a run, the title turning once the service names the story, the single
    // created report, and the reset when the sheet leaves.
    void drivesTheStore()
    {
        Host host;
        // Set before the run starts, so that the test can feed the stream by hand and look at the
        // sheet between events.
        host.api->holdOpen = true;
        host.store.select(selection());
        // There is no popup in this test, so it reports the sheet's coming and going itself, with
        // appear() here and disappear() at the end.
        host.sheet().appear();
        QVERIFY(host.sheet().primaryEnabled());
        QCOMPARE(host.sheet().durationValueText(), u"24 s"_s);
        // A selected moment alone counts as a draft worth protecting, but not yet as a running
        // operation.
        QVERIFY(host.presenter.blocksGeneratorDraft());
        QVERIFY(!host.presenter.blocksOperation());

        // An over-long direction is kept but disables the primary action, which then does nothing.
        host.sheet().setDirection(QString(8001, u'x'));
        QCOMPARE(host.store.direction().size(), 8001);
        QVERIFY(!host.sheet().primaryEnabled());
        // Called directly although the button is disabled, so the refusal must come from the
        // presenter and not just from the view.
        host.sheet().generate();
        QCOMPARE(host.generates, 0);

        // The store keeps the text as typed, spaces included, while the request carries "warmer".
        // Both forms are checked below.
        host.sheet().setDirection(u"  warmer "_s);
        // Halfway between two seconds, so it rounds up and the request carries 45.
        host.sheet().moveDuration(44.5);
        host.sheet().setSpeakerExcluded(u"Ben"_s, true);
        host.sheet().setSpeakerExcluded(u"Zed"_s, true); // not a speaker of the moment
        // Index 1 is Ben, since the toggles keep the order of the selection's speakers, Ann then
        // Ben.
        QCOMPARE(host.sheet().speakers().at(1).toMap().value(u"isOn"_s).toBool(), true);
        host.sheet().generate();
        QCOMPARE(host.generates, 1);
        // The request goes out asynchronously, so the call is waited for before its first entry is
        // read.
        QTRY_COMPARE(host.api->calls.size(), 1);
        // A reference into the list of calls; it is used only before anything could add another
        // call.
        const AudioShortGenerationRequest &sent = host.api->calls.first().request;
        QCOMPARE(sent.durationSeconds, qint64(45));
        QCOMPARE(sent.excludedSpeakers, QStringList{u"Ben"_s});
        QCOMPARE(sent.direction.value_or(QString()), u"warmer"_s);

        // Running: settings locked and the primary action refused; Cancel stays available.
        QVERIFY(host.sheet().locked());
        QVERIFY(!host.sheet().primaryEnabled());
        QVERIFY(host.presenter.blocksOperation());
        // Three attempts during the run, each to be ignored: a second start, a new direction and a
        // move to 20 seconds. The store must still hold "  warmer " and 45 afterwards.
        host.sheet().generate();
        host.sheet().setDirection(u"other"_s);
        host.sheet().moveDuration(20);
        QCOMPARE(host.generates, 1);
        QCOMPARE(host.store.direction(), u"  warmer "_s);
        QCOMPARE(host.store.durationSeconds(), qint64(45));
        // No beat has arrived, so the line is empty and does not read as a count of zero.
        QVERIFY(host.sheet().fragmentsText().isEmpty());

        // The continuation is an optional that is filled only once the stream is being read; using
        // it earlier would dereference nothing.
        QTRY_VERIFY(host.api->continuation.has_value());
        host.api->continuation->yield(beat(0));
        QTRY_COMPARE(host.sheet().fragmentsText(), u"Fragments prepared: 1"_s);
        host.api->continuation->yield(done(story, 1));
        // The done event names the story, which changes the title and ends the draft blocker.
        // Nothing counts as created yet, because the stream is still open and the model has not
        // confirmed.
        QTRY_COMPARE(host.sheet().primaryTitle(), u"Open Short"_s); // while still generating
        QVERIFY(!host.presenter.blocksGeneratorDraft());
        QCOMPARE(host.created, 0);
        // Ending the stream lets the run go on to the confirmation; a true answer leads to the
        // created state and the single report.
        host.api->continuation->finish();
        QTRY_COMPARE(host.store.state(), State::created(story));
        QCOMPARE(host.model.confirmed, QList{story});
        QCOMPARE(host.created, 1);
        QVERIFY(!host.presenter.blocksOperation());

        // Staying created reports nothing more; leaving resets the store.
        host.store.setDirection(u"after"_s);
        QCOMPARE(host.created, 1);
        host.sheet().disappear();
        QCOMPARE(host.store.state(), State::idle());
        QVERIFY(!host.store.selection());
        QVERIFY(!host.sheet().showsSelection());
        // Leaving the screen is not a request to close, so the counter must not move.
        QCOMPARE(host.closes, 0);
    }

    // A moment sent before whose story is known: "Open Short" verifies and sends nothing.
    void knownStoryOnlyVerifies()
    {
        Host host;
        host.store.select(selection());
        // The whole stream is prepared in advance: this test needs no look between the events,
        // only the end of the run.
        host.api->events = {done(story, 2)};
        // The service names a story but the model denies it. The run fails, yet the story remains
        // known, so the sheet shows the "result reported" note.
        host.model.confirms = false;
        host.sheet().generate();
        QTRY_COMPARE(host.store.state(), State::failed(FailureKind::incompatibleResponse));
        QCOMPARE(host.sheet().noteText(),
                 u"The server reported a result. Open Short to check the completed version. This does not "
                 u"generate again."_s);
        QVERIFY(host.sheet().locked());

        // The same moment again, with no run started since. The title must read "Open Short" at
        // once, which shows that the store remembers the story across selections.
        host.store.select(selection()); // chosen again in the same session
        QCOMPARE(host.sheet().primaryTitle(), u"Open Short"_s);
        QVERIFY(host.sheet().primaryEnabled());
        host.model.confirms = true;
        host.sheet().generate();
        QTRY_COMPARE(host.created, 1);
        // Still the one call from the first run, while the model was asked twice: the second press
        // went straight to the confirmation.
        QCOMPARE(host.api->calls.size(), 1);
        QCOMPARE(host.model.confirmed, (QList{story, story}));
    }

    // The right-hand ends of the sheet's rows (the duration value, the slider's end, the direction
    // field) stand clear of the scroll bar, in both languages and both themes.
    void theSheetsRowsStayClearOfItsScrollBar_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("theme");
        // Every language is paired with every theme, which gives four rows named like "en light".
        for (const char *locale : {"en", "ru"})
            for (const char *theme : {"light", "dark"})
                QTest::addRow("%s %s", locale, theme)
                    << QString::fromLatin1(locale) << QString::fromLatin1(theme);
    }
    void theSheetsRowsStayClearOfItsScrollBar()
    {
        QFETCH(QString, locale);
        QFETCH(QString, theme);
        Host host;
        host.presenter.setLocale(localeOf(locale));
        // The dereference is unchecked, so the data rows may only use names that the theme lookup
        // knows. The theme is set before the window is built and stays in scope to the end of the
        // test.
        const ScopedTheme shownTheme(*themeFromRawValue(theme));
        host.store.select(selection());
        // Moves away from the moment's 24 seconds, so the wait for the shown value below cannot be
        // met by the text from before the move.
        host.sheet().moveDuration(10);

        SheetWindow shown;
        QVERIFY2(shown.make(host), qPrintable(shown.error));
        QVERIFY(shown.open());
        QQuickItem *content = shown.content();
        QQuickItem *scroll = test::findQuickItem(content, u"audio-short-scroll"_s);
        QVERIFY(scroll);
        // The bar has no name to search for, so it is recognised by its class among the direct
        // children of the scroll item. The orientation check keeps a horizontal bar from being
        // taken instead.
        QQuickItem *bar = nullptr;
        for (QQuickItem *child : scroll->childItems())
            if (child->inherits("QQuickScrollBar") && child->property("orientation").toInt() == Qt::Vertical)
                bar = child;
        // A hidden bar or one without width would make the comparison below pass or fail without
        // meaning.
        QVERIFY(bar && bar->isVisible() && bar->width() > 0);
        // Scene coordinates, because the bar and the rows sit at different depths and their own x
        // values cannot be compared.
        const qreal barLeft = bar->mapToScene({0, 0}).x();
        QTRY_COMPARE(
            test::findQuickItem(content, u"audio-short-duration-value"_s)->property("text").toString(),
            locale == u"ru" ? u"10 с"_s : u"10 s"_s);
        for (const QString &name :
             {u"audio-short-duration-value"_s, u"audio-short-duration"_s, u"audio-short-direction"_s}) {
            QQuickItem *item = test::findQuickItem(content, name);
            QVERIFY2(item && item->isVisible(), qPrintable(name));
            // The right edge of the row in the scene. Touching the bar is allowed: an edge at 400
            // passes with a bar starting at 400, one at 401 does not.
            const qreal right = item->mapToScene({item->width(), 0}).x();
            QVERIFY2(right <= barLeft,
                     qPrintable(
                         u"%1 ends at %2, the scroll bar starts at %3"_s.arg(name).arg(right).arg(barLeft)));
        }
    }

    // The knobs of the speaker switches and of the duration slider are the theme's near white: in
    // the dark sheet they stand out from the unchecked track and from the sheet itself.
    void theKnobsStandOutOfTheirTracks_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::newRow("light") << u"light"_s;
        QTest::newRow("dark") << u"dark"_s;
    }
    void theKnobsStandOutOfTheirTracks()
    {
        QFETCH(QString, theme);
        Host host;
        const ScopedTheme shownTheme(*themeFromRawValue(theme));
        host.store.select(selection());
        SheetWindow shown;
        QVERIFY2(shown.make(host), qPrintable(shown.error));
        QVERIFY(shown.open());
        QQuickItem *toggle = test::findQuickItem(shown.content(), u"audio-short-exclude-speaker-0"_s);
        QQuickItem *slider = test::findQuickItem(shown.content(), u"audio-short-duration"_s);
        QVERIFY(toggle && slider);
        // The contrast is measured against the unchecked track, so the test first makes sure that
        // the speaker is not excluded.
        QVERIFY(!toggle->property("checked").toBool());
        // The switch's indicator is the track, and its only child is the knob. The count is
        // checked because a second child could make first() return something else.
        auto *track = toggle->property("indicator").value<QQuickItem *>();
        QVERIFY(track && track->childItems().size() == 1);
        const QColor knob = track->childItems().first()->property("color").value<QColor>();
        const QColor trackColor = track->property("color").value<QColor>();
        const QColor handle =
            slider->property("handle").value<QQuickItem *>()->property("color").value<QColor>();
        // Read while the chosen theme is in force, so the expected colour belongs to the row being
        // tested.
        const TavlinPaletteColors colors = Theme::currentColors();
        QCOMPARE(knob, colors.controlHandle);
        QCOMPARE(handle, colors.controlHandle);
        // Required in both themes: the knob must be lighter than the track it moves on.
        QVERIFY2(knob.lightnessF() > trackColor.lightnessF(),
                 qPrintable(knob.name() + u" on "_s + trackColor.name()));
        // The dark theme has to reach a contrast ratio of 3 as well. The knob is measured against
        // its track, the slider's handle against the surface of the sheet.
        if (theme == u"dark") {
            QVERIFY2(test::contrastRatio(knob, trackColor) >= 3,
                     qPrintable(knob.name() + u" on "_s + trackColor.name()));
            QVERIFY(test::contrastRatio(handle, colors.surface) >= 3);
        }
    }

    // Escape closes the sheet at once while no direction is typed, and asks first when one is: Escape on the
    // question, or Space on the Keep Editing it focuses, keep the sheet and the direction; Discard closes it.
    void escapeAsksBeforeATypedDirectionIsLostKeyboard_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("asks");
        QTest::newRow("nothing typed") << QString() << false;
        // Spaces alone hold nothing worth keeping, so they must close without a question although
        // the store has recorded them.
        QTest::newRow("only spaces") << u"   "_s << false;
        QTest::newRow("a direction") << u"calm"_s << true;
    }
    void escapeAsksBeforeATypedDirectionIsLostKeyboard()
    {
        QFETCH(QString, typed);
        QFETCH(bool, asks);
        Host host;
        host.store.select(selection());
        SheetWindow shown;
        QVERIFY2(shown.make(host), qPrintable(shown.error));
        QVERIFY(shown.open());
        // Key presses need an active window with the field focused; without that they might not
        // reach the field or the sheet.
        shown.window.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&shown.window));
        QQuickItem *field = test::findQuickItem(shown.content(), u"audio-short-direction"_s);
        QVERIFY(field);
        field->forceActiveFocus();
        // Typed key by key, so the text passes through the field's own editing instead of being
        // set from outside. The conversion limits the rows to Latin-1 characters.
        for (const QChar c : typed)
            QTest::keyClick(&shown.window, c.toLatin1());
        QCOMPARE(host.store.direction(), typed);
        // Searches from the window's content item, not the sheet's, because the question need not
        // lie inside the sheet. An item that does not exist counts as not shown.
        const auto prompt = [&](const QString &name) {
            QQuickItem *item = test::findQuickItem(shown.window.contentItem(), name);
            return item && item->isVisible();
        };

        QTest::keyClick(&shown.window, Qt::Key_Escape);
        // The counter is checked without waiting: with nothing to lose, the request must come
        // while the key press is being handled.
        if (!asks) {
            QCOMPARE(host.closes, 1);
            QVERIFY(!prompt(u"discard-changes-discard"_s));
            return;
        }
        QTRY_VERIFY(prompt(u"discard-changes-keep-editing"_s));
        QCOMPARE(host.closes, 0);
        // This Escape belongs to the question alone. If it also reached the sheet, closes would go
        // up or the question would come back.
        QTest::keyClick(&shown.window, Qt::Key_Escape); // the question goes, the sheet stays
        QTRY_VERIFY(!prompt(u"discard-changes-keep-editing"_s));
        QCOMPARE(host.closes, 0);
        QCOMPARE(host.store.direction(), typed);
        // The question must come again after being dismissed; an earlier answer is not remembered.
        QTest::keyClick(&shown.window, Qt::Key_Escape);
        QTRY_VERIFY(prompt(u"discard-changes-keep-editing"_s));
        QTest::keyClick(&shown.window, Qt::Key_Space); // Keep Editing holds the focus
        QTRY_VERIFY(!prompt(u"discard-changes-keep-editing"_s));
        QCOMPARE(host.closes, 0);
        QTest::keyClick(&shown.window, Qt::Key_Escape);
        QTRY_VERIFY(prompt(u"discard-changes-discard"_s));
        // Raises the button's signal directly. The close request is again expected at once,
        // without a second question.
        QMetaObject::invokeMethod(
            test::findQuickItem(shown.window.contentItem(), u"discard-changes-discard"_s), "clicked");
        QCOMPARE(host.closes, 1);
    }

    void view()
    {
        Host host;
        host.store.select(selection());
        QList<AudioShortCandidate> chosen;
        AudioShortGenerationCandidatesPanelPresenter panel(AudioShortCandidate::candidates(candidateList()),
                                                           TavlinPresentationLocale::en, true);
        QObject::connect(&panel, &AudioShortGenerationCandidatesPanelPresenter::candidateSelected, &panel,
                         [&](const AudioShortCandidate &c) { chosen.append(c); });

        SheetWindow shown;
        QVERIFY2(shown.make(host), qPrintable(shown.error));
        // A reference, not a transfer: the reset at the end of the test destroys the popup that
        // shown owns.
        std::unique_ptr<QObject> &popup = shown.popup;

        QQmlComponent panelComponent(&shown.engine);
        panelComponent.setData("import Tavlin.Ui\nAudioShortGenerationCandidatesPanel { width: 400 }\n",
                               QUrl());
        QVERIFY2(panelComponent.isReady(), qPrintable(panelComponent.errorString()));
        // Declared after shown, so it is destroyed before the engine and the window. The parent
        // item set below only places it in the scene; ownership stays with this pointer.
        std::unique_ptr<QObject> panelObject(
            panelComponent.createWithInitialProperties({{u"panel"_s, QVariant::fromValue(&panel)}}));
        auto *panelItem = qobject_cast<QQuickItem *>(panelObject.get());
        QVERIFY(panelItem);
        panelItem->setParentItem(shown.window.contentItem());

        QVERIFY(shown.open());
        QVERIFY(host.sheet().isShown());
        // Exactly two scopes, each shown once. Their order is left open, which is why the next
        // checks only look for the entries.
        QCOMPARE(host.safety.events.size(), 2);
        QVERIFY(host.safety.events.contains(u"shown operation"_s));
        QVERIFY(host.safety.events.contains(u"shown generatorDraft"_s));
        // Asks the recorded predicates as the registry would: an idle selection blocks as a draft,
        // not as an operation.
        QVERIFY(host.safety.tests.value(u"generatorDraft"_s)());
        QVERIFY(!host.safety.tests.value(u"operation"_s)());

        auto *content = popup->property("contentItem").value<QQuickItem *>();
        // Searches anew on every call, so it also notices items that appear or vanish as the state
        // changes. It works only while the popup exists.
        const auto item = [&](const QString &name) { return test::findQuickItem(content, name); };
        for (const QString &name :
             {u"audio-short-cancel"_s, u"audio-short-generate"_s, u"audio-short-duration"_s,
              u"audio-short-direction"_s, u"audio-short-exclude-speaker-0"_s,
              u"audio-short-exclude-speaker-1"_s, u"audio-short-generate-metal-ring"_s})
            QVERIFY2(item(name), qPrintable(name));
        QVERIFY(!item(u"audio-short-generate-arrow-right-frame"_s));
        // The slider starts at the estimate of the selected moment, without any move by the user.
        QCOMPARE(item(u"audio-short-duration"_s)->property("value").toDouble(), 24.0);
        QCOMPARE(item(u"audio-short-duration-value"_s)->property("text").toString(), u"24 s"_s);
        QVERIFY(item(u"audio-short-generate"_s)->isEnabled());

        // The field writes the direction; the toggle excludes its speaker.
        QQuickItem *direction = item(u"audio-short-direction"_s);
        direction->setProperty("text", u"calm"_s);
        // Setting text from code does not raise textEdited, which Qt keeps for the user's own
        // edits, so the test raises it to run the handler.
        QMetaObject::invokeMethod(direction, "textEdited");
        QCOMPARE(host.store.direction(), u"calm"_s);
        // The same split as above: toggle() changes the switch without raising toggled, so the
        // signal is sent separately. Index 0 is Ann.
        QMetaObject::invokeMethod(item(u"audio-short-exclude-speaker-0"_s), "toggle");
        QMetaObject::invokeMethod(item(u"audio-short-exclude-speaker-0"_s), "toggled");
        QCOMPARE(host.store.excludedSpeakers(), QSet{u"Ann"_s});

        // Invalidated: the note shows and the primary button is disabled; pressing it does nothing.
        host.store.reconcile(std::nullopt);
        QCOMPARE(item(u"audio-short-note"_s)->property("text").toString(),
                 u"The material changed. Close this window and select the moment again."_s);
        QVERIFY(item(u"audio-short-note"_s)->isVisible());
        QVERIFY(!item(u"audio-short-generate"_s)->isEnabled());
        // Raising the signal bypasses the disabled button, so this shows that the handler behind
        // it refuses too.
        QMetaObject::invokeMethod(item(u"audio-short-generate"_s), "clicked");
        QCOMPARE(host.generates, 0);

        // With no direction typed, Escape is Cancel.
        host.sheet().setDirection(QString());
        shown.window.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&shown.window));
        QTest::keyClick(&shown.window, Qt::Key_Escape);
        // The request is only counted, so the popup remains open for the checks that follow.
        QCOMPARE(host.closes, 1);

        // The panel lists both candidates; a row's button chooses its candidate.
        QQuickItem *rowButton = test::findQuickItem(panelItem, u"audio-short-candidate-2"_s);
        QVERIFY(rowButton);
        QVERIFY(test::findQuickItem(panelItem, u"audio-short-candidate-0"_s));
        QMetaObject::invokeMethod(rowButton, "clicked");
        QCOMPARE(chosen.size(), 1);
        // The second row carries id 2, since the id is the position in the raw list, not the row
        // number.
        QCOMPARE(chosen.first().id, qint64(2));
        panel.setEnabled(false);
        QVERIFY(!test::findQuickItem(panelItem, u"audio-short-candidate-2"_s)->isEnabled());

        // Closing the sheet resets the store and removes both blockers.
        QMetaObject::invokeMethod(popup.get(), "close");
        // visible turns false only once the exit transition has ended, so the checks have to wait
        // for it.
        QTRY_VERIFY(!popup->property("visible").toBool());
        QVERIFY(!host.store.selection());
        QVERIFY(host.safety.events.contains(u"removed operation"_s));
        QVERIFY(host.safety.events.contains(u"removed generatorDraft"_s));
        QVERIFY(!host.sheet().primaryEnabled());

        // Taken down while open, the sheet has left the screen all the same.
        host.store.select(selection());
        QMetaObject::invokeMethod(popup.get(), "open");
        QTRY_VERIFY(popup->property("opened").toBool());
        // Destroyed without close(), so no closing transition runs, yet the store must be reset
        // just the same. The content pointer and the item lambda are dead from here on.
        popup.reset();
        QVERIFY(!host.store.selection());
    }
};

TAVLIN_TEST(AudioShortGenerationSheetTest)

} // namespace audio_short_generation_sheet_test

#include "AudioShortGenerationSheetTest.moc"
