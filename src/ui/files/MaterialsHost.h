#pragma once

#include "core/OncePerTurn.h"
#include "ui/files/MaterialsActions.h"
#include "ui/files/MaterialsSource.h"
#include "ui/files/MaterialsStagePresenter.h"
#include "ui/files/MaterialsUnmixableSoundsReader.h"

#include <QObject>
#include <QPointer>
#include <QtQmlIntegration/qqmlintegration.h>

namespace tavlin {

// Binds the files stage to the application: the presenter receives the source's state once per
// event-loop turn in which the source published changes, and its controls call the actions while
// the source is alive. The owners must outlive it. It exists while the stage is shown: what the user
// opened on it is its view state, which the next host takes up.
class MaterialsHost : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the root view")
    Q_PROPERTY(tavlin::MaterialsStagePresenter *presenter READ presenter CONSTANT)

public:
    // The actions live as long as the source (the application's and the tests' seams implement both
    // in one object). Without a window, or when the window names none, the audio identity is the one
    // of a presented stage in an eligible window.
    MaterialsHost(MaterialsSource &source, MaterialsActions &actions, MaterialsStageOwners owners,
                  QObject *parent = nullptr);

    MaterialsStagePresenter *presenter() const { return m_presenter; }
    // Reads the source again.
    void evaluate();
    // One evaluation on the next turn, however many are asked for during this one.
    void requestEvaluation();
    // The stage left the screen: the host reads nothing more.
    void retire();

    MaterialsStageViewState viewState() const { return m_presenter->viewState(); }
    void restoreViewState(const MaterialsStageViewState &state) { m_presenter->restoreViewState(state); }

private:
    QPointer<MaterialsSource> m_source;
    StageWindow *m_window;
    MaterialsStagePresenter *m_presenter;
    OncePerTurn m_turn;
    MaterialsUnmixableSoundsReader m_unmixableSounds;
    bool m_retired = false;
};

} // namespace tavlin
