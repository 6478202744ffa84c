/*
 * Drives the import owner through a fake presenter, so a test decides when and how each panel
 * answers. presentPicker() asks the presenter for a panel and gets a session back; the answer
 * arrives through the completion, leaves the owner as an importerResult signal and frees it for
 * the next request. Results, dismissals and requests are counted separately, because an outcome
 * may raise one and not another. The last test uses the real presenter and operates an actual file
 * dialog.
 */
#include "ui/workspace/TimelineImportOwner.h"
#include "platform/UserDefaults.h"
#include "support/TestRegistry.h"
#include "ui/presentation/TavlinPresentationSettings.h"
#include "ui/workspace/AppKitTimelineImporterPresenter.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace timeline_import_owner_test {

using namespace tavlin;

namespace {

// Records every panel and answers it when the test says so.
struct FakePanels : TimelineImporterPresenting
{
    struct Panel
    {
        TimelineImporterPanelConfiguration configuration;
        Completion completion;
        bool cancelled = false;
    };
    // Entries are never removed, so the index of a panel is the order in which it was opened, even
    // after it has closed.
    std::vector<std::shared_ptr<Panel>> panels;

    struct Session : TimelineImporterSession
    {
        // A weak reference, so a session that outlives the fake finds nothing to cancel and does
        // not touch freed memory.
        std::weak_ptr<Panel> panel;
        void cancel() override
        {
            // Like the real panel: a cancelled panel still answers, as cancelled.
            if (auto open = panel.lock(); open && !open->cancelled) {
                // Set before the completion runs, so that a cancel triggered from inside it does
                // not answer again.
                open->cancelled = true;
                open->completion(std::unexpected(TimelineImporterPresentationError::userCancelled));
            }
        }
    };

    std::unique_ptr<TimelineImporterSession> present(TimelineImporterPanelConfiguration configuration,
                                                     Completion completion) override
    {
        // The completion is stored and not called, which keeps the panel open until answer() or
        // cancel().
        panels.push_back(std::make_shared<Panel>(Panel{std::move(configuration), std::move(completion)}));
        auto session = std::make_unique<Session>();
        session->panel = panels.back();
        return session;
    }

    void answer(size_t index, TimelineImporterAnswer answer)
    {
        // The completion stays in place afterwards, so a test can answer the same panel twice or
        // answer one that was cancelled. An index with no panel throws.
        panels.at(index)->completion(std::move(answer));
    }
};

QList<QUrl> files(std::initializer_list<const char *> paths)
{
    QList<QUrl> urls;
    // Only builds URLs and does not touch the disk, so the paths need not exist.
    for (const char *path : paths)
        urls.append(QUrl::fromLocalFile(QString::fromUtf8(path)));
    return urls;
}

const TimelineImporterAnswer userCancelled =
    std::unexpected(TimelineImporterPresentationError::userCancelled);
const TimelineImporterAnswer unavailable =
    std::unexpected(TimelineImporterPresentationError::panelUnavailable);

struct Fixture
{
    // The owner takes this pointer in the next initializer and deletes the presenter later. The
    // raw copy is for looking inside, and it has to be declared before the owner because members
    // are initialised in that order.
    FakePanels *panels = new FakePanels;
    TimelineImportOwner owner{true, std::unique_ptr<TimelineImporterPresenting>(panels)};
    QSignalSpy results{&owner, &TimelineImportOwner::importerResult};
    int dismissals = 0;

    Fixture()
    {
        // The callback keeps the address of this fixture, so a fixture must stay where it was
        // built.
        owner.onTimelinePickerDismissed = [this] { ++dismissals; };
    }
    TimelineImporterResult result(qsizetype index) const
    {
        // Each spy entry is the argument list of one emission, and the result is its first
        // argument.
        return results.at(index).at(0).value<TimelineImporterResult>();
    }
};

} // namespace

class TimelineImportOwnerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void onePanelAtATime()
    {
        Fixture f;
        f.owner.presentPicker(TimelineImporterIntent::relink({"asset://a"}), true);
        QVERIFY(f.owner.isPickerPresented());
        QCOMPARE(f.owner.activeImporterIntent(), TimelineImporterIntent::relink({"asset://a"}));
        // The asset ids do not affect the panel: a relink with no ids yields the same
        // configuration.
        QCOMPARE(f.panels->panels.front()->configuration,
                 panelConfiguration(TimelineImporterIntent::relink({})));

        // Ignored while the first panel is open. The intent is not replaced either, as the result
        // below still carries the relink.
        f.owner.presentPicker(TimelineImporterIntent::timeline(), true);
        QCOMPARE(f.panels->panels.size(), size_t(1));

        const QList<QUrl> chosen = files({"/m/clip.mov"});
        f.panels->answer(0, chosen);
        QCOMPARE(f.results.size(), 1);
        QCOMPARE(f.result(0),
                 (TimelineImporterResult{TimelineImporterIntent::relink({"asset://a"}), chosen}));
        // Choosing files is not a dismissal; only backing out counts as one.
        QCOMPARE(f.dismissals, 0);
        QVERIFY(!f.owner.isPickerPresented());
        QVERIFY(!f.owner.activeImporterIntent());
        QVERIFY(!f.owner.activeImporterRequestID());

        // A second answer of the same panel is dropped; a new panel opens with the next number.
        f.panels->answer(0, chosen);
        QCOMPARE(f.results.size(), 1);
        f.owner.presentPicker(TimelineImporterIntent::addMediaRoot(), true);
        QCOMPARE(f.panels->panels.size(), size_t(2));
        // The first panel took number 1 and the ignored request took none, so this one is 2.
        QCOMPARE(f.owner.activeImporterRequestID(), std::optional<quint64>(2));
        QCOMPARE(f.owner.pickerRequestCount(), quint64(2));
    }

    void refusals()
    {
        Fixture f;
        // Two separate reasons to refuse: first the flag passed in, then a pending submission with
        // the flag set. Neither opens a panel or uses up a request number.
        f.owner.presentPicker(TimelineImporterIntent::timeline(), false);
        f.owner.setSubmissionPending(true);
        f.owner.presentPicker(TimelineImporterIntent::timeline(), true);
        QVERIFY(f.panels->panels.empty());
        QVERIFY(!f.owner.isPickerPresented());
        QCOMPARE(f.owner.pickerRequestCount(), quint64(0));
        QCOMPARE(f.owner.nextImporterRequestID(), quint64(0));
    }

    void answers()
    {
        Fixture f;
        // Cancel in the panel: one result carrying the cancellation, and one dismissal.
        f.owner.presentPicker(TimelineImporterIntent::timeline(), true);
        f.panels->answer(0, userCancelled);
        QCOMPARE(f.results.size(), 1);
        QCOMPARE(f.result(0).result, userCancelled);
        QCOMPARE(f.dismissals, 1);

        // A panel that could not be shown: a result, no dismissal.
        f.owner.presentPicker(TimelineImporterIntent::addMediaRoot(), true);
        // Index 1 because the panel cancelled above is still in the list.
        f.panels->answer(1, unavailable);
        QCOMPARE(f.results.size(), 2);
        QCOMPARE(f.result(1), (TimelineImporterResult{TimelineImporterIntent::addMediaRoot(), unavailable}));
        QCOMPARE(f.dismissals, 1);
    }

    void cancelPicker()
    {
        Fixture f;
        f.owner.presentPicker(TimelineImporterIntent::timeline(), true);
        f.owner.cancelPicker(); // the fake panel answers "cancelled" at once: that answer is dropped
        QVERIFY(f.panels->panels.front()->cancelled);
        // This dismissal comes from cancelPicker() itself, since the panel's own answer is dropped
        // and gives no result.
        QCOMPARE(f.dismissals, 1);
        QCOMPARE(f.results.size(), 0);
        QVERIFY(!f.owner.isPickerPresented());
        // A real choice that arrives after the cancel is dropped as well, because its request is
        // no longer the active one.
        f.panels->answer(0, files({"/late.fcpxml"}));
        QCOMPARE(f.results.size(), 0);

        // With no panel up it still publishes the closed state and reports a dismissal.
        f.owner.cancelPicker();
        QCOMPARE(f.dismissals, 2);
        QVERIFY(!f.owner.activeImporterIntent());
    }

    void answerWhilePanelIsSetUp()
    {
        // A presenter that answers before handing back its session: the session is closed at once.
        struct Immediate : TimelineImporterPresenting
        {
            // Kept in the presenter so that the count can still be read after the owner has let go
            // of the session.
            int cancelled = 0;
            struct Session : TimelineImporterSession
            {
                int *cancelled;
                void cancel() override { ++*cancelled; }
            };
            std::unique_ptr<TimelineImporterSession> present(TimelineImporterPanelConfiguration,
                                                             Completion completion) override
            {
                // The completion runs while present() has not returned, so the owner handles the
                // answer before it holds any session.
                completion(files({"/t.fcpxml"}));
                auto session = std::make_unique<Session>();
                session->cancelled = &cancelled;
                return session;
            }
        };
        auto *presenter = new Immediate;
        TimelineImportOwner owner(true, std::unique_ptr<TimelineImporterPresenting>(presenter));
        QSignalSpy results(&owner, &TimelineImportOwner::importerResult);
        owner.presentPicker(TimelineImporterIntent::timeline(), true);
        QCOMPARE(results.size(), 1);
        // The session arrived for a request already answered, so the owner has to cancel it and
        // not keep it as the open one.
        QCOMPARE(presenter->cancelled, 1);
        QVERIFY(!owner.isPickerPresented());
        // A leftover open state from the first round would make this call do nothing and leave the
        // result count at 1.
        owner.presentPicker(TimelineImporterIntent::timeline(), true);
        QCOMPARE(results.size(), 2);
    }

    void withoutSystemPicker()
    {
        auto *panels = new FakePanels;
        // With false as the first argument the presenter is not used at all, even for a request
        // that is otherwise allowed.
        TimelineImportOwner owner(false, std::unique_ptr<TimelineImporterPresenting>(panels));
        int dismissals = 0;
        owner.onTimelinePickerDismissed = [&] { ++dismissals; };
        owner.presentPicker(TimelineImporterIntent::timeline(), true);
        owner.presentPicker(TimelineImporterIntent::timeline(), false);
        QVERIFY(panels->panels.empty());
        // The two calls add up to one dismissal and one request; the call that passes false adds
        // to neither.
        QCOMPARE(dismissals, 1);
        QCOMPARE(owner.pickerRequestCount(), quint64(1));
        QVERIFY(!owner.isPickerPresented());
    }

    void thePanelTakesABundleAsOneItemAndAnswersOnce()
    {
        QTemporaryDir dir;
        const QString bundle = dir.filePath(QStringLiteral("Cut.fcpxmld"));
        QVERIFY(QDir().mkpath(bundle));
        QFile inner(bundle + QStringLiteral("/Info.fcpxml"));
        QVERIFY(inner.open(QIODevice::WriteOnly));
        inner.close();

        TimelineImportOwner owner(true, std::make_unique<AppKitTimelineImporterPresenter>());
        QSignalSpy results(&owner, &TimelineImportOwner::importerResult);
        // Finds the dialog among the application's visible top-level widgets. It returns null
        // until one is up, so callers wait with QTRY_VERIFY before they use it.
        auto panel = []() -> QFileDialog * {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (auto *dialog = qobject_cast<QFileDialog *>(widget); dialog && dialog->isVisible())
                    return dialog;
            }
            return nullptr;
        };

        // Cancelled: exactly one cancelled answer.
        owner.presentPicker(TimelineImporterIntent::timeline(), true);
        QTRY_VERIFY(panel());
        panel()->reject();
        QTRY_COMPARE(results.size(), 1);
        QVERIFY(!results.front().front().value<TimelineImporterResult>().result.has_value());
        // The owner ignores requests while a panel is open, so the next one has to wait for this
        // to clear.
        QTRY_VERIFY(!owner.isPickerPresented());

        // The file inside a bundle stands for the bundle.
        owner.presentPicker(TimelineImporterIntent::timeline(), true);
        QTRY_VERIFY(panel());
        panel()->setDirectory(bundle);
        panel()->selectFile(bundle + QStringLiteral("/Info.fcpxml"));
        // accept() is protected in QFileDialog, so it is called by name through the meta-object
        // system.
        QMetaObject::invokeMethod(panel(), "accept");
        QTRY_COMPARE(results.size(), 2);
        const auto chosen = results.back().front().value<TimelineImporterResult>().result;
        QVERIFY(chosen.has_value());
        QCOMPARE(*chosen, QList<QUrl>{QUrl::fromLocalFile(bundle)});
        // Keeps the event loop running for a moment, so that a second answer from the same panel
        // would show up in the count.
        QTest::qWait(50);
        QCOMPARE(results.size(), 2);
    }
};

TAVLIN_TEST(TimelineImportOwnerTest)

} // namespace timeline_import_owner_test

#include "TimelineImportOwnerTest.moc"
