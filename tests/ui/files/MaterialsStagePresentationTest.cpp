/*
 * Checks the functions that turn material, timeline and audio state into what the files stage
 * shows: the section, error cards, progress, chips, times and texts. A slot builds small values by
 * hand, calls the functions directly and compares the results with literal English or Russian text
 * or with entries of the string catalog. No model, window or event turn is involved, and the slots
 * share only the constants and helpers of the inner namespace, so none depends on another having
 * run. Many cases sit on a boundary, such as zero, negative, not a number or one past a unit
 * change, and a change of rounding or clamping shows up there first.
 */
#include "ui/files/MaterialsStagePresentation.h"
#include "ui/common/EqualHeightMaterialsCardsLayout.h"
#include "ui/files/AudioUploadLanguageOption.h"
#include "ui/files/MaterialsTexts.h"
#include "ui/presentation/TavlinPresentationStrings.h"

#include "support/TestRegistry.h"

#include <QTest>

#include <cmath>
#include <limits>

namespace materials_stage_presentation_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

using L = TavlinPresentationLocale;
using Phase = MaterialsWorkflowPhase;
using Section = MaterialsStageSection;
using D = ProjectMaterialsAudioReadDisposition;
using LoadState = MaterialsAudioPlaybackOwner::LoadState;

namespace {

// Fixed ids rather than random ones, so that keysTheOverview can spell out the whole expected
// identity string.
const QUuid projectA{QStringLiteral("{aaaaaaaa-0000-4000-8000-000000000001}")};
const QUuid audioF{QStringLiteral("{ffffffff-0000-4000-8000-000000000003}")};
const QUuid contextC{QStringLiteral("{dddddddd-0000-4000-8000-000000000006}")};

// Callers keep the returned reference for a whole slot, so the catalog it refers to has to outlive
// this call.
const TavlinMaterialsCatalog &english()
{
    return TavlinPresentationStrings::english().materials;
}

// Baseline for describesExistingAudio. The duration and the original name are left unset on
// purpose of the cases that follow: the slot fills them in one at a time. The 2'400'000 bytes are
// expected to read "2.4 MB", so this size is counted in millions.
ExistingAudioRecoveryCandidate candidate()
{
    ExistingAudioRecoveryCandidate c;
    c.projectID = projectA;
    c.fileID = audioF;
    c.filename = QStringLiteral("mix.m4a");
    c.contentType = QStringLiteral("audio/mp4");
    c.sizeBytes = 2'400'000;
    c.status = QStringLiteral("Completed");
    c.createdAt = QStringLiteral("2024-03-05T14:07:00Z");
    return c;
}

// Stands in for a real card in the layout slot. It takes whatever width is proposed, or its ideal
// width when there is no proposal, and derives its height from that width; a proposed height is
// ignored. The lambda holds copies of both arguments, so it may outlive this call.
AudioWorkspaceLayoutSubview card(double idealWidth, std::function<double(double)> heightAt)
{
    return [idealWidth, heightAt](std::optional<double> width, std::optional<double>) {
        return QSizeF(width.value_or(idealWidth), heightAt(width.value_or(idealWidth)));
    };
}

} // namespace

class MaterialsStagePresentationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Starts from a snapshot with no project, where the timeline state alone decides, then adds
    // material state step by step. The steps build on one another because they all change the same
    // snapshot.
    void choosesTheSection()
    {
        ProjectMaterialsTransactionSnapshot materials;
        // On its own this state leads to the error section. It is passed again in the later
        // checks, so any other result there proves that the materials took precedence over the
        // timeline.
        const auto offline = TimelinePreviewState::plain(TimelinePreviewState::Kind::offline);
        QCOMPARE(materialsStageSection(materials, offline), Section::error);
        QCOMPARE(materialsStageSection(materials, TimelinePreviewState::idle()), Section::empty);
        QCOMPARE(materialsStageSection(materials, TimelinePreviewState::loading(QStringLiteral("a.xml"))),
                 Section::loading);
        QCOMPARE(materialsStageSection(materials, TimelinePreviewState::loaded({})), Section::loaded);

        // Evidence shows the workflow whatever the timeline state.
        materials.projectID = projectA;
        materials.cloudHydrationState = AudioCloudHydrationState::syncing();
        QCOMPARE(materialsStageSection(materials, offline), Section::workflow);

        // A running operation without evidence is its own card; with evidence the workflow.
        materials.cloudHydrationState = AudioCloudHydrationState::idle();
        // Hydration is idle again but the project id is still set, so this step also shows that an
        // id alone does not count as evidence.
        materials.localTimelineOperation = ProjectMaterialsTimelineOperation::preparing;
        QCOMPARE(materialsStageSection(materials, offline), Section::localOperation);
        // The operation is still preparing here; the audio disposition is the only change, and it
        // is enough to move the result from the operation card to the workflow.
        materials.audioReadDisposition = D::cloudCurrent({projectA, audioF, 1});
        QCOMPARE(materialsStageSection(materials, offline), Section::workflow);

        QCOMPARE(materialsStageDescription(true, L::en),
                 QStringLiteral("Cloud project. Local files on this computer are linked separately."));
        QCOMPARE(localXMLOperationCard(ProjectMaterialsTimelineOperation::preparing, L::en)->text,
                 QStringLiteral("Saving XML on this computer…"));
        // Selecting a file has a card as well, but one that is not busy, unlike a step where the
        // app itself is working.
        QVERIFY(!localXMLOperationCard(ProjectMaterialsTimelineOperation::selecting, L::en)->isBusy);
    }

    void labelsTheImportErrors()
    {
        const TavlinMaterialsCatalog &s = english();
        // The catalog supplies the fixed texts, while the locale is passed as well for texts built
        // around a value. The two must name the same language, or a card would mix languages.
        const auto timedOut =
            timelineImportError(TimelinePreviewState::plain(TimelinePreviewState::Kind::timedOut), s, L::en);
        QCOMPARE(timedOut->title, s.timelineTimeoutTitle);
        QCOMPARE(timedOut->actionTitle, s.retry);
        const auto offline =
            timelineImportError(TimelinePreviewState::plain(TimelinePreviewState::Kind::offline), s, L::en);
        // Offline offers another timeline where the timeout above offers a retry, so the two kinds
        // cannot share one action title.
        QCOMPARE(offline->title, s.offlineTitle);
        QCOMPARE(offline->actionTitle, s.tryAnotherTimeline);
        // The message a rejected file carries is not shown.
        const auto invalid =
            timelineImportError(TimelinePreviewState::invalidFile(QStringLiteral("two files")), s, L::en);
        QCOMPARE(invalid->message, s.unsupportedTimelineBody);
        // Loading is not an error, so there is no card at all rather than one with empty texts.
        QVERIFY(!timelineImportError(TimelinePreviewState::loading(QStringLiteral("a.xml")), s, L::en));
        // A file over the size limit is told so with the limit, in the chosen language.
        const auto large =
            TimelinePreviewState::tooLarge(QStringLiteral("big"), SizeLimitExceeded{67'108'864});
        // The limit of 67'108'864 bytes is 64 × 1024 × 1024 and reads "64 MB", so this size is
        // counted in binary units. The string "big" carried by the state does not appear in the
        // expected message.
        QCOMPARE(timelineImportError(large, s, L::en),
                 std::optional(MaterialsTimelineImportError{
                     QStringLiteral("Timeline too large"),
                     QStringLiteral("This timeline is larger than 64 MB, the most Tavlin can read. Export a "
                                    "shorter timeline and choose it again."),
                     s.tryAnotherTimeline}));
        const TavlinMaterialsCatalog &russian = TavlinPresentationStrings::russian().materials;
        QCOMPARE(timelineImportError(large, russian, L::ru)->title,
                 QStringLiteral("Таймлайн слишком большой"));
        QVERIFY(timelineImportError(large, russian, L::ru)->message.contains(u"64 МБ"));
        // A value naming a file, or a bound of the reading, is named in the chosen language.
        const auto placed = TimelinePreviewState::refused(
            QStringLiteral("local"), std::nullopt, TimelineValuePlace{QStringLiteral("marker"), u"value"_s});
        // The place gives the element first and the attribute second: {marker, value} becomes the
        // “value” attribute of a “marker” element. Swapping the two would still read as a sentence
        // but point the user to the wrong spot, which is why the whole text is compared.
        QCOMPARE(timelineImportError(placed, s, L::en)->message,
                 QStringLiteral("This timeline names a file on this computer or a network share in the "
                                "“value” attribute of a “marker” element. Remove it in the editor, export "
                                "the timeline again and choose it again."));
        QVERIFY(timelineImportError(placed, russian, L::ru)
                    ->message.contains(u"атрибут «value» элемента «marker»"));
        const auto deep = TimelinePreviewState::refused(
            QStringLiteral("deep"), TimelineMarkupLimitExceeded{TimelineMarkupBound::nestingDepth, 128},
            std::nullopt);
        // The bound selects the sentence and the number is put into it, so 128 is a count of
        // levels here, whereas the text bound below turns its number into a size.
        QVERIFY(timelineImportError(deep, s, L::en)->message.contains(u"more than 128 levels deep"));
        QVERIFY(timelineImportError(deep, russian, L::ru)->message.contains(u"глубже 128 уровней"));
        const auto longText = TimelinePreviewState::refused(
            QStringLiteral("text"), TimelineMarkupLimitExceeded{TimelineMarkupBound::textSize, 10'000'000},
            std::nullopt);
        // 10'000'000 reads "10 MB", counted in millions. Divided by 1024 × 1024, as the file limit
        // above is, it would come to about 9.5.
        QVERIFY(timelineImportError(longText, s, L::en)->message.contains(u"a text longer than 10 MB"));
        QVERIFY(timelineImportError(longText, russian, L::ru)->message.contains(u"текст длиннее 10 МБ"));
        // An idle import shows the prompt to choose a timeline, not an empty text.
        QCOMPARE(timelineImportPhaseText(TimelineImportPhase::idle, s), s.chooseTimeline);
        QCOMPARE(timelineImportPhaseText(TimelineImportPhase::failed, s), s.timelineRejectedBody);
    }

    void keysTheOverview()
    {
        // The parts are joined with "-", and each absent one has a placeholder so that the
        // positions stay fixed. Without a record the revision is -1, which is why two dashes meet:
        // "none", the separator, then "-1", then "none" for the record's digest.
        QCOMPARE(
            materialsTimelineOverviewIdentity(3, std::nullopt, 7, std::nullopt, std::nullopt, std::nullopt),
            QStringLiteral("3-none-7-snapshot-none--1-none"));
        PortableXMLArtifactRecord record;
        // Four different values, so that a mix-up of fields would show. The key below takes the
        // context id and the 12 from this identity; the file id does not appear in it.
        record.identity = {projectA, audioF, contextC, 12};
        record.sha256 = QStringLiteral("ab");
        // Read from left to right: 3, the project, 7, the digest "cd", the context, 12 and the
        // record's digest "ab". Ids are written in upper case without braces, unlike the default
        // form of QUuid::toString.
        QCOMPARE(
            materialsTimelineOverviewIdentity(3, projectA, 7, QByteArray("x"), QStringLiteral("cd"), record),
            QStringLiteral(
                "3-AAAAAAAA-0000-4000-8000-000000000001-7-cd-DDDDDDDD-0000-4000-8000-000000000006-12-ab"));
        // A prepared XML without a digest reads "snapshot".
        QVERIFY(materialsTimelineOverviewIdentity(3, projectA, 7, QByteArray("x"), std::nullopt, record)
                    .contains(QStringLiteral("-7-snapshot-")));
    }

    void listsTheLocationFacts()
    {
        ProjectMaterialsTransactionSnapshot s;
        s.projectID = projectA;
        // Cuts the shared prefix off by its length without checking that it is there, so a chip
        // with another prefix would show up as a garbled id in the comparison. The order of the
        // chips is kept and is part of what is compared.
        const auto ids = [](const QList<MaterialsLocationFactChip> &chips) {
            QStringList list;
            for (const MaterialsLocationFactChip &chip : chips)
                list.append(chip.identifier.mid(QStringLiteral("audio-materials-location-").size()));
            return list;
        };
        // The model is made from the snapshot as it stands at this moment. Later changes to the
        // snapshot call for a new make() before the facts are listed again.
        MaterialsContinuitySurfaceModel m = MaterialsContinuitySurfaceModel::make(s);
        QCOMPARE(ids(materialsLocationFacts(m, false, L::en)), (QStringList{"cloud", "none"}));
        // A cloud XML copy does not hide the "nothing local" chip.
        QCOMPARE(ids(materialsLocationFacts(m, true, L::en)),
                 (QStringList{"cloud", "xml-downloaded", "none"}));

        // A pending read that names a local identity is enough for the "audio" chip, and any local
        // fact removes "none".
        s.audioReadDisposition =
            D::pending(std::nullopt, ProjectMaterialsAudioReadIdentity{projectA, audioF, 1});
        s.continuity.hasExactLocalTimelineContinuity = true;
        m = MaterialsContinuitySurfaceModel::make(s);
        // The downloaded flag is true here as well, yet only "xml" is listed: an exact local
        // timeline takes the place of "xml-downloaded" instead of standing beside it.
        QCOMPARE(ids(materialsLocationFacts(m, true, L::en)), (QStringList{"cloud", "audio", "xml"}));

        // Clears the audio and the exact timeline set above, so that the receipt is the only local
        // fact in the remaining cases.
        s = {};
        s.projectID = projectA;
        ProjectMaterialsLocalTimelineReceipt receipt;
        receipt.projectID = projectA;
        // Cloud verification is still under way, so the XML is listed as provisional and its chip
        // is marked as not confirmed.
        receipt.cloudVerification = ProjectMaterialsLocalTimelineReceipt::CloudVerification::of(
            ProjectMaterialsLocalTimelineReceipt::CloudVerification::Kind::verifying);
        s.localTimelineReceipt = receipt;
        m = MaterialsContinuitySurfaceModel::make(s);
        const QList<MaterialsLocationFactChip> provisional = materialsLocationFacts(m, false, L::ru);
        QCOMPARE(ids(provisional), (QStringList{"cloud", "xml-provisional"}));
        QVERIFY(!provisional[1].isConfirmed);
        QCOMPARE(provisional[1].title,
                 QStringLiteral("XML выбран на этом компьютере · облако не подтверждено"));
        // With a downloaded copy the provisional chip gives way, so the list never shows both for
        // this receipt.
        QCOMPARE(ids(materialsLocationFacts(m, true, L::en)), (QStringList{"cloud", "xml-downloaded"}));
    }

    void laysCardsOutAtOneHeight()
    {
        EqualHeightMaterialsCardsLayout layout{12};
        // The taller card decides the height at the shared width.
        const std::vector<AudioWorkspaceLayoutSubview> cards{card(250, [](double) { return 100.0; }),
                                                             card(400, [](double w) { return 60000.0 / w; })};
        // The gap of 12 leaves 600 for two cards, 300 each. The first is 100 high at any width and
        // the second 60000 / 300 = 200, so the row is 200 high. Measured at its ideal width of
        // 400, the second card would give 150 and be cut off.
        QCOMPARE(layout.sizeThatFits(612, cards), QSizeF(612, 200));
        const auto placements = layout.placeSubviews(QRectF(10, 5, 612, 200), cards);
        // The bounds start at (10, 5) rather than at zero, so a layout that forgets their origin
        // fails. The second card starts at 10 + 300 + 12 = 322.
        QCOMPARE(placements[0].origin, QPointF(10, 5));
        QCOMPARE(placements[1].origin, QPointF(322, 5));
        QCOMPARE(placements[1].proposal, QSizeF(300, 200));
        // Without a proposal the row is as wide as the ideal widths and the gap.
        QCOMPARE(layout.sizeThatFits(std::nullopt, cards).width(), 662.0);
        // Without cards the size is zero even though a width of 300 was proposed.
        QCOMPARE(layout.sizeThatFits(300, {}), QSizeF(0, 0));
        // A single card gets the full width, because gaps count only between cards.
        QCOMPARE(layout.placeSubviews(QRectF(0, 0, 300, 10), {cards[0]})[0].proposal, QSizeF(300, 10));
        // Narrower than the gaps: width 0, still spaced.
        const auto squeezed = layout.placeSubviews(QRectF(0, 0, 5, 10), cards);
        // 5 - 12 is negative, so the width is held at 0. The second card still starts after the
        // gap, at 0 + 0 + 12 = 12, beyond the right edge of the bounds.
        QCOMPARE(squeezed[1].proposal.width(), 0.0);
        QCOMPARE(squeezed[1].origin.x(), 12.0);
    }

    void buildsTheStepPieces()
    {
        const TavlinMaterialsCatalog &s = english();
        // With nothing to look for, the bar runs from 0 to 1 instead of 0 to 0, so its fraction
        // stays defined.
        QCOMPARE(materialsStepProgress(Phase::locatingMedia(0, 0), std::nullopt, s),
                 (MaterialsStepProgress{MaterialsStepProgress::Kind::bar, 0, 1, std::nullopt}));
        // The count is passed on as it is, even though 5 is more than the 3 given with it.
        QCOMPARE(materialsStepProgress(Phase::locatingMedia(5, 3), std::nullopt, s).value, 5.0);
        // A mix that has not advanced shows a spinner although a remaining time of 30 seconds is
        // known; a negative fraction is treated the same way.
        QCOMPARE(materialsStepProgress(Phase::mixing(0), 30, s).kind, MaterialsStepProgress::Kind::spinner);
        QCOMPARE(materialsStepProgress(Phase::mixing(-1), 30, s).kind, MaterialsStepProgress::Kind::spinner);
        const MaterialsStepProgress mixing = materialsStepProgress(Phase::mixing(1), 61, s);
        // A finished fraction of 1 still counts as a bar, and only the bar is expected to carry
        // the remaining time.
        QCOMPARE(mixing.kind, MaterialsStepProgress::Kind::bar);
        QCOMPARE(mixing.remainingTime, mixdownRemainingTimeText(61, s));
        // Zero seconds left gives no text at all, matching the first row of
        // mixdownRemainingTime_data.
        QCOMPARE(materialsStepProgress(Phase::mixing(0.5), 0, s).remainingTime, std::nullopt);
        // A download of unknown size, with a total of 0, has no fraction to show and falls back to
        // the spinner.
        QCOMPARE(materialsStepProgress(Phase::downloadingCloudAudio({5, 0}), std::nullopt, s).kind,
                 MaterialsStepProgress::Kind::spinner);
        // 50 of 10 bytes would be 5.0; a download is capped at 1.0, unlike the media count above.
        QCOMPARE(materialsStepProgress(Phase::downloadingCloudAudio({50, 10}), std::nullopt, s).value, 1.0);
        QCOMPARE(materialsStepProgress(Phase::of(Phase::Kind::mixdownFailed), std::nullopt, s).kind,
                 MaterialsStepProgress::Kind::none);

        // An upload can be cancelled, a failed processing has a caption, and a failed mixdown has
        // neither, so the failed phases are not all treated alike.
        QCOMPARE(materialsStepAccessory(Phase::of(Phase::Kind::uploading), L::ru).kind,
                 MaterialsStepAccessory::Kind::cancel);
        QCOMPARE(materialsStepAccessory(Phase::of(Phase::Kind::processingFailed), L::en).kind,
                 MaterialsStepAccessory::Kind::caption);
        QCOMPARE(materialsStepAccessory(Phase::of(Phase::Kind::mixdownFailed), L::en).kind,
                 MaterialsStepAccessory::Kind::none);
        QCOMPARE(materialsStepGlyph(Phase::of(Phase::Kind::timelinePreparationFailed)),
                 TavlinWebsiteIconRole::fileCode);
        QCOMPARE(materialsStepGlyph(Phase::of(Phase::Kind::recoveringLocalPlayback)),
                 TavlinWebsiteIconRole::fileAudio);

        // Both flags are false, so only the timeline chip is listed and the count of 4 stays out
        // of the text.
        QCOMPARE(completedStepChips(false, false, 4, L::en), QStringList{QStringLiteral("Timeline added")});
        QCOMPARE(completedStepChips(true, true, 4, L::ru),
                 (QStringList{QStringLiteral("Таймлайн добавлен"), QStringLiteral("Все исходники найдены: 4"),
                              QStringLiteral("Аудио сведено локально")}));
    }

    void showsThePlayer()
    {
        MaterialsAudioArtifactIdentity identity;
        // The owner reports available audio, but the identity has no authoritative local playback,
        // so the player stays idle. Both that flag and a file are needed before the owner's state
        // counts.
        QCOMPARE(materialsAudioPlayerLoadState(identity, LoadState::available), LoadState::idle);
        identity.hasAuthoritativeLocalPlayback = true;
        QCOMPARE(materialsAudioPlayerLoadState(identity, LoadState::available), LoadState::idle); // no file
        identity.fileURL = QUrl::fromLocalFile(QStringLiteral("/tmp/a.m4a"));
        // Once the audio is playable, an idle owner is shown as loading, since it has yet to take
        // the file up. Other states, such as interrupted, pass through unchanged.
        QCOMPARE(materialsAudioPlayerLoadState(identity, LoadState::idle), LoadState::loading);
        QCOMPARE(materialsAudioPlayerLoadState(identity, LoadState::interrupted), LoadState::interrupted);

        // A duration of 0 gives 0 rather than a division by zero.
        QCOMPARE(materialsPlaybackProgress(5, 0), 0.0);
        // Progress is not capped: 15 / 10 stays 1.5, so a caller that needs a fraction up to 1 has
        // to limit it.
        QCOMPARE(materialsPlaybackProgress(15, 10), 1.5);
        // A fraction that is not finite gives no seek time. Clamping alone would not do, as
        // infinity would turn into a jump to the end.
        QCOMPARE(materialsSeekTime(std::nan(""), 10), std::nullopt);
        QCOMPARE(materialsSeekTime(std::numeric_limits<double>::infinity(), 10), std::nullopt);
        // Finite fractions outside 0 to 1 are held to the ends of the audio: -0.3 becomes 0 s, and
        // 1.7 becomes 10 s rather than 17 s.
        QCOMPARE(materialsSeekTime(-0.3, 10), std::optional(0.0));
        QCOMPARE(materialsSeekTime(1.7, 10), std::optional(10.0));
        // Seconds are cut off, not rounded: 75.9 reads 1:15, so the clock never runs ahead of the
        // playback.
        QCOMPARE(materialsPlaybackClockText(75.9), QStringLiteral("1:15"));
        QCOMPARE(materialsPlaybackClockText(-1), QStringLiteral("0:00"));
        // Minutes do not roll over into hours: 7200 / 60 = 120.
        QCOMPARE(materialsPlaybackClockText(7200), QStringLiteral("120:00"));
        QCOMPARE(materialsWaveformTintHex(TavlinTheme::dark), QStringLiteral("#83c5b7"));
    }

    void describesExistingAudio()
    {
        ExistingAudioRecoveryCandidate c = candidate();
        // Rounds to 60 seconds and so reads 1:00, where the player clock would cut it to 0:59.
        c.durationSeconds = 59.5;
        // The zone is passed in, so the expected 2:07 PM does not depend on the machine that runs
        // the test.
        const QTimeZone utc = QTimeZone::utc();
        QCOMPARE(existingAudioRecoveryMetadataLine(c, L::en, utc),
                 QStringLiteral("Ready · 1:00 · 2.4 MB · Mar 5, 2024 at 2:07 PM"));
        c.durationSeconds = 3600;
        // The leading space is not trimmed, so the status matches no known one and reads as
        // unknown.
        c.status = QStringLiteral(" ready");
        c.createdAt = QStringLiteral("2024-03-05T14:07:00.5Z"); // fractional seconds do not parse
        QCOMPARE(existingAudioRecoveryMetadataLine(c, L::en, utc),
                 QStringLiteral("Status unknown · 60:00 · 2.4 MB"));
        // A negative duration drops its part and its separator from the line instead of showing
        // 0:00.
        c.durationSeconds = -1;
        c.status = QStringLiteral("running");
        c.createdAt = QStringLiteral("2024-03-05T14:07:00"); // no zone designator
        QCOMPARE(existingAudioRecoveryMetadataLine(c, L::ru, utc), QStringLiteral("Обрабатывается · 2,4 МБ"));
        c.createdAt = QStringLiteral("2024-03-05T24:00:00Z"); // no hour 24
        QCOMPARE(existingAudioRecoveryMetadataLine(c, L::ru, utc), QStringLiteral("Обрабатывается · 2,4 МБ"));

        // The original name is trimmed before it is shown. A name that is blank after trimming
        // counts as missing, and the filename takes its place.
        c.originalName = QStringLiteral("  Interview  ");
        QCOMPARE(existingAudioRecoveryRowTitle(c, L::en), QStringLiteral("Cloud metadata: Interview"));
        c.originalName = QStringLiteral("   ");
        QCOMPARE(existingAudioRecoveryRowTitle(c, L::ru), QStringLiteral("Метаданные облака: mix.m4a"));
        QCOMPARE(existingAudioRecoveryFailureText(ExistingAudioRecoveryFailure::staleSelection, L::en),
                 QStringLiteral("The list changed. Refresh it and choose the audio again."));
    }

    void writesTheTimelineFacts()
    {
        // From 1000 upward the rate is divided by 1000, and a decimal is written only when there
        // is one: 44.1 but 48. 999 and 1000 mark the two sides of the switch.
        QCOMPARE(sampleRateText(44100), QStringLiteral("44.1 kHz"));
        QCOMPARE(sampleRateText(48000), QStringLiteral("48 kHz"));
        QCOMPARE(sampleRateText(999), QStringLiteral("999 Hz"));
        QCOMPARE(sampleRateText(1000), QStringLiteral("1 kHz"));

        TimelinePreviewResponse response;
        // Has no audio fact at all, so it must be passed over although it comes first in the list.
        TimelinePreviewSourceFile silent;
        TimelinePreviewSourceFile stereoOnly;
        stereoOnly.audioChannelCount = 6;
        response.sourceFiles = {silent, stereoOnly};
        const auto chosen = materialsAudioFactSource(response);
        QCOMPARE(chosen, std::optional(stereoOnly));
        // Only the channel count is set, so there is one chip, and six channels are labelled with
        // the stereo text.
        QCOMPARE(materialsAudioFactChips(chosen, english()), QStringList{english().stereo});
        QCOMPARE(materialsAudioFactChips(materialsAudioFactSource({}), english()), QStringList{});

        // 3725.4 s is 1 × 3600 + 2 × 60 + 5.4, and the fraction rounds down. Rounding comes before
        // the split into units, so 59.5 below carries into the minutes as 0:01:00 instead of
        // reading 0:00:60.
        QCOMPARE(timelineDurationText(3725.4, QStringLiteral("?")), QStringLiteral("1:02:05"));
        QCOMPARE(timelineDurationText(59.5, QStringLiteral("?")), QStringLiteral("0:01:00"));
        // 90061 s is 25 × 3600 + 60 + 1; hours keep counting past 24.
        QCOMPARE(timelineDurationText(90061, QStringLiteral("?")), QStringLiteral("25:01:01"));
        // A negative or absent duration gives the fallback passed by the caller.
        QCOMPARE(timelineDurationText(-3, QStringLiteral("?")), QStringLiteral("?"));
        QCOMPARE(timelineDurationText(std::nullopt, QStringLiteral("?")), QStringLiteral("?"));
        QCOMPARE(materialsMediaSummary(english(), 5, 0), QStringLiteral("Found 5 of 5 · Missing 0"));
    }

    void readsTheCurrentValues()
    {
        // The state holds a transcript but is still loading, so the kind decides and not the
        // presence of a value.
        QCOMPARE(
            currentTranscript(AudioTranscriptState{AudioTranscriptState::Kind::loading, AudioTranscript{}}),
            std::nullopt);
        QVERIFY(currentTranscript(AudioTranscriptState::loaded({})));
        QCOMPARE(currentLocalMixdownArtifact(LocalAudioMixdownState::mixing(0.5)), std::nullopt);
        QCOMPARE(currentLocalMixdownArtifact(LocalAudioMixdownState::failed()), std::nullopt);
        // An artifact with only default fields still counts once the state is ready; its content
        // is not examined.
        QVERIFY(currentLocalMixdownArtifact(LocalAudioMixdownState::ready({})));
    }

    void offersTheLanguages()
    {
        const QList<MaterialsLanguageOption> options = materialsLanguagePickerOptions(english());
        // Eleven languages plus a leading entry without one, which stands for no choice. Positions
        // therefore sit one higher than in uploadLanguagesInTheirOrder.
        QCOMPARE(options.size(), 12);
        QCOMPARE(options[0], (MaterialsLanguageOption{std::nullopt, english().chooseLanguage}));
        QCOMPARE(options[1].language, std::optional(AudioUploadLanguage::multi));
        QCOMPARE(options[11].language, std::optional(AudioUploadLanguage::zh));
    }

    void asksToReplaceTheXML()
    {
        // One name holds straight quotes and the other is Cyrillic, to show that names go into the
        // text unchanged. Only the marks around them follow the locale: “ ” in English and « » in
        // Russian.
        const ProjectXMLReplacementRequest request{projectA, audioF, QStringLiteral("Old \"cut\""),
                                                   QStringLiteral("Новый"), 3};
        const MaterialsXMLReplacementTexts english = projectXMLReplacementTexts(request, L::en);
        QCOMPARE(english.message,
                 QStringLiteral("“Old \"cut\"” is currently connected. “Новый” will become this "
                                "project’s current XML."));
        QCOMPARE(english.accessibilityLabel, QStringLiteral("Current XML: Old \"cut\". New XML: Новый."));
        const MaterialsXMLReplacementTexts russian = projectXMLReplacementTexts(request, L::ru);
        QCOMPARE(russian.message, QStringLiteral("Сейчас подключён «Old \"cut\"». Новый файл «Новый» станет "
                                                 "текущим XML этого проекта."));
        QVERIFY(russian.accessibilityLabel.endsWith(QStringLiteral("Новый XML: Новый.")));
    }

    // The unit is picked from the seconds before rounding, and the amount is then rounded up. So
    // 61 s reads 2 minutes, 3599 s reads 60 minutes rather than 1 hour, and 3601 s reads 2 hours.
    void mixdownRemainingTime_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("russian");
        // A null QString stands for "no text expected", as a column of type QString cannot hold an
        // absent value.
        QTest::newRow("none below a second") << qint64(0) << QString() << QString();
        QTest::newRow("negative") << qint64(-5) << QString() << QString();
        QTest::newRow("1 s") << qint64(1) << u"Approximately 1 second remaining"_s
                             << u"Осталось примерно 1 с"_s;
        QTest::newRow("59 s") << qint64(59) << u"Approximately 59 seconds remaining"_s
                              << u"Осталось примерно 59 с"_s;
        QTest::newRow("60 s") << qint64(60) << u"Approximately 1 minute remaining"_s
                              << u"Осталось примерно 1 мин"_s;
        QTest::newRow("61 s") << qint64(61) << u"Approximately 2 minutes remaining"_s
                              << u"Осталось примерно 2 мин"_s;
        QTest::newRow("90 s") << qint64(90) << u"Approximately 2 minutes remaining"_s
                              << u"Осталось примерно 2 мин"_s;
        QTest::newRow("3599 s") << qint64(3599) << u"Approximately 60 minutes remaining"_s
                                << u"Осталось примерно 60 мин"_s;
        QTest::newRow("3600 s") << qint64(3600) << u"Approximately 1 hour remaining"_s
                                << u"Осталось примерно 1 ч"_s;
        QTest::newRow("3601 s") << qint64(3601) << u"Approximately 2 hours remaining"_s
                                << u"Осталось примерно 2 ч"_s;
    }
    void mixdownRemainingTime()
    {
        // QFETCH finds a column by the variable's name and type, so these must match the addColumn
        // calls above.
        QFETCH(qint64, seconds);
        QFETCH(QString, english);
        QFETCH(QString, russian);
        // Tests for null, not for empty, so an expected empty text would remain distinct from no
        // text.
        const auto toOptional = [](const QString &text) {
            return text.isNull() ? std::nullopt : std::optional(text);
        };
        QCOMPARE(mixdownRemainingTimeText(seconds, TavlinMaterialsCatalog::englishCatalog()),
                 toOptional(english));
        QCOMPARE(mixdownRemainingTimeText(seconds, TavlinMaterialsCatalog::russianCatalog()),
                 toOptional(russian));
    }

    void uploadLanguagesInTheirOrder()
    {
        const QList<AudioUploadLanguageOption> options =
            uploadLanguageOptions(TavlinMaterialsCatalog::englishCatalog());
        // The whole order is compared at once, so a language that is added, dropped or moved fails
        // the check.
        QList<AudioUploadLanguage> order;
        for (const AudioUploadLanguageOption &option : options)
            order.append(option.language);
        using L = AudioUploadLanguage;
        // Here L is the language enum and hides the locale alias of the same name for the rest of
        // the slot.
        QCOMPARE(order,
                 (QList<L>{L::multi, L::ru, L::en, L::es, L::fr, L::de, L::it, L::pt, L::ja, L::ko, L::zh}));
        QCOMPARE(options.first().title, u"Multi-language (RU+EN)"_s);
        QCOMPARE(options.last().title, u"Chinese"_s);
        QCOMPARE(uploadLanguageOptions(TavlinMaterialsCatalog::russianCatalog()).last().title,
                 u"Китайский"_s);
    }
};

TAVLIN_TEST(MaterialsStagePresentationTest)

} // namespace materials_stage_presentation_test

#include "MaterialsStagePresentationTest.moc"
