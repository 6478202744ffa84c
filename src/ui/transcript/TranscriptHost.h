#pragma once

#include "content/AppModelContentStates.h"
#include "content/AppModelRefreshStates.h"
#include "content/AudioWorkspaceSnapshot.h"
#include "content/AudioWorkspaceStage.h"
#include "core/OncePerTurn.h"
#include "core/PublishedValue.h"
#include "ui/common/TavlinUpdateSafetyEnvironment.h"
#include "ui/presentation/TavlinWorkspaceCatalog.h"
#include "ui/transcript/AudioTranscriptStageNextStepButton.h"
#include "ui/transcript/AudioTranscriptStudioStagePresenter.h"
#include "ui/transcript/TranscriptActions.h"
#include "ui/transcript/TranscriptSource.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>

namespace tavlin {

class AudioTranscriptPlaybackOwner;
class StageWindow;
class TavlinPresentationSettings;

// The window's objects that the transcript stage reads and asks; they must outlive the host. Without
// a window the stage has no snapshot, no playback retry, no speaker review and no next step to press.
struct TranscriptOwners
{
    TavlinPresentationSettings *presentationSettings = nullptr;
    AudioTranscriptPlaybackOwner *transcriptAudioPlayback = nullptr;
    TavlinUpdateSafetyEnvironment *updateSafety = nullptr;
    StageWindow *window = nullptr;
};

// The transcript stage's host: at every evaluation (a published change of its source, a theme or
// locale change) it turns the source and the window's state into the stage's inputs and its
// next-step button. It decides nothing beyond the locale's texts and whether speaker review is
// offered; the stage's controls call the actions unchanged, while the source is alive. It exists
// while the stage is shown; the reading of the transcript is its view state, which the next host takes
// up. Main thread only.
class TranscriptHost : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the root view")
    Q_PROPERTY(tavlin::AudioTranscriptStudioStagePresenter *stage READ stage CONSTANT)
    // The height the stage's container offers.
    Q_PROPERTY(qreal viewportHeight READ viewportHeight WRITE setViewportHeight NOTIFY viewportHeightChanged)
    Q_PROPERTY(bool hasNextStep READ hasNextStep NOTIFY hasNextStepChanged)
    Q_PROPERTY(QString nextStepTitle READ nextStepTitle NOTIFY nextStepTitleChanged)
    Q_PROPERTY(QString nextStepIdentifier READ nextStepIdentifier NOTIFY nextStepIdentifierChanged)
    Q_PROPERTY(QString nextStepHelpText READ nextStepHelpText NOTIFY nextStepHelpTextChanged)

public:
    // The actions live as long as the source (the application's and the tests' seams implement both
    // in one object).
    TranscriptHost(TranscriptSource &source, TranscriptActions &actions, TranscriptOwners owners,
                   QObject *parent = nullptr);

    AudioTranscriptStudioStagePresenter *stage() const { return m_stage; }
    qreal viewportHeight() const { return m_stage->viewportHeight(); }
    void setViewportHeight(qreal height);

    // One evaluation's values, without handing them on.
    AudioTranscriptStudioStageInputs stageInputs() const;
    std::optional<AudioTranscriptStageNextStepButton> makeNextStepButton() const;

    const std::optional<AudioTranscriptStageNextStepButton> &nextStepButton() const { return m_nextStep; }
    bool hasNextStep() const { return m_nextStep.has_value(); }
    QString nextStepTitle() const { return m_nextStep ? m_nextStep->title : QString(); }
    QString nextStepIdentifier() const { return m_nextStep ? m_nextStep->identifier : QString(); }
    QString nextStepHelpText() const { return m_nextStep ? m_nextStep->helpText : QString(); }

    // Reads everything again and hands it to the stage.
    Q_INVOKABLE void evaluate();
    // One evaluation on the next turn, however many are asked for during this one; the source's
    // changes come this way.
    void requestEvaluation();
    // The stage left the screen: the host reads nothing more.
    void retire();

    std::optional<AudioTranscriptStudioViewState> viewState() const { return m_stage->viewState(); }
    void restoreViewState(const std::optional<AudioTranscriptStudioViewState> &state);
    Q_INVOKABLE void pressNextStep();

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    struct PublishedValues
    {
        PublishedValue<qreal> viewportHeight;
        PublishedValue<bool> hasNextStep;
        PublishedValue<QString> nextStepTitle;
        PublishedValue<QString> nextStepIdentifier;
        PublishedValue<QString> nextStepHelpText;
    };
    PublishedValues m_published;

Q_SIGNALS:
    void changed();
    void viewportHeightChanged();
    void hasNextStepChanged();
    void nextStepTitleChanged();
    void nextStepIdentifierChanged();
    void nextStepHelpTextChanged();

private:
    TavlinPresentationLocale locale() const;
    TavlinTheme theme() const;
    AudioWorkspaceSnapshot snapshot() const;

    QPointer<TranscriptSource> m_source;
    StageWindow *m_window;
    QPointer<TavlinPresentationSettings> m_settings;
    AudioTranscriptStudioStagePresenter *m_stage;
    std::optional<AudioTranscriptStageNextStepButton> m_nextStep;
    OncePerTurn m_turn;
    bool m_retired = false;
};

} // namespace tavlin
