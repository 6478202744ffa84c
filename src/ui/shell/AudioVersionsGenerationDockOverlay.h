#pragma once

#include <QObject>
#include <QPointer>
#include <QtQmlIntegration/qqmlintegration.h>

namespace tavlin {

class AudioVersionsGenerationDockPresenter;
class ScenarioGenerationOverlayPresenter;

// Joins the scripts stage's generation dock to the generation overlay: it follows the dock and keeps
// one overlay presenter current, in the running form or, for a stopped generation, as the failure
// inspection. One per place on screen.
class AudioVersionsGenerationDockOverlay : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("ui/scripts/AudioVersionsGenerationDock.h")
    Q_MOC_INCLUDE("ui/generation/ScenarioGenerationOverlayPresenter.h")
    Q_PROPERTY(tavlin::AudioVersionsGenerationDockPresenter *dock READ dock WRITE setDock NOTIFY dockChanged)
    // The failure inspection instead of the running overlay.
    Q_PROPERTY(bool inspectsFailure READ inspectsFailure WRITE setInspectsFailure NOTIFY dockChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY dockChanged)
    Q_PROPERTY(tavlin::ScenarioGenerationOverlayPresenter *presenter READ presenter CONSTANT)

public:
    explicit AudioVersionsGenerationDockOverlay(QObject *parent = nullptr);

    AudioVersionsGenerationDockPresenter *dock() const;
    void setDock(AudioVersionsGenerationDockPresenter *dock);
    bool inspectsFailure() const { return m_inspectsFailure; }
    void setInspectsFailure(bool inspects);
    bool reduceMotion() const;
    void setReduceMotion(bool reduceMotion);
    ScenarioGenerationOverlayPresenter *presenter() const { return m_presenter; }

Q_SIGNALS:
    void dockChanged();

private:
    void sync();

    QPointer<AudioVersionsGenerationDockPresenter> m_dock;
    bool m_inspectsFailure = false;
    ScenarioGenerationOverlayPresenter *m_presenter;
};

} // namespace tavlin
