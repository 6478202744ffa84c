#pragma once

#include "content/AppModelContentStates.h"
#include "content/AppModelRefreshStates.h"
#include "content/AudioTranscriptSpeakerEditorStore.h"
#include "content/AudioTranscriptStudioModelStore.h"
#include "content/AudioTranscriptTextEditorStore.h"
#include "content/LegacyAudioApprovalState.h"
#include "core/PublishedValue.h"
#include "ui/common/StageActionsRef.h"
#include "ui/common/TavlinUpdateSafetyEnvironment.h"
#include "ui/common/TextButtonControl.h"
#include "ui/presentation/LegacyAudioApprovalCopy.h"
#include "ui/presentation/SpeakerColor.h"
#include "ui/presentation/TavlinTheme.h"
#include "ui/presentation/TavlinThemePalette.h"
#include "ui/presentation/TavlinTranscriptCatalog.h"
#include "ui/transcript/AudioTranscriptPlayerDock.h"
#include "ui/transcript/AudioTranscriptSegmentList.h"
#include "ui/transcript/AudioTranscriptSegmentListPresenter.h"
#include "ui/transcript/AudioTranscriptSpeakerEditorSheetPresenter.h"
#include "ui/transcript/AudioTranscriptSpeakerFilterListModel.h"
#include "ui/transcript/AudioTranscriptStudioReading.h"
#include "ui/transcript/AudioTranscriptStudioStageCopy.h"
#include "ui/transcript/AudioTranscriptTextEditorSheetPresenter.h"
#include "ui/transcript/TranscriptActions.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>

namespace tavlin {

class AudioTranscriptPlaybackOwner;
class StageWindow;

// What the host hands the transcript stage at each evaluation. An edit or review not offered is
// withdrawn from the stage.
struct AudioTranscriptStudioStageInputs
{
    AudioTranscriptState state;
    AudioSpeakerNames speakerNames;
    std::optional<QUuid> expectedFileID;
    LegacyAudioApprovalState approvalState;
    bool approvalRefreshInProgress = false;
    TavlinTranscriptCatalog strings = TavlinTranscriptCatalog::englishCatalog();
    LegacyAudioApprovalCopy approvalCopy{false};
    AudioStoryRevisionGuardState revisionGuardState;
    // The text and speaker edits, offered while the stage has its actions.
    bool offersTranscriptEdits = true;
    // The window's speaker identity review.
    bool offersSpeakerIdentityReview = false;
};

// The transcript stage of an open project: which state it shows, the display model kept in step
// with the transcript, the reading state (search, speaker filter, chosen quote, following, quote
// selection), the two editor sheets with their update blockers, the header, the speaker filters, the
// feed and the player dock. The view is thin: it binds to these properties and forwards its actions.
// Main thread only.
// How the user was reading a file's transcript (search, speaker filter, chosen quote, following),
// kept while the stage is away.
struct AudioTranscriptStudioViewState
{
    QUuid fileID;
    AudioTranscriptStudioReadingState reading;

    bool operator==(const AudioTranscriptStudioViewState &) const = default;
};

class AudioTranscriptStudioStagePresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the transcript stage host")
    Q_PROPERTY(qreal viewportHeight READ viewportHeight WRITE setViewportHeight NOTIFY geometryChanged)
    // The width the stage's container measured.
    Q_PROPERTY(qreal stageWidth READ stageWidth WRITE setStageWidth NOTIFY geometryChanged)
    Q_PROPERTY(QString theme READ themeRawValue NOTIFY themeChanged)
    // The application's reduce-motion choice, for the feed's scrolling.
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(QColor quaternaryColor READ quaternaryColor NOTIFY quaternaryColorChanged)
    Q_PROPERTY(QColor controlBackgroundColor READ controlBackgroundColor NOTIFY controlBackgroundColorChanged)
    Q_PROPERTY(QColor cautionColor READ cautionColor NOTIFY cautionColorChanged)
    Q_PROPERTY(QColor cautionFillColor READ cautionFillColor NOTIFY cautionFillColorChanged)
    Q_PROPERTY(QColor selectionBarColor READ selectionBarColor NOTIFY selectionBarColorChanged)

    // "idle", "loading", "unavailable", "modelLoading", "empty", "malformed", "identityMismatch" or
    // "layout" (the ready and partial phases).
    Q_PROPERTY(QString content READ content NOTIFY contentChanged)
    Q_PROPERTY(QString messageText READ messageText NOTIFY messageTextChanged)
    Q_PROPERTY(QString messageSymbol READ messageSymbol NOTIFY messageSymbolChanged)
    Q_PROPERTY(QString loadingText READ loadingText NOTIFY loadingTextChanged)
    Q_PROPERTY(QString buildingText READ buildingText NOTIFY buildingTextChanged)
    // Changes only with the display model's file: the view rebuilds its phase content on a change.
    Q_PROPERTY(QString modelFileKey READ modelFileKey NOTIFY modelFileKeyChanged)

    Q_PROPERTY(QString summaryTitle READ summaryTitle NOTIFY summaryTitleChanged)
    Q_PROPERTY(QString summaryCounts READ summaryCounts NOTIFY summaryCountsChanged)
    // "partial", "approved" or "".
    Q_PROPERTY(QString badgeKind READ badgeKind NOTIFY badgeKindChanged)
    Q_PROPERTY(QString badgeText READ badgeText NOTIFY badgeTextChanged)
    Q_PROPERTY(QString badgeToolTip READ badgeToolTip NOTIFY badgeToolTipChanged)

    // "progress", "blocked", "review" or "".
    Q_PROPERTY(QString approvalPanel READ approvalPanel NOTIFY approvalPanelChanged)
    Q_PROPERTY(QString approvalProgressText READ approvalProgressText NOTIFY approvalProgressTextChanged)
    Q_PROPERTY(QString approvalBlockedText READ approvalBlockedText NOTIFY approvalBlockedTextChanged)
    Q_PROPERTY(
        bool approvalRefreshInProgress READ approvalRefreshInProgress NOTIFY approvalRefreshInProgressChanged)
    Q_PROPERTY(QString approvalRefreshTitle READ approvalRefreshTitle NOTIFY approvalRefreshTitleChanged)
    Q_PROPERTY(QString reviewTitle READ reviewTitle NOTIFY reviewTitleChanged)
    Q_PROPERTY(QString reviewExplanation READ reviewExplanation NOTIFY reviewExplanationChanged)
    Q_PROPERTY(tavlin::TextButtonControl approveControl READ approveControl NOTIFY approveControlChanged)
    Q_PROPERTY(qreal approveControlWidth READ approveControlWidth NOTIFY approveControlWidthChanged)

    Q_PROPERTY(bool isWide READ isWide NOTIFY geometryChanged)
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY searchQueryChanged)
    Q_PROPERTY(QString searchPlaceholder READ searchPlaceholder NOTIFY searchPlaceholderChanged)
    Q_PROPERTY(qreal searchFieldWidth READ searchFieldWidth NOTIFY geometryChanged)
    Q_PROPERTY(QString speakersTitle READ speakersTitle NOTIFY speakersTitleChanged)
    // The all-speakers option first, then the model's speakers.
    Q_PROPERTY(QStringList speakerFilterOptions READ speakerFilterOptions NOTIFY speakerFilterOptionsChanged)
    Q_PROPERTY(int speakerFilterIndex READ speakerFilterIndex WRITE setSpeakerFilterIndex NOTIFY
                   speakerFilterIndexChanged)
    Q_PROPERTY(QString speakerPickerToolTip READ speakerPickerToolTip NOTIFY speakerPickerToolTipChanged)
    Q_PROPERTY(bool showsReviewIdentities READ showsReviewIdentities NOTIFY showsReviewIdentitiesChanged)
    Q_PROPERTY(tavlin::TextButtonControl reviewIdentitiesControl READ reviewIdentitiesControl NOTIFY
                   reviewIdentitiesControlChanged)
    Q_PROPERTY(bool showsSelectSpeakers READ showsSelectSpeakers NOTIFY showsSelectSpeakersChanged)
    Q_PROPERTY(tavlin::TextButtonControl selectSpeakersControl READ selectSpeakersControl NOTIFY
                   selectSpeakersControlChanged)
    Q_PROPERTY(qreal selectSpeakersWidth READ selectSpeakersWidth NOTIFY selectSpeakersWidthChanged)
    Q_PROPERTY(bool showsSearchSummary READ showsSearchSummary NOTIFY showsSearchSummaryChanged)
    Q_PROPERTY(QString searchSummaryText READ searchSummaryText NOTIFY searchSummaryTextChanged)

    Q_PROPERTY(bool isSelecting READ isSelecting NOTIFY isSelectingChanged)
    Q_PROPERTY(QString selectionCountText READ selectionCountText NOTIFY selectionCountTextChanged)
    Q_PROPERTY(tavlin::TextButtonControl selectVisibleControl READ selectVisibleControl NOTIFY
                   selectVisibleControlChanged)
    Q_PROPERTY(tavlin::TextButtonControl selectionCancelControl READ selectionCancelControl NOTIFY
                   selectionCancelControlChanged)
    Q_PROPERTY(tavlin::TextButtonControl selectionContinueControl READ selectionContinueControl NOTIFY
                   selectionContinueControlChanged)

    Q_PROPERTY(QObject *speakerFilters READ speakerFiltersObject CONSTANT)
    Q_PROPERTY(QString speakerFiltersHint READ speakerFiltersHint NOTIFY speakerFiltersHintChanged)
    Q_PROPERTY(tavlin::AudioTranscriptSegmentListPresenter *feed READ feed CONSTANT)

    Q_PROPERTY(qreal waveformHeight READ waveformHeight NOTIFY geometryChanged)
    Q_PROPERTY(bool isDockCompact READ isDockCompact NOTIFY geometryChanged)
    Q_PROPERTY(bool hasWaveformBars READ hasWaveformBars NOTIFY hasWaveformBarsChanged)
    Q_PROPERTY(double playbackProgress READ playbackProgress NOTIFY playbackTimeChanged)
    Q_PROPERTY(QString timeReadout READ timeReadout NOTIFY playbackTimeChanged)
    Q_PROPERTY(QString waveformValueDescription READ waveformValueDescription NOTIFY playbackTimeChanged)
    Q_PROPERTY(QString waveformSeekLabel READ waveformSeekLabel NOTIFY waveformSeekLabelChanged)
    Q_PROPERTY(bool isPlaybackAvailable READ isPlaybackAvailable NOTIFY isPlaybackAvailableChanged)
    Q_PROPERTY(QString playPauseTitle READ playPauseTitle NOTIFY playPauseTitleChanged)
    Q_PROPERTY(QColor playPauseTextColor READ playPauseTextColor NOTIFY playPauseTextColorChanged)
    Q_PROPERTY(QColor playPauseFillColor READ playPauseFillColor NOTIFY playPauseFillColorChanged)
    Q_PROPERTY(QString skipBackTitle READ skipBackTitle NOTIFY skipBackTitleChanged)
    Q_PROPERTY(QString skipBackToolTip READ skipBackToolTip NOTIFY skipBackToolTipChanged)
    Q_PROPERTY(QString skipForwardTitle READ skipForwardTitle NOTIFY skipForwardTitleChanged)
    Q_PROPERTY(QString skipForwardToolTip READ skipForwardToolTip NOTIFY skipForwardToolTipChanged)
    Q_PROPERTY(QString speedTitle READ speedTitle NOTIFY speedTitleChanged)
    Q_PROPERTY(
        bool showsReturnToCurrentQuote READ showsReturnToCurrentQuote NOTIFY showsReturnToCurrentQuoteChanged)
    Q_PROPERTY(QString returnTitle READ returnTitle NOTIFY returnTitleChanged)
    // "loading", "interrupted", "failed", "unavailable" or "".
    Q_PROPERTY(QString audioStatus READ audioStatus NOTIFY audioStatusChanged)
    Q_PROPERTY(QString audioStatusText READ audioStatusText NOTIFY audioStatusTextChanged)
    Q_PROPERTY(QString retryAudioTitle READ retryAudioTitle NOTIFY retryAudioTitleChanged)
    Q_PROPERTY(QString shortcutsHint READ shortcutsHint NOTIFY shortcutsHintChanged)
    Q_PROPERTY(bool shortcutsEnabled READ shortcutsEnabled NOTIFY shortcutsEnabledChanged)

    // Present while its sheet is up; each presentation gets a new one.
    Q_PROPERTY(tavlin::AudioTranscriptTextEditorSheetPresenter *textEditorSheet READ textEditorSheet NOTIFY
                   sheetsChanged)
    Q_PROPERTY(tavlin::AudioTranscriptSpeakerEditorSheetPresenter *speakerEditorSheet READ speakerEditorSheet
                   NOTIFY sheetsChanged)
    Q_PROPERTY(tavlin::TavlinUpdateSafetyEnvironment *updateSafety READ updateSafety CONSTANT)
    Q_PROPERTY(bool blocksUnsavedEdits READ blocksUnsavedEdits NOTIFY blocksUnsavedEditsChanged)
    Q_PROPERTY(bool blocksOperation READ blocksOperation NOTIFY blocksOperationChanged)

public:
    static constexpr qreal wideWidth = 900;
    static constexpr qreal defaultViewportHeight = 600;

    // updateSafety may be null (no updater): then no blocker is registered.
    explicit AudioTranscriptStudioStagePresenter(TavlinUpdateSafetyEnvironment *updateSafety = nullptr,
                                                 QObject *parent = nullptr);
    ~AudioTranscriptStudioStagePresenter() override;

    const AudioTranscriptStudioStageInputs &inputs() const { return m_inputs; }
    // Runs the stage's change hooks in order: the quote selection follows the current transcript, a
    // change of the expected file closes the sheets, and the display model is synchronised.
    void setInputs(AudioTranscriptStudioStageInputs inputs);
    // Before the first inputs: the stage's controls call the actions while they are reachable, and
    // ask the window for its playback retry and speaker review; the window must outlive the presenter.
    void bind(StageActionsRef<TranscriptActions> actions, StageWindow *window);
    // The edits the sheets save through: the model's answer, cancelled once the actions are gone.
    QCoro::Task<TranscriptEditResult> editTranscriptText(AudioTranscriptTextEditRequest request) const;
    QCoro::Task<TranscriptEditResult>
    reassignTranscriptSpeaker(AudioTranscriptSpeakerEditRequest request) const;
    // The reading of the model shown; none without one.
    std::optional<AudioTranscriptStudioViewState> viewState() const;
    // Takes up a reading of the same file, pruned to what the model still holds; another file's is
    // dropped.
    void restoreViewState(const AudioTranscriptStudioViewState &state);
    AudioTranscriptPlaybackOwner *playback() const;
    // The shared playback owner, observed; it must outlive the stage or be handed back as null.
    void setPlayback(AudioTranscriptPlaybackOwner *playback);
    TavlinTheme theme() const { return m_theme; }
    void setTheme(TavlinTheme theme);
    QString themeRawValue() const { return rawValue(m_theme); }
    qreal viewportHeight() const { return m_viewportHeight; }
    void setViewportHeight(qreal height);
    qreal stageWidth() const { return m_stageWidth; }
    void setStageWidth(qreal width);
    bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool reduceMotion);

    // The transcript on screen when it is the one the workspace expects.
    std::optional<AudioTranscript> currentTranscript() const;
    const AudioTranscriptStudioReadingState &reading() const { return m_reading; }
    const AudioTranscriptStudioModelStore &modelStore() const { return m_modelStore; }
    const std::optional<AudioTranscriptStudioModel> &model() const { return m_modelStore.model(); }
    AudioTranscriptTextEditorStore &textEditor() { return m_textEditor; }
    AudioTranscriptSpeakerEditorStore &speakerEditor() { return m_speakerEditor; }
    bool isTextEditorPresented() const { return m_textSheet.isPresented; }
    bool isSpeakerEditorPresented() const { return m_speakerSheet.isPresented; }
    const AudioTranscriptSegmentList &feedList() const { return m_feed->list(); }
    AudioTranscriptSpeakerFilterListModel &speakerFilterRows() { return m_filterRows; }
    QObject *speakerFiltersObject() { return &m_filterRows; }
    AudioTranscriptSegmentListPresenter *feed() const { return m_feed; }

    const TavlinThemePalette &palette() const { return TavlinThemePalette::palette(m_theme); }
    SpeakerPalette speakerPalette() const
    {
        return model() ? SpeakerPalette(model()->speakers, m_inputs.speakerNames) : SpeakerPalette();
    }
    QColor quaternaryColor() const;
    QColor controlBackgroundColor() const;
    QColor cautionColor() const;
    QColor cautionFillColor() const;
    QColor selectionBarColor() const;

    QString content() const;
    QString messageText() const;
    QString messageSymbol() const;
    QString loadingText() const { return strings().loadingTranscript; }
    QString buildingText() const { return strings().buildingTranscript; }
    QString modelFileKey() const;

    QString summaryTitle() const { return copy().title; }
    QString summaryCounts() const;
    QString badgeKind() const;
    QString badgeText() const;
    QString badgeToolTip() const;

    QString approvalPanel() const;
    QString approvalProgressText() const;
    QString approvalBlockedText() const;
    bool approvalRefreshInProgress() const { return m_inputs.approvalRefreshInProgress; }
    QString approvalRefreshTitle() const { return m_inputs.approvalCopy.refreshAction; }
    QString reviewTitle() const { return copy().reviewTitle; }
    QString reviewExplanation() const { return copy().reviewExplanation; }
    TextButtonControl approveControl() const;
    qreal approveControlWidth() const { return isRussian() ? 245 : 195; }

    bool isWide() const { return m_stageWidth >= wideWidth; }
    const QString &searchQuery() const { return m_reading.searchQuery; }
    void setSearchQuery(const QString &query);
    QString searchPlaceholder() const { return strings().searchPlaceholder; }
    qreal searchFieldWidth() const { return isWide() ? 320 : 180; }
    QString speakersTitle() const { return strings().speakersTitle; }
    QStringList speakerFilterOptions() const;
    int speakerFilterIndex() const;
    // 0 clears the filter; an index past the options changes nothing.
    void setSpeakerFilterIndex(int index);
    QString speakerPickerToolTip() const;
    bool showsReviewIdentities() const { return m_inputs.offersSpeakerIdentityReview; }
    TextButtonControl reviewIdentitiesControl() const;
    bool showsSelectSpeakers() const { return offersEdits(); }
    TextButtonControl selectSpeakersControl() const;
    qreal selectSpeakersWidth() const { return isRussian() ? 205 : 175; }
    bool showsSearchSummary() const { return !m_reading.searchQuery.isEmpty(); }
    QString searchSummaryText() const;

    bool isSelecting() const { return m_reading.isSelecting(); }
    QString selectionCountText() const;
    TextButtonControl selectVisibleControl() const;
    TextButtonControl selectionCancelControl() const;
    TextButtonControl selectionContinueControl() const;
    QString speakerFiltersHint() const;

    qreal waveformHeight() const { return AudioTranscriptPlayerDock::waveformHeight(m_viewportHeight); }
    bool isDockCompact() const { return AudioTranscriptPlayerDock::isCompact(m_viewportHeight); }
    bool hasWaveformBars() const;
    double playbackProgress() const;
    QString timeReadout() const;
    QString waveformValueDescription() const { return timeReadout(); }
    QString waveformSeekLabel() const { return strings().waveformSeek; }
    bool isPlaybackAvailable() const;
    bool isPlaying() const;
    QString playPauseTitle() const;
    QColor playPauseTextColor() const;
    QColor playPauseFillColor() const;
    QString skipBackTitle() const { return copy().skipBack; }
    QString skipBackToolTip() const { return strings().back15; }
    QString skipForwardTitle() const { return copy().skipForward; }
    QString skipForwardToolTip() const { return strings().forward15; }
    QString speedTitle() const;
    bool showsReturnToCurrentQuote() const { return m_reading.showsReturnToCurrentQuote(); }
    QString returnTitle() const { return copy().followPlayback; }
    QString audioStatus() const;
    QString audioStatusText() const;
    QString retryAudioTitle() const { return strings().retryAudio; }
    QString shortcutsHint() const { return strings().shortcutsHint; }
    bool shortcutsEnabled() const;
    // The waveform's bars for a drawing area of `size`, coloured by the speaker heard there.
    QList<AudioTranscriptPlayerDock::Bar> waveformLayout(QSizeF size) const;

    AudioTranscriptTextEditorSheetPresenter *textEditorSheet() const { return m_textSheet.sheet; }
    AudioTranscriptSpeakerEditorSheetPresenter *speakerEditorSheet() const { return m_speakerSheet.sheet; }
    TavlinUpdateSafetyEnvironment *updateSafety() const { return m_updateSafety; }
    bool blocksUnsavedEdits() const;
    bool blocksOperation() const;

    // The header, the filter column and the selection bar.
    Q_INVOKABLE void toggleSpeakerSelection();
    Q_INVOKABLE void reviewSpeakerIdentities();
    // Row 0 is the all-speakers row.
    Q_INVOKABLE void chooseSpeakerFilterRow(int row);
    Q_INVOKABLE void selectVisible();
    Q_INVOKABLE void cancelSelection();
    Q_INVOKABLE void chooseSpeaker();
    Q_INVOKABLE void approveLegacyAudio();
    Q_INVOKABLE void refreshLegacyAudioApproval();

    // The feed's row actions.
    void playQuote(const AudioTranscriptSegment &segment);
    void editQuote(const AudioTranscriptSegment &segment);
    void reassignQuote(const AudioTranscriptSegment &segment);
    void toggleQuote(const QUuid &id);
    void stopFollowing();

    // The dock.
    Q_INVOKABLE void skipBack();
    Q_INVOKABLE void togglePlayback();
    Q_INVOKABLE void skipForward();
    Q_INVOKABLE void cycleSpeed();
    Q_INVOKABLE void returnToCurrentQuote();
    Q_INVOKABLE void retryPlayback();
    Q_INVOKABLE void seekToFraction(double fraction);
    // An AudioTranscriptKeyboardShortcut value; ignored while playback is unavailable.
    Q_INVOKABLE void handleKeyboardShortcut(int shortcut);

    // The sheets' close actions.
    Q_INVOKABLE void closeTextEditor();
    Q_INVOKABLE void closeSpeakerEditor();

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    // The values that the signals this presenter emits outside publishChanges() tell their bindings.
    void holdPlaybackTime();
    void holdGeometry();
    void holdSheets();
    struct PublishedValues
    {
        PublishedValue<qreal> viewportHeight;
        PublishedValue<qreal> stageWidth;
        PublishedValue<QString> theme;
        PublishedValue<bool> reduceMotion;
        PublishedValue<QColor> quaternaryColor;
        PublishedValue<QColor> controlBackgroundColor;
        PublishedValue<QColor> cautionColor;
        PublishedValue<QColor> cautionFillColor;
        PublishedValue<QColor> selectionBarColor;
        PublishedValue<QString> content;
        PublishedValue<QString> messageText;
        PublishedValue<QString> messageSymbol;
        PublishedValue<QString> loadingText;
        PublishedValue<QString> buildingText;
        PublishedValue<QString> modelFileKey;
        PublishedValue<QString> summaryTitle;
        PublishedValue<QString> summaryCounts;
        PublishedValue<QString> badgeKind;
        PublishedValue<QString> badgeText;
        PublishedValue<QString> badgeToolTip;
        PublishedValue<QString> approvalPanel;
        PublishedValue<QString> approvalProgressText;
        PublishedValue<QString> approvalBlockedText;
        PublishedValue<bool> approvalRefreshInProgress;
        PublishedValue<QString> approvalRefreshTitle;
        PublishedValue<QString> reviewTitle;
        PublishedValue<QString> reviewExplanation;
        PublishedValue<tavlin::TextButtonControl> approveControl;
        PublishedValue<qreal> approveControlWidth;
        PublishedValue<bool> isWide;
        PublishedValue<QString> searchQuery;
        PublishedValue<QString> searchPlaceholder;
        PublishedValue<qreal> searchFieldWidth;
        PublishedValue<QString> speakersTitle;
        PublishedValue<QStringList> speakerFilterOptions;
        PublishedValue<int> speakerFilterIndex;
        PublishedValue<QString> speakerPickerToolTip;
        PublishedValue<bool> showsReviewIdentities;
        PublishedValue<tavlin::TextButtonControl> reviewIdentitiesControl;
        PublishedValue<bool> showsSelectSpeakers;
        PublishedValue<tavlin::TextButtonControl> selectSpeakersControl;
        PublishedValue<qreal> selectSpeakersWidth;
        PublishedValue<bool> showsSearchSummary;
        PublishedValue<QString> searchSummaryText;
        PublishedValue<bool> isSelecting;
        PublishedValue<QString> selectionCountText;
        PublishedValue<tavlin::TextButtonControl> selectVisibleControl;
        PublishedValue<tavlin::TextButtonControl> selectionCancelControl;
        PublishedValue<tavlin::TextButtonControl> selectionContinueControl;
        PublishedValue<QString> speakerFiltersHint;
        PublishedValue<qreal> waveformHeight;
        PublishedValue<bool> hasWaveformBars;
        PublishedValue<double> playbackProgress;
        PublishedValue<QString> timeReadout;
        PublishedValue<QString> waveformValueDescription;
        PublishedValue<QString> waveformSeekLabel;
        PublishedValue<bool> isPlaybackAvailable;
        PublishedValue<QString> playPauseTitle;
        PublishedValue<QColor> playPauseTextColor;
        PublishedValue<QColor> playPauseFillColor;
        PublishedValue<QString> skipBackTitle;
        PublishedValue<QString> skipBackToolTip;
        PublishedValue<QString> skipForwardTitle;
        PublishedValue<QString> skipForwardToolTip;
        PublishedValue<QString> speedTitle;
        PublishedValue<bool> showsReturnToCurrentQuote;
        PublishedValue<QString> returnTitle;
        PublishedValue<QString> audioStatus;
        PublishedValue<QString> audioStatusText;
        PublishedValue<QString> retryAudioTitle;
        PublishedValue<QString> shortcutsHint;
        PublishedValue<bool> shortcutsEnabled;
        PublishedValue<tavlin::AudioTranscriptTextEditorSheetPresenter *> textEditorSheet;
        PublishedValue<tavlin::AudioTranscriptSpeakerEditorSheetPresenter *> speakerEditorSheet;
        PublishedValue<bool> blocksUnsavedEdits;
        PublishedValue<bool> blocksOperation;
    };
    PublishedValues m_published;

Q_SIGNALS:
    // After every evaluation; each property notifies on its own signal, only when its value changed.
    void changed();
    void themeChanged();
    void reduceMotionChanged();
    void quaternaryColorChanged();
    void controlBackgroundColorChanged();
    void cautionColorChanged();
    void cautionFillColorChanged();
    void selectionBarColorChanged();
    void contentChanged();
    void messageTextChanged();
    void messageSymbolChanged();
    void loadingTextChanged();
    void buildingTextChanged();
    void modelFileKeyChanged();
    void summaryTitleChanged();
    void summaryCountsChanged();
    void badgeKindChanged();
    void badgeTextChanged();
    void badgeToolTipChanged();
    void approvalPanelChanged();
    void approvalProgressTextChanged();
    void approvalBlockedTextChanged();
    void approvalRefreshInProgressChanged();
    void approvalRefreshTitleChanged();
    void reviewTitleChanged();
    void reviewExplanationChanged();
    void approveControlChanged();
    void approveControlWidthChanged();
    void searchQueryChanged();
    void searchPlaceholderChanged();
    void speakersTitleChanged();
    void speakerFilterOptionsChanged();
    void speakerFilterIndexChanged();
    void speakerPickerToolTipChanged();
    void showsReviewIdentitiesChanged();
    void reviewIdentitiesControlChanged();
    void showsSelectSpeakersChanged();
    void selectSpeakersControlChanged();
    void selectSpeakersWidthChanged();
    void showsSearchSummaryChanged();
    void searchSummaryTextChanged();
    void isSelectingChanged();
    void selectionCountTextChanged();
    void selectVisibleControlChanged();
    void selectionCancelControlChanged();
    void selectionContinueControlChanged();
    void speakerFiltersHintChanged();
    void hasWaveformBarsChanged();
    void waveformSeekLabelChanged();
    void isPlaybackAvailableChanged();
    void playPauseTitleChanged();
    void playPauseTextColorChanged();
    void playPauseFillColorChanged();
    void skipBackTitleChanged();
    void skipBackToolTipChanged();
    void skipForwardTitleChanged();
    void skipForwardToolTipChanged();
    void speedTitleChanged();
    void showsReturnToCurrentQuoteChanged();
    void returnTitleChanged();
    void audioStatusChanged();
    void audioStatusTextChanged();
    void retryAudioTitleChanged();
    void shortcutsHintChanged();
    void shortcutsEnabledChanged();
    void blocksUnsavedEditsChanged();
    void blocksOperationChanged();
    // The play position moved; many times a second during playback.
    void playbackTimeChanged();
    // The waveform's bars must be drawn again.
    void waveformChanged();
    // An editor sheet came up or went.
    void sheetsChanged();
    // The space the stage is given changed.
    void geometryChanged();

private:
    const TavlinTranscriptCatalog &strings() const { return m_inputs.strings; }
    const AudioTranscriptStudioStageCopy &copy() const;
    bool isRussian() const { return m_inputs.strings.locale == TavlinPresentationLocale::ru; }
    bool isLoaded() const;
    bool guardAllowsWrites() const;
    bool offersEdits() const { return m_inputs.offersTranscriptEdits && m_actions.isBound(); }
    std::optional<AudioTranscriptSegment> activeSegment() const;
    using Action = void (AudioTranscriptStudioStagePresenter::*)();
    // A dismissed sheet's presenter stays until the next presentation, so a view that is still
    // closing never reads a destroyed object.
    template<class Sheet> struct SheetSlot
    {
        bool isPresented = false;
        QPointer<Sheet> sheet;
        QPointer<Sheet> retired;
    };
    TextButtonControl control(const QString &title, const QString &identifier, bool enabled, Action action,
                              bool emphasized = false, bool selected = false) const;

    void synchronizeModel();
    void resetForFileChange();
    template<class Sheet, class Store>
    // Builds the sheet while the edits are offered; a sheet that asks to close is dismissed.
    void presentSheet(SheetSlot<Sheet> &slot, Store &store, Action close);
    // Dismissal, however it happens, leaves the editor's working copy empty.
    template<class Sheet, class Store> void dismissSheet(SheetSlot<Sheet> &slot, Store &store);
    template<class Sheet> void updateSheet(Sheet *sheet, const std::optional<AudioTranscript> &current);
    void updateSheets();
    void playbackChanged();
    void playbackTimeMoved();
    void updateFeed();
    void updateFilterRows();
    // After any change of the reading state or the inputs.
    void publish();

    AudioTranscriptStudioStageInputs m_inputs;
    StageActionsRef<TranscriptActions> m_actions;
    StageWindow *m_window = nullptr;
    QPointer<AudioTranscriptPlaybackOwner> m_playback;
    double m_observedDuration = 0;
    TavlinTheme m_theme = TavlinTheme::light;
    qreal m_viewportHeight = defaultViewportHeight;
    qreal m_stageWidth = 0;
    bool m_reduceMotion = false;
    // The approval of this file was published after the user approved it here: only then does the
    // badge say the transcript was approved. One the service made itself was never reviewed.
    bool m_approvedAfterReview = false;
    QPointer<TavlinUpdateSafetyEnvironment> m_updateSafety;

    AudioTranscriptStudioReadingState m_reading;
    AudioTranscriptStudioModelStore m_modelStore;
    AudioTranscriptTextEditorStore m_textEditor;
    AudioTranscriptSpeakerEditorStore m_speakerEditor;
    SheetSlot<AudioTranscriptTextEditorSheetPresenter> m_textSheet;
    SheetSlot<AudioTranscriptSpeakerEditorSheetPresenter> m_speakerSheet;

    AudioTranscriptSegmentListPresenter *m_feed;
    AudioTranscriptSpeakerFilterListModel m_filterRows;
    std::optional<QUuid> m_activeSegmentID;

    // The bar speakers of the last waveform drawn, by bar count and model build.
    mutable qsizetype m_barSpeakersCount = -1;
    mutable qsizetype m_barSpeakersBuild = -1;
    mutable QList<std::optional<QString>> m_barSpeakers;
};

// The player dock's waveform bars, drawn from the stage at its own size and again whenever the
// stage's waveform or play position changes.
class AudioTranscriptWaveformBars : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        tavlin::AudioTranscriptStudioStagePresenter *stage READ stage WRITE setStage NOTIFY stageChanged)

public:
    explicit AudioTranscriptWaveformBars(QQuickItem *parent = nullptr);

    AudioTranscriptStudioStagePresenter *stage() const { return m_stage; }
    void setStage(AudioTranscriptStudioStagePresenter *stage);
    void paint(QPainter *painter) override;

Q_SIGNALS:
    void stageChanged();

private:
    QPointer<AudioTranscriptStudioStagePresenter> m_stage;
    QMetaObject::Connection m_waveformConnection;
};

} // namespace tavlin
