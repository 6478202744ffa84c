// What the files stage's views read: each property of the presenter as the values its view binds.
#include "ui/files/MaterialsStagePresenter.h"

#include "content/ProjectMaterialsPresence.h"
#include "engine/MaterialsAudioPlaybackOwner.h"
#include "ui/files/ExistingAudioRecoveryButtonControl.h"
#include "ui/files/ExistingAudioRecoveryCopy.h"
#include "ui/files/MaterialsStageTexts.h"
#include "ui/files/MaterialsTexts.h"
#include "ui/presentation/TavlinPresentationSettings.h"
#include "ui/presentation/TavlinPresentationStrings.h"
#include "ui/workspace/AudioWorkspacePresentationLifecycleOwner.h"

#include <QLocale>

namespace tavlin {

namespace {

using Action = MaterialsWorkflowAction;
using Mark = MaterialsPeerCardStatusMark;
using PhaseKind = MaterialsWorkflowPhase::Kind;
using LoadState = MaterialsAudioPlaybackOwner::LoadState;

// Returns a reference into the object that forLocale hands out, and callers such as importContent
// keep it for their whole body. That object therefore has to outlive the call; a catalog built on
// the fly and returned by value would leave the reference dangling.
const TavlinMaterialsCatalog &materialsStrings(TavlinPresentationLocale locale)
{
    return TavlinPresentationStrings::forLocale(locale).materials;
}

// The words are fixed keys, not translated text, so they stay the same in both languages.
// Mark::complete breaks out to the shared return, which also gives a result for a value outside
// the enumerators. Leaving out a default label lets the compiler warn when a new mark is not
// handled here.
QString statusWord(Mark mark)
{
    switch (mark) {
    case Mark::pending:
        return QStringLiteral("pending");
    case Mark::localReceipt:
        return QStringLiteral("local-ready");
    case Mark::sourceRelink:
        return QStringLiteral("source-relink");
    case Mark::complete:
        break;
    }
    return QStringLiteral("complete");
}

// Pending is the one mark whose icon depends on the card kind: an audio card gets the audio file
// icon and any other kind the text file icon. The remaining marks use the same icon for both
// cards.
TavlinWebsiteIconRole statusGlyph(const MaterialsPeerCard &card)
{
    switch (card.statusMark) {
    case Mark::pending:
        return card.kind == MaterialsPeerCardKind::audio ? TavlinWebsiteIconRole::fileAudio
                                                         : TavlinWebsiteIconRole::fileText;
    case Mark::localReceipt:
        return TavlinWebsiteIconRole::save;
    case Mark::sourceRelink:
        return TavlinWebsiteIconRole::archiveRestore;
    case Mark::complete:
        break;
    }
    return TavlinWebsiteIconRole::checkCircle2;
}

// Upper-casing follows the presentation language passed in, not the system locale. Any locale
// other than ru takes the English rules.
QString uppercased(const QString &text, TavlinPresentationLocale locale)
{
    return (locale == TavlinPresentationLocale::ru ? QLocale(QLocale::Russian) : QLocale(QLocale::English))
        .toUpper(text);
}

// True for loading, empty, candidates, validating and failed. Both peerCards(), which withholds
// the audio card's buttons, and recovery(), which shows the panel, rely on this one test, so a new
// kind added to the enum counts as showing the panel unless it is excluded here.
bool recoveryShowsPanel(ExistingAudioRecoveryState::Kind kind)
{
    return kind != ExistingAudioRecoveryState::Kind::unavailable &&
           kind != ExistingAudioRecoveryState::Kind::available;
}

QString progressKindName(MaterialsStepProgress::Kind kind)
{
    switch (kind) {
    case MaterialsStepProgress::Kind::bar:
        return QStringLiteral("bar");
    case MaterialsStepProgress::Kind::spinner:
        return QStringLiteral("spinner");
    case MaterialsStepProgress::Kind::none:
        break;
    }
    return QStringLiteral("none");
}

QString accessoryKindName(MaterialsStepAccessory::Kind kind)
{
    switch (kind) {
    case MaterialsStepAccessory::Kind::cancel:
        return QStringLiteral("cancel");
    case MaterialsStepAccessory::Kind::caption:
        return QStringLiteral("caption");
    case MaterialsStepAccessory::Kind::none:
        break;
    }
    return QStringLiteral("none");
}

// Unlike recoveryShowsPanel, this keeps unavailable and available apart, so a view can tell the
// two panel-less kinds from each other. Failed is reached through the final return.
QString recoveryKindName(ExistingAudioRecoveryState::Kind kind)
{
    using K = ExistingAudioRecoveryState::Kind;
    switch (kind) {
    case K::unavailable:
        return QStringLiteral("unavailable");
    case K::available:
        return QStringLiteral("available");
    case K::loading:
        return QStringLiteral("loading");
    case K::empty:
        return QStringLiteral("empty");
    case K::candidates:
        return QStringLiteral("candidates");
    case K::validating:
        return QStringLiteral("validating");
    case K::failed:
        break;
    }
    return QStringLiteral("failed");
}

// player() passes the state it displays through here, which materialsAudioPlayerLoadState may have
// changed from the one the playback owner reports.
QString loadStateName(LoadState state)
{
    switch (state) {
    case LoadState::idle:
        return QStringLiteral("idle");
    case LoadState::loading:
        return QStringLiteral("loading");
    case LoadState::available:
        return QStringLiteral("available");
    case LoadState::interrupted:
        return QStringLiteral("interrupted");
    case LoadState::failed:
        break;
    }
    return QStringLiteral("failed");
}

} // namespace

// Colours are looked up from the current theme on every read, so a theme change shows up at the
// next read and nothing is cached here. The accent is a constant that does not go through the
// palette. The settings owner is dereferenced without a test, so it must be set before a view
// reads this.
QVariantMap MaterialsStagePresenter::tints() const
{
    const TavlinTheme theme = m_owners.settings->theme();
    const TavlinThemePalette &palette = TavlinThemePalette::palette(theme);
    const TavlinColorPair complete = materialsCompleteMarkColors(theme);
    return {
        {QStringLiteral("accent"), colorFromHex(materialsAccentHex)},
        {QStringLiteral("elevated"), colorFromHex(palette.elevated)},
        {QStringLiteral("successBackground"), colorFromHex(palette.success.background)},
        {QStringLiteral("stepTile"), colorFromHex(palette.projectTypes.wedding.background)},
        {QStringLiteral("completeForeground"), colorFromHex(complete.foreground)},
        {QStringLiteral("completeBackground"), colorFromHex(complete.background)},
    };
}

QString MaterialsStagePresenter::title() const
{
    return materialsStageTitle(locale());
}

QString MaterialsStagePresenter::stageDescription() const
{
    // The description takes one input besides the locale: whether the workspace materials hold any
    // materials or a timeline operation.
    return materialsStageDescription(hasMaterialsOrTimelineOperation(m_state.workspace.materials), locale());
}

QString MaterialsStagePresenter::sectionName() const
{
    switch (section()) {
    case MaterialsStageSection::workflow:
        return QStringLiteral("workflow");
    case MaterialsStageSection::localOperation:
        return QStringLiteral("localOperation");
    case MaterialsStageSection::empty:
        return QStringLiteral("empty");
    case MaterialsStageSection::loading:
        return QStringLiteral("loading");
    case MaterialsStageSection::loaded:
        return QStringLiteral("loaded");
    case MaterialsStageSection::error:
        break;
    }
    return QStringLiteral("error");
}

bool MaterialsStagePresenter::canStartTimelineImport() const
{
    // The tavlin:: prefix is needed because this member has the same name as the free function. An
    // unqualified call would find the member first, which takes no arguments, and would not
    // compile.
    return tavlin::canStartTimelineImport(m_state, importOwnerState());
}

QVariantMap MaterialsStagePresenter::importContent() const
{
    const TavlinMaterialsCatalog &s = materialsStrings(locale());
    QVariantMap content{
        {QStringLiteral("title"), s.dropTimeline},
        {QStringLiteral("formats"), s.supportedTimelineFormats},
        {QStringLiteral("phaseText"),
         timelineImportPhaseText(m_state.timelineImportPhase, s, m_state.timelineReadPercent)},
    };
    // The two error keys exist in the map just while the timeline state yields an error. With no
    // error they are absent rather than empty, so a view has to accept an undefined value for
    // them.
    if (const std::optional<MaterialsTimelineImportError> error =
            timelineImportError(m_state.timelineState, s, locale())) {
        content.insert(QStringLiteral("errorTitle"), error->title);
        content.insert(QStringLiteral("errorMessage"), error->message);
    }
    return content;
}

TimelineImportButtonControl MaterialsStagePresenter::chooseTimelineButton() const
{
    // Choose and retry carry the accent colour as their third value, while cancel and replace
    // leave it empty. The second value is a fixed identifier that does not change with the
    // language.
    return {materialsStrings(locale()).chooseTimeline, QStringLiteral("timeline-import-empty-choose"),
            materialsAccentHex};
}

TimelineImportButtonControl MaterialsStagePresenter::cancelImportButton() const
{
    return {materialsStrings(locale()).cancel, QStringLiteral("timeline-import-cancel"), {}};
}

TimelineImportButtonControl MaterialsStagePresenter::errorRetryButton() const
{
    const TavlinMaterialsCatalog &s = materialsStrings(locale());
    // Derived from the same timeline state, catalog and locale as the error in importContent(), so
    // the button title belongs to the message shown with it. When there is no error the title
    // falls back to the general "try another timeline" text.
    const std::optional<MaterialsTimelineImportError> error =
        timelineImportError(m_state.timelineState, s, locale());
    return {error ? error->actionTitle : s.tryAnotherTimeline, QStringLiteral("timeline-import-error-retry"),
            materialsAccentHex};
}

TimelineImportButtonControl MaterialsStagePresenter::replaceTimelineButton() const
{
    return {MaterialsStageTexts::of(locale()).replaceTimeline, QStringLiteral("timeline-import-replace"), {}};
}

// An empty map means there is nothing to show. That happens in two cases: another section is
// current, or the running operation has no card. A view must therefore test for missing keys
// before it uses the text.
QVariantMap MaterialsStagePresenter::localOperation() const
{
    if (section() != MaterialsStageSection::localOperation)
        return {};
    const auto card = localXMLOperationCard(m_state.workspace.materials.localTimelineOperation, locale(),
                                            m_state.timelineReadPercent);
    if (!card)
        return {};
    return {{QStringLiteral("text"), card->text}, {QStringLiteral("isBusy"), card->isBusy}};
}

bool MaterialsStagePresenter::showsOverview() const
{
    // Any one of the three is enough: a current preview, a prepared project XML or a portable XML
    // artifact.
    return m_state.currentTimelinePreview || m_state.preparedProjectXML || m_state.portableXMLArtifact;
}

QVariantList MaterialsStagePresenter::locationFacts() const
{
    QVariantList chips;
    // Just the presence of the portable artifact is passed on, not its contents, so replacing one
    // artifact with another does not by itself change the chips.
    for (const MaterialsLocationFactChip &chip :
         materialsLocationFacts(m_surface, m_state.portableXMLArtifact.has_value(), locale()))
        chips.append(QVariantMap{{QStringLiteral("title"), chip.title},
                                 {QStringLiteral("symbol"), chip.symbol},
                                 {QStringLiteral("identifier"), chip.identifier},
                                 {QStringLiteral("isConfirmed"), chip.isConfirmed}});
    return chips;
}

QString MaterialsStagePresenter::locationFactsLabel() const
{
    return materialsLocationFactsLabel(locale());
}

QVariantMap MaterialsStagePresenter::syncSummary() const
{
    const MaterialsSyncSummary summary = m_surface.syncSummary(locale());
    const bool refreshFailed = m_surface.refreshReceipt.kind == MaterialsRefreshReceipt::Kind::failed;
    // A failed refresh forces the body to show. Otherwise it shows when the summary is neither
    // active nor cloud-ready. For example, an active summary after a good refresh hides the body,
    // and the same summary after a failed refresh shows it. The continuity label joins title and
    // body in every case, so it still holds the body text when showsBody is false.
    return {
        {QStringLiteral("title"), summary.title},
        {QStringLiteral("body"), summary.body},
        {QStringLiteral("isActive"), summary.isActive},
        {QStringLiteral("isCloudReady"), summary.isCloudReady},
        {QStringLiteral("showsBody"), refreshFailed || (!summary.isActive && !summary.isCloudReady)},
        {QStringLiteral("workspaceLabel"), MaterialsStageTexts::of(locale()).cloudWorkspace},
        {QStringLiteral("workspaceValue"),
         summary.isCloudReady ? QStringLiteral("complete") : QStringLiteral("pending")},
        {QStringLiteral("continuityLabel"), summary.title + QStringLiteral(". ") + summary.body},
    };
}

// The same selecting operation can also be reported by localOperation(), but that one answers in
// the localOperation section and this one in the workflow section. Since section() has one value
// at a time, the two never show together.
bool MaterialsStagePresenter::showsSelectionRow() const
{
    return section() == MaterialsStageSection::workflow &&
           m_state.workspace.materials.localTimelineOperation == ProjectMaterialsTimelineOperation::selecting;
}

QVariantMap MaterialsStagePresenter::selectionCard() const
{
    const auto card = localXMLOperationCard(ProjectMaterialsTimelineOperation::selecting, locale());
    return {{QStringLiteral("text"), card->text}, {QStringLiteral("isBusy"), card->isBusy}};
}

QVariantList MaterialsStagePresenter::peerCards() const
{
    // While the recovery panel has something to say, the audio card gives up both of its buttons.
    // The timeline card keeps its own, because the loop below lets it bypass this flag.
    const bool audioButtonsAllowed = !recoveryShowsPanel(m_state.existingAudioRecovery.kind);
    QVariantList cards;
    for (const MaterialsPeerCard &card : m_peerCards) {
        const bool timeline = card.kind == MaterialsPeerCardKind::timeline;
        const bool buttons = timeline || audioButtonsAllowed;
        // A local XML receipt is labelled by its body alone. Other cards read as "title. body".
        const bool isReceipt = card.statusIdentifier == u"audio-materials-local-xml-receipt";
        // Spinner and progress exclude each other: a card with byte progress reports hasProgress
        // and no spinner, and a card with activity but no progress reports the spinner. An action
        // that opens the transcript never becomes the primary button here; the secondary button
        // has no such exception and needs just a control and the buttons flag.
        QVariantMap map{
            {QStringLiteral("kind"), QString(card.id())},
            {QStringLiteral("title"), card.title},
            {QStringLiteral("body"), card.body},
            {QStringLiteral("isComplete"), card.statusMark == Mark::complete},
            {QStringLiteral("statusWord"), statusWord(card.statusMark)},
            {QStringLiteral("glyph"), rawValue(statusGlyph(card))},
            {QStringLiteral("statusIdentifier"), card.statusIdentifier},
            {QStringLiteral("statusLabel"),
             isReceipt ? card.body : card.title + QStringLiteral(". ") + card.body},
            {QStringLiteral("cardIdentifier"), timeline ? QStringLiteral("audio-materials-xml-card")
                                                        : QStringLiteral("audio-materials-audio-card")},
            {QStringLiteral("factIdentifier"), timeline ? QStringLiteral("audio-materials-cloud-fact-xml")
                                                        : QStringLiteral("audio-materials-cloud-fact-audio")},
            {QStringLiteral("progressIdentifier"), timeline
                                                       ? QStringLiteral("audio-materials-xml-progress")
                                                       : QStringLiteral("audio-materials-audio-progress")},
            {QStringLiteral("showsSpinner"),
             !card.progress && card.activity != MaterialsPeerCardActivity::none},
            {QStringLiteral("isPreparing"), card.activity == MaterialsPeerCardActivity::timelinePreparation},
            {QStringLiteral("hasProgress"), card.progress.has_value()},
            {QStringLiteral("showsPrimaryButton"),
             buttons && card.actionControl && card.actionControl->operation != Action::openTranscript},
            {QStringLiteral("showsSecondaryButton"), buttons && card.secondaryActionControl.has_value()},
        };
        // These three keys are added for cards with progress and are missing from the others, so
        // hasProgress has to be checked before they are read.
        if (card.progress) {
            const std::optional<qint64> total = card.progress->totalBytes;
            // A total of at least 1 is required, which also keeps the division below away from
            // zero. With a total of 200, 50 received bytes give 0.25, 250 are clamped to 1.0, and
            // a negative count is raised to 0. A missing or zero total gives an indeterminate card
            // with value 0.0.
            const bool determinate = total && *total >= 1;
            map.insert(QStringLiteral("isDeterminate"), determinate);
            map.insert(QStringLiteral("progressValue"),
                       determinate ? std::clamp(double(std::max<qint64>(card.progress->receivedBytes, 0)) /
                                                    double(*total),
                                                0.0, 1.0)
                                   : 0.0);
            map.insert(QStringLiteral("progressText"), downloadProgressText(*card.progress, locale()));
        }
        cards.append(map);
    }
    return cards;
}

namespace {

// showsCurrentStep() and holdsCurrentStepRoom() split on this test. Because one negates it and the
// other does not, they can never both be true in the workflow section.
bool runsTimelineOperation(const ProjectMaterialsTransactionSnapshot &m)
{
    using Operation = ProjectMaterialsTimelineOperation;
    return m.localTimelineOperation == Operation::selecting ||
           m.localTimelineOperation == Operation::preparing ||
           m.localTimelineOperation == Operation::cloudVerifying;
}

} // namespace

// The loaded section shows the step without further conditions. In the workflow section the step
// must be on offer and no timeline operation may be running; while one of the three operations
// runs, holdsCurrentStepRoom() becomes true in its place.
bool MaterialsStagePresenter::showsCurrentStep() const
{
    if (section() == MaterialsStageSection::loaded)
        return true;
    return section() == MaterialsStageSection::workflow && workflowOffersCurrentStep() &&
           !runsTimelineOperation(m_state.workspace.materials);
}

// True exactly when the workflow section would show the current step but for a running timeline
// operation. Keep its conditions matched with showsCurrentStep(), or a state could end up with
// neither or both.
bool MaterialsStagePresenter::holdsCurrentStepRoom() const
{
    return section() == MaterialsStageSection::workflow && workflowOffersCurrentStep() &&
           runsTimelineOperation(m_state.workspace.materials);
}

bool MaterialsStagePresenter::workflowOffersCurrentStep() const
{
    // The preview state tested here is the one inside workspace.materials, not
    // m_state.timelineState, which the import error, stepsPanel() and timelineFacts() read. They
    // are separate fields, so one being loaded does not prove that the other is.
    return m_state.canStartLocalAudioMixdown &&
           m_state.workspace.materials.timelineState.kind == TimelinePreviewState::Kind::loaded;
}

QVariantMap MaterialsStagePresenter::currentStep() const
{
    // Without a workflow there is no phase to describe, so the view gets an empty map and has to
    // cope with every key missing.
    if (!m_workflow)
        return {};
    const TavlinPresentationLocale l = locale();
    const MaterialsWorkflowPresentation &presentation = m_workflow->presentation;
    const MaterialsWorkflowPhase &phase = presentation.phase;
    const MaterialsStepProgress progress =
        materialsStepProgress(phase, m_state.audioMixdownEstimatedRemainingSeconds, materialsStrings(l));
    const MaterialsStepAccessory accessory = materialsStepAccessory(phase, l);
    // These two phases show the language row, and they also lift the openTranscript restriction on
    // the primary button below.
    const bool languageRow = phase.kind == PhaseKind::uploadFailed || phase.kind == PhaseKind::readyToAnalyze;
    const bool hasButton = m_primaryActionTitle.has_value();
    // The primary button needs a title first. With a title and the openTranscript action it stays
    // hidden in the mixing phase, for example, but appears in readyToAnalyze, since the language
    // row is shown there. The remaining time becomes an empty string when no estimate exists, so
    // that key is present in either case.
    QVariantMap map{
        {QStringLiteral("title"), materialsStepTitle(phase, l)},
        {QStringLiteral("message"), materialsFailureMessage(phase, l)},
        {QStringLiteral("frameLabel"), materialsCurrentStepLabel(phase, l)},
        {QStringLiteral("glyph"), rawValue(materialsStepGlyph(phase))},
        {QStringLiteral("progressKind"), progressKindName(progress.kind)},
        {QStringLiteral("progressValue"), progress.value},
        {QStringLiteral("progressTotal"), progress.total},
        {QStringLiteral("remainingTime"), progress.remainingTime.value_or(QString())},
        {QStringLiteral("showsMixdownFacts"), phase.kind == PhaseKind::mixing},
        {QStringLiteral("showsLanguageRow"), languageRow},
        {QStringLiteral("showsPrimaryButton"),
         hasButton && (languageRow || presentation.primaryAction != Action::openTranscript)},
        {QStringLiteral("accessory"), accessoryKindName(accessory.kind)},
        {QStringLiteral("accessoryText"), accessory.text},
        {QStringLiteral("languageLabel"), materialsStrings(l).audioLanguage},
        {QStringLiteral("soundLeftOut"),
         soundLeftOutText(m_state.unmixableSounds, m_state.silentMixSources, l)},
    };
    // showsMixdownFacts is true for the whole mixing phase, while the text itself is added once a
    // preview is available to estimate from. During mixing without a preview the mixdownFacts key
    // is absent.
    if (phase.kind == PhaseKind::mixing) {
        if (const std::optional<TimelinePreview> preview = currentStepPreview())
            map.insert(QStringLiteral("mixdownFacts"),
                       mixdownEstimateText(mixdownEstimate(preview->response), l));
    }
    return map;
}

// Titles keep the order of materialsLanguagePickerOptions, and languageIndex() searches the same
// list. Filtering or sorting in one method and not the other would make the index point at the
// wrong title.
QVariantList MaterialsStagePresenter::languageOptions() const
{
    QVariantList options;
    for (const MaterialsLanguageOption &option : materialsLanguagePickerOptions(materialsStrings(locale())))
        options.append(option.title);
    return options;
}

int MaterialsStagePresenter::languageIndex() const
{
    const QList<MaterialsLanguageOption> options = materialsLanguagePickerOptions(materialsStrings(locale()));
    for (qsizetype i = 0; i < options.size(); ++i)
        if (options[i].language == m_state.selectedAudioUploadLanguage)
            return int(i);
    // Falls back to the first entry when the selected language is not among the options.
    return 0;
}

QVariantMap MaterialsStagePresenter::replacement() const
{
    const ProjectXMLReplacementState &state = m_state.projectXMLReplacementState;
    // Every state other than a pending confirmation yields a map with shows set to false and no
    // texts. The request is read for its texts after this test, so it is used just in the state
    // that asks for confirmation.
    if (state.kind != ProjectXMLReplacementState::Kind::confirmationRequired)
        return {{QStringLiteral("shows"), false}};
    const MaterialsXMLReplacementTexts texts = projectXMLReplacementTexts(state.request, locale());
    return {
        {QStringLiteral("shows"), true},
        {QStringLiteral("title"), texts.title},
        {QStringLiteral("message"), texts.message},
        {QStringLiteral("accessibilityLabel"), texts.accessibilityLabel},
        {QStringLiteral("keepTitle"), texts.keepTitle},
    };
}

QVariantMap MaterialsStagePresenter::recovery() const
{
    const ExistingAudioRecoveryState &state = m_state.existingAudioRecovery;
    const TavlinPresentationLocale l = locale();
    // Rows follow the order of m_recoveryCandidates. The file ID is written without braces, so
    // code that turns this string back into a QUuid or compares it with another must expect the
    // plain hyphenated form.
    QVariantList candidates;
    for (const ExistingAudioRecoveryCandidate &candidate : m_recoveryCandidates)
        candidates.append(QVariantMap{
            {QStringLiteral("fileID"), candidate.fileID.toString(QUuid::WithoutBraces)},
            {QStringLiteral("title"), existingAudioRecoveryRowTitle(candidate, l)},
            {QStringLiteral("metadata"), existingAudioRecoveryMetadataLine(candidate, l)},
        });
    // The panel shows in the workflow section alone, even if the recovery kind would allow it
    // elsewhere. The other keys are filled whatever shows says, so the kind and texts can be read
    // while the panel is hidden.
    return {
        {QStringLiteral("shows"),
         section() == MaterialsStageSection::workflow && recoveryShowsPanel(state.kind)},
        {QStringLiteral("kind"), recoveryKindName(state.kind)},
        {QStringLiteral("copy"), QVariant::fromValue(ExistingAudioRecoveryCopy::make(l))},
        {QStringLiteral("failureMessage"), existingAudioRecoveryFailureText(state.failure, l)},
        {QStringLiteral("candidates"), candidates},
    };
}

// Each variant stores a pointer to the coordinator itself, not a copy, and takes no ownership. The
// entries are valid for as long as the objects in m_recoveryChoose live, so a view should not keep
// the list after that set has changed.
QVariantList MaterialsStagePresenter::recoveryChooseButtons() const
{
    QVariantList buttons;
    for (ExistingAudioRecoveryButtonCoordinator *button : m_recoveryChoose)
        buttons.append(QVariant::fromValue(button));
    return buttons;
}

bool MaterialsStagePresenter::showsCloudPlayer() const
{
    // Having a local identity in the read disposition is not enough; the artifact must also carry
    // a file URL.
    return section() == MaterialsStageSection::workflow && m_surface.audioReadDisposition.localIdentity() &&
           m_state.audioArtifactIdentity.fileURL;
}

// Offers the cloud action on its own just when no peer card already offers the same operation, so
// the user does not see it twice. Opening the transcript is never offered this way.
bool MaterialsStagePresenter::showsCloudAction() const
{
    if (section() != MaterialsStageSection::workflow || !m_cloudAction ||
        m_cloudAction->operation == Action::openTranscript)
        return false;
    for (const MaterialsPeerCard &card : m_peerCards) {
        // A card showing progress is passed over, so its controls do not count as offering the
        // operation. For example, if the one card with a matching operation has progress, the loop
        // finds no match and the separate action stays visible.
        if (card.progress)
            continue;
        if ((card.actionControl && card.actionControl->operation == m_cloudAction->operation) ||
            (card.secondaryActionControl &&
             card.secondaryActionControl->operation == m_cloudAction->operation))
            return false;
    }
    return true;
}

QVariantMap MaterialsStagePresenter::stepsPanel() const
{
    // Limited to the loaded section, where showsCurrentStep() is true as well. In the other
    // sections, or without a workflow, the map is empty.
    if (!m_workflow || section() != MaterialsStageSection::loaded)
        return {};
    const TavlinPresentationLocale l = locale();
    const MaterialsWorkflowPresentation &p = m_workflow->presentation;
    QStringList audioFacts;
    // With no loaded preview the fact list stays empty, and the panel is still returned with its
    // completed chips and expansion flags.
    if (const TimelinePreview *preview = m_state.timelineState.loadedPreview())
        audioFacts =
            materialsAudioFactChips(materialsAudioFactSource(preview->response), materialsStrings(l));
    return {
        {QStringLiteral("completedHeading"), uppercased(MaterialsStageTexts::of(l).completed, l)},
        {QStringLiteral("completedChips"),
         completedStepChips(p.mediaComplete, p.localAudioComplete, m_workflow->media.resolved.size(), l)},
        {QStringLiteral("showsAudioPreview"), p.localAudioComplete},
        {QStringLiteral("isAudioPreviewExpanded"), m_isAudioPreviewExpanded},
        {QStringLiteral("audioFacts"), audioFacts},
        {QStringLiteral("isDetailsExpanded"), m_isDetailsExpanded},
    };
}

QVariantMap MaterialsStagePresenter::timelineFacts() const
{
    const TimelinePreview *preview = m_state.timelineState.loadedPreview();
    // Both are needed: the preview supplies the facts, rows and warnings, and the workflow
    // supplies the media summary at the end. If either is missing the result is an empty map.
    if (!preview || !m_workflow)
        return {};
    const TavlinPresentationLocale l = locale();
    const TavlinMaterialsCatalog &s = materialsStrings(l);
    const TimelinePreviewPresentation presentation =
        TimelinePreviewPresentation::fromResponse(preview->response);
    const TimelinePreviewResponse &response = preview->response;

    QVariantMap map;
    const std::optional<LocalTimelineXMLReceipt> &receipt = m_state.localTimelineXMLReceipt;
    // The receipt must belong to the selected project. Without the ID comparison, a receipt left
    // from another project would show its file name here. No selected project also means no file
    // line.
    const bool fileLine =
        receipt && m_state.selectedProjectID && receipt->projectID == *m_state.selectedProjectID;
    map.insert(QStringLiteral("showsFileLine"), fileLine);
    if (fileLine)
        map.insert(QStringLiteral("fileLine"),
                   MaterialsStageTexts::of(l).file + QStringLiteral(": ") + receipt->filename);
    map.insert(QStringLiteral("sequenceLine"), sequenceLine(presentation.sequenceName, l));
    map.insert(QStringLiteral("formats"), s.supportedTimelineFormats);

    // Five significant digits keep fractional rates readable and drop trailing zeros: 23.976024
    // becomes "23.976 fps", 29.97003 becomes "29.97 fps" and 25.0 becomes "25 fps". An absent rate
    // shows the catalog's word for unknown.
    const QString frameRate = presentation.fps ? QString::asprintf("%.5g fps", *presentation.fps) : s.unknown;
    const QList<std::pair<QString, QString>> cells{
        {s.duration, timelineDurationText(presentation.durationSeconds, s.unknown)},
        {s.frameRate, frameRate},
        {s.sources, QString::number(presentation.sourceCount)},
        {s.clips, QString::number(presentation.clipCount)},
    };
    QVariantList facts;
    // Labels are upper-cased in the presentation language; values are left as they are, so "fps"
    // stays in lower case.
    for (const auto &[label, value] : cells)
        facts.append(
            QVariantMap{{QStringLiteral("label"), uppercased(label, l)}, {QStringLiteral("value"), value}});
    map.insert(QStringLiteral("facts"), facts);

    // This flag is kept by the workspace presentation owner, unlike the presenter's own
    // m_isDetailsExpanded and m_isAudioPreviewExpanded. The owner may be null, in which case the
    // diagnostics read as collapsed.
    const bool expanded =
        m_owners.workspacePresentation && m_owners.workspacePresentation->isMaterialsDiagnosticsExpanded();
    map.insert(QStringLiteral("diagnosticsExpanded"), expanded);
    map.insert(QStringLiteral("diagnosticsTitle"), uppercased(s.diagnostics, l));
    const qsizetype warnings = presentation.warningMessages.size();
    map.insert(QStringLiteral("warningCount"), QString::number(warnings));
    map.insert(QStringLiteral("hasWarnings"), warnings > 0);
    map.insert(QStringLiteral("noIssues"), s.noIssues);
    map.insert(QStringLiteral("parseWarningsTitle"), s.parseWarnings);
    // The titles count the full lists, while the rows built below are cut short. A timeline with
    // 10 sources has 10 in its title and 6 rows beneath it.
    map.insert(QStringLiteral("sourcesTitle"),
               s.sources + QStringLiteral(": ") + QString::number(response.sourceFiles.size()));
    map.insert(QStringLiteral("clipsTitle"),
               s.clips + QStringLiteral(": ") + QString::number(response.clips.size()));
    QVariantList sources;
    // QList::first(n) requires n to be no larger than the list, so the limit is lowered to the
    // size for short lists: 3 files give 3 rows, 10 give 6, and an empty list gives none.
    for (const TimelinePreviewSourceFile &file :
         response.sourceFiles.first(std::min<qsizetype>(6, response.sourceFiles.size())))
        sources.append(
            QVariantMap{{QStringLiteral("name"), file.name}, {QStringLiteral("isVideo"), file.hasVideo}});
    QVariantList clips;
    // The same capping as for the sources, with a limit of 8. The track type is compared without
    // regard to case, so "Video" and "video" both count as video, and any other value, including
    // an empty one, does not.
    for (const TimelinePreviewClip &clip :
         response.clips.first(std::min<qsizetype>(8, response.clips.size())))
        clips.append(QVariantMap{
            {QStringLiteral("name"), clip.name},
            {QStringLiteral("isVideo"), clip.trackType.compare(u"video", Qt::CaseInsensitive) == 0}});
    map.insert(QStringLiteral("sourceRows"), sources);
    map.insert(QStringLiteral("clipRows"), clips);

    const LocalMediaCollectionPresentation &media = m_workflow->media;
    // The summary is marked for showing once nothing is left unresolved. Its text is built from
    // both counts regardless, so it is present even while the flag is false.
    map.insert(QStringLiteral("showsMediaSummary"), media.unresolved.isEmpty());
    map.insert(QStringLiteral("mediaSummary"),
               materialsMediaSummary(s, media.resolved.size(), media.unresolved.size()));
    map.insert(QStringLiteral("mediaNote"), s.mediaAudioOnlyNote);
    return map;
}

QVariantMap MaterialsStagePresenter::player() const
{
    const TavlinPresentationLocale l = locale();
    const MaterialsAudioPlaybackOwner *playback = m_owners.playback;
    // The playback owner is optional. Without it the state starts from idle, nothing is playing,
    // and both times are passed on as 0, so the player map still has every key.
    const LoadState owner = playback ? playback->loadState() : LoadState::idle;
    // What the view shows is worked out from the artifact identity together with the owner's
    // state. The button title and icon below depend instead on whether playback is running.
    const LoadState displayed = materialsAudioPlayerLoadState(m_state.audioArtifactIdentity, owner);
    const bool playing = playback && playback->isPlaying();
    const bool playable = canPlay();
    const TavlinTranscriptCatalog &transcript = TavlinPresentationStrings::forLocale(l).transcript;
    const TavlinMaterialsCatalog &s = materialsStrings(l);
    const TavlinThemePalette &palette = TavlinThemePalette::palette(m_owners.settings->theme());

    // Press, focus and hover effects all require the button to be playable. Pressed and focused
    // while playable gives the border colour as fill, a 2-wide knockout outline and a scale of
    // 0.98. The same input while not playable gives the hover fill, a 1-wide border outline, no
    // shadow, full scale and an opacity of 0.55.
    QVariantMap map{
        {QStringLiteral("displayedState"), loadStateName(displayed)},
        {QStringLiteral("canPlay"), playable},
        {QStringLiteral("isPlaying"), playing},
        {QStringLiteral("buttonTitle"), playing ? transcript.pause : transcript.listen},
        {QStringLiteral("buttonIcon"), playing ? QStringLiteral("pause.fill") : QStringLiteral("play.fill")},
        {QStringLiteral("timeText"), materialsPlaybackClockText(playback ? playback->currentTime() : 0) +
                                         QStringLiteral(" / ") +
                                         materialsPlaybackDurationText(playback ? playback->duration() : 0)},
        {QStringLiteral("fill"),
         colorFromHex(playable && m_isPlayButtonPressed ? palette.border : palette.hover)},
        {QStringLiteral("outline"),
         colorFromHex(playable && m_isPlayButtonFocused ? palette.knockout : palette.border)},
        {QStringLiteral("outlineWidth"), playable && m_isPlayButtonFocused ? 2 : 1},
        {QStringLiteral("shadowOpacity"), playable && m_isPlayButtonHovered ? 0.12 : 0.0},
        {QStringLiteral("scale"), playable && m_isPlayButtonPressed ? 0.98 : 1.0},
        {QStringLiteral("opacity"), playable ? 1.0 : 0.55},
    };
    // These four stay empty unless the displayed state sets them. Loading gives a text and an
    // identifier but no icon or parent, and available sets none, since its row is hidden.
    QString rowText;
    QString rowIdentifier;
    QString rowIcon;
    QString rowParent;
    switch (displayed) {
    case LoadState::idle:
        rowText = s.localPlaybackAfterMixdown;
        rowIdentifier = QStringLiteral("audio-materials-audio-no-local-artifact");
        rowIcon = QStringLiteral("speaker.slash");
        rowParent = QStringLiteral("no-local-artifact");
        break;
    case LoadState::loading:
        rowText = transcript.loadingAudio;
        rowIdentifier = QStringLiteral("audio-materials-audio-loading");
        break;
    case LoadState::interrupted:
        rowText = s.localPlaybackInterrupted;
        rowIdentifier = QStringLiteral("audio-materials-audio-interrupted");
        rowIcon = QStringLiteral("arrow.clockwise");
        rowParent = QStringLiteral("interrupted");
        break;
    case LoadState::failed:
        rowText = s.localPlaybackFailed;
        rowIdentifier = QStringLiteral("audio-materials-audio-failed");
        rowIcon = QStringLiteral("speaker.slash");
        rowParent = QStringLiteral("failed");
        break;
    case LoadState::available:
        break;
    }
    // The row keys are inserted in every state, so a binding always finds them; when the audio is
    // available they hold empty strings and showsStateRow is false.
    map.insert(QStringLiteral("showsStateRow"), displayed != LoadState::available);
    map.insert(QStringLiteral("stateRowText"), rowText);
    map.insert(QStringLiteral("stateRowIdentifier"), rowIdentifier);
    map.insert(QStringLiteral("stateRowIcon"), rowIcon);
    map.insert(QStringLiteral("stateRowParent"), rowParent);
    return map;
}

} // namespace tavlin
