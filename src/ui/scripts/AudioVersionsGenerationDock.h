#pragma once

#include "content/AppModelContentStates.h"
#include "content/ScenarioComposer.h"
#include "content/ScenarioGenerationFailureDiagnostic.h"
#include "content/ScenarioGenerationProgress.h"
#include "content/ScenarioGenerationThoughtLifecycle.h"
#include "core/PublishedValue.h"
#include "media/TimelinePreviewState.h"
#include "ui/generation/ScenarioGenerationThoughts.h"
#include "ui/plan/AudioStoryPlanPendingPresenter.h"
#include "ui/presentation/TavlinPresentationLocale.h"
#include "ui/presentation/TavlinStudioCatalog.h"
#include "ui/presentation/TavlinTheme.h"
#include "ui/presentation/TavlinThemePalette.h"
#include "ui/scripts/AudioStoryPendingArcGraphPresenter.h"
#include "ui/scripts/ScenarioReceivedFragments.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>

namespace tavlin {

// What the stage's detail column is asked to show besides the generation dock.
enum class AudioVersionsDetailMode { detail, loading, unavailable };

// What the detail column shows, the generation dock first.
enum class AudioVersionsDetailContent {
    runningDock,
    stoppedDock,
    listLoading,
    listUnavailable,
    storyDetail,
    storyLoading,
    storyUnavailable,
    nothingSelected,
};

QString rawValue(AudioVersionsDetailContent content);

// The composer is generating, or has just stopped (interrupted, failed or cancelled).
bool showsGenerationDock(const ScenarioComposerState &state);

AudioVersionsDetailContent detailColumnContent(const ScenarioComposerState &generationState,
                                               AudioVersionsDetailMode mode,
                                               const AudioStoryDetailState &detailState);

// The one-line progress of a running generation: the received beats once they are counted, else
// the stage.
QString generationProgressText(const ScenarioGenerationProgress &progress, TavlinPresentationLocale locale);
// Why a generation stopped.
QString generationTerminalText(const ScenarioComposerState &state, TavlinPresentationLocale locale);
std::optional<QString> generationRetryTitle(bool canRetryGeneration, TavlinPresentationLocale locale);

// The inputs of the running generation overlay, as the dock hands them over.
struct AudioVersionsGenerationOverlayInputs
{
    ScenarioGenerationProgress progress;
    std::optional<TimelinePreview> timeline;
    std::optional<qint64> timelineClipCount;
    std::optional<TavlinStudioCatalog> strings;
    bool showsTimeline = true;
    bool showsCancel = true;
    bool isSettled = false;
    bool settlesThoughtsImmediately = false;
    std::optional<QString> settledMessage;
    std::optional<QString> settledSupportDetail;
    std::optional<QString> retryTitle;
    bool retryEnabled = true;
    ScenarioGenerationThoughts *thoughts = nullptr;
    bool offersRetry = false; // its retry and cancel are the dock's
};

// The inputs of the failure inspection of a stopped generation.
struct AudioVersionsFailureInspectionInputs
{
    ScenarioGenerationProgress progress;
    std::optional<TimelinePreview> timeline;
    std::optional<qint64> timelineClipCount;
    std::optional<TavlinStudioCatalog> strings;
    std::optional<ScenarioGenerationFailureDiagnostic> diagnostic;
    bool settlesThoughtsImmediately = false;
    QString message;
    std::optional<QString> retryTitle;
    ScenarioGenerationThoughts *thoughts = nullptr;
    bool retryEnabled = false;
    bool offersRetry = false; // its retry is the dock's
};

// The generation dock of the detail column: the pending arc card, the streamed plan, the received
// fragments and the dock proper, which is the generation overlay while running, the failure
// inspection once stopped, or the simple progress card when the studio texts are missing.
class AudioVersionsGenerationDockPresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the scripts stage")
    Q_PROPERTY(QString theme READ themeRawValue WRITE setThemeRawValue NOTIFY themeChanged)
    Q_PROPERTY(bool isShown READ isShown NOTIFY isShownChanged)
    Q_PROPERTY(bool isRunning READ isRunning NOTIFY isRunningChanged)
    // Whether the overlay (running) or the failure inspection (stopped) is the dock proper.
    Q_PROPERTY(bool usesOverlay READ usesOverlay NOTIFY usesOverlayChanged)
    Q_PROPERTY(QString frameLabel READ frameLabel NOTIFY frameLabelChanged)
    Q_PROPERTY(QString progressText READ progressText NOTIFY progressTextChanged)
    Q_PROPERTY(QString cancelText READ cancelText NOTIFY cancelTextChanged)
    Q_PROPERTY(QString terminalText READ terminalText NOTIFY terminalTextChanged)
    Q_PROPERTY(QString retryTitle READ retryTitleText NOTIFY retryTitleChanged)
    Q_PROPERTY(bool offersRetry READ offersRetry NOTIFY offersRetryChanged)
    Q_PROPERTY(bool retryEnabled READ retryEnabled NOTIFY retryEnabledChanged)
    Q_PROPERTY(bool settlesThoughtsImmediately READ settlesThoughtsImmediately NOTIFY
                   settlesThoughtsImmediatelyChanged)
    Q_PROPERTY(tavlin::ScenarioGenerationThoughts *thoughts READ thoughts NOTIFY thoughtsChanged)
    Q_PROPERTY(QString arcTitle READ arcTitle NOTIFY arcTitleChanged)
    Q_PROPERTY(QString arcStatusText READ arcStatusText NOTIFY arcStatusTextChanged)
    Q_PROPERTY(tavlin::AudioStoryPendingArcGraphPresenter *arcGraph READ arcGraph CONSTANT)
    Q_PROPERTY(tavlin::AudioStoryPlanPendingPresenter *plan READ plan CONSTANT)
    Q_PROPERTY(tavlin::ScenarioReceivedFragmentsSurfacePresenter *fragments READ fragments CONSTANT)

public:
    struct Values
    {
        ScenarioComposerState generationState;
        std::optional<ScenarioGenerationProgress> failureProgress;
        std::optional<ScenarioGenerationFailureDiagnostic> failureDiagnostic;
        std::optional<TimelinePreview> timeline;
        // The timeline's clips as the files stage counts them, switched-off ones too.
        std::optional<qint64> timelineClipCount;
        std::optional<TavlinStudioCatalog> generationStrings;
        bool canRetryGeneration = false;
        bool retryGenerationEnabled = false;
        AudioTranscriptState transcriptState;
        AudioSpeakerNames speakerNames;
        std::optional<QUuid> expectedFileID;
        TavlinPresentationLocale locale = TavlinPresentationLocale::en;
        QString storyArcTitle;
    };

    // Cancel and retry are asked of the stage: cancelRequested(), retryRequested().
    explicit AudioVersionsGenerationDockPresenter(ScenarioGenerationThoughts *thoughts,
                                                  QObject *parent = nullptr);

    void setValues(const Values &values);
    QString themeRawValue() const { return rawValue(m_theme); }
    void setThemeRawValue(const QString &theme);
    void setReduceMotion(bool reduceMotion);

    bool isShown() const { return showsGenerationDock(m_values.generationState); }
    bool isRunning() const;
    // The progress the dock shows: the running one, else the kept one, else the initial one.
    ScenarioGenerationProgress shownProgress() const;
    bool usesOverlay() const { return m_values.generationStrings.has_value(); }
    QString frameLabel() const;
    QString progressText() const;
    QString cancelText() const;
    QString terminalText() const { return generationTerminalText(m_values.generationState, m_values.locale); }
    QString retryTitleText() const;
    bool offersRetry() const { return m_values.canRetryGeneration; }
    bool retryEnabled() const { return m_values.retryGenerationEnabled; }
    bool settlesThoughtsImmediately() const;
    ScenarioGenerationThoughts *thoughts() const { return m_thoughts; }
    QString arcTitle() const { return m_values.storyArcTitle; }
    QString arcStatusText() const;

    AudioStoryPendingArcGraphPresenter *arcGraph() { return &m_arcGraph; }
    AudioStoryPlanPendingPresenter *plan() { return &m_plan; }
    ScenarioReceivedFragmentsSurfacePresenter *fragments() { return &m_fragments; }

    // What the overlay and the failure inspection are given.
    AudioVersionsGenerationOverlayInputs overlayInputs() const;
    AudioVersionsFailureInspectionInputs failureInspectionInputs() const;

    Q_INVOKABLE void cancel();
    Q_INVOKABLE void retry();

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    struct PublishedValues
    {
        PublishedValue<QString> theme;
        PublishedValue<bool> isShown;
        PublishedValue<bool> isRunning;
        PublishedValue<bool> usesOverlay;
        PublishedValue<QString> frameLabel;
        PublishedValue<QString> progressText;
        PublishedValue<QString> cancelText;
        PublishedValue<QString> terminalText;
        PublishedValue<QString> retryTitle;
        PublishedValue<bool> offersRetry;
        PublishedValue<bool> retryEnabled;
        PublishedValue<bool> settlesThoughtsImmediately;
        PublishedValue<ScenarioGenerationThoughts *> thoughts;
        PublishedValue<QString> arcTitle;
        PublishedValue<QString> arcStatusText;
    };
    PublishedValues m_published;

Q_SIGNALS:
    // After every change of the values; each property notifies on its own signal, only when its
    // value changed.
    void changed();
    void cancelRequested();
    void retryRequested();
    void themeChanged();
    void isShownChanged();
    void isRunningChanged();
    void usesOverlayChanged();
    void frameLabelChanged();
    void progressTextChanged();
    void cancelTextChanged();
    void terminalTextChanged();
    void retryTitleChanged();
    void offersRetryChanged();
    void retryEnabledChanged();
    void settlesThoughtsImmediatelyChanged();
    void thoughtsChanged();
    void arcTitleChanged();
    void arcStatusTextChanged();

private:
    Values m_values;
    QPointer<ScenarioGenerationThoughts> m_thoughts;
    TavlinTheme m_theme = TavlinTheme::light;
    AudioStoryPendingArcGraphPresenter m_arcGraph;
    AudioStoryPlanPendingPresenter m_plan;
    ScenarioReceivedFragmentsSurfacePresenter m_fragments;
};

} // namespace tavlin
