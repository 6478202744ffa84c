#pragma once

#include "core/OncePerTurn.h"
#include "ui/files/MaterialsActions.h"
#include "ui/files/MaterialsSource.h"
#include "ui/files/MaterialsStagePresenter.h"
#include "ui/files/MaterialsUnmixableSoundsReader.h"

#include <QObject>
#include <QPointer>
#include <QtQmlIntegration/qqmlintegration.h>

#include <functional>

namespace tavlin {

// Binds the files stage to the application: the presenter receives the source's state once per
// event-loop turn in which the source published changes, and its controls call the actions while
// the source is alive. The owners must outlive it. It exists while the stage is shown: what the user
// opened on it is its view state, which the next host takes up.
class MaterialsStageHost : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the root view")
    Q_PROPERTY(tavlin::MaterialsStagePresenter *presenter READ presenter CONSTANT)

public:
    // The identity of the audio the stage may play, from the state just read.
    using ArtifactIdentityProvider =
        std::function<MaterialsAudioArtifactIdentity(const MaterialsStageState &)>;

    // The actions live as long as the source (the application's and the tests' seams implement both
    // in one object).
    MaterialsStageHost(MaterialsSource &source, MaterialsActions &actions, MaterialsStageOwners owners,
                       QObject *parent = nullptr);

    MaterialsStagePresenter *presenter() const { return m_presenter; }
    // Without a provider the identity is built for a presented stage in an eligible window.
    void setArtifactIdentityProvider(ArtifactIdentityProvider provider);
    // Reads the source again.
    void refresh();
    // One refresh on the next turn, however many are asked for during this one.
    void requestRefresh();
    // The stage left the screen: the host reads nothing more.
    void retire();

    MaterialsStageViewState viewState() const { return m_presenter->viewState(); }
    void restoreViewState(const MaterialsStageViewState &state) { m_presenter->restoreViewState(state); }

private:
    QPointer<MaterialsSource> m_source;
    MaterialsStagePresenter *m_presenter;
    ArtifactIdentityProvider m_artifactIdentity;
    OncePerTurn m_turn;
    MaterialsUnmixableSoundsReader m_unmixableSounds;
    bool m_retired = false;
};

} // namespace tavlin
