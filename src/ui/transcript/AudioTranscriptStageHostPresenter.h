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

#include <functional>
#include <optional>

namespace tavlin {

class AudioTranscriptPlaybackOwner;
class TavlinPresentationSettings;

// What the host takes from the root view: its owners, its state and the workspace's answers about
// the stages. Each closure is called on the main thread when the host evaluates or the stage asks.
struct AudioTranscriptStageRootSource
{
    TavlinPresentationSettings *presentationSettings = nullptr;
    AudioTranscriptPlaybackOwner *transcriptAudioPlayback = nullptr;
    TavlinUpdateSafetyEnvironment *updateSafety = nullptr;
    // A fresh snapshot of the open project's workspace.
    std::function<AudioWorkspaceSnapshot()> workspaceSnapshot;
    // Counts the root view's transcript playback retry generation up by one.
    std::function<void()> retryTranscriptPlayback;
    // Presents the speaker identity review.
    std::function<void()> presentSpeakerIdentity;
    // The user's choice of a stage: selection origin explicit, then the stage.
    std::function<void(AudioWorkspaceStage)> selectWorkspaceStage;
    // The stage after the transcript stage in a snapshot, with the prerequisite text when it is not
    // reachable yet.
    std::function<AudioTranscriptStageFollowingStep(const AudioWorkspaceSnapshot &,
                                                    const TavlinWorkspaceCatalog &)>
        stageNavigation;
    // The stage the workspace recommends after the transcript stage, or none.
    std::function<std::optional<AudioWorkspaceStage>(const AudioWorkspaceSnapshot &)> nextStepTarget;
};

// The transcript stage's host: at every evaluation (a published change of its source, a theme or
// locale change) it turns the source and the root view's state into the stage's inputs and its
// next-step button. It decides nothing beyond the locale's texts and whether speaker review is
// offered; every write goes back through the actions unchanged, while the source is alive. It exists
// while the stage is shown; the reading of the transcript is its view state, which the next host takes
// up. Main thread only.
class AudioTranscriptStageHostPresenter : public QObject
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
    AudioTranscriptStageHostPresenter(TranscriptSource &source, TranscriptActions &actions,
                                      AudioTranscriptStageRootSource root, QObject *parent = nullptr);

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
    TranscriptActions *m_actions;
    AudioTranscriptStageRootSource m_root;
    QPointer<TavlinPresentationSettings> m_settings;
    AudioTranscriptStudioStagePresenter *m_stage;
    std::optional<AudioTranscriptStageNextStepButton> m_nextStep;
    OncePerTurn m_turn;
    bool m_retired = false;
};

} // namespace tavlin
