/*
 * Runs AppModel's narrative timeline export against a scripted service and checks the request that
 * leaves, the state that is published and the payload that results. build() arranges a model from
 * which an export may start; a test then alters the model or the scripted reply, start() launches
 * the export and settled() runs the event loop until the state is no longer loading. The service
 * records the arguments of a call and answers with whatever reply holds at that moment, so a test
 * sets reply before start() or from the during hook. Retry tests first go through refuse(), which
 * leaves the recovery state that retryNarrativeExport works from.
 */
#include "AppModelReadsTestAccess.h"
#include "AppModelTestAccess.h"
#include "ScriptedStories.h"

#include "api/operations/ExportOperations.h"
#include "content/AudioExportController.h"
#include "support/TestRegistry.h"

namespace app_model_narrative_export_test {

using namespace tavlin;
using namespace tavlin::test;
using namespace Qt::StringLiterals;

namespace {

using Access = AppModelTestAccess;
using ExportKind = NarrativeFCPXMLExportState::Kind;
using Target = TimelineDeliveryTarget;

// The file and context ids differ, so a request that carried the context in place of the file
// would fail the xmlFileID comparison.
const QUuid xmlFile{QStringLiteral("{11111111-0000-4000-8000-0000000000f1}")};
const QUuid xmlContext{QStringLiteral("{11111111-0000-4000-8000-0000000000c1}")};
// An asset identity where a file path would stand. The locator tests let the service return it and
// then map it to a path, map only another identity, or load no map.
const QString knownAsset = QStringLiteral("asset://0b7c1c2e-4c0e-5a4b-9c1d-2f3e4a5b6c7d");

// The source becomes the src of the only media-rep. It is inserted as it stands, so it must not
// contain characters that need XML escaping. The default is a file URL, which needs no preview map
// to be restored.
QByteArray fcpxmlBody(const QByteArray &source = "file:///Volumes/Media/a.mov")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE fcpxml>\n<fcpxml version=\"1.11\">\n"
           "<resources><asset id=\"r1\" name=\"a\"><media-rep kind=\"original-media\" src=\"" +
           source +
           "\"/></asset></resources>\n<library><event><project name=\"Cut\"><sequence><spine/></sequence>"
           "</project></event></library>\n</fcpxml>\n";
}

// The references inside resolve: the video clip links to a1, the id of the audio clip, and both
// name the master clip m1. Its root element is xmeml, so it serves the targets other than Final
// Cut.
QByteArray xmemlBody()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE xmeml>\n<xmeml version=\"4\">\n"
           "<sequence id=\"sequence-1\"><name>Story</name><media><video><track>"
           "<clipitem id=\"v1\"><name>Take</name><masterclipid>m1</masterclipid><link linkclipref=\"a1\">"
           "<mediatype>audio</mediatype><trackindex>1</trackindex><clipindex>1</clipindex><groupindex>1</"
           "groupindex>"
           "</link></clipitem>"
           "</track></video><audio><track><clipitem "
           "id=\"a1\"><name>Take</name><masterclipid>m1</masterclipid>"
           "<sourcetrack><mediatype>audio</mediatype><trackindex>1</trackindex></sourcetrack></clipitem>"
           "</track></audio></media></sequence>\n</xmeml>\n";
}

// The narrative export as the service answers it; `during` runs while the request is out.
class ScriptedNarrativeExport final : public NarrativeFCPXMLAPI
{
public:
    // The fields stand in the order of narrativeExport's parameters, because the call is appended
    // as a braced list. The first four share one type, so swapping two of them would still compile
    // and record the wrong ids.
    struct Call
    {
        QUuid projectID, fileID, storyID, xmlFileID;
        Target target = Target::finalCut;
        double fps = 0, buffer = 0;
        bool allowStale = false;
        QList<qint64> omitted;
        QString token;
    };
    QList<Call> calls;
    // Holds either a result or an error. It is copied for each request, so it stays in force for
    // later ones until a test replaces it.
    APICallResult<QByteArray> reply = APIExecutionResult<QByteArray>{fcpxmlBody(), 200, {}, {}};
    std::function<void()> during;

    QCoro::Task<APICallResult<QByteArray>> narrativeExport(QUuid projectID, QUuid fileID, QUuid storyID,
                                                           QUuid xmlFileID, Target target, double fps,
                                                           double buffer, bool allowStale,
                                                           QList<qint64> omitted, QString token,
                                                           std::stop_token) override
    {
        // Recorded before the hook runs, so the request already counts in calls when during
        // changes the model.
        calls.append(
            {projectID, fileID, storyID, xmlFileID, target, fps, buffer, allowStale, omitted, token});
        // Called inside the request, before its answer exists. To the model the change therefore
        // falls between asking and receiving.
        if (during)
            during();
        // Read only after the hook, so during can still change the answer of the request it runs
        // in.
        APICallResult<QByteArray> answer = reply;
        co_return answer;
    }
};

// The ids are those of the XML material that build() resolves, so summary and material describe
// the same timeline.
ProjectTimelineSummarySnapshot summarySnapshot(double fps)
{
    ProjectTimelineSummarySnapshot snapshot;
    snapshot.projectID = projectA;
    snapshot.fileID = xmlFile;
    snapshot.contextID = xmlContext;
    snapshot.displayName = QStringLiteral("Interview");
    snapshot.dialect = QStringLiteral("fcpxml");
    snapshot.durationSeconds = 60;
    snapshot.framesPerSecond = fps;
    return snapshot;
}

AudioExportMulticamFailure multicamFailure(bool partial)
{
    AudioExportMulticamFailure failure;
    failure.storyID = storyA;
    failure.xmlFileID = xmlFile;
    failure.partialAvailable = partial;
    // Out of order and with 5 twice on purpose: a retry that omits these beats is expected to send
    // 2, 5, 9.
    for (const qint64 position : {5, 2, 9, 5})
        failure.beats.append({position, QStringLiteral("angle missing")});
    return failure;
}

} // namespace

using ModelChange = std::function<void(AppModel &)>;

// The narrative timeline export: what it asks the service for, what it publishes, and what a
// change of the model while it runs does to its result.
class AppModelNarrativeExportTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppModel> model_;
    // Shared with the model, so a test can read the calls and replace the reply after the model
    // has been built.
    std::shared_ptr<ScriptedNarrativeExport> service_;
    // Kept here so a test can take the token away between two exports of the same model.
    std::shared_ptr<ScriptedTokenStore> tokens_;

    // Project A with audio F, its XML material and summary at 25 fps, and story A shown.
    void build(bool withService = true)
    {
        tokens_ = std::make_shared<ScriptedTokenStore>();
        tokens_->token = QStringLiteral("t");
        auto dependencies = modelDependencies(std::make_shared<FakeAPIClient>(), tokens_);
        service_ = std::make_shared<ScriptedNarrativeExport>();
        // With false the scripted service exists but is not handed over, and the dependency stays
        // as modelDependencies left it.
        if (withService)
            dependencies.narrativeFCPXMLAPI = service_;
        model_ = readableModel(std::move(dependencies));
        auto &materials = Access::materials(*model_);
        // Names file F, which the request must carry as its fileID. With an idle upload the export
        // is refused.
        materials.upload = AudioUploadState::processing(fileF);
        materials.xml =
            CurrentXMLMaterialHydrationState::resolved(projectA, xmlFile, xmlContext, std::nullopt);
        // 25 differs from the 29.97 of loadPreview(), so the rate that is sent shows which of the
        // two sources was used.
        materials.timelineSummary = ProjectTimelineSummaryState::loaded(summarySnapshot(25));
        auto &content = Access::content(*model_);
        AudioStorySummary summary = storySummary(storyA);
        // Expected as the base of the file name when the reply suggests none, as in "Morning
        // cut.fcpxml".
        summary.title = QStringLiteral("Morning cut");
        content.storiesState = AudioStoriesState{AudioStoriesState::Kind::loaded, {summary}};
        // The list must belong to the selected project; the refusal test sets project B here and
        // no request leaves.
        content.storiesProjectID = projectA;
        content.storyDetailState =
            AudioStoryDetailState{AudioStoryDetailState::Kind::loaded, {}, storyDetailOf(storyA)};
    }
    // An unset rate or buffer leaves the choice to the model, which after build() sends 25 and
    // 0.5. Stale sources are not allowed and no beats are omitted.
    void start(Target target = Target::finalCut, std::optional<double> fps = std::nullopt,
               std::optional<double> buffer = std::nullopt)
    {
        model_->exportNarrativeTimeline(storyA, target, fps, buffer, false, {});
    }
    // Returns true at once when the state is not loading, which includes an idle or failed one, so
    // callers check the kind afterwards. On a timeout it returns false, hence the QVERIFY around
    // the calls.
    bool settled() const
    {
        return QTest::qWaitFor(
            [&] { return model_->narrativeFCPXMLExportState().kind != ExportKind::loading; });
    }
    // Needs build() first, since build() replaces the model whose preview is set here.
    void loadPreview(QMap<QString, QString> locators)
    {
        TimelinePreview preview;
        preview.response.dialect = QStringLiteral("fcpxml");
        // A timebase of 30 with the NTSC flag means 30 * 1000 / 1001 = 29.97002997 frames per
        // second, which the export sends as 29.97.
        preview.response.timebase = 30;
        preview.response.ntsc = true;
        preview.locatorByAssetID = std::move(locators);
        Access::timeline(*model_).previewState = TimelinePreviewState::loaded(std::move(preview));
    }
    // Starts an export that the service turns down with a recoverable failure. The rate and the
    // buffer of 1.0 both differ from the defaults of 25 and 0.5, so a retry that fell back to
    // those would be noticed. The error stays in reply, so a test must set a new one before a
    // retry can succeed.
    void refuse(AudioExportRecoveryFailure failure)
    {
        service_->reply = std::unexpected(APICallError(std::move(failure)));
        start(Target::finalCut, 29.97002997, 1.0);
        QVERIFY(settled());
        QCOMPARE(model_->narrativeFCPXMLExportState().kind, ExportKind::recoveryRequired);
    }

private Q_SLOTS:
    void aStoryBecomesATimeline_data()
    {
        QTest::addColumn<Target>("target");
        QTest::addColumn<std::optional<QString>>("suggested");
        QTest::addColumn<std::optional<double>>("fps");
        QTest::addColumn<std::optional<double>>("buffer");
        QTest::addColumn<double>("sentFPS");
        QTest::addColumn<double>("sentBuffer");
        QTest::addColumn<QString>("name");
        // Nothing is given: the summary supplies 25, the buffer falls back to 0.5, and the name is
        // the story's title with the extension of the target.
        QTest::newRow("source rate, default buffer, title")
            << Target::finalCut << std::optional<QString>() << std::optional<double>()
            << std::optional<double>() << 25.0 << 0.5 << u"Morning cut.fcpxml"_s;
        // 29.97002997 is 30000 / 1001 and is snapped to 29.97. A buffer of exactly 2.0 is still
        // accepted, while the refusal test shows 2.0001 is not. The name in the reply wins over
        // the title.
        QTest::newRow("rate snapped, widest buffer, reply's name")
            << Target::finalCut << std::optional(u"From service.fcpxml"_s) << std::optional(29.97002997)
            << std::optional(2.0) << 29.97 << 2.0 << u"From service.fcpxml"_s;
        // Negative zero passes the lower bound because it compares equal to zero, but it must be
        // sent as plain 0.0.
        QTest::newRow("other editors name an .xml")
            << Target::premiere << std::optional<QString>() << std::optional(24.0) << std::optional(-0.0)
            << 24.0 << 0.0 << u"Morning cut.xml"_s;
    }
    void aStoryBecomesATimeline()
    {
        QFETCH(Target, target);
        QFETCH(std::optional<QString>, suggested);
        QFETCH(std::optional<double>, fps);
        QFETCH(std::optional<double>, buffer);
        QFETCH(double, sentFPS);
        QFETCH(double, sentBuffer);
        QFETCH(QString, name);
        build();
        // The body has to be in the dialect of the target, since a body the export cannot use ends
        // it as failed.
        const QByteArray body = target == Target::finalCut ? fcpxmlBody() : xmemlBody();
        service_->reply = APIExecutionResult<QByteArray>{body, 200, suggested, {}};
        start(target, fps, buffer);
        // Loading is published before start() returns and before the event loop runs, so settled()
        // cannot mistake the earlier state for a result.
        QCOMPARE(model_->narrativeFCPXMLExportState().kind, ExportKind::loading);
        QVERIFY(model_->narrativeFCPXMLExportOwner());
        QVERIFY(settled());

        const auto &state = model_->narrativeFCPXMLExportState();
        QCOMPARE(state.kind, ExportKind::ready);
        QVERIFY(state.payload);
        // The source is already a file URL, so the bytes come through unchanged.
        QCOMPARE(state.payload->data(), body);
        QCOMPARE(state.payload->suggestedFilename(), name);
        QCOMPARE(state.payload->target(), target);
        QVERIFY(model_->narrativeFCPXMLExportOwner()); // kept for a later staleness check
        QCOMPARE(service_->calls.size(), 1);
        const auto &call = service_->calls.front();
        QCOMPARE(call.projectID, projectA);
        QCOMPARE(call.fileID, fileF);
        QCOMPARE(call.xmlFileID, xmlFile);
        QCOMPARE(call.fps, sentFPS);
        QCOMPARE(call.buffer, sentBuffer);
        // The comparison above treats -0.0 and 0.0 as equal, so the sign needs its own check; it
        // matters for the row that passes -0.0.
        QVERIFY(!std::signbit(call.buffer));
        QCOMPARE(call.token, u"t"_s);
    }

    void refusedBeforeAnythingIsSent_data()
    {
        QTest::addColumn<ModelChange>("change");
        QTest::addColumn<std::optional<double>>("fps");
        QTest::addColumn<std::optional<double>>("buffer");
        // A function that does nothing rather than an empty one, because the test calls change in
        // each row and calling an empty std::function throws.
        const ModelChange none([](AppModel &) {});
        // 23.98 lies 0.004 from the usual 23.976 and is refused, whereas 29.97002997 lies only
        // 0.00003 from 29.97 and is snapped.
        QTest::newRow("23.98 is no standard rate") << none << std::optional(23.98) << std::optional<double>();
        QTest::newRow("above 120") << none << std::optional(120.5) << std::optional<double>();
        // Ordered comparisons with NaN are false, so a mere test for fps > 120 would let it pass.
        QTest::newRow("NaN rate") << none << std::optional(qQNaN()) << std::optional<double>();
        // Just past the accepted maximum of 2.0.
        QTest::newRow("buffer over 2") << none << std::optional<double>() << std::optional(2.0001);
        QTest::newRow("negative buffer") << none << std::optional<double>() << std::optional(-0.1);
        QTest::newRow("detail not loaded")
            << ModelChange([](AppModel &m) { Access::content(m).storyDetailState = {}; })
            << std::optional<double>() << std::optional<double>();
        // The story id still matches; only the file differs from the F of the upload state. The id
        // of the story alone is therefore not enough.
        QTest::newRow("detail of another file") << ModelChange([](AppModel &m) {
            Access::content(m).storyDetailState =
                AudioStoryDetailState{AudioStoryDetailState::Kind::loaded, {}, storyDetailOf(storyA, fileG)};
        }) << std::optional<double>() << std::optional<double>();
        // The summary is merely one from an earlier connection. An explicit rate, even the same
        // 25, does not make up for the lack of a current timeline.
        QTest::newRow("no timeline rate, even with fps") << ModelChange([](AppModel &m) {
            Access::materials(m).timelineSummary =
                ProjectTimelineSummaryState::previouslyConnected(summarySnapshot(25));
        }) << std::optional(25.0) << std::optional<double>();
        // While a change of the story is being written the export must wait for the user to ask
        // again; it is refused, not queued.
        QTest::newRow("story write in flight")
            << ModelChange([](AppModel &m) { Access::content(m).storyMutationOwner = storyA; })
            << std::optional<double>() << std::optional<double>();
        QTest::newRow("audio not processing")
            << ModelChange([](AppModel &m) { Access::materials(m).upload = AudioUploadState::idle(); })
            << std::optional<double>() << std::optional<double>();
        QTest::newRow("list of another project")
            << ModelChange([](AppModel &m) { Access::content(m).storiesProjectID = projectB; })
            << std::optional<double>() << std::optional<double>();
    }
    void refusedBeforeAnythingIsSent()
    {
        QFETCH(ModelChange, change);
        QFETCH(std::optional<double>, fps);
        QFETCH(std::optional<double>, buffer);
        build();
        change(*model_);
        start(Target::finalCut, fps, buffer);
        // There is no wait here: the refusal is published before start() returns. The whole state
        // is compared, so it must name the story and leave the remaining fields empty.
        QCOMPARE(model_->narrativeFCPXMLExportState(),
                 (NarrativeFCPXMLExportState{ExportKind::failed, storyA, {}, {}}));
        QVERIFY(!model_->narrativeFCPXMLExportOwner());
        QVERIFY(service_->calls.isEmpty());
    }

    void withoutAServiceNothingStarts()
    {
        build(false);
        start();
        QCOMPARE(model_->narrativeFCPXMLExportState().kind, ExportKind::failed);
    }

    // The service answers with an asset identity in place of a path, and the preview's map turns
    // it back into the local file before the payload is published.
    void localLocatorsComeBack()
    {
        build();
        // The preview's rate (29.97) takes precedence over the summary's.
        loadPreview({{knownAsset, u"/Volumes/Media/a.mov"_s}});
        service_->reply = APIExecutionResult<QByteArray>{fcpxmlBody(knownAsset.toUtf8()), 200, {}, {}};
        start();
        QVERIFY(settled());
        const auto &state = model_->narrativeFCPXMLExportState();
        QCOMPARE(state.kind, ExportKind::ready);
        QVERIFY(!state.payload->data().contains("asset://"));
        QVERIFY(state.payload->data().contains("a.mov"));
        QCOMPARE(service_->calls.front().fps, 29.97);
    }

    void unrestorableLocatorsAskForAReconnect_data()
    {
        // True loads a map that is not empty but lacks the identity in the reply; false loads no
        // preview at all.
        QTest::addColumn<bool>("preview");
        QTest::newRow("identity missing from the preview's map") << true;
        QTest::newRow("no map and no source to sanitise again") << false;
    }
    void unrestorableLocatorsAskForAReconnect()
    {
        QFETCH(bool, preview);
        build();
        if (preview)
            loadPreview({{u"asset://00000000-0000-5000-8000-000000000000"_s, u"/b.mov"_s}});
        service_->reply = APIExecutionResult<QByteArray>{fcpxmlBody(knownAsset.toUtf8()), 200, {}, {}};
        start();
        QVERIFY(settled());
        // The outcome is reconnectRequired and not failed, although the service answered with 200.
        // The owner is released, unlike after a ready export.
        QCOMPARE(model_->narrativeFCPXMLExportState(),
                 (NarrativeFCPXMLExportState{ExportKind::reconnectRequired, storyA, {}, {}}));
        QVERIFY(!model_->narrativeFCPXMLExportOwner());
    }

    void aResultForAChangedModelIsDropped_data()
    {
        QTest::addColumn<ModelChange>("change");
        // Only the title changes while the story id stays the same, so comparing ids would not
        // notice it. The dereference relies on the loaded detail from build().
        QTest::newRow("story edited") << ModelChange([](AppModel &m) {
            auto &detail = *Access::content(m).storyDetailState.detail;
            detail.title = QStringLiteral("Edited");
        });
        // The file id stays F; the raised generation alone marks the audio as replaced.
        QTest::newRow("new audio upload")
            << ModelChange([](AppModel &m) { ++Access::audio(m).uploadGeneration; });
        // The context id is kept, so the new file id is the only difference.
        QTest::newRow("other XML material") << ModelChange([](AppModel &m) {
            Access::materials(m).xml = CurrentXMLMaterialHydrationState::resolved(
                projectA, QUuid::createUuid(), xmlContext, std::nullopt);
        });
    }
    void aResultForAChangedModelIsDropped()
    {
        QFETCH(ModelChange, change);
        build();
        // The change strikes while the request is out; it passes every check made at the start and
        // must be caught when the answer arrives.
        service_->during = [this, change] { change(*model_); };
        start();
        QVERIFY(settled());
        // A dropped result returns the state to its default instead of failed, so the user sees no
        // error for an export that the change made pointless.
        QCOMPARE(model_->narrativeFCPXMLExportState(), NarrativeFCPXMLExportState{});
        QVERIFY(!model_->narrativeFCPXMLExportOwner());
    }

    void aNewerExportWins()
    {
        build();
        service_->during = [this] {
            service_->during = nullptr;
            model_->exportNarrativeTimeline(storyA, Target::premiere, 24.0, std::nullopt, false, {});
            service_->reply = APIExecutionResult<QByteArray>{xmemlBody(), 200, {}, {}};
        };
        start();
        // settled() alone would not show that the second export really sent a request, so the two
        // calls are awaited first.
        QVERIFY(QTest::qWaitFor([&] { return service_->calls.size() == 2; }));
        QVERIFY(settled());
        const auto &state = model_->narrativeFCPXMLExportState();
        QCOMPARE(state.kind, ExportKind::ready);
        // The first request also answers with the xmeml body, because it reads reply after the
        // hook has replaced it. The target, not the data, therefore tells which export won.
        QCOMPARE(state.payload->target(), Target::premiere);
        QCOMPARE(state.payload->data(), xmemlBody());
    }

    void failuresEndTheExport()
    {
        build();
        service_->reply = std::unexpected(APICallError(APIError::httpStatus(500)));
        start();
        QVERIFY(settled());
        QCOMPARE(model_->narrativeFCPXMLExportState().kind, ExportKind::failed);
        // A failed export gives up ownership, which lets the next start() below proceed from a
        // clean slate.
        QVERIFY(!model_->narrativeFCPXMLExportOwner());

        // A body the editor cannot take is no timeline either.
        service_->reply = APIExecutionResult<QByteArray>{"<fcpxml/>", 200, {}, {}};
        start();
        QVERIFY(settled());
        QCOMPARE(model_->narrativeFCPXMLExportState().kind, ExportKind::failed);

        // Without a token nothing is asked.
        tokens_->token.reset();
        start();
        QVERIFY(settled());
        QCOMPARE(model_->narrativeFCPXMLExportState().kind, ExportKind::failed);
        // The server error and the unusable body account for two requests; the export without a
        // token added none.
        QCOMPARE(service_->calls.size(), 2);
    }

    void anUnauthorizedReplyLeavesItToTheSessionClear()
    {
        build();
        service_->reply = std::unexpected(APICallError(APIError::unauthorized));
        start();
        QVERIFY(QTest::qWaitFor([&] { return service_->calls.size() == 1; }));
        // There is no particular state to wait for, so the loop runs a little longer to let the
        // reply be handled. The check is only that the export does not report a failure of its
        // own.
        QTest::qWait(20);
        QVERIFY(model_->narrativeFCPXMLExportState().kind != ExportKind::failed);
    }

    void aStaleSourceIsRetriedAllowingIt()
    {
        build();
        refuse(AudioExportStaleSource{storyA, 3, 4});
        // The options keep what was sent, so the rate is the snapped 29.97 and not the 29.97002997
        // that refuse() passed.
        QCOMPARE(model_->narrativeExportRecoveryOptions(),
                 (NarrativeExportRecoveryOptions{29.97, 1.0, false, {}}));
        // The first flag allows a stale source, the second omits incomplete beats. A stale source
        // is answered by the first alone, so these three combinations must send nothing.
        model_->retryNarrativeExport(true, true);
        model_->retryNarrativeExport(false, false);
        model_->retryNarrativeExport(false, true);
        QCOMPARE(service_->calls.size(), 1);

        service_->reply = APIExecutionResult<QByteArray>{fcpxmlBody(), 200, {}, {}};
        model_->retryNarrativeExport(true, false);
        QVERIFY(settled());
        QCOMPARE(model_->narrativeFCPXMLExportState().kind, ExportKind::ready);
        // Counted after the event loop has run, so a late request from one of the three rejected
        // retries would show up here too.
        QCOMPARE(service_->calls.size(), 2);
        QVERIFY(service_->calls[1].allowStale);
        // The retry takes no rate or buffer; both come from the request that was refused.
        QCOMPARE(service_->calls[1].fps, 29.97);
        QCOMPARE(service_->calls[1].buffer, 1.0);
        QVERIFY(!model_->narrativeExportRecoveryOptions());
    }

    void incompleteBeatsAreOmittedOnlyWhenAPartialCutExists_data()
    {
        QTest::addColumn<bool>("partial");
        QTest::addColumn<bool>("retried");
        QTest::newRow("partial cut available") << true << true;
        QTest::newRow("no partial cut") << false << false;
    }
    void incompleteBeatsAreOmittedOnlyWhenAPartialCutExists()
    {
        QFETCH(bool, partial);
        QFETCH(bool, retried);
        build();
        refuse(multicamFailure(partial));
        // Allowing a stale source does not answer missing angles, so this sends nothing even when
        // a partial cut exists.
        model_->retryNarrativeExport(true, false);
        QCOMPARE(service_->calls.size(), 1);
        service_->reply = APIExecutionResult<QByteArray>{fcpxmlBody(), 200, {}, {}};
        model_->retryNarrativeExport(false, true);
        QTRY_COMPARE(service_->calls.size(), retried ? 2 : 1);
        if (retried) {
            // The failure listed 5, 2, 9, 5; the request carries each position once, in ascending
            // order.
            QCOMPARE(service_->calls[1].omitted, (QList<qint64>{2, 5, 9}));
            QVERIFY(!service_->calls[1].allowStale);
        }
    }

    // The side-file state goes with the narrative export and with a change of the audio or revision.
    void theSideFileStateIsResetWithTheExport()
    {
        build();
        AudioExportController &exports = model_->audioExport();
        // A failed state is used because it can be told from idle, which is what a reset leaves.
        const auto failedSideFile = AudioExportOperationState::failed(AudioExportAdditionalFile::srt);
        exports.setOperationState(failedSideFile);
        // An edit that changes nothing must leave the side-file state alone; only the new revision
        // below resets it.
        model_->publishMaterials([](ProjectMaterialsState::Draft &) {});
        QCOMPARE(exports.operationState(), failedSideFile);
        model_->publishMaterials([](ProjectMaterialsState::Draft &d) {
            d.revision = ProjectMaterialsRevision{projectA, 9};
        });
        QVERIFY(exports.isIdle());

        // Set again because the new revision has just cleared it. start() must clear it before
        // returning, so the check follows without a wait.
        exports.setOperationState(failedSideFile);
        start();
        QVERIFY(exports.isIdle());
    }
};

TAVLIN_TEST(AppModelNarrativeExportTest)

} // namespace app_model_narrative_export_test

#include "AppModelNarrativeExportTest.moc"
