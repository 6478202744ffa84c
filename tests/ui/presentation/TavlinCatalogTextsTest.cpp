/*
 * Checks that the English and Russian text catalogs are complete and that chosen texts read
 * exactly as expected. Lists of member pointers name the string fields of each catalog;
 * compile-time size checks tie the lists to the records, and emptyFields walks them at run time to
 * report blanks by position. The remaining tests read the tables through table or the static
 * accessors: they compare plain texts, texts filled with values, film lengths and translated story
 * directions. The tables are only read, so the tests can run in any order. A new field touches its
 * list, the pinned count and the catalog in both languages.
 */
#include "content/ScenarioDirectionPreset.h"
#include "support/TestRegistry.h"
#include "ui/presentation/TavlinCatalogRecords.h"
#include "ui/presentation/TavlinPresentationStrings.h"

#include <QTest>

#include <array>
#include <optional>

namespace tavlin_catalog_texts_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

// Every text field of each catalog, in declaration order.
constexpr auto homeFields()
{
    using C = TavlinHomeCatalog;
    // std::array deduces its element type from the entries, so all of them must be pointers to
    // QString members; a field of another type would not compile here. Position matters too,
    // because emptyFields reports a blank as an index: “home[5]” is subtitle, counting greeting as
    // 0. List a field once, since the size check further down compares the number of entries and
    // not their names.
    return std::array{&C::greeting,
                      &C::greetingMorning,
                      &C::greetingAfternoon,
                      &C::greetingEvening,
                      &C::greetingNameFormat,
                      &C::subtitle,
                      &C::projects,
                      &C::newProject,
                      &C::allProjects,
                      &C::allTypes,
                      &C::starred,
                      &C::archive,
                      &C::folders,
                      &C::customFolders,
                      &C::newFolder,
                      &C::searchPlaceholder,
                      &C::sortCreated,
                      &C::sortName,
                      &C::grid,
                      &C::list,
                      &C::loading,
                      &C::openingProject,
                      &C::updatingProject,
                      &C::deletingProject,
                      &C::projectActionInProgress,
                      &C::noProjects,
                      &C::noMatches,
                      &C::retry,
                      &C::workflow,
                      &C::recentActivity,
                      &C::attention,
                      &C::processing,
                      &C::needReview,
                      &C::readyToExport,
                      &C::completed,
                      &C::noActivity,
                      &C::allCaughtUp,
                      &C::noProjectsYet,
                      &C::uploadFirstAudio,
                      &C::createProject,
                      &C::noProjectsOfType,
                      &C::tryDifferentType,
                      &C::tryDifferentSearch,
                      &C::createFirstProject,
                      &C::minutesAgo,
                      &C::hoursAgo,
                      &C::daysAgo,
                      &C::unavailable,
                      &C::projectsRefreshStale,
                      &C::projectsRefreshRetry,
                      &C::unsupportedProjectKind,
                      &C::videoUnavailable,
                      &C::sessionUnavailable,
                      &C::wedding,
                      &C::documentary,
                      &C::commercial,
                      &C::event,
                      &C::creator,
                      &C::celebration,
                      &C::createFolderTitle,
                      &C::renameFolderTitle,
                      &C::folderName,
                      &C::create,
                      &C::rename,
                      &C::cancel,
                      &C::delete_,
                      &C::deleteFolderTitle,
                      &C::deleteFolderMessage,
                      &C::deleteProjectTitle,
                      &C::deleteProjectConfirm,
                      &C::deleteProjectMessage,
                      &C::projectActions,
                      &C::starProject,
                      &C::unstarProject,
                      &C::moveToFolder,
                      &C::changeCategory,
                      &C::noFolder,
                      &C::archiveProject,
                      &C::restoreProject,
                      &C::activeStatus,
                      &C::archivedStatus,
                      &C::weddingBadge,
                      &C::documentaryBadge,
                      &C::commercialBadge,
                      &C::eventBadge,
                      &C::creatorBadge,
                      &C::celebrationBadge};
}

// The label and description of each project type live in nested records instead of strings of this
// catalog, so they are not in the list. bothTablesFillEveryField reaches them through typeCopy.
constexpr auto projectCreationFields()
{
    using C = TavlinProjectCreationCatalog;
    return std::array{&C::title,
                      &C::description,
                      &C::close,
                      &C::projectType,
                      &C::audioSection,
                      &C::videoSection,
                      &C::projectName,
                      &C::namePlaceholder,
                      &C::keyPeople,
                      &C::keyPeoplePlaceholder,
                      &C::keyPeopleHint,
                      &C::keyPeopleGeneral,
                      &C::keyPeoplePlaceholderGeneral,
                      &C::keyPeopleHintGeneral,
                      &C::creating,
                      &C::create,
                      &C::cancel,
                      &C::videoLabel,
                      &C::videoDescription,
                      &C::videoUnavailable,
                      &C::validationError,
                      &C::forbiddenError,
                      &C::rateLimitedError,
                      &C::transportError,
                      &C::serverError,
                      &C::invalidResponseError};
}

// Eleven of these entries end in Prerequisite. composedTexts reads such reasons by number through
// prerequisiteText, where 0 and 10 give a text and 11 gives none, so a new reason affects that
// test as well as this list.
constexpr auto workspaceFields()
{
    using C = TavlinWorkspaceCatalog;
    return std::array{&C::backToProjects,
                      &C::created,
                      &C::editProjectName,
                      &C::saveProjectName,
                      &C::cancelRenameProject,
                      &C::projectOptions,
                      &C::deleteProject,
                      &C::deleteConfirm,
                      &C::cannotUndo,
                      &C::cancel,
                      &C::delete_,
                      &C::materials,
                      &C::transcript,
                      &C::studio,
                      &C::versions,
                      &C::sendToEdit,
                      &C::completed,
                      &C::nextStepAriaLabel,
                      &C::materialsReady,
                      &C::materialsReadyDescription,
                      &C::materialsXMLPendingDescription,
                      &C::reviewTranscript,
                      &C::transcriptReady,
                      &C::transcriptReadyDescription,
                      &C::openGenerator,
                      &C::versionReady,
                      &C::versionReadyDescription,
                      &C::openMontage,
                      &C::invalidProjectName,
                      &C::mutationUnavailable,
                      &C::sessionUnavailable,
                      &C::selectProjectPrerequisite,
                      &C::filesReadyPrerequisite,
                      &C::attachTimelineAndProcessAudioPrerequisite,
                      &C::loadTranscriptPrerequisite,
                      &C::finishFilesPrerequisite,
                      &C::createScenarioPrerequisite,
                      &C::loadTranscriptFirstPrerequisite,
                      &C::selectScriptPrerequisite,
                      &C::loadScriptsPrerequisite,
                      &C::saveSelectedScriptPrerequisite,
                      &C::selectScriptAndEditorPrerequisite};
}

// Entries ending in Format, and some others such as searchProgress, are templates that a method of
// the catalog fills in. The blank check sees that a template has text, not that its placeholders
// are right; the rows in composedTexts_data cover that for the ones they call.
constexpr auto materialsFields()
{
    using C = TavlinMaterialsCatalog;
    return std::array{&C::uploadFiles,
                      &C::uploadDescription,
                      &C::audioFiles,
                      &C::xmlFiles,
                      &C::chooseTimeline,
                      &C::dropTimeline,
                      &C::supportedTimelineFormats,
                      &C::readingXML,
                      &C::readingXMLProgress,
                      &C::parsingTimeline,
                      &C::locatingMedia,
                      &C::timelineReady,
                      &C::duration,
                      &C::frameRate,
                      &C::sources,
                      &C::clips,
                      &C::format,
                      &C::unknown,
                      &C::diagnostics,
                      &C::recommendations,
                      &C::noIssues,
                      &C::parseWarnings,
                      &C::showDiagnostics,
                      &C::hideDiagnostics,
                      &C::timelineAttached,
                      &C::attachTimeline,
                      &C::attachTimelineExplanation,
                      &C::attachingTimeline,
                      &C::timelineAttachmentFailed,
                      &C::audioMixdown,
                      &C::mixAudio,
                      &C::preparingAudio,
                      &C::mixingAudio,
                      &C::localAudioReady,
                      &C::mixdownFailed,
                      &C::uploadAudio,
                      &C::uploadingAudio,
                      &C::uploadPaused,
                      &C::resume,
                      &C::retry,
                      &C::cancel,
                      &C::chooseLanguage,
                      &C::audioLanguage,
                      &C::processingStarted,
                      &C::processingQueued,
                      &C::processingPreparing,
                      &C::processingAudio,
                      &C::processingReady,
                      &C::processingStopped,
                      &C::processingUnavailable,
                      &C::speakerWarning,
                      &C::speakers,
                      &C::mono,
                      &C::stereo,
                      &C::mediaLocations,
                      &C::mediaSummaryFormat,
                      &C::mediaAudioOnlyNote,
                      &C::unresolvedMedia,
                      &C::resolvedMediaFormat,
                      &C::filterMedia,
                      &C::addFolder,
                      &C::addFolderAccessibility,
                      &C::folder,
                      &C::replace,
                      &C::remove,
                      &C::locate,
                      &C::replaceFolderAccessibility,
                      &C::removeFolderAccessibility,
                      &C::cancelSearchAccessibility,
                      &C::mediaAvailable,
                      &C::mediaNeedsReplacement,
                      &C::mediaAccessUnavailable,
                      &C::mediaFolderUnavailable,
                      &C::mediaChooseFileOrFolder,
                      &C::mediaNotFound,
                      &C::mediaAmbiguous,
                      &C::mediaSearchLimit,
                      &C::mediaSearchFailed,
                      &C::mediaSearchNotice,
                      &C::searchPreparing,
                      &C::searchProgress,
                      &C::retrySearch,
                      &C::mediaLocationsPending,
                      &C::gettingStarted,
                      &C::stepCreate,
                      &C::stepAudio,
                      &C::stepXML,
                      &C::stepTranscript,
                      &C::stepStory,
                      &C::stepExport,
                      &C::unsupportedTimelineTitle,
                      &C::unsupportedTimelineBody,
                      &C::sessionExpiredTitle,
                      &C::sessionExpiredBody,
                      &C::accessDeniedTitle,
                      &C::accessDeniedBody,
                      &C::rateLimitedTitle,
                      &C::rateLimitedBody,
                      &C::timelineRejectedTitle,
                      &C::timelineRejectedBody,
                      &C::serverErrorTitle,
                      &C::serverErrorBody,
                      &C::offlineTitle,
                      &C::offlineBody,
                      &C::unavailableTitle,
                      &C::unavailableBody,
                      &C::timelineTimeoutTitle,
                      &C::timelineTimeoutBody,
                      &C::tryAnotherTimeline,
                      &C::chooseMediaFolderNext,
                      &C::chooseMediaFolderNextBody,
                      &C::mixAudioNextBody,
                      &C::locateOneFile,
                      &C::relinkingMedia,
                      &C::relinkFailed,
                      &C::statusPending,
                      &C::statusReadyToMix,
                      &C::mixAudioBlocked,
                      &C::localPlaybackAfterMixdown,
                      &C::localPlaybackInterrupted,
                      &C::localPlaybackFailed,
                      &C::statusUploaded,
                      &C::statusProcessing,
                      &C::statusReady,
                      &C::statusDegraded,
                      &C::statusFailed,
                      &C::estimateFormat,
                      &C::etaFormat,
                      &C::hourSingular,
                      &C::hourPlural,
                      &C::minuteSingular,
                      &C::minutePlural,
                      &C::secondSingular,
                      &C::secondPlural,
                      &C::hourShort,
                      &C::minuteShort,
                      &C::secondShort,
                      &C::audioTimelineActivity,
                      &C::languageMulti,
                      &C::languageRussian,
                      &C::languageEnglish,
                      &C::languageSpanish,
                      &C::languageFrench,
                      &C::languageGerman,
                      &C::languageItalian,
                      &C::languagePortuguese,
                      &C::languageJapanese,
                      &C::languageKorean,
                      &C::languageChinese};
}

// The catalog also has a locale, which is not a QString and so cannot be in this array. It is
// compared separately in bothTablesFillEveryField, and the size check allows for it.
constexpr auto transcriptFields()
{
    using C = TavlinTranscriptCatalog;
    return std::array{&C::speakersTitle,
                      &C::allSpeakers,
                      &C::segments,
                      &C::speakers,
                      &C::transcriptReady,
                      &C::noTranscript,
                      &C::loadingTranscript,
                      &C::buildingTranscript,
                      &C::noSegmentsFrom,
                      &C::noSegments,
                      &C::searchPlaceholder,
                      &C::searchShowing,
                      &C::searchNoMatches,
                      &C::editTranscript,
                      &C::editModeHint,
                      &C::speakersActivity,
                      &C::filterPinned,
                      &C::filterHint,
                      &C::back15,
                      &C::forward15,
                      &C::nextSpeaker,
                      &C::listen,
                      &C::pause,
                      &C::speed,
                      &C::shortcutsHint,
                      &C::audioUnavailable,
                      &C::audioInterrupted,
                      &C::audioFailed,
                      &C::retryAudio,
                      &C::identityMismatch,
                      &C::malformedTranscript,
                      &C::partialTranscript,
                      &C::loadingAudio,
                      &C::speakingNow,
                      &C::speakingHere,
                      &C::pauseBetween,
                      &C::durationFormat,
                      &C::regionsShownFormat,
                      &C::moreSpeakersFormat,
                      &C::waveformSeek,
                      &C::unidentifiedSpeaker};
}

// Besides its locale, this catalog has two containers, lengthTiers and presetOverrides, which stay
// out of the list. lengthTierKeys and directionCopy check their contents, since a blank or missing
// entry there would not be noticed by emptyFields.
constexpr auto studioFields()
{
    using C = TavlinStudioCatalog;
    return std::array{&C::kickerHeard,
                      &C::materialReady,
                      &C::materialUnavailable,
                      &C::paramsTitle,
                      &C::paramsHint,
                      &C::lengthTitle,
                      &C::lengthSubtitle,
                      &C::densityTitle,
                      &C::densitySubtitle,
                      &C::densityLow,
                      &C::densityBalanced,
                      &C::densityHigh,
                      &C::densityHintLow,
                      &C::densityHintBalanced,
                      &C::densityHintHigh,
                      &C::directionTitle,
                      &C::directionHint,
                      &C::directionGridDescription,
                      &C::suitableFor,
                      &C::recommended,
                      &C::themesTitle,
                      &C::themesHint,
                      &C::themesEmpty,
                      &C::standoutTitle,
                      &C::standoutHint,
                      &C::standoutEmpty,
                      &C::wishesTitle,
                      &C::wishesHint,
                      &C::wishesPlaceholder,
                      &C::scenarioTitle,
                      &C::scenarioTitlePlaceholder,
                      &C::speakersTitle,
                      &C::speakersHint,
                      &C::speakersHelp,
                      &C::motifsTitle,
                      &C::motifsHint,
                      &C::motifsEmpty,
                      &C::fineTuning,
                      &C::fineTuningHint,
                      &C::schemaUnavailable,
                      &C::generateNote,
                      &C::generateCancel,
                      &C::generating,
                      &C::generate,
                      &C::preview,
                      &C::retry,
                      &C::cancel,
                      &C::segmentsMetric,
                      &C::speakersMetric,
                      &C::audioMetric,
                      &C::previewingStatus,
                      &C::previewConflictStatus,
                      &C::previewReadyStatus,
                      &C::previewMetricsFormat,
                      &C::appliedConstraintsFormat,
                      &C::generationStartingStatus,
                      &C::generationPreparingStatus,
                      &C::generationSelectingStatus,
                      &C::generationStructuringStatus,
                      &C::generationWritingStatus,
                      &C::generationFinalizingStatus,
                      &C::generationEngineBadge,
                      &C::generationTimelineTitle,
                      &C::generationTimelineClipsFormat,
                      &C::generationTimelineHighlightedClipsFormat,
                      &C::beatCountFormat,
                      &C::retryingStatus,
                      &C::poolWarningStatus,
                      &C::interruptedStatus,
                      &C::completedStatus,
                      &C::cancelledStatus,
                      &C::cancelledRetryStatus,
                      &C::failedStatus,
                      &C::unavailableStatus,
                      &C::availabilityCheckingStatus,
                      &C::availabilityServiceDisabledStatus,
                      &C::availabilityApprovedVersionDisabledStatus,
                      &C::availabilityResultWriteDisabledStatus,
                      &C::availabilityMissingSyncStatus,
                      &C::availabilityMissingSelectsStatus,
                      &C::availabilityConnectionStatus,
                      &C::availabilityInvalidStatus,
                      &C::availabilityExecutionUnavailableStatus,
                      &C::availabilityRefresh,
                      &C::modeChronological,
                      &C::modeEmotional,
                      &C::modeThematic,
                      &C::constraintChronology,
                      &C::constraintSpeakers,
                      &C::constraintFilmLength,
                      &C::constraintDensity,
                      &C::constraintWishes,
                      &C::constraintMustEvents,
                      &C::conflictInsufficientUsableAudio,
                      &C::conflictMissingMustEvent,
                      &C::conflictIncompatibleMustEvents,
                      &C::conflictEmptySpeakerPool,
                      &C::noTranscriptSegments,
                      &C::unattributedTranscriptSegments,
                      &C::allTranscriptSegmentsUnattributed,
                      &C::excludedDeclaredSpeakers,
                      &C::previewAccessibility,
                      &C::generateAccessibility,
                      &C::retryAccessibility,
                      &C::cancelAccessibility};
}

// The locale is again left out because of its type. The whole record, locale included, is compared
// with the one from TavlinVersionsCatalog::forLocale in the last test.
constexpr auto versionsFields()
{
    using C = TavlinVersionsCatalog;
    return std::array{&C::description,
                      &C::scriptsHeading,
                      &C::searchPlaceholder,
                      &C::noScripts,
                      &C::noScriptsDescription,
                      &C::storyArc,
                      &C::cards,
                      &C::timeline,
                      &C::segments,
                      &C::selectScript,
                      &C::loadingScripts,
                      &C::unavailable,
                      &C::loadingBeats,
                      &C::noBeats,
                      &C::staleTitle,
                      &C::staleBody,
                      &C::chronological,
                      &C::story,
                      &C::speaker,
                      &C::highEmotion,
                      &C::mediumEmotion,
                      &C::lowEmotion,
                      &C::whyThisSegment,
                      &C::actOne,
                      &C::actOneDescription,
                      &C::actTwo,
                      &C::actTwoDescription,
                      &C::actThree,
                      &C::actThreeDescription,
                      &C::peak,
                      &C::calm,
                      &C::arcPeak,
                      &C::arcTension,
                      &C::arcResolution,
                      &C::arcQuiet,
                      &C::arcSegment,
                      &C::arcSelected,
                      &C::arcNotSelected,
                      &C::arcScore};
}

// Several failures come in a delivery and an additional variant. A delivery text is tied to a
// target and goes through deliverySaveFailedText, while the additional ones tested below are read
// as plain fields.
constexpr auto exportFields()
{
    using C = TavlinExportCatalog;
    return std::array{&C::saveAnotherCopy,
                      &C::description,
                      &C::montage,
                      &C::timecodes,
                      &C::montageSequence,
                      &C::montageSequenceDescription,
                      &C::storyLabel,
                      &C::fragments,
                      &C::selectSoftware,
                      &C::selectSoftwareDescription,
                      &C::loadingSettings,
                      &C::editingSoftware,
                      &C::readyToExport,
                      &C::segments,
                      &C::format,
                      &C::frameRate,
                      &C::headTailBuffer,
                      &C::autoDetected,
                      &C::off,
                      &C::secondsShort,
                      &C::additionalFiles,
                      &C::captionLanguage,
                      &C::copyAllTimecodes,
                      &C::copied,
                      &C::speaker,
                      &C::text,
                      &C::durationLabel,
                      &C::copyTimecode,
                      &C::timecodeIn,
                      &C::timecodeOut,
                      &C::noSegments,
                      &C::timecodesLoading,
                      &C::timecodesUnavailable,
                      &C::downloadXML,
                      &C::downloadFCPXML,
                      &C::uploadXMLFirst,
                      &C::createStoryFirst,
                      &C::unavailable,
                      &C::timelineReconnectRequired,
                      &C::reconnectTimeline,
                      &C::capabilityUnavailable,
                      &C::targetUnavailable,
                      &C::safeLocalMedia,
                      &C::creating,
                      &C::cancel,
                      &C::retry,
                      &C::failed,
                      &C::deliveryReady,
                      &C::deliverySaveAndOpen,
                      &C::deliverySaved,
                      &C::deliverySavedAndOpened,
                      &C::deliverySaveFailed,
                      &C::additionalSaved,
                      &C::additionalSavedAndOpened,
                      &C::additionalDownloadFailed,
                      &C::additionalWriteFailed,
                      &C::deliveryDiskFull,
                      &C::additionalDiskFull,
                      &C::deliveryFileTooLarge,
                      &C::additionalFileTooLarge,
                      &C::deliveryFolderNotWritable,
                      &C::additionalUnsuitableDestination,
                      &C::additionalFolderNotWritable,
                      &C::additionalNameTooLong};
}

// The lists cover every field: a record holds its texts, plus a `locale` padded to a text's alignment
// where it has one.
static_assert(sizeof(TavlinHomeCatalog) == homeFields().size() * sizeof(QString));
// Six nested type records are held by value beside the 26 strings. A seventh project type with its
// own record changes the factor here.
static_assert(sizeof(TavlinProjectCreationCatalog) == projectCreationFields().size() * sizeof(QString) +
                                                          6 * sizeof(TavlinProjectCreationTypeCatalog));
// On a 64-bit build, where a QString takes 24 bytes, this record is 42 * 24 = 1008 bytes. One
// field more in the record than in the list makes it 1032 and stops the build.
static_assert(sizeof(TavlinWorkspaceCatalog) == workspaceFields().size() * sizeof(QString));
// No allowance for a locale here: adding one to this catalog would break the equation even if the
// list of strings stayed complete.
static_assert(sizeof(TavlinMaterialsCatalog) == materialsFields().size() * sizeof(QString));
// The extra alignof(QString) is the slot the locale takes up. With 8-byte alignment and 24-byte
// strings that makes 8 + 41 * 24 = 992 bytes.
static_assert(sizeof(TavlinTranscriptCatalog) ==
              alignof(QString) + transcriptFields().size() * sizeof(QString));
// sizeof may name a non-static member without an object, which gives the size of the container
// objects themselves. Their entries are stored elsewhere, so adding a film length or a translation
// does not disturb this check.
static_assert(sizeof(TavlinStudioCatalog) == alignof(QString) + studioFields().size() * sizeof(QString) +
                                                 sizeof(TavlinStudioCatalog::lengthTiers) +
                                                 sizeof(TavlinStudioCatalog::presetOverrides));
// Same layout as the transcript catalog, a locale and then strings: 8 + 39 * 24 = 944 bytes on a
// 64-bit build.
static_assert(sizeof(TavlinVersionsCatalog) == alignof(QString) + versionsFields().size() * sizeof(QString));
// A plain record of strings, so the 64 entries account for its full size.
static_assert(sizeof(TavlinExportCatalog) == exportFields().size() * sizeof(QString));

// Returns a reference to a table owned elsewhere, so the callers bind it by reference and copy
// nothing.
const TavlinPresentationStrings &table(bool russian)
{
    return russian ? TavlinPresentationStrings::russian() : TavlinPresentationStrings::english();
}

// The names of the fields that are empty in the catalog, by position.
template<typename Catalog, size_t N>
QStringList emptyFields(const Catalog &catalog, const std::array<QString Catalog::*, N> &fields,
                        const char *name)
{
    // Blanks are collected instead of failing at the first one, so a single run can name all of
    // them for a language.
    QStringList empty;
    // N is deduced from the array type, so the loop follows the list when it grows. The
    // parentheses around the member access are needed: without them isEmpty would be applied to
    // the pointer and not to the text it selects.
    for (size_t index = 0; index < N; ++index) {
        if ((catalog.*fields[index]).isEmpty())
            empty.append(u"%1[%2]"_s.arg(QLatin1StringView(name)).arg(index));
    }
    // An empty result means that none of the listed fields is blank. The caller joins the results
    // of all eight catalogs into one list.
    return empty;
}

} // namespace

// The class is declared in a source file, so its moc output has to be included below it, at file
// scope and after the namespace closes. Without that include the meta-object code for Q_OBJECT
// would be undefined at link time.
class TavlinCatalogTextsTest : public QObject
{
    Q_OBJECT

private slots:
    // Completeness test: the counts are fixed at compile time, then both tables are searched for
    // blanks and for a wrong locale.
    void bothTablesFillEveryField()
    {
        // The list functions are constexpr, so the counts can be checked while compiling. They pin
        // the number of texts on purpose beside the sizeof checks: changing a record and its list
        // together satisfies those, but still stops here until the number is updated.
        static_assert(homeFields().size() == 87 && projectCreationFields().size() == 26 &&
                      workspaceFields().size() == 42 && materialsFields().size() == 149 &&
                      transcriptFields().size() == 41 && studioFields().size() == 105 &&
                      versionsFields().size() == 39 && exportFields().size() == 64);
        // English comes first. A failed check leaves the slot, so blanks in the Russian table are
        // not reported until the English one is complete.
        for (const bool russian : {false, true}) {
            const TavlinPresentationStrings &t = table(russian);
            // The string passed with each list is just a prefix for the message; export_ carries
            // an underscore because export is a C++ keyword, while its prefix does not need one.
            QStringList empty = emptyFields(t.home, homeFields(), "home") +
                                emptyFields(t.projectCreation, projectCreationFields(), "projectCreation") +
                                emptyFields(t.workspace, workspaceFields(), "workspace") +
                                emptyFields(t.materials, materialsFields(), "materials") +
                                emptyFields(t.transcript, transcriptFields(), "transcript") +
                                emptyFields(t.studio, studioFields(), "studio") +
                                emptyFields(t.versions, versionsFields(), "versions") +
                                emptyFields(t.export_, exportFields(), "export");
            // Goes over the project types instead of the fields, which also shows that typeCopy
            // has an answer for each type in the list.
            for (const ScenarioProjectType type : allScenarioProjectTypes) {
                const TavlinProjectCreationTypeCatalog &copy = t.projectCreation.typeCopy(type);
                // One blank text is enough to report the type, by its raw value and without
                // telling which of the two texts is missing.
                if (copy.label.isEmpty() || copy.description.isEmpty())
                    empty.append(QString(rawValue(type)));
            }
            // The joined list becomes the message, for example “home[5], export[0]” when the
            // subtitle and the first export text are blank.
            QVERIFY2(empty.isEmpty(), qPrintable(empty.join(u", ")));

            const TavlinPresentationLocale locale =
                russian ? TavlinPresentationLocale::ru : TavlinPresentationLocale::en;
            // The three catalogs with a locale must name the language of the table that holds
            // them. Swapped records would pass the blank check above, since their texts would
            // still be filled.
            QCOMPARE(t.transcript.locale, locale);
            QCOMPARE(t.studio.locale, locale);
            QCOMPARE(t.versions.locale, locale);
        }
        // Guards against both accessors returning the same texts, which the blank check alone
        // would accept.
        QVERIFY(TavlinPresentationStrings::english() != TavlinPresentationStrings::russian());
        // Samples one text to show that forLocale leads to the Russian table when asked for ru.
        QCOMPARE(TavlinPresentationStrings::forLocale(TavlinPresentationLocale::ru).export_.retry,
                 u"Повторить"_s);
    }

    // Two rows come from each call of row below, one per language. The catalog is read here, while
    // the rows are built, so the test slot itself only compares two strings.
    void exactTexts_data()
    {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        for (const bool russian : {false, true}) {
            const TavlinPresentationStrings &t = table(russian);
            // Takes the expected text in both languages and keeps the one for the current pass, so
            // a translation pair stands together in the source although its rows are far apart in
            // the run.
            const auto row = [&](const char *name, const QString &actual, const QString &en,
                                 const QString &ru) {
                // addRow formats the name like printf, which puts the language in front: “en
                // home.greeting” and “ru home.greeting”. Without it the two passes would give rows
                // of the same name.
                QTest::addRow("%s %s", russian ? "ru" : "en", name) << actual << (russian ? ru : en);
            };
            // The general greeting has the same text as the morning one in both languages, yet it
            // is a separate field and has to be changed separately.
            row("home.greeting", t.home.greeting, u"Good morning"_s, u"Доброе утро"_s);
            row("home.greetingMorning", t.home.greetingMorning, u"Good morning"_s, u"Доброе утро"_s);
            // This text ends in three full stops, the next one in the single character U+2026. The
            // comparison is exact, so the two spellings must not be made alike here without
            // changing the catalogs.
            row("home.searchPlaceholder", t.home.searchPlaceholder, u"Search projects..."_s,
                u"Поиск проектов..."_s);
            row("home.openingProject", t.home.openingProject, u"Opening project…"_s, u"Открываем проект…"_s);
            // The confirming buttons for creating and for renaming both read as saving, so these
            // two rows expect equal texts from two fields.
            row("home.create", t.home.create, u"Save"_s, u"Сохранить"_s);
            row("home.rename", t.home.rename, u"Save"_s, u"Сохранить"_s);
            row("home.sortName", t.home.sortName, u"Edit"_s, u"Редактировать"_s);
            row("home.activeStatus", t.home.activeStatus, u"Active"_s, u"Активен"_s);
            row("home.celebrationBadge", t.home.celebrationBadge, u"CELEBRATION"_s, u"ПРАЗДНИК"_s);
            row("home.sessionUnavailable", t.home.sessionUnavailable,
                u"Session expired. Please sign in again."_s, u"Сессия истекла. Войди заново."_s);
            // Also written with three full stops in both languages, unlike the progress text for
            // opening a project.
            row("projectCreation.creating", t.projectCreation.creating, u"Creating..."_s, u"Создание..."_s);
            row("projectCreation.keyPeoplePlaceholderGeneral", t.projectCreation.keyPeoplePlaceholderGeneral,
                u"Konstantin, Maria, Acme Inc, Berlin"_s, u"Константин, Мария, ООО «Акме», Берлин"_s);
            // The English text has a straight apostrophe in “they'll”, while others, such as the
            // transcript prerequisite below, use the curly one. Either must be typed exactly as
            // the catalog has it.
            row("projectCreation.keyPeopleHintGeneral", t.projectCreation.keyPeopleHintGeneral,
                u"People, companies, places and special terms — they'll be recognized more accurately in the transcript"_s,
                u"Люди, компании, места и спец-термины — в транскрипте они распознаются точнее"_s);
            // Reads the type record as a named member; the next row takes the other way, through
            // typeCopy, so both routes to a type's texts are exercised.
            row("projectCreation.celebration.description", t.projectCreation.celebration.description,
                u"Birthdays, anniversaries, and corporate parties — a warm portrait of the guest of honor through toasts and stories"_s,
                u"День рождения, юбилей, корпоратив — тёплый портрет виновника торжества из тостов и историй"_s);
            row("projectCreation.creator.label",
                t.projectCreation.typeCopy(ScenarioProjectType::creator).label, u"Creator / YouTube"_s,
                u"Блогер / YouTube"_s);
            // The Russian name of this section is a different word and not a translation of the
            // English one, so the pair has to be kept as written.
            row("workspace.studio", t.workspace.studio, u"Studio"_s, u"Генератор"_s);
            row("workspace.deleteConfirm", t.workspace.deleteConfirm, u"Are you sure you want to delete"_s,
                u"Вы уверены, что хотите удалить"_s);
            // Here the apostrophe is the curly one, U+2019.
            row("workspace.loadTranscriptFirstPrerequisite", t.workspace.loadTranscriptFirstPrerequisite,
                u"Load this audio file’s transcript first."_s,
                u"Сначала загрузите разбор речи для этого аудиофайла."_s);
            row("materials.offlineTitle", t.materials.offlineTitle, u"You’re offline"_s,
                u"Нет подключения"_s);
            row("materials.mediaAmbiguous", t.materials.mediaAmbiguous,
                u"Multiple matching files — choose one"_s, u"Найдено несколько файлов — выберите один"_s);
            row("materials.chooseMediaFolderNext", t.materials.chooseMediaFolderNext,
                u"Choose media folder…"_s, u"Выбрать папку с медиа…"_s);
            // English needs two forms of the unit, while the Russian abbreviation serves for both.
            // Both fields still have to be filled, since the blank check covers each of them.
            row("materials.hourSingular", t.materials.hourSingular, u"hour"_s, u"ч"_s);
            row("materials.hourPlural", t.materials.hourPlural, u"hours"_s, u"ч"_s);
            row("transcript.back15", t.transcript.back15, u"Back 15s · ←"_s, u"Назад 15с · ←"_s);
            // The Russian hint has a space between 15 and its unit, unlike the Russian text of the
            // back button above.
            row("transcript.shortcutsHint", t.transcript.shortcutsHint,
                u"Space — play/pause · ←→ — ±15s · N — next speaker"_s,
                u"Пробел — пуск/пауза · ←→ — ±15 с · N — следующий спикер"_s);
            // The raw template is compared, so {query} must appear here literally, inside the
            // quotation marks of each language.
            row("transcript.searchNoMatches", t.transcript.searchNoMatches, u"No turns match “{query}”"_s,
                u"Ничего не найдено по запросу «{query}»"_s);
            row("studio.recommended", t.studio.recommended, u"★ Recommended"_s, u"★ Рекомендую"_s);
            row("studio.generationFinalizingStatus", t.studio.generationFinalizingStatus, u"Finalizing"_s,
                u"Завершаю сценарий"_s);
            row("studio.wishesPlaceholder", t.studio.wishesPlaceholder,
                u"More moments with the parents, don't use the host…"_s,
                u"Больше моментов с родителями, не использовать ведущего…"_s);
            // Both languages refer to the refresh action by its label, so renaming that action
            // means editing this sentence as well.
            row("studio.availabilityResultWriteDisabledStatus",
                t.studio.availabilityResultWriteDisabledStatus,
                u"The server has disabled writing Generator results. Local media is not the cause. Select Refresh status later."_s,
                u"На сервере отключена запись результата Генератора. Локальные материалы не причина. Нажмите «Обновить статус» позже."_s);
            row("versions.actOne", t.versions.actOne, u"ACT ONE"_s, u"АКТ I"_s);
            row("versions.searchPlaceholder", t.versions.searchPlaceholder, u"Search scripts..."_s,
                u"Поиск сценариев..."_s);
            row("versions.staleBody", t.versions.staleBody,
                u"You edited the transcript after this script was assembled — those edits are not reflected here. Regenerate to pick them up."_s,
                u"Вы правили расшифровку после того, как этот сценарий был собран — правки в него не попали. Перегенерируйте, чтобы учесть изменения."_s);
            // The same Russian word is read through forLocale in bothTablesFillEveryField, so a
            // new wording must be changed in both places.
            row("export.retry", t.export_.retry, u"Try again"_s, u"Повторить"_s);
            row("export.fragments", t.export_.fragments, u"segments"_s, u"фрагм."_s);
            row("export.saveAnotherCopy", t.export_.saveAnotherCopy, u"Save another copy…"_s,
                u"Сохранить ещё копию…"_s);
            // This field keeps its {target} placeholder; the rows for deliverySaveFailedText below
            // expect the sentence with the target's title filled in.
            row("export.deliverySaveFailed", t.export_.deliverySaveFailed,
                u"Couldn’t save the {target} timeline."_s, u"Не удалось сохранить таймлайн для {target}."_s);
            // A full disk names itself; any other write failure keeps the general text.
            const QString resolve = deliveryTargetTitle(TimelineDeliveryTarget::resolve);
            // The target's title comes from deliveryTargetTitle on the expected side too, so a new
            // title does not break these rows. Its spelling is pinned in composedTexts_data
            // instead.
            row("export.deliverySaveFailedText, disk full",
                t.export_.deliverySaveFailedText(TimelineDeliveryTarget::resolve,
                                                 FCPXMLDeliveryError::diskFull),
                u"Couldn’t save the "_s + resolve +
                    u" timeline: the disk is full. Free up some space and try again."_s,
                u"Не удалось сохранить таймлайн для "_s + resolve +
                    u": на диске нет места. Освободите место и повторите попытку."_s);
            // The expected text is put together with operator+, and the adjacent u literals merge
            // into one before that. The reason names the shell setting, ulimit -f, so that the
            // user knows which limit to raise.
            row("export.deliverySaveFailedText, file-size limit",
                t.export_.deliverySaveFailedText(TimelineDeliveryTarget::resolve,
                                                 FCPXMLDeliveryError::fileTooLarge),
                u"Couldn’t save the "_s + resolve +
                    u" timeline: it is larger than the file-size limit Tavlin runs under (ulimit -f). "
                    u"Raise the limit and try again."_s,
                u"Не удалось сохранить таймлайн для "_s + resolve +
                    u": он больше, чем позволяет ограничение размера файла, с которым запущен Tavlin "
                    u"(ulimit -f). Увеличьте ограничение и повторите попытку."_s);
            // This failure depends on the chosen place and not on space or size, so the advice is
            // another folder rather than another attempt.
            row("export.deliverySaveFailedText, folder not writable",
                t.export_.deliverySaveFailedText(TimelineDeliveryTarget::resolve,
                                                 FCPXMLDeliveryError::folderNotWritable),
                u"Couldn’t save the "_s + resolve +
                    u" timeline: that folder can’t be written to. Choose another folder."_s,
                u"Не удалось сохранить таймлайн для "_s + resolve +
                    u": в эту папку нельзя записывать. Выберите другую папку."_s);
            // writeFailed adds no reason: the result equals the general sentence with the title in
            // place of {target}.
            row("export.deliverySaveFailedText, write failed",
                t.export_.deliverySaveFailedText(TimelineDeliveryTarget::resolve,
                                                 FCPXMLDeliveryError::writeFailed),
                u"Couldn’t save the "_s + resolve + u" timeline."_s,
                u"Не удалось сохранить таймлайн для "_s + resolve + u"."_s);
            // These texts tell of a download that worked and a save that did not, so the two steps
            // are not confused; unlike the delivery texts they name no target.
            row("export.additionalDiskFull", t.export_.additionalDiskFull,
                u"The additional export was downloaded but couldn’t be saved: the disk is full."_s,
                u"Файл загружен, но сохранить его не удалось: на диске нет места."_s);
            row("export.additionalFileTooLarge", t.export_.additionalFileTooLarge,
                u"The additional export was downloaded but couldn’t be saved: it is larger than the "
                u"file-size limit Tavlin runs under (ulimit -f)."_s,
                u"Файл загружен, но сохранить его не удалось: он больше, чем позволяет ограничение "
                u"размера файла, с которым запущен Tavlin (ulimit -f)."_s);
            // The copy action for the whole list and the one for a single timecode differ in a
            // word or two, so both are pinned.
            row("export.copyAllTimecodes", t.export_.copyAllTimecodes, u"Copy all timecodes"_s,
                u"Копировать все таймкоды"_s);
            row("export.copyTimecode", t.export_.copyTimecode, u"Copy timecode"_s, u"Копировать таймкод"_s);
            row("materials.addFolder", t.materials.addFolder, u"Add folder…"_s, u"Добавить папку…"_s);
            // The last rows cover fields from the middle of the materials list; the order of the
            // rows has no meaning.
            row("materials.audioTimelineActivity", t.materials.audioTimelineActivity,
                u"Audio timeline activity"_s, u"Аудиоактивность таймлайна"_s);
        }
    }

    // Runs once per row. QFETCH finds a column by the variable's name and needs the declared type,
    // so renaming one means renaming both.
    void exactTexts()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }

    // Covers the methods that put values into the templates. A row calls the method with sample
    // values, so it checks the placeholders, the order of the arguments and the choice of a plural
    // form together.
    void composedTexts_data()
    {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        for (const bool russian : {false, true}) {
            const TavlinPresentationStrings &t = table(russian);
            // Same helper as in exactTexts_data; it is local to each function because it captures
            // that pass's language flag.
            const auto row = [&](const char *name, const QString &actual, const QString &en,
                                 const QString &ru) {
                QTest::addRow("%s %s", russian ? "ru" : "en", name) << actual << (russian ? ru : en);
            };
            // The greeting is handed in ready made, so the Russian pass also expects the English
            // words: the format adds just the comma and the name.
            row("home.greetingName", t.home.greetingNameText(u"Good evening"_s, u"Anna"_s),
                u"Good evening, Anna"_s, u"Good evening, Anna"_s);
            // Filled by the general helper with a placeholder and value pair, because this field
            // is a bare template; the token is given with its braces.
            row("home.minutesAgo", fillPlaceholders(t.home.minutesAgo, {{u"{n}"_s, u"5"_s}}), u"5 min ago"_s,
                u"5 мин назад"_s);
            // The number is a whole percentage, 42 for 42%, and not a fraction of one.
            row("materials.mixing", t.materials.mixingAudioText(42), u"Mixing 42%"_s, u"Сведение 42%"_s);
            // The Russian text puts the number after a colon and so needs no plural form, while
            // English writes it before the noun.
            row("materials.speakers", t.materials.speakersText(3), u"3 speakers"_s, u"Спикеров: 3"_s);
            // The arguments are found, total and missing, in that order. With 3, 5 and 2 a swap of
            // any two would change the text.
            row("materials.mediaSummary", t.materials.mediaSummaryText(3, 5, 2),
                u"Found 3 of 5 · Missing 2"_s, u"Найдено 3 из 5 · Не найдено 2"_s);
            // Large numbers are written without a thousands separator: 1200 stays “1200” in both
            // languages. The Russian text turns the second part round, with its number at the end.
            row("materials.searchProgress", t.materials.searchProgressText(4, 1200),
                u"Searching 4 folders · 1200 items checked"_s,
                u"Поиск в 4 папках · проверено объектов: 1200"_s);
            // The number appears as passed, so a caller counting from zero has to add one first.
            row("materials.removeFolder", t.materials.removeFolderAccessibilityText(2),
                u"Remove media folder 2"_s, u"Удалить папку с медиа 2"_s);
            // Duration and size arrive as finished text and are inserted unchanged; the method
            // does no arithmetic, and the bit rate in the sentence is part of the expected
            // wording.
            row("materials.estimate", t.materials.estimateText(u"1:02:03"_s, u"29 MB"_s),
                u"Timeline/output duration: 1:02:03. Estimated AAC size: about 29 MB at 64 kbit/s."_s,
                u"Длительность таймлайна: 1:02:03. Оценка AAC: около 29 MB при 64 кбит/с."_s);
            // The caller supplies the amount together with its unit. Taking the unit from the same
            // table keeps the languages together: “3 minutes” in one pass, “3 мин” in the other.
            row("materials.eta", t.materials.etaText(u"3 "_s + t.materials.minutePlural),
                u"Approximately 3 minutes remaining"_s, u"Осталось примерно 3 мин"_s);
            // A query that looks like a placeholder is shown as typed.
            row("transcript.searchShowing", t.transcript.searchShowingText(2, 7, u"{total} vows"_s),
                u"Showing 2 of 7 turns matching “{total} vows”"_s,
                u"Показано 2 из 7 реплик по запросу «{total} vows»"_s);
            // The shown count comes first and the total second, as in the search row above.
            row("transcript.regionsShown", t.transcript.regionsShownText(5, 9), u"5 of 9 regions"_s,
                u"5 из 9 регионов"_s);
            // Russian has three noun forms, and the rows for 4, 1 and 11 take one of each: 4 needs
            // the form for a few.
            row("transcript.moreSpeakers", t.transcript.moreSpeakersText(4), u"+4 more speakers"_s,
                u"+ ещё 4 спикера"_s);
            // One is the singular in both languages, so this row also covers the English form
            // without the final s.
            row("transcript.moreSpeakers one", t.transcript.moreSpeakersText(1), u"+1 more speaker"_s,
                u"+ ещё 1 спикер"_s);
            // 11 ends in 1 but takes the form for many in Russian. A rule that looked at the last
            // digit alone would pick the singular here.
            row("transcript.moreSpeakers many", t.transcript.moreSpeakersText(11), u"+11 more speakers"_s,
                u"+ ещё 11 спикеров"_s);
            // The count follows a colon in both languages, so no plural form is needed.
            row("studio.beatCount", t.studio.beatCountText(12), u"Story beats received: 12"_s,
                u"Получено сюжетных эпизодов: 12"_s);
            // Zero is printed like any other count, with the English plural, and does not lead to
            // an empty text.
            row("studio.timelineClips", t.studio.generationTimelineClipsText(0), u"0 timeline clips"_s,
                u"Клипов в таймлайне: 0"_s);
            // The title stands at the start of the English sentence and in the middle of the
            // Russian one, so each template has to place it for itself.
            row("export.deliveryReady", t.export_.deliveryReadyText(TimelineDeliveryTarget::premiere),
                u"Adobe Premiere Pro timeline is ready."_s, u"Таймлайн для Adobe Premiere Pro готов."_s);
            row("export.deliverySavedAndOpened",
                t.export_.deliverySavedAndOpenedText(TimelineDeliveryTarget::resolve),
                u"Saved and opened in DaVinci Resolve."_s,
                u"Таймлайн сохранён и открыт в DaVinci Resolve."_s);
            // Three different targets are used across the delivery rows, which pins the spelling
            // of each title once.
            row("export.deliverySaveAndOpen",
                t.export_.deliverySaveAndOpenText(TimelineDeliveryTarget::finalCut),
                u"Save and open in Final Cut Pro…"_s, u"Сохранить и открыть в Final Cut Pro…"_s);
            // The method returns an optional, while the column holds a QString, so “none” stands
            // for no text. Number 0 is the first reason.
            row("workspace.reason 0", t.workspace.prerequisiteText(0).value_or(u"none"_s),
                u"Select a project to continue."_s, u"Выберите проект, чтобы продолжить."_s);
            // Number 10 still has a text, which makes it the upper end that these rows test.
            row("workspace.reason 10", t.workspace.prerequisiteText(10).value_or(u"none"_s),
                u"Select a script and an available editor target first."_s,
                u"Сначала выберите сценарий и доступную программу монтажа."_s);
            // One past that end gives nullopt, not the nearest reason.
            row("workspace.reason 11", t.workspace.prerequisiteText(11).value_or(u"none"_s), u"none"_s,
                u"none"_s);
            // A negative number is refused in the same way instead of being used as an index.
            row("workspace.reason -1", t.workspace.prerequisiteText(-1).value_or(u"none"_s), u"none"_s,
                u"none"_s);
        }
    }

    // The work is done in the data function; this slot stays apart from exactTexts so that a
    // failure tells whether a stored or a filled text is wrong.
    void composedTexts()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }

    // A row names a project type and a film length and holds the title in both languages. The
    // first three rows expect a range of minutes or seconds, the last three a bare name.
    void filmLengths_data()
    {
        QTest::addColumn<ScenarioProjectType>("type");
        QTest::addColumn<ScenarioFilmLength>("length");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("russian");
        using P = ScenarioProjectType;
        using L = ScenarioFilmLength;
        // The same range is written with an en dash in English and a hyphen in Russian, so the two
        // must not be copied from one another.
        QTest::newRow("commercial short")
            << P::commercial << L::short_ << u"Short 60–90 sec"_s << u"Короткий 60-90 сек"_s;
        // The same length also appears for other types below with a different title: the type
        // takes part in the choice, not the length alone.
        QTest::newRow("wedding episode")
            << P::wedding << L::episodeLength << u"Max 20–25 min"_s << u"Макс. 20-25 мин"_s;
        QTest::newRow("creator long")
            << P::creator << L::long_ << u"Long 9–12 min"_s << u"Длинный 9-12 мин"_s;
        // No range is expected for this pair, and both languages show the same English name.
        QTest::newRow("creator episode")
            << P::creator << L::episodeLength << u"Episode Length"_s << u"Episode Length"_s;
        QTest::newRow("commercial episode")
            << P::commercial << L::episodeLength << u"Episode Length"_s << u"Episode Length"_s;
        // A bare name again, this time for another length, so the behaviour is not tied to
        // episodeLength.
        QTest::newRow("documentary extended")
            << P::documentary << L::extended << u"Extended"_s << u"Extended"_s;
    }

    // Checks both languages in one run of a row; the Russian title is not looked at if the English
    // one already differs.
    void filmLengths()
    {
        QFETCH(ScenarioProjectType, type);
        QFETCH(ScenarioFilmLength, length);
        QFETCH(QString, english);
        QFETCH(QString, russian);
        // The method takes the length before the type, the reverse of the columns.
        QCOMPARE(TavlinPresentationStrings::english().studio.storyPresetTitle(length, type), english);
        QCOMPARE(TavlinPresentationStrings::russian().studio.storyPresetTitle(length, type), russian);
    }

    // Compares the range tables as a whole, where filmLengths samples single titles.
    void lengthTierKeys()
    {
        const TavlinStudioCatalog &en = TavlinPresentationStrings::english().studio;
        const TavlinStudioCatalog &ru = TavlinPresentationStrings::russian().studio;
        // Equal sizes are half of the proof that the languages have the same keys. The loop below
        // shows that the Russian table contains each English key, and with 22 keys on either side
        // none can be left over.
        QCOMPARE(en.lengthTiers.size(), 22);
        QCOMPARE(ru.lengthTiers.keys().size(), 22);
        for (const QString &key : en.lengthTiers.keys())
            QVERIFY2(ru.lengthTiers.contains(key), qPrintable(key));
        // English ranges use the en dash, Russian ones a hyphen.
        for (const QString &text : en.lengthTiers)
            QVERIFY2(text.contains(u'–') && !text.contains(u'-'), qPrintable(text));
        // Looping over the container itself yields its values, not its keys. A text must have its
        // own language's dash and must not have the other one, so an entry without a range fails
        // as well.
        for (const QString &text : ru.lengthTiers)
            QVERIFY2(text.contains(u'-') && !text.contains(u'–'), qPrintable(text));
    }

    // Checks the translations of the story directions: how many there are, that they reach the
    // presets, and that they alter the display copy without touching what identifies a preset.
    void directionCopy()
    {
        const TavlinStudioCatalog &en = TavlinPresentationStrings::english().studio;
        const TavlinStudioCatalog &ru = TavlinPresentationStrings::russian().studio;
        // The presets carry English copy already, so the English catalog overrides nothing.
        QVERIFY(en.presetOverrides.isEmpty());
        // A new preset needs a Russian entry and a higher number both here and after the loop.
        QCOMPARE(ru.presetOverrides.size(), 24);

        // Every Russian entry belongs to a preset of its type, so every preset is shown in Russian.
        int localized = 0;
        // Visits the presets type by type, because a preset is looked up together with its type.
        for (const ScenarioProjectType type : allScenarioProjectTypes) {
            for (const ScenarioDirectionPreset &preset : ScenarioDirectionPreset::presets(type)) {
                // In English the preset must come back equal in full, not just with the same
                // title.
                QCOMPARE(en.localizedPreset(preset, type), preset);
                // A changed title is the sign that an override was found, so a translation may not
                // repeat the original title. The preset's id is the message if it does.
                const ScenarioDirectionPreset shown = ru.localizedPreset(preset, type);
                QVERIFY2(shown.title != preset.title, qPrintable(preset.id));
                // These four fields must survive translation unchanged. Were the id or the
                // direction replaced by Russian copy, a choice made in Russian would no longer
                // match the one made in English.
                QCOMPARE(shown.id, preset.id);
                QCOMPARE(shown.risk, preset.risk);
                QCOMPARE(shown.backendDirection, preset.backendDirection);
                QCOMPARE(shown.archetype, preset.archetype);
                ++localized;
            }
        }
        // 24 presets were seen, each with a changed title, and the table has 24 entries. With one
        // entry per preset, that leaves no preset without a translation and no entry without a
        // preset.
        QCOMPARE(localized, 24);

        // The lookup result is dereferenced at once, so this id must stay in the wedding list, and
        // the one below in the creator list.
        const ScenarioDirectionPreset vows =
            *ScenarioDirectionPreset::preset(ScenarioProjectType::wedding, u"family-vows");
        const ScenarioDirectionPreset shown = ru.localizedPreset(vows, ScenarioProjectType::wedding);
        // The loop shows that a title changes, not what it changes to, so real Russian copy is
        // compared here for two of the translated fields.
        QCOMPARE(shown.title, u"Семья и клятвы"_s);
        QCOMPARE(shown.bestFor, u"свадебных лиц старой школы, родителей"_s);
        // The same id under another type takes that type's copy.
        const ScenarioDirectionPreset freeForm =
            *ScenarioDirectionPreset::preset(ScenarioProjectType::creator, u"free-form");
        // The description is the third translated field to be compared, this time by type and id
        // together.
        QCOMPARE(ru.localizedPreset(freeForm, ScenarioProjectType::creator).description,
                 u"Эпизодическая структура. Сильные моменты сами выстраивают форму."_s);
    }

    // The versions catalog can be had on its own or as a part of the full table, and both ways
    // must give the same record.
    void versionsCatalogOfTheArcDeck()
    {
        // Whole records are compared, so a text changed in one source alone would be found
        // whichever field it is.
        QCOMPARE(TavlinVersionsCatalog::forLocale(TavlinPresentationLocale::ru),
                 TavlinPresentationStrings::russian().versions);
        QCOMPARE(TavlinVersionsCatalog::forLocale(TavlinPresentationLocale::en),
                 TavlinPresentationStrings::english().versions);
    }
};

TAVLIN_TEST(TavlinCatalogTextsTest)

} // namespace tavlin_catalog_texts_test

#include "TavlinCatalogTextsTest.moc"
