/*
 * Shows the transcript stage in a window and checks what is visible for a given model state. A
 * test builds a HostView, which owns both the fixture and the window over its host, changes the
 * fixture's fields, calls changeModel() and then looks items up by name. The view follows the
 * model through the event loop, so checks for something that must appear mostly wait with QTRY_,
 * and checks for something absent mostly come after such a wait. Calls on the stage and the
 * playback, such as editQuote() or seek(), drive the same view without a model change.
 */
#include "AudioTranscriptStageFixtures.h"
#include "support/QmlWarningGuard.h"
#include "support/QuickViewWindow.h"
#include "support/TestRegistry.h"
#include "support/UiPluginImport.h"
#include "ui/transcript/AudioTranscriptSegmentListPresenter.h"
#include "ui/transcript/TranscriptHost.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <functional>

namespace audio_transcript_studio_stage_view_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

// The host's view in a window, as the workspace's stage container places it.
struct HostView
{
    explicit HostView(qreal width = 1100, qreal height = 720) : window(QSize(int(width), int(height)))
    {
        shown = window.show("AudioTranscriptStageHost", {{"host", QVariant::fromValue(fixture.host.get())}},
                            width);
        // show() is given the width alone, so the height is set on the root item afterwards, and
        // only when loading worked. A test must check shown before it uses the items.
        if (shown)
            window.root->setHeight(height);
    }
    // A missing item and a hidden one both give false, so a negative check alone would also pass
    // for a misspelt name. The names checked as absent below are therefore also expected as
    // present in another state.
    bool visible(const char *name) const
    {
        QQuickItem *item = window.item(QLatin1String(name));
        return item && item->isVisible();
    }

    // Declared before the window because members are destroyed in reverse order: the window and
    // its QML go first, while the host they were given by raw pointer still exists.
    StageHostFixture fixture;
    QuickViewWindow window;
    bool shown = false;
};

} // namespace

// The private slots are the tests that Qt Test runs; a slot ending in _data supplies the rows for
// the slot of the same name. Q_OBJECT in a .cpp file is why the .moc file is included at the end.
class AudioTranscriptStudioStageViewTest : public QmlTestCase
{
    Q_OBJECT
private Q_SLOTS:
    void wideLayout()
    {
        HostView view;
        QVERIFY2(view.shown, qPrintable(view.window.error()));
        // The root's height reaches the stage presenter through the view, so the test waits for it
        // before it judges the layout.
        QTRY_COMPARE(view.fixture.host->stage()->viewportHeight(), qreal(720));
        QTRY_VERIFY(view.fixture.host->stage()->isWide());
        for (const char *name :
             {"audio-transcript-summary", "audio-transcript-search", "audio-transcript-speaker-filters",
              "audio-transcript-speaker-all", "audio-transcript-speaker-anna", "audio-transcript-feed",
              "audio-transcript-player", "audio-transcript-waveform", "audio-transcript-play-pause",
              "audio-transcript-select-speakers", "audio-transcript-audio-unavailable",
              "audio-workspace-next-step-compose-button"})
            QVERIFY2(view.visible(name), name);
        // These belong to other states: the narrow layout, a pending identity review, and a list
        // that has left the current quote.
        QVERIFY(!view.visible("audio-transcript-speaker-picker"));
        QVERIFY(!view.visible("audio-transcript-review-identities"));
        QVERIFY(!view.visible("audio-transcript-return-current"));

        // Typing searches at once and shows the summary line.
        auto *search = view.window.item(QStringLiteral("audio-transcript-search"));
        // Key clicks go to the window and from there to the focused item, so the field needs focus
        // before the first key.
        search->forceActiveFocus();
        for (const char key : QByteArrayView("spring"))
            QTest::keyClick(&view.window.window, key);
        // Compared without waiting: a delay between typing and searching would fail here.
        QCOMPARE(view.fixture.host->stage()->searchQuery(), QStringLiteral("spring"));
        QTRY_VERIFY(view.visible("audio-transcript-search-summary"));
        QTRY_VERIFY(view.visible("audio-transcript-return-current"));
    }

    void narrowLayoutAndPanels()
    {
        // At 800 wide the single speaker picker replaces the row of filters that the 1100 wide
        // window shows.
        HostView view(800, 640);
        QVERIFY2(view.shown, qPrintable(view.window.error()));
        QTRY_VERIFY(view.visible("audio-transcript-speaker-picker"));
        QVERIFY(!view.visible("audio-transcript-speaker-filters"));

        // Both fields are set before one changeModel(), so the identity review and the approval
        // panel must be able to show together.
        view.fixture.hasSpeakerContext = true;
        view.fixture.approvalState =
            LegacyAudioApprovalState::of(LegacyAudioApprovalState::Kind::reviewRequired);
        view.fixture.changeModel();
        QTRY_VERIFY(view.visible("audio-transcript-review-identities"));
        QTRY_VERIFY(view.visible("legacy-audio-approval-review"));
        QVERIFY(view.visible("legacy-audio-approval-confirm"));

        view.fixture.host->stage()->toggleSpeakerSelection();
        QTRY_VERIFY(view.visible("audio-transcript-selection-continue"));
        QVERIFY(view.visible("audio-transcript-selection-count"));

        // A stale approval can't be reviewed as it stands: the panel offers a refresh in place of
        // the review.
        view.fixture.approvalState = LegacyAudioApprovalState::blocked(
            LegacyAudioApprovalServiceError::of(LegacyAudioApprovalServiceError::Kind::staleState));
        view.fixture.changeModel();
        QTRY_VERIFY(view.visible("legacy-audio-approval-refresh"));
        QVERIFY(!view.visible("legacy-audio-approval-review"));
    }

    // "Approved" says someone reviewed the transcript: a transcript the service approved by itself
    // shows no such badge; after the user's approval it does, in both languages.
    void theApprovedBadgeFollowsAReview_data()
    {
        QTest::addColumn<TavlinPresentationLocale>("locale");
        QTest::addColumn<QString>("approved");
        QTest::newRow("en") << TavlinPresentationLocale::en << QStringLiteral("Approved");
        QTest::newRow("ru") << TavlinPresentationLocale::ru << QStringLiteral("Подтверждён");
    }
    void theApprovedBadgeFollowsAReview()
    {
        QFETCH(TavlinPresentationLocale, locale);
        QFETCH(QString, approved);
        HostView view;
        QVERIFY2(view.shown, qPrintable(view.window.error()));
        view.fixture.settings.setLocale(locale);
        // Each state gets its own changeModel() because the path decides the badge, not the last
        // state: both halves of the test end in approved({}). Going from checking straight to
        // approved means that nobody reviewed.
        view.fixture.approvalState = LegacyAudioApprovalState::of(LegacyAudioApprovalState::Kind::checking);
        view.fixture.changeModel();
        view.fixture.approvalState = LegacyAudioApprovalState::approved({});
        view.fixture.changeModel();
        // Waiting for the summary first means that the absence checks look at a view that has been
        // laid out.
        QTRY_VERIFY(view.visible("audio-transcript-summary"));
        QVERIFY(!view.visible("legacy-audio-approval-approved"));
        // Searches the whole item tree by text, so a badge under another name is found too. The
        // type is spelled out as std::function because the lambda calls itself, which it could not
        // do through an auto variable. An item without a text property gives an empty string and
        // so doesn't match.
        const std::function<bool(QQuickItem *)> shows = [&](QQuickItem *item) {
            if (item->isVisible() && item->property("text").toString() == approved)
                return true;
            const QList<QQuickItem *> children = item->childItems();
            return std::ranges::any_of(children, shows);
        };
        QVERIFY(!shows(view.window.root));

        // The same end state, now reached through reviewRequired and approving, as when the user
        // approves.
        view.fixture.approvalState =
            LegacyAudioApprovalState::of(LegacyAudioApprovalState::Kind::reviewRequired);
        view.fixture.changeModel();
        view.fixture.approvalState = LegacyAudioApprovalState::of(LegacyAudioApprovalState::Kind::approving);
        view.fixture.changeModel();
        view.fixture.approvalState = LegacyAudioApprovalState::approved({});
        view.fixture.changeModel();
        QTRY_VERIFY(view.visible("legacy-audio-approval-approved"));
        QCOMPARE(
            view.window.item(QStringLiteral("legacy-audio-approval-approved"))->property("text").toString(),
            approved);
    }

    void statesAndPlayback()
    {
        HostView view;
        QVERIFY2(view.shown, qPrintable(view.window.error()));
        view.fixture.transcriptState = {AudioTranscriptState::Kind::loading, std::nullopt};
        view.fixture.changeModel();
        QTRY_VERIFY(view.visible("audio-transcript-loading"));
        QVERIFY(!view.visible("audio-transcript-player"));

        view.fixture.transcriptState = AudioTranscriptState::loaded(stageTranscript());
        view.fixture.changeModel();
        // Until playback is prepared the stage shows its line about unavailable audio, as
        // wideLayout() expects.
        QVERIFY(view.fixture.playback.prepare());
        QTRY_VERIFY(view.visible("audio-transcript-player"));
        QTRY_VERIFY(!view.visible("audio-transcript-audio-unavailable"));
        view.fixture.playback.owner->seek(7.5);
        auto *seek = view.window.item(QStringLiteral("audio-transcript-waveform"));
        // The waveform's value is a fraction, not a time: position 7.5 reads as 0.5, which fits
        // audio of length 15.
        QTRY_COMPARE(seek->property("value").toDouble(), 0.5);
        QVERIFY(seek->property("isSeekEnabled").toBool());
    }

    // A quote's text saved while the list follows playback leaves the list where the user has it:
    // new words move no row, so the list does not scroll back to the playing quote.
    void aSavedTextLeavesTheListInPlace()
    {
        // The low window makes the quotes taller than the list. Without that overflow, checked
        // below, there would be nothing to scroll and the test would prove nothing.
        HostView view(1100, 420);
        QVERIFY2(view.shown, qPrintable(view.window.error()));
        QVERIFY(view.fixture.playback.prepare());
        QQuickItem *list = nullptr;
        QTRY_VERIFY((list = view.window.item(QStringLiteral("audio-transcript-list"))) && list->height() > 0);
        QTRY_VERIFY(list->property("contentHeight").toReal() > list->height());
        // The last quote plays: the list follows it to its end.
        view.fixture.playback.owner->seek(13);
        QTRY_VERIFY(list->property("atYEnd").toBool());
        // A reveal still moving would overwrite the contentY set next.
        QTest::qWait(400); // the reveal's motion ends
        // The user has the list at its top (not by the wheel: the list still follows playback).
        list->setProperty("contentY",
                          list->property("originY").toReal() - list->property("topMargin").toReal());
        // The top is originY minus topMargin, not zero, since a list view may move its origin and
        // the margin lies above it: origin 0 with a margin of 12 would give -12.
        QTRY_VERIFY(list->property("atYBeginning").toBool());
        const qreal before = list->property("contentY").toReal();

        // Created after the seek, so the reveals that the seek caused are not counted.
        QSignalSpy reveals(view.fixture.host->stage()->feed(),
                           &AudioTranscriptSegmentListPresenter::revealRow);
        AudioTranscript edited = stageTranscript();
        // Only the words differ; the segments keep their number, order and times.
        edited.segments[1].text = QStringLiteral("We met in the spring");
        view.fixture.transcriptState = AudioTranscriptState::loaded(edited);
        view.fixture.changeModel();
        // A fixed wait, because the expected result is that nothing happens: QTRY_COMPARE would
        // pass at once, before a late reveal could arrive.
        QTest::qWait(300);
        QCOMPARE(reveals.size(), 0);
        QCOMPARE(list->property("contentY").toReal(), before);
    }

    void editorSheets()
    {
        HostView view;
        QVERIFY2(view.shown, qPrintable(view.window.error()));
        AudioTranscriptStudioStagePresenter *stage = view.fixture.host->stage();
        stage->editQuote(stageTranscript().segments[1]);
        QTRY_VERIFY(view.window.item(QStringLiteral("audio-transcript-edit-text")));
        stage->closeTextEditor();
        // Waits until the item can no longer be found, not merely until it is hidden. Finding it
        // again at the end then proves that a new sheet was made.
        QTRY_VERIFY(!view.window.item(QStringLiteral("audio-transcript-edit-text")));

        stage->reassignQuote(stageTranscript().segments[1]);
        QTRY_VERIFY(stage->speakerEditorSheet());
        stage->closeSpeakerEditor();
        // The presenter drops its speaker sheet within the close call, so no wait is needed.
        QVERIFY(!stage->speakerEditorSheet());
        // A second presentation gets a sheet of its own.
        stage->editQuote(stageTranscript().segments[0]);
        QTRY_VERIFY(view.window.item(QStringLiteral("audio-transcript-edit-text")));
    }
};

TAVLIN_TEST(AudioTranscriptStudioStageViewTest)

} // namespace audio_transcript_studio_stage_view_test

#include "AudioTranscriptStudioStageViewTest.moc"
