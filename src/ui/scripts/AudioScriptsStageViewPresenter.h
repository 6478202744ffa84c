/*
 * Declares the presenter that turns the application's story, quote, analysis and generation states
 * into what a QML scripts screen shows, and turns the user's input into changes of the screen's
 * own state or into calls on the stage's actions. The host passes a complete set of inputs to the
 * constructor and again to setInputs; each evaluation runs the detail's pending steps, refreshes
 * the child presenters and row models, and then emits the notify signals whose values changed. A
 * beat edit works on a draft with undo and redo stacks until it is saved, cancelled or kept aside.
 * ViewState carries that draft and the user's other choices from one stage object to the next of
 * the same identity. Writes and queued steps finish later, so the class holds ids beside them to
 * tell a current result from an outdated one.
 */
#pragma once

#include "content/AppModelContentStates.h"
#include "content/AppModelRefreshStates.h"
#include "content/AudioSpeakerNames.h"
#include "content/AudioStoryAlternativeStore.h"
#include "content/AudioStoryAnalysisState.h"
#include "content/AudioStoryArcInteractionStore.h"
#include "content/AudioStoryArcModelStore.h"
#include "content/AudioStoryCompletionRefreshState.h"
#include "content/AudioStoryQuoteDiscoveryStore.h"
#include "content/ScenarioComposer.h"
#include "content/ScenarioGenerationFailureDiagnostic.h"
#include "content/ScenarioGenerationThoughtLifecycle.h"
#include "core/PublishedValue.h"
#include "media/TimelinePreviewState.h"
#include "model/AudioStoryPlanActions.h"
#include "ui/common/StageActionsRef.h"
#include "ui/common/TavlinUpdateSafetyEnvironment.h"
#include "ui/plan/AudioStoryPlanVersionViewPresenter.h"
#include "ui/presentation/TavlinStudioCatalog.h"
#include "ui/presentation/TavlinTheme.h"
#include "ui/presentation/TavlinThemePalette.h"
#include "ui/presentation/TavlinVersionsCatalog.h"
#include "ui/scripts/AudioStoryAlternativeSheetPresenter.h"
#include "ui/scripts/AudioStoryAnalysisPanelPresenter.h"
#include "ui/scripts/AudioStoryArcDeckPresenter.h"
#include "ui/scripts/AudioStoryBeatEditorRows.h"
#include "ui/scripts/AudioStoryPreviewPanelPresenter.h"
#include "ui/scripts/AudioStoryQuoteDiscoverySheetPresenter.h"
#include "ui/scripts/AudioStoryVersionsRail.h"
#include "ui/scripts/AudioVersionsBeatRow.h"
#include "ui/scripts/AudioVersionsGenerationDock.h"
#include "ui/scripts/AudioVersionsStageCatalog.h"
#include "ui/scripts/ScriptsActions.h"
#include "ui/scripts/ScriptsSource.h"

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QHashFunctions>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUuid>
#include <QVariantList>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>

namespace tavlin {

// These two appear here only behind pointers, so the header needs no full definition; a source
// file that calls their members has to include their own headers.
class AudioTranscriptPlaybackOwner;
class StageWindow;

// The loaded story detail whose rows the stage has built.
struct AudioVersionsDetailMaterializationIdentity
{
    QUuid storyID;
    QUuid fileID;
    // Both ids count: the same story id under another file id is a different detail, and its rows
    // have to be built anew.
    bool operator==(const AudioVersionsDetailMaterializationIdentity &) const = default;

    // Takes only the two ids, so a reload of the same story from the same file gives an equal
    // identity even if its title or beats have changed. Code that must notice changed content has
    // to compare something richer, such as the arc model.
    static AudioVersionsDetailMaterializationIdentity of(const AudioStoryDetail &detail)
    {
        return {detail.id, detail.fileID};
    }
};

// What the host hands the stage on every evaluation, as the model and the composer publish it.
struct AudioScriptsStageInputs
{
    // All states arrive together in one value, so those that belong together, such as the list and
    // the detail, change in a single step. Separate setters would let the stage evaluate a new
    // list against an old detail.
    AudioStoriesState storiesState;
    AudioStoryDetailState detailState;
    AudioStoryCompletionRefreshState completionRefreshState;
    AudioStoryAnalysisState analysisState;
    bool canShowAnalysis = false;
    AudioQuotesState quotesState;
    AudioTranscriptState transcriptState;
    AudioSpeakerNames speakerNames;
    AudioStoryRevisionGuardState revisionGuardState;
    bool allowsRevisionGuardMessaging = true;
    std::optional<QUuid> expectedFileID;
    std::optional<double> targetFramerate;
    // Also decides the language of the stage's second catalog, because texts() looks that one up
    // by the locale held in here. Replacing these strings is how the locale changes; the stage has
    // no setter for it.
    TavlinVersionsCatalog strings = TavlinVersionsCatalog::forLocale(TavlinPresentationLocale::en);
    ScenarioComposerState generationState;
    std::optional<TimelinePreview> generationTimeline;
    std::optional<qint64> generationTimelineClipCount; // as the files stage counts the timeline's clips
    std::optional<TavlinStudioCatalog> generationStrings;
    std::optional<ScenarioGenerationProgress> generationFailureProgress;
    std::optional<ScenarioGenerationFailureDiagnostic> generationFailureDiagnostic;
    // This flag and the next describe the moment of the last evaluation. The retry rule is asked
    // again when a retry runs, so one that was offered may still not start.
    bool canRetryGeneration = false;
    bool retryGenerationEnabled = false;
};

// Owners the host keeps across stage identities; they must outlive it. Without a window the stage
// moves the workspace nowhere.
struct AudioScriptsStageOwners
{
    // Each pointer defaults to null and the constructor accepts an empty set of owners, so code
    // that reaches for one of them has to allow for its absence.
    StageWindow *window = nullptr;
    AudioTranscriptPlaybackOwner *playback = nullptr;
    ScenarioGenerationThoughts *thoughts = nullptr;        // the composer's, kept across identities
    TavlinUpdateSafetyEnvironment *updateSafety = nullptr; // none: no update blocker is registered
};

// The scripts stage: the versions rail beside the detail column of the selected version, with the
// notices above them and the sheets over them. It holds the stage's whole view-local state and
// owned stores for one presentation identity (the host makes a new one when the identity
// changes), never writes its inputs, and reaches the rest of the application only through the
// stage's actions, while its source is alive. Without actions that write stories the stage is
// read-only; without an alternatives search, replacing a beat opens quote discovery. Main thread only.
class AudioScriptsStageViewPresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the scripts stage host")
    // Environment.
    Q_PROPERTY(QString theme READ themeRawValue WRITE setThemeRawValue NOTIFY themeChanged)
    Q_PROPERTY(QString locale READ localeRawValue NOTIFY localeChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(qreal viewportHeight READ viewportHeight WRITE setViewportHeight NOTIFY viewportHeightChanged)
    Q_PROPERTY(QColor inkColor READ inkColor NOTIFY inkColorChanged)
    Q_PROPERTY(QColor accentColor READ accentColor NOTIFY accentColorChanged)
    Q_PROPERTY(QColor noticeColor READ noticeColor NOTIFY noticeColorChanged)
    Q_PROPERTY(tavlin::TavlinUpdateSafetyEnvironment *updateSafety READ updateSafety CONSTANT)
    Q_PROPERTY(bool blocksUnsavedEdits READ blocksUnsavedEdits NOTIFY blocksUnsavedEditsChanged)
    Q_PROPERTY(bool blocksOperation READ blocksOperation NOTIFY blocksOperationChanged)
    // Screen.
    Q_PROPERTY(bool showsDescription READ showsDescription NOTIFY showsDescriptionChanged)
    Q_PROPERTY(QString descriptionText READ descriptionText NOTIFY descriptionTextChanged)
    // "workArea", "empty", "idle" or "none".
    Q_PROPERTY(QString mainArea READ mainAreaRawValue NOTIFY mainAreaChanged)
    Q_PROPERTY(QString detailContent READ detailContentRawValue NOTIFY detailContentChanged)
    Q_PROPERTY(QString animationKey READ presentationAnimationKey NOTIFY animationKeyChanged)
    Q_PROPERTY(bool animatesPresentation READ animatesPresentation NOTIFY animatesPresentationChanged)
    // False while the selected beat is the one the arc chose when the version opened: that one does not
    // pull the page away from the version's top. The user's own choice is revealed.
    Q_PROPERTY(bool revealsSelectedBeat READ revealsSelectedBeat NOTIFY revealsSelectedBeatChanged)
    Q_PROPERTY(QString idleText READ idleText NOTIFY idleTextChanged)
    Q_PROPERTY(QString createScriptText READ createScriptText NOTIFY createScriptTextChanged)
    Q_PROPERTY(QString noScriptsText READ noScriptsText NOTIFY noScriptsTextChanged)
    Q_PROPERTY(QString noScriptsDescription READ noScriptsDescription NOTIFY noScriptsDescriptionChanged)
    Q_PROPERTY(QString loadingScriptsText READ loadingScriptsText NOTIFY loadingScriptsTextChanged)
    Q_PROPERTY(QString unavailableText READ unavailableText NOTIFY unavailableTextChanged)
    Q_PROPERTY(QString loadingBeatsText READ loadingBeatsText NOTIFY loadingBeatsTextChanged)
    Q_PROPERTY(QString selectScriptText READ selectScriptText NOTIFY selectScriptTextChanged)
    Q_PROPERTY(QString noBeatsText READ noBeatsText NOTIFY noBeatsTextChanged)
    // Notices.
    // "none", "recovering", "conflict" or "unavailable".
    Q_PROPERTY(QString revisionNotice READ revisionNotice NOTIFY revisionNoticeChanged)
    Q_PROPERTY(
        QString revisionNoticeIdentifier READ revisionNoticeIdentifier NOTIFY revisionNoticeIdentifierChanged)
    Q_PROPERTY(QString revisionNoticeTitle READ revisionNoticeTitle NOTIFY revisionNoticeTitleChanged)
    Q_PROPERTY(QString revisionNoticeBody READ revisionNoticeBody NOTIFY revisionNoticeBodyChanged)
    Q_PROPERTY(QString revisionNoticeAction READ revisionNoticeAction NOTIFY revisionNoticeActionChanged)
    Q_PROPERTY(QString recoveringText READ recoveringText NOTIFY recoveringTextChanged)
    Q_PROPERTY(
        QString mutationFailureMessage READ mutationFailureMessageText NOTIFY mutationFailureMessageChanged)
    Q_PROPERTY(bool showsKeptBeatEdit READ showsKeptBeatEdit NOTIFY showsKeptBeatEditChanged)
    Q_PROPERTY(bool canReapplyBeatEdit READ canReapplyBeatEdit NOTIFY canReapplyBeatEditChanged)
    Q_PROPERTY(QString keptEditTitle READ keptEditTitle NOTIFY keptEditTitleChanged)
    Q_PROPERTY(QString keptEditBody READ keptEditBody NOTIFY keptEditBodyChanged)
    Q_PROPERTY(QString reapplyEditText READ reapplyEditText NOTIFY reapplyEditTextChanged)
    Q_PROPERTY(QString discardKeptEditText READ discardKeptEditText NOTIFY discardKeptEditTextChanged)
    // "none", "refreshing" or "retryable".
    Q_PROPERTY(QString completionNotice READ completionNotice NOTIFY completionNoticeChanged)
    Q_PROPERTY(
        QString completionRefreshingText READ completionRefreshingText NOTIFY completionRefreshingTextChanged)
    Q_PROPERTY(
        QString completionRetryableTitle READ completionRetryableTitle NOTIFY completionRetryableTitleChanged)
    Q_PROPERTY(
        QString completionRetryableBody READ completionRetryableBody NOTIFY completionRetryableBodyChanged)
    Q_PROPERTY(QString completionRetryableAction READ completionRetryableAction NOTIFY
                   completionRetryableActionChanged)
    // Children.
    Q_PROPERTY(tavlin::AudioStoryVersionsRailPresenter *rail READ rail CONSTANT)
    Q_PROPERTY(tavlin::AudioVersionsGenerationDockPresenter *dock READ dock CONSTANT)
    Q_PROPERTY(tavlin::AudioStoryArcDeckPresenter *arcDeck READ arcDeck CONSTANT)
    Q_PROPERTY(tavlin::AudioVersionsBeatListModel *beatRows READ beatRows CONSTANT)
    Q_PROPERTY(tavlin::AudioStoryBeatEditorRowsModel *editorRows READ editorRows CONSTANT)
    Q_PROPERTY(tavlin::AudioStoryPlanVersionViewPresenter *planView READ planView NOTIFY planViewChanged)
    Q_PROPERTY(
        tavlin::AudioStoryPreviewPanelPresenter *previewPanel READ previewPanel NOTIFY previewPanelChanged)
    Q_PROPERTY(tavlin::AudioStoryAnalysisPanelPresenter *analysisPanel READ analysisPanel CONSTANT)
    // Story detail.
    // "materializing", "arcMissing", "arcUnavailable" or "content".
    Q_PROPERTY(QString detailSection READ detailSection NOTIFY detailSectionChanged)
    // "noBeats", "listMaterializing", "list" or "editor".
    Q_PROPERTY(QString beatsBlock READ beatsBlock NOTIFY beatsBlockChanged)
    Q_PROPERTY(QString storyTitle READ storyTitle NOTIFY storyTitleChanged)
    Q_PROPERTY(QString storySubtitle READ storySubtitle NOTIFY storySubtitleChanged)
    Q_PROPERTY(QString audioPreviewText READ audioPreviewText NOTIFY audioPreviewTextChanged)
    Q_PROPERTY(bool audioPreviewEnabled READ audioPreviewEnabled NOTIFY audioPreviewEnabledChanged)
    Q_PROPERTY(bool isAudioPreviewPresented READ isAudioPreviewPresented WRITE setAudioPreviewPresented NOTIFY
                   isAudioPreviewPresentedChanged)
    Q_PROPERTY(QString viewMode READ viewModeRawValue WRITE selectViewMode NOTIFY viewModeChanged)
    Q_PROPERTY(QString cardsText READ cardsText NOTIFY cardsTextChanged)
    Q_PROPERTY(QString timelineText READ timelineText NOTIFY timelineTextChanged)
    Q_PROPERTY(bool showsEditEntry READ showsEditEntry NOTIFY showsEditEntryChanged)
    Q_PROPERTY(QString editText READ editText NOTIFY editTextChanged)
    Q_PROPERTY(bool editEnabled READ editEnabled NOTIFY editEnabledChanged)
    Q_PROPERTY(bool mutationInFlight READ mutationInFlight NOTIFY mutationInFlightChanged)
    Q_PROPERTY(bool canMutateStory READ canMutateStory NOTIFY canMutateStoryChanged)
    Q_PROPERTY(QString discoverMoreText READ discoverMoreText NOTIFY discoverMoreTextChanged)
    Q_PROPERTY(
        bool discoverMoreRequestsFocus READ discoverMoreRequestsFocus NOTIFY discoverMoreRequestsFocusChanged)
    Q_PROPERTY(bool showsAnalysisButton READ canShowAnalysis NOTIFY showsAnalysisButtonChanged)
    Q_PROPERTY(QString analysisButtonText READ analysisButtonText NOTIFY analysisButtonTextChanged)
    Q_PROPERTY(bool showsPlanView READ showsPlanView NOTIFY showsPlanViewChanged)
    Q_PROPERTY(bool showsPreviewPanel READ showsPreviewPanel NOTIFY showsPreviewPanelChanged)
    Q_PROPERTY(QVariantList qualityBanners READ qualityBanners NOTIFY qualityBannersChanged)
    Q_PROPERTY(QColor bannerForeground READ bannerForeground NOTIFY bannerForegroundChanged)
    Q_PROPERTY(QColor bannerFill READ bannerFill NOTIFY bannerFillChanged)
    Q_PROPERTY(qreal beatListHeight READ beatListHeightValue NOTIFY beatListHeightChanged)
    // Edit mode.
    Q_PROPERTY(QString editHint READ editHint NOTIFY editHintChanged)
    Q_PROPERTY(QString moveUpText READ moveUpText NOTIFY moveUpTextChanged)
    Q_PROPERTY(QString moveDownText READ moveDownText NOTIFY moveDownTextChanged)
    Q_PROPERTY(QString removeSegmentText READ removeSegmentText NOTIFY removeSegmentTextChanged)
    Q_PROPERTY(QString undoText READ undoText NOTIFY undoTextChanged)
    Q_PROPERTY(QString redoText READ redoText NOTIFY redoTextChanged)
    Q_PROPERTY(QString saveChangesText READ saveChangesText NOTIFY saveChangesTextChanged)
    Q_PROPERTY(QString cancelText READ cancelText NOTIFY cancelTextChanged)
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY canUndoChanged)
    Q_PROPERTY(bool canRedo READ canRedo NOTIFY canRedoChanged)
    Q_PROPERTY(bool canSaveBeatEdit READ canSaveBeatEdit NOTIFY canSaveBeatEditChanged)
    // The draft's order differs from the version's: leaving edit mode would lose it.
    Q_PROPERTY(bool hasBeatEdits READ hasBeatEdits NOTIFY hasBeatEditsChanged)
    // Sheets.
    Q_PROPERTY(bool isAnalysisPresented READ isAnalysisPresented WRITE setAnalysisPresented NOTIFY
                   isAnalysisPresentedChanged)
    Q_PROPERTY(bool analysisHasStory READ analysisHasStory NOTIFY analysisHasStoryChanged)
    Q_PROPERTY(QString analysisSheetTitle READ analysisSheetTitle NOTIFY analysisSheetTitleChanged)
    Q_PROPERTY(QString closeText READ closeText NOTIFY closeTextChanged)
    Q_PROPERTY(bool isQuoteDiscoveryPresented READ isQuoteDiscoveryPresented WRITE setQuoteDiscoveryPresented
                   NOTIFY isQuoteDiscoveryPresentedChanged)
    Q_PROPERTY(tavlin::AudioStoryQuoteDiscoverySheetPresenter *quoteDiscoverySheet READ quoteDiscoverySheet
                   NOTIFY quoteDiscoverySheetChanged)
    Q_PROPERTY(tavlin::AudioStoryQuoteDiscoveryUnavailableSheetPresenter *quoteDiscoveryUnavailableSheet READ
                   quoteDiscoveryUnavailableSheet NOTIFY quoteDiscoveryUnavailableSheetChanged)
    Q_PROPERTY(bool isAlternativePresented READ isAlternativePresented WRITE setAlternativePresented NOTIFY
                   isAlternativePresentedChanged)
    Q_PROPERTY(tavlin::AudioStoryAlternativeSheetPresenter *alternativeSheet READ alternativeSheet NOTIFY
                   alternativeSheetChanged)
    Q_PROPERTY(bool isRenamePresented READ isRenameDialogPresented WRITE setRenameDialogPresented NOTIFY
                   isRenamePresentedChanged)
    Q_PROPERTY(QString renameTitle READ renameTitle NOTIFY renameTitleChanged)
    Q_PROPERTY(
        QString storyTitleDraft READ storyTitleDraft WRITE setStoryTitleDraft NOTIFY storyTitleDraftChanged)
    Q_PROPERTY(QString titlePlaceholder READ titlePlaceholder NOTIFY titlePlaceholderChanged)
    Q_PROPERTY(bool canSaveStoryTitle READ canSaveStoryTitle NOTIFY canSaveStoryTitleChanged)
    // The rename draft differs from the version's title: dismissing the sheet would lose it.
    Q_PROPERTY(bool hasStoryTitleEdits READ hasStoryTitleEdits NOTIFY hasStoryTitleEditsChanged)
    Q_PROPERTY(bool isDeletePresented READ isDeleteDialogPresented WRITE setDeleteDialogPresented NOTIFY
                   isDeletePresentedChanged)
    Q_PROPERTY(QString deleteTitle READ deleteTitle NOTIFY deleteTitleChanged)
    Q_PROPERTY(QString deleteMessage READ storyDeleteMessage NOTIFY deleteMessageChanged)
    Q_PROPERTY(QString deleteText READ deleteText NOTIFY deleteTextChanged)
    Q_PROPERTY(bool deleteCancelEnabled READ deleteCancelEnabled NOTIFY deleteCancelEnabledChanged)

public:
    // The layout of the beat list.
    enum class ViewMode { cards, timeline };
    // The control that takes keyboard focus after quote discovery or find alternative closes:
    // the quote control of one beat row, or the one that appends a quote.
    struct StoryEditFocus
    {
        enum class Kind { replace, append };
        // The default makes an empty StoryEditFocus an append request, and append() relies on that
        // when it returns {}. Another default here would silently change what append() means.
        Kind kind = Kind::append;
        QUuid beatID; // replace only

        // The braces fill the fields by position, so kind has to stay declared before beatID.
        static StoryEditFocus replace(QUuid beatID) { return {Kind::replace, beatID}; }
        static StoryEditFocus append() { return {}; }
        friend bool operator==(const StoryEditFocus &a, const StoryEditFocus &b)
        {
            // An append request has no beat, so its beatID is ignored: two append values are equal
            // even with different ids, while replace for beat A and replace for beat B differ. The
            // hash function at the end of the header has to follow the same rule.
            return a.kind == b.kind && (a.kind == Kind::append || a.beatID == b.beatID);
        }
    };
    // C++ works with these three enums, while QML gets text from mainAreaRawValue(),
    // detailSection() and beatsBlock(). A new enumerator therefore needs a name there and a branch
    // in the view that compares the text.
    enum class MainArea { workArea, empty, idle, none };
    enum class DetailSection { materializing, arcMissing, arcUnavailable, content };
    enum class BeatsBlock { noBeats, listMaterializing, list, editor };
    // A beat edit that was not written (the service refused it, or the story changed under it),
    // kept so that the user can apply it to the version now shown.
    struct KeptBeatEdit
    {
        // The beat ids below come from this story, so they mean something only when applied to its
        // beats.
        QUuid storyID;
        // Holds ids and no beats: when the edit is applied to the version now shown, the content
        // has to come from that version, and this list supplies only the sequence.
        QList<QUuid> order;
        // Tells a removed beat from an unknown one. Say a version [A, B, C] was edited to the
        // order [C, A] with B deleted, and the version now shown has gained D. Both B and D are
        // absent from the order, and only this list shows that B was taken out on purpose while D
        // was never seen by the edit.
        QList<QUuid> deleted;
        bool operator==(const KeptBeatEdit &) const = default;
    };
    // What the user left on the stage, kept while the stage is away: the rail's search and filter,
    // the layout, the chosen beat and open rationales, the rename and delete sheets with the title
    // draft, the analysis sheet, the audio preview, and a beat edit under way or kept. Quote
    // discovery and find alternative are not kept: their searches end with the stage.
    struct ViewState
    {
        QString searchQuery;
        AudioStoryKindFilter kindFilter = AudioStoryKindFilter::all;
        ViewMode viewMode = ViewMode::cards;
        QSet<QUuid> expandedRationaleBeatIDs;
        // Has to travel with the flag below. That flag defaults to false, so an id restored
        // without it would make a beat chosen by the arc count as the user's own choice, and the
        // page would be pulled to it.
        std::optional<QUuid> selectedArcBeatID;
        bool selectionIsAutomatic = false;
        // The id doubles as the open state of the rename sheet, so restoring it brings the sheet
        // back, and the title draft below has to come back with it.
        std::optional<QUuid> storyBeingRenamedID;
        QString storyTitleDraft;
        std::optional<QUuid> storyDeleteConfirmationID;
        bool isAnalysisPresented = false;
        bool isAudioPreviewPresented = false;
        // This field and the six after it describe one edit session and belong together. A draft
        // without its story or its original ids could be neither matched with the version shown
        // nor compared with it.
        std::optional<QUuid> beatEditStoryID;
        QList<QUuid> beatEditOriginalIDs;
        // No value means that no edit is under way, while an empty list is an edit that has no
        // beats left. Test for a value, not for emptiness, to find out whether edit mode is on.
        std::optional<QList<AudioStoryBeat>> beatEditDraft;
        std::optional<AudioStoryRevisionGuardState> beatEditRevisionSnapshot;
        std::optional<QUuid> pendingBeatDeleteID;
        // Each entry is a whole draft, not a single step. QList shares its data until one copy is
        // changed, so pushing an entry or carrying the stacks in a ViewState costs little.
        QList<QList<AudioStoryBeat>> beatUndoStack;
        QList<QList<AudioStoryBeat>> beatRedoStack;
        std::optional<KeptBeatEdit> keptBeatEdit;
        bool reappliesWhenAvailable = false;
    };

    // The source answers the retry rule when a retry runs.
    AudioScriptsStageViewPresenter(ScriptsSource *source, StageActionsRef<ScriptsActions> actions,
                                   AudioScriptsStageInputs inputs, AudioScriptsStageOwners owners = {},
                                   QObject *parent = nullptr);
    ~AudioScriptsStageViewPresenter() override;

    // A new evaluation of the host: the change reactions run for whatever differs.
    void setInputs(AudioScriptsStageInputs inputs);
    // Refers to the stage's own copy, so a caller that wants to compare it with a later evaluation
    // has to take a copy first.
    const AudioScriptsStageInputs &inputs() const { return m_inputs; }
    // A running write, its failure message and the progress of building rows are not part of the
    // state. They belong to this object, and a new stage starts with none of them.
    ViewState viewState() const;
    // Takes up what a stage of the same presentation identity left.
    void restoreViewState(const ViewState &state);

    // The view came on screen, or left it.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear();

    // Derived values.
    std::optional<QUuid> detailStoryID() const;
    bool canMutateStory() const;
    QString presentationAnimationKey() const;
    MainArea mainArea() const;
    // The versions the work area lists (of the expected file), and how the detail column is asked
    // to show them.
    QList<AudioStorySummary> visibleStories() const;
    AudioVersionsDetailMode detailMode() const;
    AudioVersionsDetailContent detailContent() const;
    DetailSection detailSectionState() const;
    BeatsBlock beatsBlockState() const;
    // The arc model the detail shows: built from the draft while the shown story is edited.
    std::optional<AudioStoryArcModel> displayedArcModel() const;

    // Operations of the rail, the header, the rows and edit mode.
    void requestRename(const AudioStorySummary &story);
    void requestDelete(const AudioStorySummary &story);
    void resetTransientState();
    void clearArcInteraction();
    void syncArcModel(const AudioStoryDetailState &detailState);
    void requestDetailMaterialization(const AudioStoryDetailState &detailState);
    void reconcileArcSelection(const AudioStoryArcModel &model);
    void scheduleBeatListMaterialization(const AudioVersionsDetailMaterializationIdentity &identity);
    // A beat can be active for several reasons at once, such as the pointer over its row and
    // keyboard focus on one of its controls. The slot says which of them began or ended; without
    // it, the end of a hover could not be told from the end of the focus.
    void arcInteractionChanged(const QUuid &beatID, bool isActive, AudioStoryArcInteractionStore::Slot slot);
    void openQuoteDiscovery(const AudioStoryQuoteEditIntent &intent, const AudioStoryDetail &story,
                            StoryEditFocus returnFocus);
    void beginBeatReplacement(const AudioStoryBeat &beat, const AudioStoryDetail &story);
    void beginBeatEdit(const AudioStoryDetail &detail);
    void moveBeat(qsizetype index, int offset);
    // Removal takes two steps: the beat asked for waits as the pending delete id until the user
    // confirms or cancels. Confirming names the beat again, so it can be matched with the one that
    // is waiting.
    void requestBeatRemoval(const QUuid &beatID);
    void confirmBeatRemoval(const QUuid &beatID);
    Q_INVOKABLE void cancelBeatRemoval();
    Q_INVOKABLE void undoBeatEdit();
    Q_INVOKABLE void redoBeatEdit();
    bool canSaveBeatEdit() const;
    // Depends on the order, not on whether the user did anything. From [A, B, C], moving B up
    // gives [B, A, C] and there are edits to lose; moving it down again gives [A, B, C] and there
    // are none, although edit mode is still on.
    bool hasBeatEdits() const;
    void saveBeatEdit(const AudioStoryDetail &detail);
    Q_INVOKABLE void cancelBeatEdit();
    void endBeatEdit();
    // Edit mode again over the version shown, with the kept edit applied to it; after a conflict
    // the conflict is acknowledged first.
    Q_INVOKABLE void reapplyBeatEdit();
    Q_INVOKABLE void discardKeptBeatEdit();
    const std::optional<KeptBeatEdit> &keptBeatEdit() const { return m_keptBeatEdit; }
    bool showsKeptBeatEdit() const;
    // Asked apart from showsKeptBeatEdit(), so the notice can be on screen, with its discard
    // choice, while the kept edit cannot be applied yet.
    bool canReapplyBeatEdit() const;
    // The draft has to be passed as it stands before a change, since undo puts back a whole stored
    // draft. A snapshot taken after the change would make the first undo appear to do nothing.
    void pushBeatUndoSnapshot(const QList<AudioStoryBeat> &draft);
    // The one path of the stage's own story writes (rename, delete, the edit mode's save); once the
    // write succeeded for the identity shown, onSuccess runs and storyWritten() follows.
    void runStoryMutation(const AudioStoryMutation &mutation,
                          void (AudioScriptsStageViewPresenter::*onSuccess)() = nullptr);
    bool canSaveStoryTitle() const;
    bool hasStoryTitleEdits() const;
    Q_INVOKABLE void saveStoryTitle();
    Q_INVOKABLE void cancelStoryRename();
    QString storyDeleteMessage() const;
    Q_INVOKABLE void confirmStoryDelete();
    Q_INVOKABLE void cancelStoryDelete();
    void finishQuoteDiscovery();
    QString detailSubtitle(const AudioStoryDetail &detail) const;

    // QML entry points of the same operations, with identifiers as UUID text.
    Q_INVOKABLE void createScript();
    // A stopped generation again, when the retry rule holds at this moment.
    void retryGeneration();
    // Neither this method nor retryGeneration() is marked invokable, so QML cannot call them on
    // the stage; they are reached from C++.
    void cancelGeneration();
    Q_INVOKABLE void acknowledgeRevisionConflict();
    Q_INVOKABLE void refreshRevision();
    Q_INVOKABLE void retryCompletionRefresh();
    Q_INVOKABLE void toggleAudioPreview();
    // Also the writer of the viewMode property, and so it takes the property's text form. C++ code
    // that already has the enum uses setViewMode().
    Q_INVOKABLE void selectViewMode(const QString &mode);
    Q_INVOKABLE void discoverMoreQuotes();
    // A focus request is stored state and not a one-time event: discoverMoreRequestsFocus() stays
    // true for as long as m_storyEditFocus holds an append value. The control that has taken the
    // focus therefore has to clear it, or it would be asked again.
    Q_INVOKABLE void clearAppendFocusRequest();
    // QML has no AudioStoryDetail to pass, so this overload and the one of saveBeatEdit() take
    // none, and the detail has to come from what the stage itself holds.
    Q_INVOKABLE void beginBeatEdit();
    // The cast selects the qsizetype overload. With a plain int index, overload resolution would
    // pick this same method again and the call would recurse without end.
    Q_INVOKABLE void moveBeat(int index, int offset) { moveBeat(qsizetype(index), offset); }
    // Shares its name with the QUuid overload, but only this one is registered with Qt's
    // meta-object system, so a call from QML cannot reach the other by mistake. The same holds for
    // confirmBeatRemoval().
    Q_INVOKABLE void requestBeatRemoval(const QString &beatID);
    Q_INVOKABLE void confirmBeatRemoval(const QString &beatID);
    Q_INVOKABLE void saveBeatEdit();
    Q_INVOKABLE void selectBeat(const QString &beatID);
    Q_INVOKABLE void reportRowHover(const QString &beatID, bool isActive);
    Q_INVOKABLE void reportRowControlHover(const QString &beatID, bool isActive);
    Q_INVOKABLE void reportRowControlFocus(const QString &beatID, bool isActive);
    Q_INVOKABLE void toggleRationale(const QString &beatID);
    Q_INVOKABLE void beginBeatReplacement(const QString &beatID);
    Q_INVOKABLE void clearReplaceFocusRequest(const QString &beatID);
    // The beat list came on screen: it may scroll to the selected beat.
    Q_INVOKABLE void beatListAppeared();

    // View-local state, read by the view and by tests.
    const QString &searchQuery() const { return m_searchQuery; }
    // The stage has no property for the search text or the filter. They belong to the rail's part
    // of the screen, and C++ code changes them through these setters.
    void setSearchQuery(const QString &query);
    AudioStoryKindFilter kindFilter() const { return m_kindFilter; }
    void setKindFilter(AudioStoryKindFilter filter);
    ViewMode viewMode() const { return m_viewMode; }
    void setViewMode(ViewMode mode);
    const QSet<QUuid> &expandedRationaleBeatIDs() const { return m_expandedRationaleBeatIDs; }
    const std::optional<GeneratedAPI::StoryPlanResponse> &beatCardPlan() const { return m_beatCardPlan; }
    // The detail comes along with the plan, so a plan that arrives after the selection has moved
    // on can be told from one for the version now shown.
    void planChanged(const AudioStoryDetail &shown,
                     const std::optional<GeneratedAPI::StoryPlanResponse> &plan);
    const std::optional<QUuid> &selectedArcBeatID() const { return m_selectedArcBeatID; }
    // Looks at the flag alone and says nothing about whether a beat is selected at all, so it has
    // to be read together with selectedArcBeatID().
    bool revealsSelectedBeat() const { return !m_selectionIsAutomatic; }
    void setSelectedArcBeatID(const std::optional<QUuid> &beatID);
    AudioStoryArcInteractionStore &arcInteraction() { return m_arcInteraction; }
    const std::optional<QUuid> &storyBeingRenamedID() const { return m_storyBeingRenamedID; }
    const QString &storyTitleDraft() const { return m_storyTitleDraft; }
    void setStoryTitleDraft(const QString &draft);
    const std::optional<QUuid> &storyDeleteConfirmationID() const { return m_storyDeleteConfirmationID; }
    const std::optional<QUuid> &beatEditStoryID() const { return m_beatEditStoryID; }
    const QList<QUuid> &beatEditOriginalIDs() const { return m_beatEditOriginalIDs; }
    const std::optional<QList<AudioStoryBeat>> &beatEditDraft() const { return m_beatEditDraft; }
    const std::optional<AudioStoryRevisionGuardState> &beatEditRevisionSnapshot() const
    {
        return m_beatEditRevisionSnapshot;
    }
    const std::optional<QUuid> &pendingBeatDeleteID() const { return m_pendingBeatDeleteID; }
    const QList<QList<AudioStoryBeat>> &beatUndoStack() const { return m_beatUndoStack; }
    const QList<QList<AudioStoryBeat>> &beatRedoStack() const { return m_beatRedoStack; }
    bool mutationInFlight() const { return m_mutationInFlight; }
    const std::optional<QUuid> &mutationOperationID() const { return m_mutationOperationID; }
    const QUuid &mutationPresentationID() const { return m_mutationPresentationID; }
    const QUuid &detailMaterializationRequestID() const { return m_detailMaterializationRequestID; }
    const std::optional<QString> &mutationFailureMessage() const { return m_mutationFailureMessage; }
    // No failure and a failure with an empty message both give an empty string here. C++ code that
    // needs the difference has to read the optional above.
    QString mutationFailureMessageText() const { return m_mutationFailureMessage.value_or(QString()); }
    const std::optional<AudioVersionsDetailMaterializationIdentity> &materializedDetailIdentity() const
    {
        return m_materializedDetailIdentity;
    }
    const std::optional<AudioVersionsDetailMaterializationIdentity> &materializedBeatListIdentity() const
    {
        return m_materializedBeatListIdentity;
    }
    bool isAlternativePresented() const { return m_isAlternativePresented; }
    void setAlternativePresented(bool presented);
    AudioStoryAlternativeStore &alternativeStore() { return m_alternativeStore; }
    bool isQuoteDiscoveryPresented() const { return m_isQuoteDiscoveryPresented; }
    void setQuoteDiscoveryPresented(bool presented);
    bool isAudioPreviewPresented() const { return m_isAudioPreviewPresented; }
    void setAudioPreviewPresented(bool presented);
    bool isAnalysisPresented() const { return m_isAnalysisPresented; }
    void setAnalysisPresented(bool presented);
    const std::optional<StoryEditFocus> &quoteDiscoveryReturnFocus() const
    {
        return m_quoteDiscoveryReturnFocus;
    }
    AudioStoryArcModelStore &arcModelStore() { return m_arcModelStore; }
    AudioStoryQuoteDiscoveryStore &quoteDiscoveryStore() { return m_quoteDiscoveryStore; }
    const std::optional<StoryEditFocus> &storyEditFocus() const { return m_storyEditFocus; }
    // The open state is derived from the id and has no flag of its own, so an open sheet without a
    // story cannot occur. The delete sheet works the same way.
    bool isRenameDialogPresented() const { return m_storyBeingRenamedID.has_value(); }
    // A bool cannot say which story is meant, so opening goes through requestRename(), which takes
    // one. What the view can usefully write here is false, when the sheet is dismissed. The setter
    // of the delete sheet has the same limit.
    void setRenameDialogPresented(bool presented);
    bool isDeleteDialogPresented() const { return m_storyDeleteConfirmationID.has_value(); }
    void setDeleteDialogPresented(bool presented);

    // Environment.
    QString themeRawValue() const { return rawValue(m_theme); }
    QString localeRawValue() const { return rawValue(m_inputs.strings.locale); }
    void setThemeRawValue(const QString &theme);
    bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool reduceMotion);
    qreal viewportHeight() const { return m_viewportHeight; }
    void setViewportHeight(qreal height);
    QColor inkColor() const;
    QColor accentColor() const;
    QColor noticeColor() const;
    TavlinUpdateSafetyEnvironment *updateSafety() const { return m_owners.updateSafety; }
    bool blocksUnsavedEdits() const
    {
        // Tests whether something is open, not whether it was changed. Entering edit mode without
        // moving a beat already counts, and so does a rename sheet whose title is untouched;
        // hasBeatEdits() and hasStoryTitleEdits() are the finer tests.
        return m_beatEditDraft.has_value() || m_keptBeatEdit.has_value() || m_storyBeingRenamedID.has_value();
    }
    // Reported apart from unsaved edits, because a write such as a delete can run while no draft
    // is open.
    bool blocksOperation() const { return m_mutationInFlight; }

    // What the view reads.
    bool showsDescription() const { return !detailStoryID().has_value(); }
    // The text getters draw on two catalogs: those reading m_inputs.strings use the one the host
    // passed in, and those calling texts() use the stage's own. Both follow the same locale, so a
    // new text must come from one of them to change language with the rest.
    QString descriptionText() const { return m_inputs.strings.description; }
    QString mainAreaRawValue() const;
    QString detailContentRawValue() const { return rawValue(detailContent()); }
    bool animatesPresentation() const;
    QString idleText() const { return texts().idleList; }
    QString createScriptText() const { return texts().createScript; }
    QString noScriptsText() const { return m_inputs.strings.noScripts; }
    QString noScriptsDescription() const { return m_inputs.strings.noScriptsDescription; }
    QString loadingScriptsText() const { return m_inputs.strings.loadingScripts; }
    QString unavailableText() const { return m_inputs.strings.unavailable; }
    QString loadingBeatsText() const { return m_inputs.strings.loadingBeats; }
    QString selectScriptText() const { return m_inputs.strings.selectScript; }
    QString noBeatsText() const { return m_inputs.strings.noBeats; }
    QString revisionNotice() const;
    QString revisionNoticeIdentifier() const;
    QString revisionNoticeTitle() const;
    QString revisionNoticeBody() const;
    QString revisionNoticeAction() const;
    QString recoveringText() const { return texts().recovering; }
    QString keptEditTitle() const { return texts().keptEditTitle; }
    QString keptEditBody() const { return texts().keptEditBody; }
    QString reapplyEditText() const { return texts().reapplyEdit; }
    QString discardKeptEditText() const { return texts().discardKeptEdit; }
    QString completionNotice() const;
    QString completionRefreshingText() const { return texts().completionRefreshing; }
    QString completionRetryableTitle() const { return texts().completionRetryableTitle; }
    QString completionRetryableBody() const { return texts().completionRetryableBody; }
    QString completionRetryableAction() const { return texts().completionRetryableAction; }
    AudioStoryVersionsRailPresenter *rail() const { return m_rail; }
    AudioVersionsGenerationDockPresenter *dock() const { return m_dock; }
    AudioStoryArcDeckPresenter *arcDeck() const { return m_arcDeck; }
    AudioVersionsBeatListModel *beatRows() const { return m_beatRows; }
    AudioStoryBeatEditorRowsModel *editorRows() const { return m_editorRows; }
    AudioStoryPlanVersionViewPresenter *planView() const { return m_planView; }
    AudioStoryPreviewPanelPresenter *previewPanel() const { return m_previewPanel; }
    AudioStoryAnalysisPanelPresenter *analysisPanel() const { return m_analysisPanel; }
    QString detailSection() const;
    QString beatsBlock() const;
    QString storyTitle() const;
    QString storySubtitle() const;
    QString audioPreviewText() const { return texts().audioPreview; }
    bool audioPreviewEnabled() const;
    QString viewModeRawValue() const;
    QString cardsText() const { return m_inputs.strings.cards; }
    QString timelineText() const { return m_inputs.strings.timeline; }
    bool showsEditEntry() const { return writesStories(); }
    QString editText() const { return texts().editScript; }
    bool editEnabled() const;
    QString discoverMoreText() const { return texts().discoverMore; }
    // An empty optional never equals a value, so this is false when no focus is requested, and
    // also when the request is for the quote control of a beat row.
    bool discoverMoreRequestsFocus() const { return m_storyEditFocus == StoryEditFocus::append(); }
    bool canShowAnalysis() const { return m_inputs.canShowAnalysis; }
    QString analysisButtonText() const { return texts().scriptAnalysis; }
    // Derived from the pointer, so the two cannot contradict each other. They still notify through
    // separate signals, and between the two a binding on one is already updated while a binding on
    // the other is not. A view should therefore check planView for null itself.
    bool showsPlanView() const { return m_planView != nullptr; }
    bool showsPreviewPanel() const { return m_previewPanel != nullptr; }
    QVariantList qualityBanners() const;
    QColor bannerForeground() const;
    QColor bannerFill() const;
    // Only the viewport's height enters, so adding or removing beats leaves the height of the list
    // as it was.
    qreal beatListHeightValue() const { return beatListHeight(m_viewportHeight); }
    QString editHint() const { return texts().editHint; }
    QString moveUpText() const { return texts().moveUp; }
    QString moveDownText() const { return texts().moveDown; }
    QString removeSegmentText() const { return texts().removeSegment; }
    QString undoText() const { return texts().undo; }
    QString redoText() const { return texts().redo; }
    QString saveChangesText() const { return texts().saveChanges; }
    QString cancelText() const { return texts().cancel; }
    // A write under way switches undo off even when there is history, so the draft does not change
    // under a save. With two entries on the stack this is false during the save and true again
    // after it if the stack is still there. Redo follows the same rule with its own stack.
    bool canUndo() const { return !m_mutationInFlight && !m_beatUndoStack.isEmpty(); }
    bool canRedo() const { return !m_mutationInFlight && !m_beatRedoStack.isEmpty(); }
    // The exact opposite of showsDescription(), since both ask whether there is a story id for the
    // detail. The analysis sheet thus has a story just when the description is hidden.
    bool analysisHasStory() const { return detailStoryID().has_value(); }
    QString analysisSheetTitle() const { return texts().scriptAnalysis; }
    QString closeText() const { return texts().close; }
    AudioStoryQuoteDiscoverySheetPresenter *quoteDiscoverySheet() const { return m_quoteDiscoverySheet; }
    AudioStoryQuoteDiscoveryUnavailableSheetPresenter *quoteDiscoveryUnavailableSheet() const
    {
        return m_quoteDiscoveryUnavailableSheet;
    }
    AudioStoryAlternativeSheetPresenter *alternativeSheet() const { return m_alternativeSheet; }
    QString renameTitle() const { return texts().rename; }
    QString titlePlaceholder() const { return texts().titlePlaceholder; }
    QString deleteTitle() const { return texts().deleteScript; }
    QString deleteText() const { return texts().deleteAction; }
    // While a write is running the delete may already be on its way, and closing the sheet would
    // not take it back.
    bool deleteCancelEnabled() const { return !m_mutationInFlight; }

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    // Has one entry for each property with a notify signal; the constant ones have none. A new
    // notifying property needs its declaration, an entry here, its signal and its step in
    // publishChanges(). If that step is left out, bindings keep the first value they read.
    struct PublishedValues
    {
        PublishedValue<QString> theme;
        PublishedValue<QString> locale;
        PublishedValue<bool> reduceMotion;
        PublishedValue<qreal> viewportHeight;
        PublishedValue<QColor> inkColor;
        PublishedValue<QColor> accentColor;
        PublishedValue<QColor> noticeColor;
        PublishedValue<bool> blocksUnsavedEdits;
        PublishedValue<bool> blocksOperation;
        PublishedValue<bool> showsDescription;
        PublishedValue<QString> descriptionText;
        PublishedValue<QString> mainArea;
        PublishedValue<QString> detailContent;
        PublishedValue<QString> animationKey;
        PublishedValue<bool> animatesPresentation;
        PublishedValue<bool> revealsSelectedBeat;
        PublishedValue<QString> idleText;
        PublishedValue<QString> createScriptText;
        PublishedValue<QString> noScriptsText;
        PublishedValue<QString> noScriptsDescription;
        PublishedValue<QString> loadingScriptsText;
        PublishedValue<QString> unavailableText;
        PublishedValue<QString> loadingBeatsText;
        PublishedValue<QString> selectScriptText;
        PublishedValue<QString> noBeatsText;
        PublishedValue<QString> revisionNotice;
        PublishedValue<QString> revisionNoticeIdentifier;
        PublishedValue<QString> revisionNoticeTitle;
        PublishedValue<QString> revisionNoticeBody;
        PublishedValue<QString> revisionNoticeAction;
        PublishedValue<QString> recoveringText;
        PublishedValue<QString> mutationFailureMessage;
        PublishedValue<bool> showsKeptBeatEdit;
        PublishedValue<bool> canReapplyBeatEdit;
        PublishedValue<QString> keptEditTitle;
        PublishedValue<QString> keptEditBody;
        PublishedValue<QString> reapplyEditText;
        PublishedValue<QString> discardKeptEditText;
        PublishedValue<QString> completionNotice;
        PublishedValue<QString> completionRefreshingText;
        PublishedValue<QString> completionRetryableTitle;
        PublishedValue<QString> completionRetryableBody;
        PublishedValue<QString> completionRetryableAction;
        // A pointer differs only when another object, or none, takes its place; changes within the
        // same child have to come from that child's own signals. Keeping the replaced child alive
        // for a while also matters here: as long as it exists, its successor cannot have the same
        // address and pass for unchanged.
        PublishedValue<tavlin::AudioStoryPlanVersionViewPresenter *> planView;
        PublishedValue<tavlin::AudioStoryPreviewPanelPresenter *> previewPanel;
        PublishedValue<QString> detailSection;
        PublishedValue<QString> beatsBlock;
        PublishedValue<QString> storyTitle;
        PublishedValue<QString> storySubtitle;
        PublishedValue<QString> audioPreviewText;
        PublishedValue<bool> audioPreviewEnabled;
        PublishedValue<bool> isAudioPreviewPresented;
        PublishedValue<QString> viewMode;
        PublishedValue<QString> cardsText;
        PublishedValue<QString> timelineText;
        PublishedValue<bool> showsEditEntry;
        PublishedValue<QString> editText;
        PublishedValue<bool> editEnabled;
        PublishedValue<bool> mutationInFlight;
        PublishedValue<bool> canMutateStory;
        PublishedValue<QString> discoverMoreText;
        PublishedValue<bool> discoverMoreRequestsFocus;
        PublishedValue<bool> showsAnalysisButton;
        PublishedValue<QString> analysisButtonText;
        PublishedValue<bool> showsPlanView;
        PublishedValue<bool> showsPreviewPanel;
        // The list is compared by its content, so building it again with equal entries sends no
        // signal, and a view that uses it as a model does not recreate its items.
        PublishedValue<QVariantList> qualityBanners;
        PublishedValue<QColor> bannerForeground;
        PublishedValue<QColor> bannerFill;
        PublishedValue<qreal> beatListHeight;
        PublishedValue<QString> editHint;
        PublishedValue<QString> moveUpText;
        PublishedValue<QString> moveDownText;
        PublishedValue<QString> removeSegmentText;
        PublishedValue<QString> undoText;
        PublishedValue<QString> redoText;
        PublishedValue<QString> saveChangesText;
        PublishedValue<QString> cancelText;
        PublishedValue<bool> canUndo;
        PublishedValue<bool> canRedo;
        PublishedValue<bool> canSaveBeatEdit;
        PublishedValue<bool> hasBeatEdits;
        PublishedValue<bool> isAnalysisPresented;
        PublishedValue<bool> analysisHasStory;
        PublishedValue<QString> analysisSheetTitle;
        PublishedValue<QString> closeText;
        PublishedValue<bool> isQuoteDiscoveryPresented;
        PublishedValue<tavlin::AudioStoryQuoteDiscoverySheetPresenter *> quoteDiscoverySheet;
        PublishedValue<tavlin::AudioStoryQuoteDiscoveryUnavailableSheetPresenter *>
            quoteDiscoveryUnavailableSheet;
        PublishedValue<bool> isAlternativePresented;
        PublishedValue<tavlin::AudioStoryAlternativeSheetPresenter *> alternativeSheet;
        PublishedValue<bool> isRenamePresented;
        PublishedValue<QString> renameTitle;
        PublishedValue<QString> storyTitleDraft;
        PublishedValue<QString> titlePlaceholder;
        PublishedValue<bool> canSaveStoryTitle;
        PublishedValue<bool> hasStoryTitleEdits;
        PublishedValue<bool> isDeletePresented;
        PublishedValue<QString> deleteTitle;
        PublishedValue<QString> deleteMessage;
        PublishedValue<QString> deleteText;
        PublishedValue<bool> deleteCancelEnabled;
    };
    // Holds what the bindings last heard, which can lag behind the members between a change and
    // the next publish. Code that wants the current state has to call the getters.
    PublishedValues m_published;

Q_SIGNALS:
    // After every evaluation; each property notifies on its own signal, only when its value changed.
    void changed();
    // The notify signals carry no value; a receiver reads the property again through its getter.
    // The member therefore has to hold its new value before the signal is emitted.
    void themeChanged();
    void localeChanged();
    void reduceMotionChanged();
    void viewportHeightChanged();
    void inkColorChanged();
    void accentColorChanged();
    void noticeColorChanged();
    void blocksUnsavedEditsChanged();
    void blocksOperationChanged();
    void showsDescriptionChanged();
    void descriptionTextChanged();
    void mainAreaChanged();
    void detailContentChanged();
    void animationKeyChanged();
    void animatesPresentationChanged();
    void revealsSelectedBeatChanged();
    void idleTextChanged();
    void createScriptTextChanged();
    void noScriptsTextChanged();
    void noScriptsDescriptionChanged();
    void loadingScriptsTextChanged();
    void unavailableTextChanged();
    void loadingBeatsTextChanged();
    void selectScriptTextChanged();
    void noBeatsTextChanged();
    void revisionNoticeChanged();
    void revisionNoticeIdentifierChanged();
    void revisionNoticeTitleChanged();
    void revisionNoticeBodyChanged();
    void revisionNoticeActionChanged();
    void recoveringTextChanged();
    void mutationFailureMessageChanged();
    void showsKeptBeatEditChanged();
    void canReapplyBeatEditChanged();
    void keptEditTitleChanged();
    void keptEditBodyChanged();
    void reapplyEditTextChanged();
    void discardKeptEditTextChanged();
    void completionNoticeChanged();
    void completionRefreshingTextChanged();
    void completionRetryableTitleChanged();
    void completionRetryableBodyChanged();
    void completionRetryableActionChanged();
    // The previous plan view may still be read by bindings that have not handled this signal yet,
    // which is why a replaced child is retired and not deleted at once.
    void planViewChanged();
    void previewPanelChanged();
    void detailSectionChanged();
    void beatsBlockChanged();
    void storyTitleChanged();
    void storySubtitleChanged();
    void audioPreviewTextChanged();
    void audioPreviewEnabledChanged();
    void isAudioPreviewPresentedChanged();
    void viewModeChanged();
    void cardsTextChanged();
    void timelineTextChanged();
    void showsEditEntryChanged();
    void editTextChanged();
    void editEnabledChanged();
    void mutationInFlightChanged();
    void canMutateStoryChanged();
    void discoverMoreTextChanged();
    void discoverMoreRequestsFocusChanged();
    void showsAnalysisButtonChanged();
    void analysisButtonTextChanged();
    void showsPlanViewChanged();
    void showsPreviewPanelChanged();
    void qualityBannersChanged();
    void bannerForegroundChanged();
    void bannerFillChanged();
    void beatListHeightChanged();
    void editHintChanged();
    void moveUpTextChanged();
    void moveDownTextChanged();
    void removeSegmentTextChanged();
    void undoTextChanged();
    void redoTextChanged();
    void saveChangesTextChanged();
    void cancelTextChanged();
    void canUndoChanged();
    void canRedoChanged();
    void canSaveBeatEditChanged();
    void hasBeatEditsChanged();
    void isAnalysisPresentedChanged();
    void analysisHasStoryChanged();
    void analysisSheetTitleChanged();
    void closeTextChanged();
    void isQuoteDiscoveryPresentedChanged();
    void quoteDiscoverySheetChanged();
    void quoteDiscoveryUnavailableSheetChanged();
    void isAlternativePresentedChanged();
    void alternativeSheetChanged();
    void isRenamePresentedChanged();
    void renameTitleChanged();
    // A text field tied to the draft in both directions writes the property and also listens to
    // this signal. Since an equal value emits nothing, writing the same text back ends the
    // exchange and does not start a loop.
    void storyTitleDraftChanged();
    void titlePlaceholderChanged();
    void canSaveStoryTitleChanged();
    void hasStoryTitleEditsChanged();
    void isDeletePresentedChanged();
    void deleteTitleChanged();
    void deleteMessageChanged();
    void deleteTextChanged();
    void deleteCancelEnabledChanged();
    // Bring the beat of that row into view, centred.
    void scrollToBeatRequested(int row);
    // A story write of the stage succeeded for the identity shown.
    void storyWritten();

private:
    const AudioVersionsStageCatalog &texts() const
    {
        // Looked up on each call from the locale in the current inputs, so no text is cached that
        // would have to be reset when the locale changes.
        return AudioVersionsStageCatalog::catalog(m_inputs.strings.locale);
    }
    // Returns a copy, so a caller can go on using it even if the inputs are replaced meanwhile. No
    // value means there is no loaded detail to work with, and callers have to handle that case.
    std::optional<AudioStoryDetail> loadedDetail() const;
    // Gives no value when the list does not contain the id, as can happen when a story disappears
    // while its rename or delete sheet is open.
    std::optional<AudioStorySummary> listedStory(const QUuid &id) const;
    QList<AudioStoryBeat> listedBeats() const;
    void setRowInteraction(const QString &beatID, bool isActive, AudioStoryArcInteractionStore::Slot slot);
    // The id often comes from a row in the view, and that beat may have left the version or the
    // draft since the row was drawn. The result is therefore optional and has to be checked.
    std::optional<AudioStoryBeat> shownBeat(const QUuid &beatID) const;
    void clearDraftAndHistory();
    void keepBeatEdit();
    void applyKeptBeatEdit(const AudioStoryDetail &detail);
    void assignSelectedArcBeatID(const std::optional<QUuid> &beatID);

    // Publishing: the detail's deferred steps and reactions, the children's inputs, then changed().
    void publish();
    void runDetailReactions();
    void refreshChildren();
    // This refresh and the next three take the detail as an argument, so one publish can build the
    // plan view, the preview, the sheets and the rows from the same copy. No value means that
    // there is no detail to show.
    void refreshPlanView(const std::optional<AudioStoryDetail> &detail);
    void refreshPreviewPanel(const std::optional<AudioStoryDetail> &detail);
    void refreshSheets(const std::optional<AudioStoryDetail> &detail);
    void refreshBeatRows(const std::optional<AudioStoryDetail> &detail,
                         const std::optional<AudioStoryArcModel> &arc);
    // Takes no detail, unlike the refreshes above, because the editor works on the draft, which
    // the stage holds itself.
    void refreshEditorRows();
    void quoteInputsChanged();
    // Dropped with this object: the stage's identity ended.
    template<class Work> void queueOnMainLoop(Work work)
    {
        // The queued connection makes the work run after control has returned to the event loop,
        // even when the call comes from the same thread. The selection, the inputs or the draft
        // may have changed by then, so the work has to check that it still applies before it
        // changes anything.
        QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
    }
    bool writesStories() const;
    bool searchesAlternatives() const;
    // The story write and the alternatives search as the stage's stores and sheets take them; each
    // reaches the actions while they are reachable.
    AudioStoryQuoteDiscoveryStore::Write storyWrite() const;
    // A store or sheet may call the function long after it was made, so whether the actions can be
    // reached has to be decided at the call and not when the function is created.
    AudioStoryAlternativeStore::Search alternativeSearch() const;
    // A child the view may still show: it is deleted when its slot retires the next one, so no
    // view ever reads a deleted presenter.
    void retire(const char *slot, QObject *object);

    // Turns null when the source is deleted, so it has to be tested before each use. A plain
    // pointer would go on pointing at the deleted object.
    QPointer<ScriptsSource> m_source;
    StageActionsRef<ScriptsActions> m_actions;
    AudioScriptsStageInputs m_inputs;
    AudioScriptsStageOwners m_owners;
    // Becomes null by itself when the watched object is deleted, which the plain pointer in
    // m_owners does not do.
    QPointer<AudioTranscriptPlaybackOwner> m_playback;

    // Environment.
    TavlinTheme m_theme = TavlinTheme::light;
    bool m_reduceMotion = false;
    // Serves until the view reports its real height through setViewportHeight(), so the height of
    // the beat list can be computed from the start.
    qreal m_viewportHeight = 720;

    // View-local state.
    QString m_searchQuery;
    AudioStoryKindFilter m_kindFilter = AudioStoryKindFilter::all;
    ViewMode m_viewMode = ViewMode::cards;
    QSet<QUuid> m_expandedRationaleBeatIDs;
    std::optional<GeneratedAPI::StoryPlanResponse> m_beatCardPlan;
    std::optional<QUuid> m_selectedArcBeatID;
    // False by default, so a selection counts as the user's own unless the code that picked the
    // beat says otherwise.
    bool m_selectionIsAutomatic = false;
    AudioStoryArcInteractionStore m_arcInteraction;
    std::optional<QUuid> m_storyBeingRenamedID;
    QString m_storyTitleDraft;
    std::optional<QUuid> m_storyDeleteConfirmationID;
    // Names the story the draft was made from. The selection can move to another story while a
    // draft exists, so the draft may be shown or saved only where the ids match.
    std::optional<QUuid> m_beatEditStoryID;
    // The order of the beats when the edit began. It makes removals visible: with the original [A,
    // B, C] and a draft [C, A], B must have been removed, which the draft alone cannot tell.
    QList<QUuid> m_beatEditOriginalIDs;
    std::optional<QList<AudioStoryBeat>> m_beatEditDraft;
    // The revision state belonging to the edit. The inputs hold only the newest one, so without
    // this copy nothing would show that the story has changed since.
    std::optional<AudioStoryRevisionGuardState> m_beatEditRevisionSnapshot;
    std::optional<QUuid> m_pendingBeatDeleteID;
    QList<QList<AudioStoryBeat>> m_beatUndoStack;
    QList<QList<AudioStoryBeat>> m_beatRedoStack;
    std::optional<KeptBeatEdit> m_keptBeatEdit;
    // The wish to reapply a kept edit can outlast the call that made it: a conflict has to be
    // acknowledged first, and the version to apply the edit to may come only with later inputs.
    // ViewState carries the flag too, so the wish is not lost when the stage goes away.
    bool m_reappliesWhenAvailable = false;
    bool m_mutationInFlight = false;
    // Identifies the write under way, so a late completion can be told from that of a newer write.
    // The flag above could not make that distinction.
    std::optional<QUuid> m_mutationOperationID;
    // A fresh random id for each stage object, so the completion of a write can be matched with
    // the presentation that started it as well as with its operation.
    QUuid m_mutationPresentationID = QUuid::createUuid();
    // Starts as a random id and not as a null one, so a queued step cannot match it by accident.
    // Giving it a new value is enough to make steps queued under the old one recognisably
    // outdated.
    QUuid m_detailMaterializationRequestID = QUuid::createUuid();
    std::optional<QString> m_mutationFailureMessage;
    // Stores which detail was built and not just that one was. When another story is selected, the
    // stored identity no longer matches, and no flag has to be reset for the new detail to count
    // as not yet built.
    std::optional<AudioVersionsDetailMaterializationIdentity> m_materializedDetailIdentity;
    // Marked separately from the detail, because the beat list is built in a step of its own. In
    // between, the detail can already show its content while the block of beats is still in its
    // listMaterializing state.
    std::optional<AudioVersionsDetailMaterializationIdentity> m_materializedBeatListIdentity;
    bool m_isAlternativePresented = false;
    AudioStoryAlternativeStore m_alternativeStore;
    bool m_isQuoteDiscoveryPresented = false;
    bool m_isAudioPreviewPresented = false;
    bool m_isAnalysisPresented = false;
    // Remembers which control opened the sheet for as long as the sheet is open. The request the
    // controls read is m_storyEditFocus; setting that one at the start would let a control behind
    // the sheet ask for focus too early.
    std::optional<StoryEditFocus> m_quoteDiscoveryReturnFocus;
    AudioStoryArcModelStore m_arcModelStore;
    AudioStoryQuoteDiscoveryStore m_quoteDiscoveryStore;
    std::optional<StoryEditFocus> m_storyEditFocus;

    // What the detail showed at the last publish, for its appearance and change reactions.
    std::optional<AudioVersionsDetailMaterializationIdentity> m_shownContentIdentity;
    // Keeps the whole model and not only an id, because the arc can change while the story shown
    // stays the same, for instance when the draft is edited.
    std::optional<AudioStoryArcModel> m_shownArc;
    // Qt runs directly connected handlers during the emission, so a binding can call one of the
    // stage's setters while a publish is still under way. This flag and the next serve that case:
    // one marks the running publish, the other the wish for a further pass once it is done.
    bool m_publishing = false;
    bool m_republish = false;
    bool m_onScreen = false;
    bool m_destroying = false;

    // Children.
    AudioStoryVersionsRailPresenter *m_rail = nullptr;
    // The rail, the dock, the deck, both row models and the analysis panel are exposed as constant
    // properties, which QML reads once without listening for changes. They have to stay the same
    // objects for the stage's lifetime and be updated in place.
    AudioVersionsGenerationDockPresenter *m_dock = nullptr;
    AudioStoryArcDeckPresenter *m_arcDeck = nullptr;
    AudioVersionsBeatListModel *m_beatRows = nullptr;
    AudioStoryBeatEditorRowsModel *m_editorRows = nullptr;
    AudioStoryAnalysisPanelPresenter *m_analysisPanel = nullptr;
    // From here on the children come and go with the detail and the open sheets, so each pointer
    // can be null and has a notify signal for its replacement.
    AudioStoryPlanVersionViewPresenter *m_planView = nullptr;
    AudioStoryPreviewPanelPresenter *m_previewPanel = nullptr;
    AudioStoryQuoteDiscoverySheetPresenter *m_quoteDiscoverySheet = nullptr;
    AudioStoryQuoteDiscoveryUnavailableSheetPresenter *m_quoteDiscoveryUnavailableSheet = nullptr;
    AudioStoryAlternativeSheetPresenter *m_alternativeSheet = nullptr;
    // Holds at most one replaced child for each slot name. When plan view P1 gives way to P2, P1
    // is stored here and stays alive; when P2 gives way to P3, P1 is deleted and P2 takes its
    // place. A replaced child must not be deleted anywhere else, or it would be deleted twice.
    QHash<QByteArray, QObject *> m_retired;
};

// Stands in the namespace of the enum's class, so argument-dependent lookup finds it beside the
// rawValue functions for other types, such as the one used for the theme.
QString rawValue(AudioScriptsStageViewPresenter::ViewMode mode);
// The reverse of rawValue(). The text can come from QML and may name no mode, so the result is
// optional and the caller has to decide what happens then.
std::optional<AudioScriptsStageViewPresenter::ViewMode> viewModeFromRawValue(QStringView text);
// Equal values must have equal hashes, and two append requests are equal whatever their beatID
// holds. The id may therefore enter the hash only for replace; otherwise a QSet or QHash could
// miss an append entry it contains. It is declared in this namespace so that those containers find
// it by the argument's type.
size_t qHash(const AudioScriptsStageViewPresenter::StoryEditFocus &focus, size_t seed = 0);

} // namespace tavlin
