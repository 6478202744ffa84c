/*
 * Carries the source's state to a MaterialsStagePresenter and the presenter's operations back to
 * the actions. refresh() reads a state, adds the audio identity and the unmixable sounds, and
 * moves the result into the presenter. Signals from the source and the sounds reader go through
 * requestRefresh() and m_turn, while the constructor and setArtifactIdentityProvider() refresh
 * directly. Both directions check that the source still exists. retire() ends the reading only;
 * the operations go on working as long as the source lives.
 */
#include "ui/files/MaterialsStageHost.h"

#include "ui/common/FileDialogFolders.h"

namespace tavlin {

namespace {

MaterialsAudioArtifactIdentity presentedArtifactIdentity(const MaterialsStageState &state)
{
    // Copies the artifact out of the state, or stays empty while no mixdown is ready.
    std::optional<LocalAudioMixdownArtifact> mixdown;
    if (const LocalAudioMixdownArtifact *artifact = state.mixdown.readyArtifact())
        mixdown = *artifact;
    return MaterialsAudioArtifactIdentity::of(state.workspace, mixdown, state.playbackRecovery, true, true);
}

// An already decided empty answer in task form. The lambda that uses it returns tasks with a plain
// return, is no coroutine itself and so cannot co_return.
QCoro::Task<std::optional<QByteArray>> noPortableXMLArtifact()
{
    co_return std::nullopt;
}

// The actions behind the presenter's controls, reached only while the source is alive.
MaterialsStageOperations operationsOver(MaterialsSource &source, MaterialsActions &actions)
{
    // The actions are held by a bare pointer, so the source's lifetime has to vouch for theirs;
    // actions destroyed earlier would leave target dangling.
    const QPointer<MaterialsSource> alive(&source);
    MaterialsActions *const target = &actions;
    // Wraps a member function so that a call after the source is gone does nothing. The wrapper
    // drops return values, which is why operations that return something have lambdas of their own
    // below.
    const auto on = [alive, target](auto member) {
        return [alive, target, member](auto &&...args) {
            if (alive)
                (target->*member)(std::forward<decltype(args)>(args)...);
        };
    };
    MaterialsStageOperations ops;
    ops.refreshMaterialsFromServer = on(&MaterialsActions::refreshMaterialsFromServer);
    ops.startExistingAudioRecovery = on(&MaterialsActions::startExistingAudioRecovery);
    ops.cancelExistingAudioRecovery = on(&MaterialsActions::cancelExistingAudioRecovery);
    ops.chooseExistingAudio = on(&MaterialsActions::chooseExistingAudio);
    ops.returnToSignIn = on(&MaterialsActions::returnToSignIn);
    ops.uploadProjectXML = on(&MaterialsActions::uploadProjectXML);
    ops.confirmProjectXMLReplacement = on(&MaterialsActions::confirmProjectXMLReplacement);
    ops.keepCurrentProjectXML = on(&MaterialsActions::keepCurrentProjectXML);
    ops.startTimelineAudioMixdown = on(&MaterialsActions::startTimelineAudioMixdown);
    ops.startAudioUpload = on(&MaterialsActions::startAudioUpload);
    ops.resumeAudioUpload = on(&MaterialsActions::resumeAudioUpload);
    ops.resetAudioUpload = on(&MaterialsActions::resetAudioUpload);
    ops.startCanonicalAudioDownload = on(&MaterialsActions::startCanonicalAudioDownload);
    ops.startPortableXMLTokenRequest = on(&MaterialsActions::startPortableXMLTokenRequest);
    ops.startLocalAudioPlaybackRecovery = on(&MaterialsActions::startLocalAudioPlaybackRecovery);
    // Answers false once the source is gone, so the caller learns that no choice has begun.
    ops.beginTimelineChoice = [alive, target] { return alive && target->beginTimelineChoice(); };
    ops.beginMaterialsReconnect = on(&MaterialsActions::beginMaterialsReconnect);
    ops.attachTimeline = [alive, target](QUrl url) {
        if (!alive)
            return;
        // A dropped timeline is where its deliveries are saved, as one chosen in the open panel is.
        if (url.isLocalFile())
            FileDialogFolders::rememberTimeline(url.toLocalFile());
        // The url is moved only now, after the folder has been taken from it.
        target->attachTimeline(std::move(url));
    };
    ops.rejectTimeline = on(&MaterialsActions::rejectTimeline);
    ops.cancelLocalTimelineSelection = on(&MaterialsActions::cancelLocalTimelineSelection);
    ops.stopLocalMediaSearch = on(&MaterialsActions::stopLocalMediaSearch);
    ops.cancelLocalMixdown = on(&MaterialsActions::cancelLocalMixdown);
    ops.selectAudioUploadLanguage = on(&MaterialsActions::selectAudioUploadLanguage);
    ops.openPortableXMLArtifact =
        [alive, target](PortableXMLArtifactRecord record) -> QCoro::Task<std::optional<QByteArray>> {
        if (!alive)
            return noPortableXMLArtifact();
        return target->openPortableXMLArtifact(std::move(record));
    };
    return ops;
}

} // namespace

MaterialsStageHost::MaterialsStageHost(MaterialsSource &source, MaterialsActions &actions,
                                       MaterialsStageOwners owners, QObject *parent)
    : QObject(parent), m_source(&source),
      m_presenter(new MaterialsStagePresenter(owners, operationsOver(source, actions), this)),
      m_artifactIdentity(presentedArtifactIdentity), m_turn(this, [this] { refresh(); })
{
    connect(&source, &MaterialsSource::changed, this, &MaterialsStageHost::requestRefresh);
    connect(&m_unmixableSounds, &MaterialsUnmixableSoundsReader::read, this,
            &MaterialsStageHost::requestRefresh);
    // Gives the presenter its first state without waiting for a change signal.
    refresh();
}

void MaterialsStageHost::setArtifactIdentityProvider(ArtifactIdentityProvider provider)
{
    // An empty provider brings back the default, so m_artifactIdentity can always be called.
    m_artifactIdentity = provider ? std::move(provider) : ArtifactIdentityProvider(presentedArtifactIdentity);
    refresh();
}

void MaterialsStageHost::requestRefresh()
{
    if (!m_retired)
        m_turn.request();
}

// The flag blocks both new requests and refresh() itself, so a turn that still comes round reads
// nothing.
void MaterialsStageHost::retire()
{
    m_retired = true;
    m_turn.markRun();
}

void MaterialsStageHost::refresh()
{
    // Comes before the early return, so m_turn is told of direct calls too, not just of those it
    // made itself.
    m_turn.markRun();
    if (!m_source || m_retired)
        return;
    MaterialsStageState state = m_source->state();
    // The provider sees the state before its audio identity and unmixable sounds are filled in,
    // and must not rely on either.
    state.audioArtifactIdentity = m_artifactIdentity(state);
    // The hash is passed only together with a prepared XML. When the reader signals a finished
    // read, another refresh picks up its result.
    state.unmixableSounds = m_unmixableSounds.sounds(
        state.preparedProjectXML ? state.preparedProjectXMLSHA256 : std::nullopt, state.preparedProjectXML);
    m_presenter->setState(std::move(state));
}

} // namespace tavlin
