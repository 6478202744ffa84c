#pragma once

#include "core/OncePerTurn.h"
#include "ui/files/MaterialsStagePresenter.h"
#include "ui/files/MaterialsUnmixableSoundsReader.h"

#include <QObject>
#include <QPointer>
#include <QtQmlIntegration/qqmlintegration.h>

#include <functional>

namespace tavlin {

class AppModel;

// Binds the files stage to the application model: the presenter receives the model's state once
// per event-loop turn in which the model published changes, and calls the model's operations. The model and
// the owners must outlive it.
class MaterialsStageHost : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the root view")
    Q_PROPERTY(tavlin::MaterialsStagePresenter *presenter READ presenter CONSTANT)

public:
    // The identity of the audio the stage may play, from the model and its current workspace snapshot.
    using ArtifactIdentityProvider =
        std::function<MaterialsAudioArtifactIdentity(const AppModel &, const AudioWorkspaceSnapshot &)>;

    MaterialsStageHost(AppModel &model, MaterialsStageOwners owners, QObject *parent = nullptr);

    MaterialsStagePresenter *presenter() const { return m_presenter; }
    // Without a provider the identity is built for a presented stage in an eligible window.
    void setArtifactIdentityProvider(ArtifactIdentityProvider provider);
    // Reads the model again.
    void refresh();
    // One refresh on the next turn, however many are asked for during this one.
    void requestRefresh() { m_turn.request(); }

private:
    QPointer<AppModel> m_model;
    MaterialsStagePresenter *m_presenter;
    ArtifactIdentityProvider m_artifactIdentity;
    OncePerTurn m_turn;
    MaterialsUnmixableSoundsReader m_unmixableSounds;
};

} // namespace tavlin
