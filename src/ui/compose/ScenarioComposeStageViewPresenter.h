#pragma once

#include "content/AudioShortGeneration.h"
#include "core/OncePerTurn.h"
#include "core/PublishedValue.h"
#include "ui/common/StageActionsRef.h"
#include "ui/compose/AudioShortGenerationCandidatesPanelPresenter.h"
#include "ui/compose/ComposeActions.h"
#include "ui/compose/ComposeSource.h"
#include "ui/compose/ScenarioComposeMomentsSection.h"
#include "ui/compose/ScenarioComposeStageSnapshot.h"
#include "ui/compose/ScenarioSourceQuotePickerModel.h"
#include "ui/plan/AudioStoryPlanStudioStore.h"
#include "ui/plan/AudioStoryPlanStudioViewPresenter.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>

namespace tavlin {

class AudioWorkspacePresentationLifecycleOwner;
class StageWindow;

// What the compose host hands the story settings stage each time it builds it.
struct ScenarioComposeStageInputs
{
    TavlinPresentationLocale locale = TavlinPresentationLocale::en;
    TavlinTheme theme = TavlinTheme::light;
    std::optional<AudioTranscript> transcript;
    AudioSpeakerNames speakerNames;
    bool isAccessibilityHidden = false;
    AudioShortsGenerationState shortsGenerationState = AudioShortsGenerationState::idle;
    bool offersShortCandidate = false; // false: no Short creation
    bool canGenerateShortCandidate = false;
    bool planWritesEnabled = false;
    AudioStoryPlanLoad loadPlan;
    AudioStoryPlanSave savePlan;
};

// The story settings stage: the generation status, what the service heard, the parameters card
// and its counters, the plan and material columns and the fine-tuning card, with the stage's own
// view state (open tab, expanded rows, picked moment, measured width). It reads the composer from the
// stage's source; every draft edit goes to the stage's actions, whose composer refuses edits while a
// generation runs; while the stage is hidden from accessibility every edit is dropped. The fine-tuning
// card's open state is the window's presentation owner's, so that it outlives the stage. Scrolling is
// the host's: the stage asks for it with scrollRequested.
class ScenarioComposeStageViewPresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the compose host")
    Q_PROPERTY(QColor warningBackground READ warningBackground NOTIFY warningBackgroundChanged)
    Q_PROPERTY(QColor stateCardBackground READ stateCardBackground NOTIFY stateCardBackgroundChanged)
    Q_PROPERTY(QColor stateCardOutline READ stateCardOutline NOTIFY stateCardOutlineChanged)
    Q_PROPERTY(QColor orange READ orange NOTIFY orangeChanged)
    Q_PROPERTY(bool isAccessibilityHidden READ isAccessibilityHidden NOTIFY isAccessibilityHiddenChanged)
    Q_PROPERTY(QVariantMap status READ status NOTIFY statusChanged)
    Q_PROPERTY(bool showsRecommendation READ showsRecommendation NOTIFY showsRecommendationChanged)
    Q_PROPERTY(QVariantMap recommendation READ recommendation NOTIFY recommendationChanged)
    Q_PROPERTY(QVariantMap columns READ columns NOTIFY columnsChanged)
    Q_PROPERTY(QVariantMap parameters READ parameters NOTIFY parametersChanged)
    Q_PROPERTY(QVariantList counters READ counters NOTIFY countersChanged)
    Q_PROPERTY(QVariantList tabs READ tabs NOTIFY tabsChanged)
    Q_PROPERTY(QString materialTab READ materialTab NOTIFY materialTabChanged)
    Q_PROPERTY(QVariantMap themes READ themes NOTIFY themesChanged)
    Q_PROPERTY(QVariantMap motifs READ motifs NOTIFY motifsChanged)
    Q_PROPERTY(QVariantMap speakers READ speakers NOTIFY speakersChanged)
    Q_PROPERTY(bool hasMoments READ hasMoments NOTIFY hasMomentsChanged)
    Q_PROPERTY(QVariantMap moments READ moments NOTIFY momentsChanged)
    Q_PROPERTY(QVariantMap fineTuning READ fineTuning NOTIFY fineTuningChanged)
    Q_PROPERTY(tavlin::AudioStoryPlanStudioViewPresenter *storyPlan READ storyPlan NOTIFY storyPlanChanged)
    Q_PROPERTY(bool hasStoryPlan READ hasStoryPlan NOTIFY hasStoryPlanChanged)
    Q_PROPERTY(
        tavlin::AudioShortGenerationCandidatesPanelPresenter *candidatesPanel READ candidatesPanel CONSTANT)
    Q_PROPERTY(double workspaceWidth READ workspaceWidth WRITE setWorkspaceWidth NOTIFY workspaceWidthChanged)
    Q_PROPERTY(bool pickerOpen READ pickerOpen NOTIFY pickerOpenChanged)
    Q_PROPERTY(QVariantMap pickerTexts READ pickerTexts NOTIFY pickerTextsChanged)
    Q_PROPERTY(QString momentQuery READ momentQuery WRITE setMomentQuery NOTIFY momentQueryChanged)
    Q_PROPERTY(bool pickerEnabled READ pickerEnabled NOTIFY pickerEnabledChanged)
    Q_PROPERTY(tavlin::ScenarioSourceQuotePickerModel *picker READ picker CONSTANT)

public:
    // Without a presentation owner the fine-tuning card stays closed; without a window no Short
    // generator is presented. Both must outlive the stage.
    ScenarioComposeStageViewPresenter(ComposeSource *source, StageActionsRef<ComposeActions> actions,
                                      AudioStoryPlanStudioStore *planStore,
                                      AudioWorkspacePresentationLifecycleOwner *presentation, StageWindow *window,
                                      ScenarioComposeStageInputs inputs, QObject *parent = nullptr);

    void setInputs(ScenarioComposeStageInputs inputs);
    const ScenarioComposeStageInputs &inputs() const { return m_inputs; }
    // The plan studio panel of the plan column; null: no plan for this material.
    void setStoryPlan(AudioStoryPlanStudioViewPresenter *storyPlan);

    const ScenarioComposeStageState &viewState() const { return m_view; }
    // The stage's own view state as an earlier stage left it.
    void restoreViewState(const ScenarioComposeStageState &view) { setView(view); }
    // The values every section is built from.
    ScenarioComposeStageSnapshot snapshot() const;
    // The fine-tuning card is open.
    bool isAdvancedExpanded() const;

    QColor warningBackground() const;
    QColor stateCardBackground() const;
    QColor stateCardOutline() const;
    QColor orange() const;
    bool isAccessibilityHidden() const { return m_inputs.isAccessibilityHidden; }
    QVariantMap status() const { return m_status; }
    bool showsRecommendation() const { return !m_recommendation.isEmpty(); }
    QVariantMap recommendation() const { return m_recommendation; }
    QVariantMap columns() const { return m_columns; }
    QVariantMap parameters() const { return m_parameters; }
    QVariantList counters() const { return m_counters; }
    QVariantList tabs() const { return m_tabs; }
    QString materialTab() const { return rawValue(m_view.materialTab); }
    QVariantMap themes() const { return m_themes; }
    QVariantMap motifs() const { return m_motifs; }
    QVariantMap speakers() const { return m_speakers; }
    bool hasMoments() const { return m_hasMoments; }
    QVariantMap moments() const { return m_moments; }
    QVariantMap fineTuning() const { return m_fineTuning; }
    AudioStoryPlanStudioViewPresenter *storyPlan() const { return m_storyPlan; }
    bool hasStoryPlan() const { return m_storyPlan != nullptr; }
    AudioShortGenerationCandidatesPanelPresenter *candidatesPanel() const { return m_candidatesPanel; }
    double workspaceWidth() const { return m_view.workspaceWidth; }
    void setWorkspaceWidth(double width);
    bool pickerOpen() const { return m_view.pickingMoment.has_value(); }
    QVariantMap pickerTexts() const { return m_pickerTexts; }
    QString momentQuery() const { return m_view.momentQuery; }
    void setMomentQuery(const QString &query);
    bool pickerEnabled() const;
    ScenarioSourceQuotePickerModel *picker() { return &m_picker; }

    // The stage came on screen: with a plan studio, pinned opening and closing are cleared.
    Q_INVOKABLE void appear();

    // Parameters.
    Q_INVOKABLE void selectDirection(const QString &presetID);
    Q_INVOKABLE void selectFilmLength(const QString &length);
    Q_INVOKABLE void selectDensity(const QString &density);
    Q_INVOKABLE void toggleNotes();
    Q_INVOKABLE void setWishes(const QString &wishes);

    // Status, recommendation and columns.
    Q_INVOKABLE void toggleOverview();
    Q_INVOKABLE void scrollToPlanColumn();
    Q_INVOKABLE void scrollToMaterialColumn();
    Q_INVOKABLE void showSelectedMoments();

    // Material tabs, themes, motifs and speakers.
    Q_INVOKABLE void selectMaterialTab(const QString &tab);
    Q_INVOKABLE void toggleTheme(const QString &label);
    Q_INVOKABLE void togglePrimaryTheme(const QString &label);
    Q_INVOKABLE void toggleExpandedTheme(const QString &label);
    Q_INVOKABLE void setThemeEmphasis(const QString &label, int emphasisIndex);
    Q_INVOKABLE void toggleMotif(const QString &motif);
    Q_INVOKABLE void toggleGuaranteeSpeakers();
    Q_INVOKABLE void toggleSpeaker(const QString &speaker);

    // Standout moments and the source-quote picker.
    Q_INVOKABLE void toggleOpening(const QString &pinValue);
    Q_INVOKABLE void toggleClosing(const QString &pinValue);
    Q_INVOKABLE void togglePriority(const QString &pinValue);
    Q_INVOKABLE void toggleHidden(const QString &pinValue);
    Q_INVOKABLE void toggleDetails(const QString &pinValue);
    Q_INVOKABLE void planMoment(const QString &pinValue);
    Q_INVOKABLE void toggleShowsAllMoments();
    Q_INVOKABLE void toggleManualOnly();
    // A segment (its UUID) chosen in the picker: added to the plan when that may happen now; the
    // picker closes either way.
    Q_INVOKABLE void pickSegment(const QString &segmentID);
    Q_INVOKABLE void cancelPicker();

    // Fine-tuning and Hook clips.
    Q_INVOKABLE void toggleFineTuning();
    Q_INVOKABLE void toggleAdvancedRow(const QString &row);
    Q_INVOKABLE void toggleFocusArea(const QString &id);
    Q_INVOKABLE void setFocusStrength(int strengthIndex);
    Q_INVOKABLE void toggleExclusion(const QString &id);
    Q_INVOKABLE void generateShorts();
    // A Short candidate chosen: the application chooses its moment and the window presents the Short
    // generator when the application answers so. Only while the stage offers Short creation and may create one now.
    void chooseShortCandidate(const AudioShortCandidate &candidate);

    // Summary counters.
    Q_INVOKABLE void revealMaterialTab(const QString &tab);
    Q_INVOKABLE void openFineTuning();
    Q_INVOKABLE void activateCounter(const QString &target);

    // A material tab's button took or lost keyboard focus.
    Q_INVOKABLE void tabFocusChanged(const QString &tab, bool focused);

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    struct PublishedValues
    {
        PublishedValue<QColor> warningBackground;
        PublishedValue<QColor> stateCardBackground;
        PublishedValue<QColor> stateCardOutline;
        PublishedValue<QColor> orange;
        PublishedValue<bool> isAccessibilityHidden;
        PublishedValue<QVariantMap> status;
        PublishedValue<bool> showsRecommendation;
        PublishedValue<QVariantMap> recommendation;
        PublishedValue<QVariantMap> columns;
        PublishedValue<QVariantMap> parameters;
        PublishedValue<QVariantList> counters;
        PublishedValue<QVariantList> tabs;
        PublishedValue<QString> materialTab;
        PublishedValue<QVariantMap> themes;
        PublishedValue<QVariantMap> motifs;
        PublishedValue<QVariantMap> speakers;
        PublishedValue<bool> hasMoments;
        PublishedValue<QVariantMap> moments;
        PublishedValue<QVariantMap> fineTuning;
        PublishedValue<tavlin::AudioStoryPlanStudioViewPresenter *> storyPlan;
        PublishedValue<bool> hasStoryPlan;
        PublishedValue<double> workspaceWidth;
        PublishedValue<bool> pickerOpen;
        PublishedValue<QVariantMap> pickerTexts;
        PublishedValue<QString> momentQuery;
        PublishedValue<bool> pickerEnabled;
    };
    PublishedValues m_published;

Q_SIGNALS:
    // After every evaluation; each property notifies on its own signal, only when its value changed.
    void changed();
    void warningBackgroundChanged();
    void stateCardBackgroundChanged();
    void stateCardOutlineChanged();
    void orangeChanged();
    void isAccessibilityHiddenChanged();
    void statusChanged();
    void showsRecommendationChanged();
    void recommendationChanged();
    void columnsChanged();
    void parametersChanged();
    void countersChanged();
    void tabsChanged();
    void materialTabChanged();
    void themesChanged();
    void motifsChanged();
    void speakersChanged();
    void hasMomentsChanged();
    void momentsChanged();
    void fineTuningChanged();
    void storyPlanChanged();
    void hasStoryPlanChanged();
    void workspaceWidthChanged();
    void pickerOpenChanged();
    void pickerTextsChanged();
    void momentQueryChanged();
    void pickerEnabledChanged();
    // Scroll the stage so that the view carrying this identity comes to the top.
    void scrollRequested(const QString &identity);

private:
    void refresh();
    void setView(const ScenarioComposeStageState &view);
    // One draft edit through the composer; dropped while the stage is hidden from accessibility.
    void edit(const ScenarioComposer::DraftMutation &mutation);
    std::optional<ScenarioStandoutMoment> moment(const QString &pinValue) const;
    void addSegmentToPlan(const QUuid &segmentID);
    std::optional<ComposerReading> composer() const;
    bool isPinExcluded(const QString &pinValue) const;

    QPointer<ComposeSource> m_source;
    StageActionsRef<ComposeActions> m_actions;
    QPointer<AudioStoryPlanStudioStore> m_planStore;
    QPointer<AudioWorkspacePresentationLifecycleOwner> m_presentation;
    StageWindow *m_window;
    QPointer<AudioStoryPlanStudioViewPresenter> m_storyPlan;
    ScenarioComposeStageInputs m_inputs;
    ScenarioComposeStageState m_view;
    ScenarioMomentQuoteIndex m_quoteIndex;
    ScenarioSourceQuotePickerModel m_picker;
    AudioShortGenerationCandidatesPanelPresenter *m_candidatesPanel;

    QVariantMap m_status;
    QVariantMap m_recommendation;
    QVariantMap m_columns;
    QVariantMap m_parameters;
    QVariantList m_counters;
    QVariantList m_tabs;
    QVariantMap m_themes;
    QVariantMap m_motifs;
    QVariantMap m_speakers;
    bool m_hasMoments = false;
    QVariantMap m_moments;
    QVariantMap m_fineTuning;
    QVariantMap m_pickerTexts;
    // The source's composer changes and the plan store's reach the stage once per turn.
    OncePerTurn m_turn;
};

} // namespace tavlin
