/*
 * Drives AudioSpeakerIdentityStore through load, identify, edit and save with scripted actions in
 * place of a service. Each test sets the replies, runs a store call, then looks at the snapshot,
 * drafts, failure and the busy and edit states. Gates can hold a read or a save half way, so that
 * a reset, another load or the store's destruction happens while the action is pending. The
 * fixtures share one project, one file and revision 4, and replies have to agree with them to be
 * accepted.
 */
#include "content/AudioSpeakerIdentityStore.h"

#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QTest>

#include <coroutine>
#include <utility>

namespace audio_speaker_identity_store_test {

using namespace tavlin;

namespace {

const QUuid project = QUuid::fromString(u"bbbbbbbb-0000-4000-8000-000000000001");
const QUuid file = QUuid::fromString(u"aaaaaaaa-0000-4000-8000-000000000001");
const QUuid otherFile = QUuid::fromString(u"aaaaaaaa-0000-4000-8000-000000000002");
const QUuid anna = QUuid::fromString(u"00000000-0000-4000-8000-00000000000a");
const QUuid boris = QUuid::fromString(u"00000000-0000-4000-8000-00000000000b");
const AudioSpeakerIdentityContext context{project, file, 1};
// Sixty-four lower-case hex digits, the form that the check of proposals accepts.
const QString sourceToken(64, u'c');

using Failure = AudioSpeakerIdentityStore::Failure;
using Flag = AudioSpeakerIdentityStore::DraftFlag;

AudioSpeakerIdentity speaker(const QUuid &id, const QString &label,
                             std::optional<QString> name = std::nullopt)
{
    AudioSpeakerIdentity identity;
    identity.id = id;
    identity.speakerIDOriginal = label;
    identity.displayName = std::move(name);
    // The origin has to be one the envelope check knows; an unknown one would make the load fail.
    identity.confidenceOrigin = QStringLiteral("retained_estimate");
    return identity;
}

AudioSpeakerIdentityEnvelope envelope(QUuid fileID = file)
{
    AudioSpeakerIdentityEnvelope e;
    e.fileID = fileID;
    // The same revision as in proposals(): the store checks proposals against the loaded revision,
    // so the two numbers have to change together.
    e.sourceRevision = 4;
    // One speaker has a name and the other has none, which covers both ways in which a baseline
    // draft gets its text.
    e.speakers = {speaker(anna, QStringLiteral("SPEAKER_00"), QStringLiteral("Anna")),
                  speaker(boris, QStringLiteral("SPEAKER_01"))};
    // The codes "host" and "guest" are what can be confirmed as a role. Tests use "narrator" as a
    // code that is not offered, so adding it here would change their results.
    e.roleOptions = {{QStringLiteral("host"), {QStringLiteral("Host"), QStringLiteral("Ведущий")}},
                     {QStringLiteral("guest"), {QStringLiteral("Guest"), QStringLiteral("Гость")}}};
    return e;
}

AudioSpeakerIdentityProposals proposals(QList<AudioSpeakerIdentityProposal> entries)
{
    AudioSpeakerIdentityProposals p;
    p.fileID = file;
    p.sourceRevision = 4;
    p.sourceToken = sourceToken;
    p.proposals = std::move(entries);
    return p;
}

using EnvelopeReply = AudioSpeakerIdentityActionResult<AudioSpeakerIdentityEnvelope>;

EnvelopeReply failed(AudioSpeakerIdentityActionError error)
{
    // The unexpect tag puts the result in its error state. Taking the common error type as
    // parameter lets callers pass an APIError or an AudioStoryMutationFailure directly.
    return EnvelopeReply(std::unexpect, std::move(error));
}

// Holds an action until released; released actions resume inline.
struct Gate
{
    bool held = false;
    // Room for one suspended coroutine; a second one waiting at the same gate would overwrite the
    // first handle, which then could not be resumed.
    std::coroutine_handle<> waiter;

    // The awaiter refers to the gate: the compiler may copy an awaited object into the frame.
    struct Wait
    {
        Gate *gate;
        // With the gate open the coroutine does not suspend at all, so the action runs straight
        // through to its reply.
        bool await_ready() const noexcept { return !gate->held; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { gate->waiter = handle; }
        void await_resume() const noexcept {}
    };
    Wait wait() { return Wait{this}; }

    void release()
    {
        // The gate opens and the handle is taken out before the coroutine is resumed. Code that
        // runs inside resume() may reach this gate again, and it must find neither a closed gate
        // nor a handle that has already been used.
        held = false;
        if (waiter)
            std::exchange(waiter, {}).resume();
    }
};

// Actions that answer what the test set, recording what they were asked.
struct ScriptedActions
{
    // The defaults are replies that the store accepts, so a test sets only the one it is about.
    AudioSpeakerIdentityActionResult<AudioSpeakerIdentityEnvelope> readReply = envelope();
    AudioSpeakerIdentityActionResult<AudioSpeakerIdentityProposals> identifyReply = proposals({});
    AudioSpeakerIdentityActionResult<AudioSpeakerIdentityEnvelope> saveReply = envelope();
    Gate readGate;
    Gate saveGate;
    std::stop_token readStop;
    int identifyCalls = 0;
    QList<AudioSpeakerIdentityChange> savedChanges;
    std::optional<QString> savedToken;
    qint64 savedRevision = 0;

    AudioSpeakerIdentityActions actions()
    {
        AudioSpeakerIdentityActions a;
        // The lambdas keep the address of this object, so it has to stay in place while an action
        // can still run. init() respects that by assigning new contents to the same member.
        a.read = [this](AudioSpeakerIdentityContext, std::stop_token stop) { return read(std::move(stop)); };
        a.identify = [this](AudioSpeakerIdentityContext, qint64, std::stop_token) {
            // Counting the calls lets a test tell a refused identify, which never gets here, from
            // one that ran and changed nothing.
            ++identifyCalls;
            return answer(identifyReply);
        };
        a.save = [this](AudioSpeakerIdentityContext, qint64 revision,
                        QList<AudioSpeakerIdentityChange> changes, std::optional<QString> token) {
            // The arguments are recorded before the gate is reached, so they can be read even
            // while the save is held.
            savedRevision = revision;
            savedChanges = std::move(changes);
            savedToken = std::move(token);
            return save();
        };
        return a;
    }

    QCoro::Task<AudioSpeakerIdentityActionResult<AudioSpeakerIdentityEnvelope>> read(std::stop_token stop)
    {
        // Stored ahead of the wait: tests ask this token whether a stop was requested while the
        // read is still suspended.
        readStop = stop;
        co_await readGate.wait();
        // The reply is picked up after the gate opens, so a test may still change it while the
        // read is held. It is copied so that the script keeps its reply for the next load.
        auto copy = readReply;
        co_return copy;
    }
    QCoro::Task<AudioSpeakerIdentityActionResult<AudioSpeakerIdentityProposals>>
    answer(AudioSpeakerIdentityActionResult<AudioSpeakerIdentityProposals> reply)
    {
        // The reply is a by-value parameter and so lives in the coroutine's frame, independent of
        // later changes to the script.
        co_return reply;
    }
    QCoro::Task<AudioSpeakerIdentityActionResult<AudioSpeakerIdentityEnvelope>> save()
    {
        co_await saveGate.wait();
        auto copy = saveReply;
        co_return copy;
    }
};

// What a save of Anna's confirmed name returns when the service stored it.
AudioSpeakerIdentityEnvelope savedAnna(AudioSpeakerIdentityConfirmation confirmation)
{
    auto e = envelope();
    // One more than the loaded revision 4. After a save the reply may show the same revision or
    // the next one; 6 would be refused.
    e.sourceRevision = 5;
    e.speakers[0].nameConfirmation = confirmation;
    return e;
}

} // namespace

// Qt Test runs the private slots as tests. loaded() stands outside that section so that it is not
// taken for one.
class AudioSpeakerIdentityStoreTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AudioSpeakerIdentityStore> store_;
    ScriptedActions script_;

    void loaded()
    {
        // Calling this again in the middle of a test reads the same context anew and drops drafts
        // and failures, which saveFailures() uses to separate its parts.
        QCoro::waitFor(store_->load(context, script_.actions()));
        QVERIFY(store_->snapshot());
    }

private slots:
    void init()
    {
        // Runs before each test function and each data row, so neither store state nor a closed
        // gate carries over.
        store_ = std::make_unique<AudioSpeakerIdentityStore>();
        script_ = ScriptedActions{};
    }

    void failuresFromErrors()
    {
        // Of these rows, only HTTP 409 becomes sourceChanged, the failure that blocks editing. The
        // mutation failure named conflict does not; it maps to unavailable, as do cancellation and
        // the other statuses.
        const std::pair<AudioSpeakerIdentityActionError, Failure> rows[] = {
            {AudioStoryMutationFailure::guardUnavailable, Failure::guardUnavailable},
            {AudioStoryMutationFailure::writeInProgress, Failure::writeInProgress},
            {AudioStoryMutationFailure::authenticationRequired, Failure::authentication},
            {AudioStoryMutationFailure::conflict, Failure::unavailable},
            {AudioStoryMutationFailure::cancelled, Failure::unavailable},
            {APIError::unauthorized, Failure::authentication},
            {APIError::transport, Failure::connection},
            {APIError::forbidden, Failure::unavailable},
            {APIError::invalidResponse, Failure::unavailable},
            {APIError::httpStatus(409), Failure::sourceChanged},
            {APIError::httpStatus(500), Failure::unavailable},
            {cancelled, Failure::unavailable},
        };
        for (const auto &[error, failure] : rows)
            QCOMPARE(AudioSpeakerIdentityStore::failureFor(error), failure);
    }

    void loadBuildsBaselineDrafts()
    {
        loaded();
        QCOMPARE(store_->drafts().size(), 2);
        QCOMPARE(store_->draft(anna)->name, QStringLiteral("Anna"));
        // Without a name the draft starts from the voice label.
        QCOMPARE(store_->draft(boris), (AudioSpeakerIdentityDraft{QStringLiteral("SPEAKER_01"), {}, {}}));
        QVERIFY(!store_->isBusy() && store_->canEdit());
        QVERIFY(!store_->hasUnsavedChanges());
        // A draft becomes a pending change through its ticks, not through its text. With nothing
        // ticked the list is empty, and an empty list cannot be saved.
        QVERIFY(store_->pendingChanges().isEmpty());
        QVERIFY(!store_->canSave());
    }

    void loadFailures_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("expected");
        QTest::newRow("envelope of another file") << 0 << int(Failure::unavailable);
        QTest::newRow("401") << 1 << int(Failure::authentication);
        QTest::newRow("transport") << 2 << int(Failure::connection);
    }

    void loadFailures()
    {
        QFETCH(int, kind);
        QFETCH(int, expected);
        // Kind 0 is a well-formed reply that the store itself refuses because its file differs
        // from the requested one; the other kinds are errors returned by the action.
        if (kind == 0)
            script_.readReply = envelope(otherFile);
        else if (kind == 1)
            script_.readReply = failed(APIError::unauthorized);
        else
            script_.readReply = failed(APIError::transport);
        QCoro::waitFor(store_->load(context, script_.actions()));
        QVERIFY(!store_->snapshot());
        // failureValue() hands out the failure as a plain number in a QVariant, hence the int
        // column.
        QCOMPARE(store_->failureValue(), QVariant(expected));
        QVERIFY(!store_->canEdit() && !store_->isBusy());
        // The context survives the failure, so the store still knows which file it was asked for.
        QCOMPARE(store_->context(), context);
    }

    void resetCancelsARunningRead()
    {
        // The gate must be closed before load() is called: the task starts at once and would
        // otherwise finish before the test could reset the store.
        script_.readGate.held = true;
        auto loading = store_->load(context, script_.actions());
        QVERIFY(store_->isBusy());
        store_->reset();
        // The stop is only a request. The held read still ends with a reply, and the store has to
        // ignore that reply by itself.
        QVERIFY(script_.readStop.stop_requested());
        QVERIFY(!store_->isBusy() && !store_->context());
        // An error is the telling choice here: if the late answer were taken over, the store would
        // show a connection failure after the reset.
        script_.readReply = failed(APIError::transport);
        script_.readGate.release();
        QCoro::waitFor(std::move(loading));
        QVERIFY(!store_->snapshot() && !store_->failure() && !store_->context());
    }

    void editsRules()
    {
        loaded();
        store_->setName(QStringLiteral(" Anna K "), anna);
        // Surrounding spaces stay in the draft so that typing is not disturbed;
        // makeSpeakerIdentityBatch trims them when the save body is built.
        QCOMPARE(store_->draft(anna)->name, QStringLiteral(" Anna K ")); // as typed
        QVERIFY(store_->hasUnsavedChanges());
        store_->setName(QStringLiteral("x"), QUuid::createUuid()); // no draft: nothing
        QCOMPARE(store_->drafts().size(), 2);
        // These two calls take the speaker id as text and the flag as a number, while setName()
        // and toggle() take the typed values. Both kinds work on the same drafts.
        store_->setDraftRole(boris.toString(QUuid::WithoutBraces), QStringLiteral("guest"));
        store_->toggleDraftFlag(boris.toString(QUuid::WithoutBraces), int(Flag::confirmsRole));
        QCOMPARE(store_->draft(boris)->role, QStringLiteral("guest"));
        QVERIFY(store_->draft(boris)->confirmsRole);
        store_->discardChanges();
        // Discarding rebuilds the draft from the snapshot, which also drops roles and ticks and
        // not just the typed name.
        QCOMPARE(store_->draft(anna),
                 AudioSpeakerIdentityStore::baselineDraft(store_->snapshot()->speakers[0]));
        QVERIFY(!store_->hasUnsavedChanges());
    }

    void saveEnabling_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("note");
        QTest::addColumn<int>("flags"); // bit 0 name, bit 1 role, bit 2 note
        QTest::addColumn<bool>("canSave");
        // A marker is needed for "leave as loaded" because the empty string is a real value here:
        // an empty note can be saved.
        const QString keep = QStringLiteral("<keep>");
        QTest::newRow("unchanged name confirmed") << keep << keep << keep << 1 << true;
        // The edited name alone produces no pending change, so there would be nothing to send.
        QTest::newRow("nothing ticked") << QStringLiteral("Anna K") << keep << keep << 0 << false;
        QTest::newRow("name of spaces") << QStringLiteral("   ") << keep << keep << 1 << false;
        QTest::newRow("name of 101") << QString(101, u'a') << keep << keep << 1 << false;
        QTest::newRow("offered role") << keep << QStringLiteral("host") << keep << 2 << true;
        // The role is compared with the offered codes exactly. "narrator" is no code at all, and
        // "Host" in the next row is the English label of "host" but not its code.
        QTest::newRow("role not offered") << keep << QStringLiteral("narrator") << keep << 2 << false;
        QTest::newRow("role differs in case") << keep << QStringLiteral("Host") << keep << 2 << false;
        QTest::newRow("note of 10000") << keep << keep << QString(10'000, u'n') << 4 << true;
        QTest::newRow("note of 10001") << keep << keep << QString(10'001, u'n') << 4 << false;
        // An empty note differs from no note change: it is sent as an empty text, whereas an empty
        // name or role is refused.
        QTest::newRow("empty note") << keep << keep << QString() << 4 << true;
    }

    void saveEnabling()
    {
        QFETCH(QString, name);
        QFETCH(QString, role);
        QFETCH(QString, note);
        QFETCH(int, flags);
        QFETCH(bool, canSave);
        loaded();
        if (name != u"<keep>")
            store_->setName(name, anna);
        if (role != u"<keep>")
            store_->updateDraft(anna, [&role](AudioSpeakerIdentityDraft &d) { d.role = role; });
        if (note != u"<keep>")
            store_->updateDraft(anna, [&note](AudioSpeakerIdentityDraft &d) { d.note = note; });
        const Flag bits[] = {Flag::confirmsName, Flag::confirmsRole, Flag::savesNote};
        for (int bit = 0; bit < 3; ++bit) {
            // The bit number is the index into the flags above: a row with 4 has only bit 2 set
            // and ticks savesNote, a row with 2 ticks confirmsRole.
            if (flags & (1 << bit))
                store_->toggle(bits[bit], anna);
        }
        QCOMPARE(store_->canSave(), canSave);
        // Confirming a name without editing it still counts as a change, and that change carries
        // the name alone; role and note stay unset because they are not ticked.
        if (flags == 1 && name == u"<keep>")
            QCOMPARE(store_->pendingChanges(),
                     (QList<AudioSpeakerIdentityChange>{{anna, QStringLiteral("Anna"), {}, {}}}));
    }

    void tooManyChangesDisableSave()
    {
        auto big = envelope();
        big.speakers.clear();
        // One speaker beyond the limit of 200. None has a name, so each draft takes its label, S0
        // to S200, as a valid name, and the count alone can forbid the save.
        for (int i = 0; i < 201; ++i)
            big.speakers.append(speaker(QUuid::createUuid(), QStringLiteral("S%1").arg(i)));
        script_.readReply = big;
        loaded();
        for (const auto &s : big.speakers)
            store_->toggle(Flag::confirmsName, s.id);
        QCOMPARE(store_->pendingChanges().size(), 201);
        QVERIFY(!store_->canSave());
        // A second toggle removes the tick and leaves 200 changes, the most that one save may
        // hold.
        store_->toggle(Flag::confirmsName, big.speakers.last().id);
        QVERIFY(store_->canSave());
    }

    void identifyFillsDraftsButConfirmsNothing()
    {
        loaded();
        store_->setName(QStringLiteral("Anna K"), anna);
        QCoro::waitFor(store_->identify(script_.actions()));
        QCOMPARE(script_.identifyCalls, 0); // refused while a draft is edited
        store_->discardChanges();

        // The entry matches a loaded speaker, so it is applied even though its role is not among
        // the offered ones. The role is judged later, when it is ticked.
        script_.identifyReply = proposals({{boris, QStringLiteral("SPEAKER_01"), QStringLiteral("Boris"),
                                            QStringLiteral("narrator"), std::nullopt}});
        QCoro::waitFor(store_->identify(script_.actions()));
        QCOMPARE(script_.identifyCalls, 1);
        QCOMPARE(store_->draft(boris),
                 (AudioSpeakerIdentityDraft{QStringLiteral("Boris"), QStringLiteral("narrator"), {}}));
        // The proposals are kept after the drafts are filled because a later save sends their
        // token.
        QCOMPARE(store_->proposals()->sourceToken, sourceToken);
        QVERIFY(store_->hasUnsavedChanges());
        // A proposed role that is not offered cannot be confirmed.
        store_->toggle(Flag::confirmsRole, boris);
        QVERIFY(!store_->canSave());
    }

    void identifyRejectsAProposalForAnUnknownSpeaker()
    {
        loaded();
        // The first proposal below is valid by itself. Comparing all drafts with this copy shows
        // that the list is refused as a whole and Ann is not written before the unknown speaker is
        // noticed.
        const auto before = store_->drafts();
        script_.identifyReply =
            proposals({{anna, QStringLiteral("SPEAKER_00"), QStringLiteral("Ann"), {}, {}},
                       {QUuid::createUuid(), QStringLiteral("X"), QStringLiteral("Y"), {}, {}}});
        QCoro::waitFor(store_->identify(script_.actions()));
        QCOMPARE(store_->failure(), Failure::unavailable);
        QCOMPARE(store_->drafts(), before);
        QVERIFY(!store_->proposals());
    }

    void saveSendsTheTickedFieldsAndApplies()
    {
        loaded();
        // A list without entries is a valid answer. It leaves the drafts alone but still supplies
        // the token that the save is expected to send.
        script_.identifyReply = proposals({});
        QCoro::waitFor(store_->identify(script_.actions()));
        store_->toggle(Flag::confirmsName, anna);
        script_.saveReply = savedAnna(AudioSpeakerIdentityConfirmation::confirmed);
        QVERIFY(QCoro::waitFor(store_->save(script_.actions().save)));
        // The save names the revision the drafts were based on, 4, not the 5 that comes back.
        QCOMPARE(script_.savedRevision, 4);
        QCOMPARE(script_.savedToken, sourceToken);
        QCOMPARE(script_.savedChanges.size(), 1);
        QCOMPARE(store_->snapshot(), savedAnna(AudioSpeakerIdentityConfirmation::confirmed));
        // The returned envelope becomes the new snapshot and the drafts start again from it, so
        // the tick is gone. The proposals go as well, since they belonged to revision 4.
        QVERIFY(!store_->proposals() && !store_->hasUnsavedChanges() && !store_->isSaving());
    }

    void saveFailures()
    {
        // The service does not show the name confirmed: the save is refused, the drafts stay.
        loaded();
        store_->toggle(Flag::confirmsName, anna);
        script_.saveReply = savedAnna(AudioSpeakerIdentityConfirmation::unconfirmed);
        QVERIFY(!QCoro::waitFor(store_->save(script_.actions().save)));
        QCOMPARE(store_->failure(), Failure::unavailable);
        QVERIFY(store_->draft(anna)->confirmsName);
        // The refused reply had revision 5; equality with the loaded envelope shows that no part
        // of it was taken over.
        QCOMPARE(store_->snapshot(), envelope());

        // A conflict blocks editing and saving; discarding does not unblock.
        loaded();
        store_->toggle(Flag::confirmsName, anna);
        script_.saveReply = failed(APIError::httpStatus(409));
        QVERIFY(!QCoro::waitFor(store_->save(script_.actions().save)));
        QCOMPARE(store_->failure(), Failure::sourceChanged);
        QVERIFY(store_->draft(anna)->confirmsName);
        QVERIFY(!store_->canEdit() && !store_->canSave());
        store_->discardChanges();
        // Discarding resets drafts but cannot make an outdated snapshot current. A new load lifts
        // the block, as the next part shows by saving again after loaded().
        QVERIFY(!store_->canEdit());
        store_->setName(QStringLiteral("x"), anna);
        QCOMPARE(store_->draft(anna)->name, QStringLiteral("Anna"));

        // Another write holding the guard keeps the draft editable; the next edit clears it.
        loaded();
        store_->toggle(Flag::confirmsName, anna);
        script_.saveReply = failed(AudioStoryMutationFailure::writeInProgress);
        QVERIFY(!QCoro::waitFor(store_->save(script_.actions().save)));
        QCOMPARE(store_->failure(), Failure::writeInProgress);
        // The tick is kept and saving stays enabled, so the same save can simply be tried again
        // once the other write is over.
        QVERIFY(store_->canEdit() && store_->canSave());
        store_->setName(QStringLiteral("Anna K"), anna);
        QVERIFY(!store_->failure());
    }

    void loadDuringASave()
    {
        loaded();
        store_->toggle(Flag::confirmsName, anna);
        script_.saveGate.held = true;
        script_.saveReply = savedAnna(AudioSpeakerIdentityConfirmation::confirmed);
        // Runs up to the closed gate and returns while the save is pending; the task is kept so
        // that its result can be awaited at the end.
        auto saving = store_->save(script_.actions().save);
        QVERIFY(store_->isSaving() && store_->isBusy() && !store_->canEdit());

        // The same file: ignored, the save carries on.
        QCoro::waitFor(store_->load(context, script_.actions()));
        QVERIFY(store_->isSaving());

        // Another file: the store starts over and the save's late answer is dropped.
        const AudioSpeakerIdentityContext other{project, otherFile, 1};
        script_.readReply = envelope(otherFile);
        QCoro::waitFor(store_->load(other, script_.actions()));
        QVERIFY(!store_->isSaving());
        script_.saveGate.release();
        // The late reply is a correct confirmation, yet the result is false: the store has moved
        // to another file, and applying it would replace that file's snapshot.
        QVERIFY(!QCoro::waitFor(std::move(saving)));
        QCOMPARE(store_->context(), other);
        QCOMPARE(store_->snapshot(), envelope(otherFile));
        QVERIFY(!store_->failure() && !store_->hasUnsavedChanges());
    }

    void destroyedWhileReading()
    {
        script_.readGate.held = true;
        auto loading = store_->load(context, script_.actions());
        // This is the smart pointer's reset(), which destroys the store while its load coroutine
        // is suspended, unlike the store's own reset() used above.
        store_.reset();
        QVERIFY(script_.readStop.stop_requested());
        script_.readGate.release();
        // Once resumed, the coroutine must finish without touching the destroyed store. Waiting
        // here lets it run to its end while the script it reads from still exists.
        QCoro::waitFor(std::move(loading));
    }
};

TAVLIN_TEST(AudioSpeakerIdentityStoreTest)

} // namespace audio_speaker_identity_store_test

#include "AudioSpeakerIdentityStoreTest.moc"
