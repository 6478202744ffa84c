/*
 * Checks how facts about the cloud, the local sources, the audio and the timeline are reduced to
 * one continuity state. Most cases start from a fresh linked() input, which yields cloudReady, and
 * apply one edit, so a row shows what its change does. The projection is compared for its state
 * and for its separate cloud-ready flag. Other tests cover the text form of the states, the values
 * the projection carries along, a direct call of continuityState, and the contract attached to
 * each state.
 */
#include "model/CrossDeviceContinuity.h"

#include "support/TestRegistry.h"

#include <QSet>
#include <QTest>

#include <functional>

namespace cross_device_continuity_test {

using namespace tavlin;

using State = CrossDeviceContinuityState;
using Availability = LocalMediaAvailability;
using Edit = std::function<void(CrossDeviceContinuityInput &)>;

namespace {

// Fixed, distinct ids, so one kind of id cannot pass for another. The second project and the
// second audio file serve the rows where something local belongs elsewhere.
const QUuid projectA{QStringLiteral("{aaaaaaaa-0000-4000-8000-000000000001}")};
const QUuid projectB{QStringLiteral("{bbbbbbbb-0000-4000-8000-000000000002}")};
const QUuid audioF{QStringLiteral("{ffffffff-0000-4000-8000-000000000003}")};
const QUuid audioG{QStringLiteral("{99999999-0000-4000-8000-000000000004}")};
const QUuid xmlX{QStringLiteral("{cccccccc-0000-4000-8000-000000000005}")};
const QUuid contextC{QStringLiteral("{dddddddd-0000-4000-8000-000000000006}")};

QList<LocalMediaReference> sources(std::initializer_list<Availability> states)
{
    QList<LocalMediaReference> list;
    for (const Availability state : states) {
        // The name comes from the size before the append, so two states give clip0.mov and
        // clip1.mov, each with its own asset id.
        const QString name = QStringLiteral("clip%1.mov").arg(list.size());
        list.append({TimelineAssetID{QStringLiteral("asset://") + name}, name, state});
    }
    return list;
}

// The files differ only in their ids, as the tests depend on how many there are. A count of 0
// still gives a loaded timeline, which the rules treat differently from an idle one.
TimelinePreviewState loadedTimeline(int sourceFileCount)
{
    TimelinePreview preview;
    for (int i = 0; i < sourceFileCount; ++i) {
        TimelinePreviewSourceFile file;
        file.fileID = QString::number(i);
        file.name = QStringLiteral("clip.mov");
        preview.response.sourceFiles.append(file);
    }
    return TimelinePreviewState::loaded(preview);
}

ProjectTimelineSummarySnapshot summary()
{
    ProjectTimelineSummarySnapshot snapshot;
    // The ids match the project, XML and context used by linked(), so the summary belongs to the
    // selected project.
    snapshot.projectID = projectA;
    snapshot.fileID = xmlX;
    snapshot.contextID = contextC;
    snapshot.displayName = QStringLiteral("Cut");
    return snapshot;
}

// Project A fully linked on this computer: two available sources, its audio downloaded here
// and ready in the cloud, its timeline loaded and the cloud XML resolved for it.
CrossDeviceContinuityInput linked()
{
    // The audio counts as local only through the finished download, since the exact binding is
    // false. Rows can therefore take the audio away with one edit, or bring it back through the
    // binding. Designated initialisers must follow the order in which the struct declares its
    // fields.
    return {
        .selectedProjectID = projectA,
        .sessionState = SessionState::projects({}),
        .cloudHydrationState = AudioCloudHydrationState::ready(audioF),
        .currentXMLMaterialState = CurrentXMLMaterialHydrationState::resolved(projectA, xmlX, contextC, {}),
        .projectTimelineSummaryState = ProjectTimelineSummaryState::loaded(summary()),
        .timelineState = loadedTimeline(2),
        .localMediaSources = sources({Availability::available, Availability::available}),
        .audioDownloadState = ProjectAudioDownloadState::ready(audioF),
        .localAudioPlaybackRecoveryState = LocalAudioPlaybackRecoveryState::ready(),
        .hasExactLocalAudioBinding = false,
        .hasExactLocalTimelineContinuity = true,
        .hasKnownLocalTimelineBinding = true,
        .localTimelineRestorationPending = false,
        .localTimelineCloudValidationFailure = std::nullopt,
    };
}

// No sources located, no timeline prepared and no remembered binding.
void nothingLocal(CrossDeviceContinuityInput &in)
{
    // Exact continuity and the downloaded audio stay as linked() set them, so rows that need
    // inexact continuity call notExact as well.
    in.localMediaSources = {};
    in.timelineState = TimelinePreviewState::idle();
    in.hasKnownLocalTimelineBinding = false;
}

void notExact(CrossDeviceContinuityInput &in)
{
    // Clears this flag alone. Sources, loaded timeline, audio and the known binding remain.
    in.hasExactLocalTimelineContinuity = false;
}

void noLocalAudio(CrossDeviceContinuityInput &in)
{
    // With the exact binding false in linked(), no other source of local audio is left.
    in.audioDownloadState = ProjectAudioDownloadState::notDownloaded(audioF);
}

LocalAudioPlaybackRecoveryState recoveryFailed(LocalAudioPlaybackRecoveryFailure failure)
{
    return LocalAudioPlaybackRecoveryState::failed(failure);
}

} // namespace

class CrossDeviceContinuityTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt runs rawValues once for each row added here, matching the two by the _data suffix.
    void rawValues_data()
    {
        QTest::addColumn<State>("state");
        QTest::addColumn<QString>("raw");

        QTest::newRow("cloudReady") << State::cloudReady << QStringLiteral("CLOUD_READY");
        QTest::newRow("localMediaNotLinkedOnThisMac")
            << State::localMediaNotLinkedOnThisMac << QStringLiteral("LOCAL_MEDIA_NOT_LINKED_ON_THIS_MAC");
        QTest::newRow("partiallyLinked") << State::partiallyLinked << QStringLiteral("PARTIALLY_LINKED");
        QTest::newRow("relinkRequired") << State::relinkRequired << QStringLiteral("RELINK_REQUIRED");
        QTest::newRow("ambiguousMatch") << State::ambiguousMatch << QStringLiteral("AMBIGUOUS_MATCH");
        QTest::newRow("localMediaChanged")
            << State::localMediaChanged << QStringLiteral("LOCAL_MEDIA_CHANGED");
        QTest::newRow("offlineCloudState")
            << State::offlineCloudState << QStringLiteral("OFFLINE_CLOUD_STATE");
    }

    void rawValues()
    {
        QFETCH(State, state);
        QFETCH(QString, raw);

        QCOMPARE(QString(rawValue(state)), raw);
        // The text must also lead back to the same state, so the two functions are checked as
        // inverses.
        QCOMPARE(crossDeviceContinuityState(raw), std::optional(state));
        // Parsing is exact: cloud_ready in lower case is refused, and so is a trailing space on
        // the next line.
        QCOMPARE(crossDeviceContinuityState(raw.toLower()), std::nullopt);
        QCOMPARE(crossDeviceContinuityState(raw + u' '), std::nullopt);
    }

    // Each listed state goes to text and back, so comparing the lists fixes membership, order and
    // text together. The set would come out smaller than the list if a state were listed twice.
    void allStatesInOrder()
    {
        QList<State> parsed;
        QSet<State> distinct;
        for (const State state : allCrossDeviceContinuityStates) {
            parsed.append(*crossDeviceContinuityState(QString(rawValue(state))));
            distinct.insert(state);
        }
        const QList<State> expected{State::cloudReady,       State::localMediaNotLinkedOnThisMac,
                                    State::partiallyLinked,  State::relinkRequired,
                                    State::ambiguousMatch,   State::localMediaChanged,
                                    State::offlineCloudState};
        QCOMPARE(parsed, expected);
        QCOMPARE(distinct.size(), expected.size());
        QCOMPARE(crossDeviceContinuityState(u""), std::nullopt);
        QCOMPARE(crossDeviceContinuityState(u"Cloud_Ready"), std::nullopt);
    }

    // The state and the cloud flag are separate expectations: some rows below are not offline
    // although the cloud workspace is not ready.
    void projection_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<State>("state");
        QTest::addColumn<bool>("cloudWorkspaceReady");

        using Hydration = AudioCloudHydrationState;
        using HydrationFailure = AudioCloudHydrationFailure;
        using Recovery = LocalAudioPlaybackRecoveryFailure;
        using XML = CurrentXMLMaterialHydrationState;
        using Summary = ProjectTimelineSummaryState;
        // QTest takes a cell's type from the value streamed in, so each lambda is wrapped in Edit
        // to match the column.
        const auto keep = [](CrossDeviceContinuityInput &) {};

        // Offline checks come before every local fact.
        QTest::newRow("linked and ready") << Edit(keep) << State::cloudReady << true;
        // The ambiguous source is there to compete: on its own it would give ambiguousMatch, so
        // offlineCloudState proves that the project check comes first.
        QTest::newRow("no selected project") << Edit([](auto &in) {
            in.selectedProjectID = std::nullopt;
            in.localMediaSources = sources({Availability::recursiveAmbiguous});
        }) << State::offlineCloudState << false;
        QTest::newRow("session offline, ambiguous source") << Edit([](auto &in) {
            in.sessionState = SessionState::offline(true);
            in.localMediaSources = sources({Availability::recursiveAmbiguous});
        }) << State::offlineCloudState << false;
        // Only this hydration failure means offline. The next row fails hydration for another
        // reason and gets a different state.
        QTest::newRow("hydration without connection, ambiguous source") << Edit([](auto &in) {
            in.cloudHydrationState = Hydration::failed(HydrationFailure::connectionUnavailable);
            in.localMediaSources = sources({Availability::recursiveAmbiguous});
        }) << State::offlineCloudState << false;
        // The binding rules out missing audio as the reason, because it stands in for a download.
        // What remains is a cloud that is reachable but not ready, which cannot give cloudReady.
        QTest::newRow("hydration needs sign-in is not offline") << Edit([](auto &in) {
            in.cloudHydrationState = Hydration::failed(HydrationFailure::authenticationRequired);
            in.hasExactLocalAudioBinding = true;
        }) << State::localMediaNotLinkedOnThisMac << false;
        // Everything local is still linked, so the session alone turns off the cloud flag and with
        // it cloudReady.
        QTest::newRow("session still loading is not offline")
            << Edit([](auto &in) { in.sessionState = SessionState::loading(); })
            << State::localMediaNotLinkedOnThisMac << false;
        QTest::newRow("hydration processing") << Edit([](auto &in) {
            in.cloudHydrationState = Hydration::processing(audioF);
            in.hasExactLocalAudioBinding = true;
        }) << State::localMediaNotLinkedOnThisMac
                                              << false;

        // Source and recovery rules, in their order.
        QTest::newRow("ambiguous among missing") << Edit([](auto &in) {
            in.localMediaSources = sources({Availability::needsRelink, Availability::recursiveAmbiguous,
                                            Availability::recursiveMissing});
        }) << State::ambiguousMatch << true;
        // A failed source means changed media, and it outranks the plain need to relink.
        QTest::newRow("failed among relinks") << Edit([](auto &in) {
            in.localMediaSources = sources({Availability::needsRelink, Availability::recursiveFailed});
        }) << State::localMediaChanged << true;
        // The failed source is listed first, so the result follows the rank of the rules and not
        // the order of the list.
        QTest::newRow("ambiguous wins over failed") << Edit([](auto &in) {
            in.localMediaSources = sources({Availability::recursiveFailed, Availability::recursiveAmbiguous});
        }) << State::ambiguousMatch << true;
        // The ambiguous recovery would give ambiguousMatch, as the next row shows. A remembered
        // binding with no sources and no exact continuity is therefore looked at before recovery.
        QTest::newRow("known binding without sources, before recovery") << Edit([](auto &in) {
            notExact(in);
            in.localMediaSources = {};
            in.localAudioPlaybackRecoveryState = recoveryFailed(Recovery::ambiguousArtifacts);
        }) << State::relinkRequired << true;
        QTest::newRow("recovery ambiguous, sources available") << Edit([](auto &in) {
            in.localAudioPlaybackRecoveryState = recoveryFailed(Recovery::ambiguousArtifacts);
        }) << State::ambiguousMatch << true;
        // These two sources alone give partiallyLinked, so the recovery failure must be weighed
        // before the sources are counted as a mix.
        QTest::newRow("recovery ambiguous before a missing source") << Edit([](auto &in) {
            in.localAudioPlaybackRecoveryState = recoveryFailed(Recovery::ambiguousArtifacts);
            in.localMediaSources = sources({Availability::available, Availability::needsRelink});
        }) << State::ambiguousMatch << true;
        QTest::newRow("recovery could not reconnect the timeline") << Edit([](auto &in) {
            in.localAudioPlaybackRecoveryState = recoveryFailed(Recovery::timelineReconnectFailed);
        }) << State::relinkRequired << true;
        // The state stays what linked() gives, so this failure must fall through to the later
        // rules instead of ending the decision.
        QTest::newRow("recovery artifact not found decides nothing") << Edit([](auto &in) {
            in.localAudioPlaybackRecoveryState = recoveryFailed(Recovery::artifactNotFound);
        }) << State::cloudReady << true;
        // At least one available source beside one that needs work is what makes the link partial.
        // With none available, the next row becomes relinkRequired.
        QTest::newRow("available and needs relink") << Edit([](auto &in) {
            in.localMediaSources = sources({Availability::available, Availability::needsRelink});
        }) << State::partiallyLinked << true;
        QTest::newRow("needs relink and missing") << Edit([](auto &in) {
            in.localMediaSources = sources({Availability::needsRelink, Availability::recursiveMissing});
        }) << State::relinkRequired << true;
        // A search that stopped at its limit counts as a source still to be relinked, not as
        // changed media.
        QTest::newRow("search limit exceeded only")
            << Edit([](auto &in) { in.localMediaSources = sources({Availability::recursiveLimitExceeded}); })
            << State::relinkRequired << true;

        // Exact timeline continuity.
        QTest::newRow("exact binding without a download") << Edit([](auto &in) {
            in.hasExactLocalAudioBinding = true;
            in.audioDownloadState = ProjectAudioDownloadState::unavailable();
        }) << State::cloudReady << true;
        // The download is finished but holds audioG while the cloud names audioF, so it does not
        // count. The available sources keep the state at partiallyLinked.
        QTest::newRow("exact, downloaded another file")
            << Edit([](auto &in) { in.audioDownloadState = ProjectAudioDownloadState::ready(audioG); })
            << State::partiallyLinked << true;
        // The right file is not enough either: until the download is ready the audio counts as
        // absent.
        QTest::newRow("exact, download still running") << Edit([](auto &in) {
            in.audioDownloadState = ProjectAudioDownloadState::downloading(audioF, {50, 100});
        }) << State::partiallyLinked << true;
        // With no sources there is nothing left to be partly linked, unlike the two rows above.
        // The timeline is emptied too, which keeps out the rule for listed source files tested
        // further down.
        QTest::newRow("exact, no sources, downloaded another file") << Edit([](auto &in) {
            in.localMediaSources = {};
            in.timelineState = loadedTimeline(0);
            in.audioDownloadState = ProjectAudioDownloadState::ready(audioG);
        }) << State::localMediaNotLinkedOnThisMac << true;
        // File and context ids are the expected ones and only the project differs, so the project
        // id has to be compared as well.
        QTest::newRow("exact, XML of another project") << Edit([](auto &in) {
            in.currentXMLMaterialState = XML::resolved(projectB, xmlX, contextC, {});
        }) << State::localMediaNotLinkedOnThisMac << true;
        QTest::newRow("exact, XML not hydrated")
            << Edit([](auto &in) { in.currentXMLMaterialState = XML::idle(); })
            << State::localMediaNotLinkedOnThisMac << true;
        // The exact-continuity flag does not suffice by itself; the timeline must also be loaded.
        QTest::newRow("exact, timeline not loaded")
            << Edit([](auto &in) { in.timelineState = TimelinePreviewState::idle(); })
            << State::localMediaNotLinkedOnThisMac << true;
        // Only the located sources are cleared. The timeline from linked() still lists two files,
        // so there is something to relink.
        QTest::newRow("exact, no sources, timeline lists source files")
            << Edit([](auto &in) { in.localMediaSources = {}; }) << State::relinkRequired << true;
        // No sources against no listed files is a complete match, so an empty list is not an error
        // in itself.
        QTest::newRow("exact, no sources, timeline without source files") << Edit([](auto &in) {
            in.localMediaSources = {};
            in.timelineState = loadedTimeline(0);
        }) << State::cloudReady << true;
        // The same as the row above without its audio, which shows that cloudReady there rested on
        // the downloaded file.
        QTest::newRow("exact, no sources, no audio") << Edit([](auto &in) {
            in.localMediaSources = {};
            in.timelineState = loadedTimeline(0);
            noLocalAudio(in);
        }) << State::localMediaNotLinkedOnThisMac << true;

        // Without exact continuity.
        QTest::newRow("not exact, sources and audio")
            << Edit(notExact) << State::localMediaNotLinkedOnThisMac << true;
        // Taking the audio away from the row above moves the state to partiallyLinked.
        QTest::newRow("not exact, sources, no audio") << Edit([](auto &in) {
            notExact(in);
            noLocalAudio(in);
        }) << State::partiallyLinked << true;
        // The XML is known in the cloud while no summary has been loaded. The next row changes
        // only the summary, to loaded, and the result drops to localMediaNotLinkedOnThisMac.
        QTest::newRow("not exact, nothing local, XML resolved, summary idle") << Edit([](auto &in) {
            notExact(in);
            nothingLocal(in);
            in.projectTimelineSummaryState = Summary::idle();
        }) << State::relinkRequired << true;
        QTest::newRow("not exact, nothing local, XML resolved, summary loaded") << Edit([](auto &in) {
            notExact(in);
            nothingLocal(in);
        }) << State::localMediaNotLinkedOnThisMac << true;
        QTest::newRow("not exact, no sources, XML resolved, timeline lists source files")
            << Edit([](auto &in) {
                   notExact(in);
                   nothingLocal(in);
                   // Must come after nothingLocal, which resets the timeline to idle and would
                   // undo this line.
                   in.timelineState = loadedTimeline(1);
               })
            << State::relinkRequired << true;
        // The XML is empty, so the earlier connection recorded in the summary is what calls for a
        // relink.
        QTest::newRow("not exact, nothing local, XML empty, previously connected") << Edit([](auto &in) {
            notExact(in);
            nothingLocal(in);
            in.currentXMLMaterialState = XML::empty();
            in.projectTimelineSummaryState = Summary::previouslyConnected(summary());
        }) << State::relinkRequired << true;
        // Even after a failed XML read, a summary that asks for a reconnect is enough for
        // relinkRequired.
        QTest::newRow("not exact, nothing local, XML failed, reconnect required") << Edit([](auto &in) {
            notExact(in);
            nothingLocal(in);
            in.currentXMLMaterialState = XML::failed();
            in.projectTimelineSummaryState = Summary::reconnectRequired();
        }) << State::relinkRequired << true;
        // Neither the XML nor the summary points to an earlier timeline, so nothing is asked to be
        // relinked.
        QTest::newRow("not exact, nothing local, XML unresolved, summary idle") << Edit([](auto &in) {
            notExact(in);
            nothingLocal(in);
            in.currentXMLMaterialState = XML::unresolved();
            in.projectTimelineSummaryState = Summary::idle();
        }) << State::localMediaNotLinkedOnThisMac << true;
        // Differs from the row above by a timeline that lists one file, and that file alone brings
        // back relinkRequired.
        QTest::newRow("not exact, no sources, XML unresolved, timeline lists source files")
            << Edit([](auto &in) {
                   notExact(in);
                   nothingLocal(in);
                   in.currentXMLMaterialState = XML::unresolved();
                   in.timelineState = loadedTimeline(1);
               })
            << State::relinkRequired << true;
    }

    void projection()
    {
        QFETCH(Edit, edit);
        QFETCH(State, state);
        QFETCH(bool, cloudWorkspaceReady);

        // Built anew for each row, so an edit cannot leak into the next one.
        CrossDeviceContinuityInput input = linked();
        edit(input);
        const auto projection = CrossDeviceContinuityProjection::fromInput(input);

        QCOMPARE(projection.state, state);
        QCOMPARE(projection.cloudWorkspaceReady, cloudWorkspaceReady);
        // The free function must agree with the projection's field. The tavlin:: prefix is needed
        // because the fetched variable has the same name and hides the function.
        QCOMPARE(tavlin::cloudWorkspaceReady(input), cloudWorkspaceReady);
    }

    void projectionCarriesIdentityAndFlags_data()
    {
        QTest::addColumn<CurrentXMLMaterialHydrationState>("xml");
        QTest::addColumn<std::optional<CurrentMaterialIdentityState>>("identity");

        using XML = CurrentXMLMaterialHydrationState;
        using Identity = CurrentMaterialIdentityState;
        // The XML belongs to project B while project A is selected. Its identity is still
        // reported, although such an XML does not count towards the state.
        QTest::newRow("resolved") << XML::resolved(projectB, xmlX, contextC, {})
                                  << std::optional(Identity::resolved);
        QTest::newRow("empty") << XML::empty() << std::optional(Identity::empty);
        QTest::newRow("unresolved") << XML::unresolved() << std::optional(Identity::unresolved);
        // Idle and failed give no identity at all, which keeps "not known" apart from the known
        // answers empty and unresolved.
        QTest::newRow("idle") << XML::idle() << std::optional<Identity>();
        QTest::newRow("failed") << XML::failed() << std::optional<Identity>();
    }

    void projectionCarriesIdentityAndFlags()
    {
        QFETCH(CurrentXMLMaterialHydrationState, xml);
        QFETCH(std::optional<CurrentMaterialIdentityState>, identity);

        // Offline, so the flags are seen to be copied whatever the state.
        CrossDeviceContinuityInput input = linked();
        input.sessionState = SessionState::offline(false);
        input.currentXMLMaterialState = xml;
        // linked() leaves the binding false and the validation failure empty, so both are set here
        // to show that they are carried over. Timeline continuity is already true there.
        input.hasExactLocalAudioBinding = true;
        input.localTimelineCloudValidationFailure = AudioCloudHydrationFailure::invalidServerState;

        const CrossDeviceContinuityProjection expected{
            .state = State::offlineCloudState,
            .cloudWorkspaceReady = false,
            .xmlIdentityState = identity,
            .hasExactLocalAudioBinding = true,
            .hasExactLocalTimelineContinuity = true,
            .localTimelineCloudValidationFailure = AudioCloudHydrationFailure::invalidServerState,
        };
        QCOMPARE(CrossDeviceContinuityProjection::fromInput(input), expected);
    }

    // A default-made projection must equal what a blank input produces, so either may stand for
    // "nothing known yet".
    void defaultInputIsOffline()
    {
        QCOMPARE(CrossDeviceContinuityProjection::fromInput({}), CrossDeviceContinuityProjection{});
    }

    void decisionNeedsASelectedProjectForItsXML()
    {
        // Called on its own: a resolved XML with a null project id is not "for this project".
        CrossDeviceContinuityInput input = linked();
        input.selectedProjectID = std::nullopt;
        // The empty braces make a null project id. Comparing it with a missing selection as if
        // both were the same null id would wrongly take this XML as the project's own.
        input.currentXMLMaterialState = CurrentXMLMaterialHydrationState::resolved({}, xmlX, contextC, {});
        // The call skips fromInput, which gives offlineCloudState when no project is selected, so
        // the XML rule could not be seen through it.
        QCOMPARE(continuityState(input, true), State::localMediaNotLinkedOnThisMac);
    }

    void contract_data()
    {
        QTest::addColumn<State>("state");
        QTest::addColumn<MaterialsContinuityStateContract>("expected");

        using Requirement = MaterialsContinuityLocalRequirement;
        using Stage = MaterialsContinuityLocalStage;
        using Role = MaterialsContinuityPrimaryActionRole;
        // The state is used three times: its raw text names the row, it is the input, and it must
        // come back as the first field of the contract.
        const auto row = [](State state, Requirement requirement, Stage stage, bool cloud, Role role) {
            QTest::newRow(rawValue(state).latin1())
                << state << MaterialsContinuityStateContract{state, requirement, stage, cloud, role};
        };
        row(State::cloudReady, Requirement::none, Stage::linked, true, Role::continueCloudWorkspace);
        // The local step is optional here: the cloud workspace stays available, and the action
        // offered is about audio only.
        row(State::localMediaNotLinkedOnThisMac, Requirement::optionalPlaybackAndExactExportBinding,
            Stage::optional, true, Role::downloadOrReconnectLocalAudio);
        row(State::partiallyLinked, Requirement::relinkMissingSourcesForExport, Stage::partiallyLinked, true,
            Role::repairLocalMediaOrReconnectTimeline);
        // Shares its requirement and action with partiallyLinked, so the stage is what tells the
        // two contracts apart.
        row(State::relinkRequired, Requirement::relinkMissingSourcesForExport, Stage::relinkRequired, true,
            Role::repairLocalMediaOrReconnectTimeline);
        row(State::ambiguousMatch, Requirement::resolveAmbiguousLocalMatch, Stage::ambiguous, true,
            Role::resolveAmbiguousLocalMatch);
        row(State::localMediaChanged, Requirement::relinkChangedSourcesForExport, Stage::changed, true,
            Role::reconnectChangedTimeline);
        // Requires nothing local, like cloudReady, but is the one row whose cloud flag is false,
        // and its action is a retry.
        row(State::offlineCloudState, Requirement::none, Stage::cachedOnly, false, Role::retryCloudWorkspace);
    }

    void contract()
    {
        QFETCH(State, state);
        QFETCH(MaterialsContinuityStateContract, expected);

        // Compares the whole contract at once, so a change to any field compared by its equality
        // must be matched in the table above.
        QCOMPARE(MaterialsContinuityStateContract::forState(state), expected);
    }
};

TAVLIN_TEST(CrossDeviceContinuityTest)

} // namespace cross_device_continuity_test

#include "CrossDeviceContinuityTest.moc"
