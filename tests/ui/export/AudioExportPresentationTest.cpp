/*
 * Builds a plain set of export stage values, passes it to the presentation functions of the audio
 * export stage and compares the returned structs with exact texts, identifiers and flags. Most
 * tests start from one fully ready state and change a field or two, so a failure points at the
 * rule behind that field. Story readiness is stored beside the story list and the loaded detail,
 * not computed on reading, so it has to be derived again after either changes. Language reaches
 * the functions in two ways, through a text catalog and through a Russian flag, and several tests
 * mix the two on purpose to show which one a text follows. Qt Test runs each table function before
 * the test slot of the same name and then calls that slot once per row.
 */
#include "AudioExportStageFixture.h"

#include "support/TestRegistry.h"
#include "ui/export/AudioExportAdditionalFiles.h"
#include "ui/export/AudioExportAvailability.h"
#include "ui/export/AudioExportRecoveryPresentation.h"
#include "ui/export/AudioExportSettingsPanel.h"
#include "ui/export/AudioExportSourceMedia.h"
#include "ui/export/AudioExportStorySelection.h"
#include "ui/export/AudioExportSummaryPresentation.h"
#include "ui/export/AudioExportTexts.h"

namespace audio_export_presentation_test {

using namespace tavlin;
using namespace tavlin::test;
using namespace Qt::StringLiterals;

namespace {

using Target = TimelineDeliveryTarget;
using Resolution = AudioExportSettingsResolutionState;
using ExportKind = NarrativeFCPXMLExportState::Kind;

// Shared by the tests as the default catalog. It carries the English texts only; a test that also
// passes true for the Russian flag gets Russian for the texts that follow the flag and English for
// those read from the catalog.
const TavlinExportCatalog english = TavlinExportCatalog::englishCatalog();

// Story A of two listed stories loaded, the service present, the timeline verified and `target`
// chosen for the open project.
AudioExportStageValues readyValues(Target target = Target::premiere)
{
    // Fields not set here keep their defaults. The narrative export is one of them, which is why a
    // summary built from these values reports the idle action until a test assigns an export.
    AudioExportStageValues v;
    v.selectedProjectID = exportProject;
    v.stories =
        loadedStories({storySummary(storyA, u"First cut"_s, 4), storySummary(storyB, u"Second"_s, 7)});
    v.detail = loadedDetail(storyDetail(storyA));
    // Has to come after the stories and the detail are assigned, because it is computed from both.
    // Moved higher, it would describe an empty stage.
    v.readiness = exportStoryReadiness(v.stories, v.detail);
    v.hasNarrativeFCPXMLAPI = true;
    v.timelineVerifiedForExport = true;
    v.selectedDeliveryTarget = target;
    // The chosen editor is held twice, as the selected delivery target and as the destination. A
    // test that switches editors must change both; a test that changes the destination alone
    // describes a stage where no editor has been chosen yet.
    v.destination = AudioExportDestinationSelection::selected(target);
    // The resolution carries the project it belongs to. It must match the selected project, since
    // settings resolved for another project are shown as still loading.
    v.settingsResolution = Resolution::resolved(exportProject);
    return v;
}

// Swaps the detail and derives the readiness again in one step. Assigning v.detail directly would
// leave the old readiness in place, and the texts and identifiers under test would describe the
// previous detail.
void setDetail(AudioExportStageValues &v, AudioStoryDetailState detail)
{
    v.detail = std::move(detail);
    v.readiness = exportStoryReadiness(v.stories, v.detail);
}

// A finished export for one story and one editor. The editor enters only through the payload, so a
// test can pair a payload for one editor with a stage where another is chosen.
NarrativeFCPXMLExportState readyExport(QUuid story, Target target)
{
    return {ExportKind::ready, story, timelinePayload(target), {}};
}

// Keeps the positions in the order given, duplicates included, because the recovery text is
// expected to repeat them exactly that way. The failure belongs to story A, and each beat gets the
// same reason.
AudioExportMulticamFailure multicam(QList<qint64> positions, bool partial)
{
    AudioExportMulticamFailure failure;
    failure.storyID = storyA;
    failure.xmlFileID = exportXML;
    failure.partialAvailable = partial;
    for (const qint64 position : positions)
        failure.beats.append({position, u"no angle"_s});
    return failure;
}

// The file name is the same for each reference, so tests using this helper can depend on the
// availability state but not on telling sources apart.
LocalMediaReference source(LocalMediaAvailability state)
{
    LocalMediaReference reference;
    reference.filename = u"clip.mov"_s;
    reference.state = state;
    return reference;
}

} // namespace

// The slots are private because Qt Test finds them through the meta-object, not through direct
// calls. A table is tied to its test by name alone: renaming a test without its _data partner
// leaves the test without rows, and fetching a column then aborts the run.
class AudioExportPresentationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void storyStatusText_data()
    {
        using Readiness = AudioExportStoryReadiness;
        // Readiness values are built directly in the rows instead of being derived from a list and
        // a detail, so this table checks the wording alone. The derivation is exercised by the
        // tests that call exportStoryReadiness.
        QTest::addColumn<AudioExportStoryReadiness>("readiness");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("russian");
        QTest::newRow("loadingStory")
            << Readiness::loadingStory(storyA) << QStringLiteral("Loading the selected story…")
            << QStringLiteral("Загружаем выбранный сценарий…");
        QTest::newRow("storyFailed") << Readiness::storyFailed(storyA)
                                     << QStringLiteral("The selected story could not be loaded.")
                                     << QStringLiteral("Не удалось загрузить выбранный сценарий.");
        QTest::newRow("ready") << Readiness::ready(storyA) << QStringLiteral("Story loaded")
                               << QStringLiteral("Сценарий загружен");
        QTest::newRow("loadingStories")
            << Readiness::loadingStories() << QStringLiteral("Loading story versions…")
            << QStringLiteral("Загружаем версии сценария…");
        QTest::newRow("storiesFailed")
            << Readiness::storiesFailed() << QStringLiteral("Story versions could not be loaded.")
            << QStringLiteral("Не удалось загрузить версии сценария.");
        QTest::newRow("noStories") << Readiness::noStories()
                                   << QStringLiteral("Create a story to prepare your edit.")
                                   << QStringLiteral("Создайте сценарий, чтобы подготовить монтаж.");
    }

    void storyStatusText()
    {
        QFETCH(AudioExportStoryReadiness, readiness);
        // The variable name doubles as the column name, so it has to match the string given to
        // addColumn. Inside this slot it hides the catalog of the same name, and english here is
        // the expected text.
        QFETCH(QString, english);
        QFETCH(QString, russian);
        QCOMPARE(exportStoryStatusText(readiness, false), english);
        QCOMPARE(exportStoryStatusText(readiness, true), russian);
        // The row text has just been proved equal to the result, so this covers both: unfinished
        // states must end in the single ellipsis character, not in three periods.
        QVERIFY(!english.contains(QStringLiteral("...")));
    }

    void withoutAnEditorTheSummaryAsksForOne()
    {
        AudioExportStageValues v = readyValues();
        // Only the destination changes; the selected delivery target is still Premiere. The checks
        // below therefore show that the summary asks the destination, and does not fall back on a
        // target left over from before.
        v.destination = AudioExportDestinationSelection::requiresExplicitSelection();
        const auto summary = exportSummary(v, {}, english, false);
        QVERIFY(!summary.showsTargetTitle);
        QVERIFY(!summary.deliveryMethodEnabled);
        QCOMPARE(summary.deliveryDescription, u"Choose an editing application first."_s);
        QCOMPARE(summary.prerequisiteText, english.selectSoftwareDescription);
        QCOMPARE(summary.primaryKind, u"unavailable"_s);
        // With no editor there is no format to name, so the button takes the general title from
        // the catalog instead of one of the "Prepare" titles.
        QCOMPARE(summary.primaryTitle, english.downloadXML);

        // Settings still being resolved come before the request to choose an editor: the missing
        // destination is unchanged, yet the line now says that settings are loading. The user is
        // not asked for a choice that the loading settings may still supply.
        v.settingsResolution = Resolution::resolving(exportProject);
        QCOMPARE(exportSummary(v, {}, english, false).prerequisiteText, english.loadingSettings);

        // No prerequisite line while the story is still loading.
        setDetail(v, {AudioStoryDetailState::Kind::loading, storyA, {}});
        QVERIFY(!exportSummary(v, {}, english, false).showsPrerequisite);
    }

    void thePrimaryActionFollowsTheNarrativeExport_data()
    {
        // Targets pass through the table as int and are cast back to the enum in the slot.
        QTest::addColumn<int>("target");
        QTest::addColumn<bool>("russian");
        QTest::addColumn<QString>("title");
        // The format in the title depends on the editor: Final Cut gets FCPXML, while Premiere and
        // Resolve get XML. The Russian row is called with the English catalog and still expects a
        // Russian title, so this title follows the flag.
        QTest::newRow("final cut") << int(Target::finalCut) << false << u"Prepare FCPXML"_s;
        QTest::newRow("premiere") << int(Target::premiere) << false << u"Prepare XML"_s;
        QTest::newRow("resolve, Russian") << int(Target::resolve) << true << u"Подготовить XML"_s;
    }
    void thePrimaryActionFollowsTheNarrativeExport()
    {
        QFETCH(int, target);
        QFETCH(bool, russian);
        QFETCH(QString, title);
        const AudioExportStageValues v = readyValues(Target(target));
        const auto summary = exportSummary(v, {}, english, russian);
        QCOMPARE(summary.primaryKind, u"action"_s);
        // No export has been assigned, so the state is idle and the button offers to prepare one.
        // The same values with a ready export for this story and editor would give the ready state
        // instead.
        QCOMPARE(summary.actionState, u"idle"_s);
        QCOMPARE(summary.primaryTitle, title);
        QVERIFY(summary.primaryEnabled);
        QCOMPARE(summary.targetIdentifier,
                 u"audio-export-summary-target-"_s + exportTargetIdentifierSuffix(Target(target)));
    }

    void theReadyButtonNamesTheDelivery()
    {
        AudioExportStageValues v = readyValues(Target::resolve);
        // Story and editor both match the stage, which the ready state requires. An export for
        // another story gives no action, and one for another editor goes back to the offer to
        // prepare.
        v.narrativeExport = readyExport(storyA, Target::resolve);
        AudioExportSummaryInputs inputs;
        QCOMPARE(exportSummary(v, inputs, english, false).primaryTitle,
                 u"Save and open in DaVinci Resolve…"_s);
        QCOMPARE(exportSummary(v, inputs, english, false).readyText, u"DaVinci Resolve timeline is ready."_s);

        // Sending to the connector replaces saving a file, so the title and the description change
        // together although the export itself is the same.
        inputs.sendsExportToConnector = true;
        QCOMPARE(exportSummary(v, inputs, english, false).primaryTitle, u"Send to DaVinci Resolve"_s);
        QCOMPARE(exportSummary(v, inputs, english, false).deliveryDescription,
                 u"Send the timeline to DaVinci Resolve. Keep the Tavlin panel open in your editor."_s);

        inputs.sendsExportToConnector = false;
        // A receipt for this story and editor turns the button into an offer to save another copy.
        // The empty last field is the timeline's running time, which does not affect the title.
        inputs.deliveryReceipt = AudioWorkspaceDeliveryReceipt{
            exportProject, exportAudio, storyA, Target::resolve, TimelineDeliveryOutcome::saved,
            std::nullopt};
        QCOMPARE(exportSummary(v, inputs, english, false).primaryTitle, english.saveAnotherCopy);
        // The receipt now names story B while story A is on show. It no longer counts as a save of
        // this timeline, and the first title returns; otherwise one story's save would relabel the
        // button of another.
        inputs.deliveryReceipt->storyID = storyB;
        QCOMPARE(exportSummary(v, inputs, english, false).primaryTitle,
                 u"Save and open in DaVinci Resolve…"_s);

        // While the connector works or a save runs the ready button waits; the method too.
        inputs.connectorsBusy = true;
        const auto busy = exportSummary(v, inputs, english, false);
        QCOMPARE(busy.actionState, u"ready"_s);
        QVERIFY(!busy.primaryEnabled);
        QVERIFY(!busy.deliveryMethodEnabled);
        // Cleared before the next flag is set, so that the last check proves a running delivery
        // disables the button by itself.
        inputs.connectorsBusy = false;
        inputs.deliveryInFlight = true;
        QVERIFY(!exportSummary(v, inputs, english, false).primaryEnabled);
    }

    // Ready to save, the summary names what a save may bring, so that the card keeps its room: the
    // title the button switches to or from, and a message line at least as long as any a delivery
    // leaves, in either language. Nothing is kept while sending to the editor or before the timeline
    // is ready.
    // A side file's save that failed says why, in either language; only a cause it cannot tell
    // keeps the plain text.
    void aFailedSideFileSaveSaysWhy_data()
    {
        QTest::addColumn<bool>("russian");
        QTest::newRow("en") << false;
        QTest::newRow("ru") << true;
    }
    void aFailedSideFileSaveSaysWhy()
    {
        QFETCH(bool, russian);
        using Outcome = AudioExportLocalDeliveryOutcome;
        const TavlinExportCatalog catalog =
            russian ? TavlinExportCatalog::russianCatalog() : TavlinExportCatalog::englishCatalog();
        // Pairs each failure with its own catalog text. The outcome is the only field set on the
        // reading, so nothing else in it can supply the message.
        const QList<std::pair<Outcome, QString>> failures{
            {Outcome::writeFailed, catalog.additionalWriteFailed},
            {Outcome::diskFull, catalog.additionalDiskFull},
            {Outcome::fileTooLarge, catalog.additionalFileTooLarge},
            {Outcome::unsuitableDestination, catalog.additionalUnsuitableDestination},
            {Outcome::folderNotWritable, catalog.additionalFolderNotWritable},
            {Outcome::nameTooLong, catalog.additionalNameTooLong}};
        // Gathers the texts to prove that they differ. If two causes shared one wording, the
        // comparisons in the loop would still pass, but the set would hold five texts for six
        // failures.
        QSet<QString> texts;
        for (const auto &[outcome, text] : failures) {
            ExportOperationReading reading;
            reading.deliveryOutcome = outcome;
            // The stage stays fully ready, so the failure shown comes from the operation reading
            // and not from the story or the settings.
            const auto section = additionalFilesSection(readyValues(), reading, catalog, russian);
            QVERIFY(section.showsOutcome && !section.outcomeSucceeded);
            QCOMPARE(section.outcomeIdentifier, u"audio-export-additional-save-failed"_s);
            QCOMPARE(section.outcomeText, text);
            texts.insert(text);
        }
        QCOMPARE(texts.size(), failures.size());
    }

    void theReadyStateNamesWhatASaveMayBring_data()
    {
        QTest::addColumn<bool>("russian");
        QTest::newRow("en") << false;
        QTest::newRow("ru") << true;
    }
    void theReadyStateNamesWhatASaveMayBring()
    {
        QFETCH(bool, russian);
        const TavlinExportCatalog catalog =
            russian ? TavlinExportCatalog::russianCatalog() : TavlinExportCatalog::englishCatalog();
        AudioExportStageValues v = readyValues(Target::premiere);
        // Without a prepared timeline there is nothing to save, and both reserves must be empty so
        // that the card does not hold room for texts that cannot appear yet.
        QVERIFY(exportSummary(v, {}, catalog, russian).primaryTitleReserve.isEmpty());
        QVERIFY(exportSummary(v, {}, catalog, russian).deliveryMessageReserve.isEmpty());

        v.narrativeExport = readyExport(storyA, Target::premiere);
        AudioExportSummaryInputs inputs;
        const auto before = exportSummary(v, inputs, catalog, russian);
        QCOMPARE(before.primaryTitle, catalog.deliverySaveAndOpenText(Target::premiere));
        QCOMPARE(before.primaryTitleReserve, catalog.saveAnotherCopy);
        // The running time is appended to the two success messages after a space, so the reserve
        // has to cover the joined sentence. A sample of 75 seconds stands for the length.
        const QString length = u' ' + savedTimelineLengthText(75, russian);
        // Compares character counts, not drawn widths, so it sets a lower bound on the reserve and
        // does not name the text used for it. The failing message is printed, since the loop would
        // otherwise not tell which one was too long.
        for (const QString &message :
             {catalog.deliverySavedText(Target::premiere) + length,
              catalog.deliverySavedAndOpenedText(Target::premiere) + length,
              catalog.deliverySaveFailedText(Target::premiere),
              catalog.deliverySaveFailedText(Target::premiere, FCPXMLDeliveryError::diskFull),
              catalog.deliverySaveFailedText(Target::premiere, FCPXMLDeliveryError::fileTooLarge),
              connectorSourceXMLMissingText(russian)})
            QVERIFY2(before.deliveryMessageReserve.size() >= message.size(), qPrintable(message));

        inputs.deliveryMessage = catalog.deliverySavedText(Target::premiere);
        inputs.deliveryReceipt = AudioWorkspaceDeliveryReceipt{
            exportProject, exportAudio, storyA, Target::premiere, TimelineDeliveryOutcome::saved,
            std::nullopt};
        // Saving swaps the two titles: what was on the button becomes the reserve, and the former
        // reserve goes on the button. The pair stays the same, so the room held for the button
        // need not change, and the message reserve must not move either.
        const auto after = exportSummary(v, inputs, catalog, russian);
        QCOMPARE(after.primaryTitle, catalog.saveAnotherCopy);
        QCOMPARE(after.primaryTitleReserve, before.primaryTitle);
        QCOMPARE(after.deliveryMessageReserve, before.deliveryMessageReserve);

        // Sending offers a single title even though a receipt is present, so there is no second
        // one to hold room for.
        inputs.sendsExportToConnector = true;
        QVERIFY(exportSummary(v, inputs, catalog, russian).primaryTitleReserve.isEmpty());
    }

    // After a timeline was prepared for one editor, choosing another offers that editor's own.
    void aTimelineReadyForAnotherEditorOffersToPrepareTheChosenOne_data()
    {
        QTest::addColumn<int>("prepared");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QString>("title");
        // Final Cut to Premiere changes the format, while Resolve to Premiere would not. The last
        // row covers that second kind of switch: both editors use XML, yet a timeline prepared for
        // one is not offered for the other.
        QTest::newRow("Final Cut, then Premiere")
            << int(Target::finalCut) << int(Target::premiere) << u"Prepare XML"_s;
        QTest::newRow("Resolve, then Final Cut")
            << int(Target::resolve) << int(Target::finalCut) << u"Prepare FCPXML"_s;
        QTest::newRow("Premiere, then Resolve")
            << int(Target::premiere) << int(Target::resolve) << u"Prepare XML"_s;
    }

    void aTimelineReadyForAnotherEditorOffersToPrepareTheChosenOne()
    {
        QFETCH(int, prepared);
        QFETCH(int, chosen);
        QFETCH(QString, title);
        AudioExportStageValues v = readyValues(Target(chosen));
        // The export is ready and belongs to the right story; only its payload names a different
        // editor than the stage.
        v.narrativeExport = readyExport(storyA, Target(prepared));
        QVERIFY(isPreparedForAnotherEditor(v));
        const auto summary = exportSummary(v, {}, english, false);
        // The ready export is set aside, not delivered: the button returns to idle and offers the
        // chosen editor's format, and the ready text stays empty so that it cannot announce a
        // timeline for the wrong editor.
        QCOMPARE(summary.actionState, u"idle"_s);
        QCOMPARE(summary.primaryTitle, title);
        QVERIFY(summary.primaryEnabled);
        QVERIFY(summary.readyText.isEmpty());

        // Back on the editor it was prepared for, it is delivered as it is.
        v.selectedDeliveryTarget = Target(prepared);
        // Moved together with the selected target above. The export was not touched in between, so
        // switching editors and back does not cost a new preparation.
        v.destination = AudioExportDestinationSelection::selected(Target(prepared));
        QVERIFY(!isPreparedForAnotherEditor(v));
        QCOMPARE(exportSummary(v, {}, english, false).actionState, u"ready"_s);
    }

    void anExportOfAnotherStoryShowsNoAction()
    {
        AudioExportStageValues v = readyValues();
        v.narrativeExport = readyExport(storyB, Target::premiere);
        AudioExportSummaryInputs inputs;
        inputs.deliveryMessage = u"Saved and opened in Adobe Premiere Pro."_s;
        const auto summary = exportSummary(v, inputs, english, false);
        // Unlike a switch of editor, which returns to idle, an export held for another story
        // leaves no action at all. The message of the last delivery is independent of this and
        // stays visible.
        QCOMPARE(summary.actionState, u"none"_s);
        QVERIFY(summary.showsDeliveryMessage);
    }

    // The story's card counts its quotes (a 9.2 s Short shows ≈ 0:09); the saved timeline also
    // carries the buffer of each cut, and the message after the save says how long it runs.
    void aSavedTimelineSaysHowLongItRuns_data()
    {
        QTest::addColumn<bool>("russian");
        QTest::addColumn<std::optional<double>>("seconds");
        QTest::addColumn<QString>("message");
        // Times are rounded to whole seconds before they are split into minutes: 12.2 becomes 12
        // and reads 0:12, while 59.5 becomes 60 and reads 1:00, not 0:60.
        QTest::newRow("English")
            << false << std::optional(12.2)
            << u"Saved DaVinci Resolve timeline. Open it from the selected location. It runs "
               u"0:12, with the head and tail buffer of each segment."_s;
        QTest::newRow("Russian")
            << true << std::optional(59.5)
            << u"Таймлайн для DaVinci Resolve сохранён. Откройте его из выбранной папки. "
               u"Длина таймлайна — 1:00, с запасом по краям каждого фрагмента."_s;
        // With no running time in the receipt the message drops the length sentence completely
        // instead of showing a zero.
        QTest::newRow("not read back")
            << false << std::optional<double>()
            << u"Saved DaVinci Resolve timeline. Open it from the selected location."_s;
    }
    void aSavedTimelineSaysHowLongItRuns()
    {
        QFETCH(bool, russian);
        QFETCH(std::optional<double>, seconds);
        QFETCH(QString, message);
        AudioExportStageValues v = readyValues(Target::resolve);
        v.narrativeExport = readyExport(storyA, Target::resolve);
        AudioExportSummaryInputs inputs;
        // A marker text that appears in none of the expected messages. It shows that, with a
        // matching receipt of a successful save, the message is composed again from the receipt in
        // the current language and the recorded wording is not repeated.
        inputs.deliveryMessage = u"as recorded"_s;
        inputs.deliveryReceipt = AudioWorkspaceDeliveryReceipt{
            exportProject, exportAudio, storyA, Target::resolve, TimelineDeliveryOutcome::saved, seconds};
        const TavlinExportCatalog catalog = russian ? TavlinExportCatalog::russianCatalog() : english;
        const auto summary = exportSummary(v, inputs, catalog, russian);
        QVERIFY(summary.deliverySucceeded);
        QCOMPARE(summary.deliveryMessage, message);
    }

    void anUnverifiedTimelineAsksForAReconnect()
    {
        AudioExportStageValues v = readyValues();
        v.timelineVerifiedForExport = false;
        AudioExportSummaryInputs inputs;
        // Reconnecting needs a new timeline import, so the button is enabled here with the import
        // allowed.
        inputs.canStartTimelineImport = true;
        const auto summary = exportSummary(v, inputs, english, false);
        QCOMPARE(summary.primaryKind, u"reconnect"_s);
        QVERIFY(summary.reconnectEnabled);
        QCOMPARE(summary.prerequisiteText, english.timelineReconnectRequired);

        // The stage is verified again, so the request now comes from the export's own state. It is
        // reported through the action state, whereas an unverified timeline replaces the kind of
        // the primary control.
        v.timelineVerifiedForExport = true;
        v.narrativeExport = {ExportKind::reconnectRequired, storyA, {}, {}};
        QCOMPARE(exportSummary(v, inputs, english, false).actionState, u"reconnectRequired"_s);
    }

    void recoverySectionsNameTheRefusal_data()
    {
        QTest::addColumn<QList<qint64>>("positions");
        QTest::addColumn<bool>("partial");
        QTest::addColumn<bool>("russian");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("button");
        // Positions are neither sorted nor merged: 12, 3, 12 is repeated as listed, and the button
        // counts the three entries, not the two distinct positions.
        QTest::newRow("positions as listed") << QList<qint64>{12, 3, 12} << true << false
                                             << u"Media could not be matched for fragments: 12, 3, 12."_s
                                             << u"Export without these fragments (3)"_s;
        // When no partial export is available the text still names the fragments, but the button
        // title is empty because there is nothing to offer.
        QTest::newRow("no partial export") << QList<qint64>{5} << false << false
                                           << u"Media could not be matched for fragments: 5."_s << QString();
        QTest::newRow("no beats") << QList<qint64>{} << true << false
                                  << u"Media could not be matched for fragments: ."_s
                                  << u"Export without these fragments (0)"_s;
        QTest::newRow("Russian") << QList<qint64>{1, 2} << true << true
                                 << u"Не удалось сопоставить медиа для фрагментов: 1, 2."_s
                                 << u"Экспортировать без этих фрагментов (2)"_s;
    }
    void recoverySectionsNameTheRefusal()
    {
        QFETCH(QList<qint64>, positions);
        QFETCH(bool, partial);
        QFETCH(bool, russian);
        QFETCH(QString, text);
        QFETCH(QString, button);
        const auto section = AudioExportRecoveryPresentation::of(multicam(positions, partial), russian);
        QCOMPARE(section.text, text);
        QCOMPARE(section.buttonTitle, button);
        // The two recoveries exclude each other: a multicam failure can leave fragments out but
        // never asks for the saved version, and a stale source does the reverse.
        QCOMPARE(section.omitUnmappedFragments, partial);
        QVERIFY(!section.exportSavedVersion);

        const auto stale = AudioExportRecoveryPresentation::of(AudioExportStaleSource{storyA, 1, 2}, false);
        QCOMPARE(stale.text, u"The source text changed after this story was created."_s);
        QCOMPARE(stale.buttonIdentifier, u"audio-export-saved-version"_s);
        QVERIFY(stale.exportSavedVersion && !stale.omitUnmappedFragments);
    }

    // The heading is the name of the mode on show; the picker names both modes whichever is chosen.
    void theHeadingNamesTheModeOnShow_data()
    {
        QTest::addColumn<bool>("russian");
        QTest::addColumn<AudioExportMode>("mode");
        QTest::addColumn<QString>("title");
        QTest::newRow("montage") << false << AudioExportMode::montage << u"Montage"_s;
        QTest::newRow("timecodes") << false << AudioExportMode::timecodes << u"Timecodes"_s;
        QTest::newRow("монтаж") << true << AudioExportMode::montage << u"Монтаж"_s;
        QTest::newRow("таймкоды") << true << AudioExportMode::timecodes << u"Таймкоды"_s;
    }
    void theHeadingNamesTheModeOnShow()
    {
        QFETCH(bool, russian);
        QFETCH(AudioExportMode, mode);
        QFETCH(QString, title);
        const TavlinExportCatalog catalog = russian ? TavlinExportCatalog::russianCatalog() : english;
        // Runs once with a ready stage and once with default values, because the heading and both
        // picker titles must be there before any story has loaded.
        for (const AudioExportStageValues &v : {readyValues(), AudioExportStageValues{}}) {
            const auto selection = exportStorySelection(v, mode, catalog, russian);
            QCOMPARE(selection.title, title);
            QCOMPARE(selection.montageTitle, catalog.montage);
            QCOMPARE(selection.timecodesTitle, catalog.timecodes);
        }
    }

    void theStorySelectorFollowsTheDetail()
    {
        AudioExportStageValues v = readyValues();
        // The list is loaded but no detail has been requested yet. The selector falls back to the
        // first story, and its chip takes the count of 4 from the list's summary.
        setDetail(v, {});
        auto selection = exportStorySelection(v, AudioExportMode::montage, english, false);
        QCOMPARE(selection.storyTitles, (QStringList{u"First cut"_s, u"Second"_s}));
        QCOMPARE(selection.selectedStoryIndex, 0);
        QCOMPARE(selection.segmentChip, u"4 segments"_s);
        QVERIFY(selection.showsStatusRow && selection.statusShowsProgress);

        // While story B loads, the selection already moves to it, and the chip shows the 7
        // segments its summary promises.
        setDetail(v, {AudioStoryDetailState::Kind::loading, storyB, {}});
        selection = exportStorySelection(v, AudioExportMode::timecodes, english, false);
        QCOMPARE(selection.selectedStoryIndex, 1);
        QCOMPARE(selection.segmentChip, u"7 segments"_s);
        QCOMPARE(selection.timecodesStatusIdentifier, u"audio-export-timecodes-loading"_s);

        // The loaded detail has a single beat while the summary of the same story says 7. The chip
        // must show 1, so a loaded detail takes precedence over the list.
        setDetail(v, loadedDetail(storyDetail(storyB, {storyBeat(1, u"Hi"_s, {}, 0, 1)})));
        selection = exportStorySelection(v, AudioExportMode::montage, english, false);
        QCOMPARE(selection.segmentChip, u"1 segments"_s);
        QVERIFY(!selection.showsStatusRow);

        // A failed story that is no longer listed.
        setDetail(v, {AudioStoryDetailState::Kind::unavailable, QUuid::createUuid(), {}});
        // A fresh random identifier matches no listed story, so the index is -1 and there is no
        // summary to count from. The status row still offers a retry.
        selection = exportStorySelection(v, AudioExportMode::montage, english, false);
        QCOMPARE(selection.selectedStoryIndex, -1);
        QCOMPARE(selection.segmentChip, u"0 segments"_s);
        QCOMPARE(selection.statusButton, u"retry"_s);
        QVERIFY(selection.timecodesStatusIdentifier.isEmpty());
    }

    // A list nobody has asked for (a project without a transcript) shows no indicator, so the stage
    // neither promises a load that is not coming nor draws frames for it; a running read does.
    void anUnrequestedStoryListIsNotShownAsLoading()
    {
        AudioExportStageValues v = readyValues();
        v.stories = {};
        // Derived by hand because setDetail covers changes of the detail only. The same is needed
        // below after the list's kind changes.
        v.readiness = exportStoryReadiness(v.stories, v.detail);
        for (const bool russian : {false, true}) {
            // The catalog stays English in both passes while the flag switches the status text, so
            // the words that would promise a load are looked up by the flag.
            const auto idle = exportStorySelection(v, AudioExportMode::timecodes, english, russian);
            QVERIFY(idle.showsStatusRow);
            QVERIFY(!idle.statusShowsProgress);
            QVERIFY(!idle.statusText.contains(russian ? u"Загружаем"_s : u"Loading"_s));
            QCOMPARE(idle.timecodesStatusIdentifier, u"audio-export-timecodes-unavailable"_s);
        }
        v.stories.kind = AudioStoriesState::Kind::loading;
        v.readiness = exportStoryReadiness(v.stories, v.detail);
        const auto loading = exportStorySelection(v, AudioExportMode::montage, english, false);
        QVERIFY(loading.statusShowsProgress);
        QCOMPARE(loading.statusText, u"Loading story versions…"_s);
    }

    void storyListStates_data()
    {
        QTest::addColumn<int>("list");
        QTest::addColumn<bool>("selector");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("button");
        // The numbers in the first column are cases of this test: 0 is a loaded but empty list, 1
        // a failed one and 2 one still loading. An empty list keeps the selector and offers to
        // create a story; a failed one hides it and offers a retry.
        QTest::newRow("empty list") << 0 << true << u"Create a story to prepare your edit."_s
                                    << u"createStory"_s;
        QTest::newRow("list failed") << 1 << false << u"Story versions could not be loaded."_s << u"retry"_s;
        QTest::newRow("list loading") << 2 << false << u"Loading story versions…"_s << QString();
    }
    void storyListStates()
    {
        QFETCH(int, list);
        QFETCH(bool, selector);
        QFETCH(QString, text);
        QFETCH(QString, button);
        AudioExportStageValues v;
        v.stories = list == 0   ? loadedStories({})
                    : list == 1 ? AudioStoriesState{AudioStoriesState::Kind::unavailable, {}}
                                : AudioStoriesState{AudioStoriesState::Kind::loading, {}};
        // The detail is left at its default, so the readiness here is decided by the list alone.
        v.readiness = exportStoryReadiness(v.stories, v.detail);
        const auto selection = exportStorySelection(v, AudioExportMode::timecodes, english, false);
        QCOMPARE(selection.showsStorySelector, selector);
        QCOMPARE(selection.statusText, text);
        QCOMPARE(selection.statusButton, button);
        if (selector)
            QCOMPARE(selection.segmentChip, u"0 segments"_s);
        // Timecodes report loading only while the list is being read. An empty list and a failed
        // one both count as unavailable, although their texts and buttons differ.
        QCOMPARE(selection.timecodesStatusIdentifier,
                 list == 2 ? u"audio-export-timecodes-loading"_s : u"audio-export-timecodes-unavailable"_s);
    }

    void theStoryTaskIdentityChangesWithTheReadiness()
    {
        AudioExportStageValues v = readyValues();
        const QString ready = exportStoryTaskIdentity(v);
        // The whole string is compared, so its separators and letter case are part of the
        // contract. The story identifier is in upper case, while QUuid::toString writes lower
        // case.
        QCOMPARE(ready,
                 u"0:11111111-0000-4000-8000-000000000001:ready(44444444-0000-4000-8000-00000000000A)"_s);
        setDetail(v, {AudioStoryDetailState::Kind::loading, storyA, {}});
        const QString loadingA = exportStoryTaskIdentity(v);
        setDetail(v, {AudioStoryDetailState::Kind::loading, storyB, {}});
        // Two separate changes are checked: the same story with another readiness, and the same
        // readiness with another story. Either one must give a new identity.
        QVERIFY(loadingA != ready && exportStoryTaskIdentity(v) != loadingA);
    }

    void theSettingsStatusShowsOneIndicator_data()
    {
        QTest::addColumn<Resolution>("resolution");
        QTest::addColumn<bool>("editorChosen");
        QTest::addColumn<QString>("identifier");
        // A resolution for a different project counts as loading whether it is finished or not, so
        // values of the previous project are not presented as those of the open one.
        QTest::newRow("resolving another project")
            << Resolution::resolving(otherProject) << true << u"audio-export-settings-loading"_s;
        QTest::newRow("unresolved") << Resolution::unresolved() << true << u"audio-export-settings-loading"_s;
        QTest::newRow("resolved for another project")
            << Resolution::resolved(otherProject) << true << u"audio-export-settings-loading"_s;
        // Two indicators would apply here, missing settings and a missing editor. Loading takes
        // precedence, and the hint to choose an editor waits until the settings are settled.
        QTest::newRow("loading wins over the hint")
            << Resolution::unresolved() << false << u"audio-export-settings-loading"_s;
        // Unavailable settings of the open project are a final answer, not a load in progress, so
        // the hint about the editor may appear.
        QTest::newRow("unavailable here, no editor")
            << Resolution::unavailable(exportProject) << false << u"audio-export-selection-required"_s;
        QTest::newRow("resolved here") << Resolution::resolved(exportProject) << true << QString();
    }
    void theSettingsStatusShowsOneIndicator()
    {
        QFETCH(Resolution, resolution);
        QFETCH(bool, editorChosen);
        QFETCH(QString, identifier);
        AudioExportStageValues v = readyValues();
        v.settingsResolution = resolution;
        if (!editorChosen)
            v.destination = AudioExportDestinationSelection::requiresExplicitSelection();
        QCOMPARE(exportSettingsPanel(v, english, false, TavlinTheme::light).statusIdentifier, identifier);
    }

    void thePickersListEveryRateAndBuffer()
    {
        AudioExportStageValues v = readyValues();
        v.selectedExportFPS = 29.97;
        v.selectedExportBuffer = 0.3;
        // The English catalog is combined with the Russian flag: the origin text turns Russian
        // while "Off" and the units stay English, which shows which texts depend on the flag.
        const auto panel = exportSettingsPanel(v, english, true, TavlinTheme::light);
        QCOMPARE(panel.frameRateOptions,
                 (QStringList{u"23.976 fps"_s, u"24 fps"_s, u"25 fps"_s, u"29.97 fps"_s, u"30 fps"_s,
                              u"50 fps"_s, u"59.94 fps"_s, u"60 fps"_s}));
        // Indexes start at zero and follow the option lists: 29.97 is the fourth rate, so 3, and
        // 0.3 s comes right after "Off", so 1.
        QCOMPARE(panel.frameRateIndex, 3);
        QCOMPARE(panel.bufferOptions,
                 (QStringList{u"Off"_s, u"0.3 s"_s, u"0.5 s"_s, u"1 s"_s, u"1.5 s"_s, u"2 s"_s}));
        QCOMPARE(panel.bufferIndex, 1);
        QCOMPARE(panel.originText, u"Выбрано / сохранено"_s);
        QVERIFY(panel.settingsEnabled);

        // The pickers wait for the export; the cards do not.
        v.timelineVerifiedForExport = false;
        const auto blocked = exportSettingsPanel(v, english, false, TavlinTheme::light);
        QVERIFY(!blocked.settingsEnabled);
        QCOMPARE(blocked.targetCards.size(), 3);
    }

    void formatFrameRateKeepsTheShortestText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // Trailing zeros and a bare decimal point are dropped, so 24.0 reads 24 and 0.0 reads 0,
        // while up to three decimals survive, as in 23.976.
        QTest::newRow("whole") << 24.0 << u"24"_s;
        QTest::newRow("two decimals") << 29.97 << u"29.97"_s;
        QTest::newRow("three decimals") << 23.976 << u"23.976"_s;
        QTest::newRow("below one") << 0.3 << u"0.3"_s;
        QTest::newRow("half") << 1.5 << u"1.5"_s;
        QTest::newRow("zero") << 0.0 << u"0"_s;
        QTest::newRow("negative") << -2.5 << u"-2.5"_s;
    }
    void formatFrameRateKeepsTheShortestText()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(formatFrameRate(value), text);
    }

    void theTargetCardsFollowTheSelectionAndAvailability()
    {
        AudioExportStageValues v = readyValues(Target::finalCut);
        v.hasNarrativeFCPXMLAPI = false;
        // The service is absent and the only payload is for Resolve. That separates the two
        // sources of availability: Premiere has neither and is unavailable, while Resolve is
        // carried by its payload.
        v.narrativeExport = readyExport(storyA, Target::resolve);
        const auto premiere = exportTargetCard(v, Target::premiere, english, TavlinTheme::dark);
        QVERIFY(!premiere.isAvailable && !premiere.isSelected);
        QCOMPARE(premiere.formatBadge, u"XML"_s);
        QCOMPARE(premiere.unavailableIdentifier, u"audio-export-target-premiere-unavailable"_s);
        QVERIFY(premiere.icon.dark);
        // A ready payload for the editor makes it available without the service.
        QVERIFY(exportTargetCard(v, Target::resolve, english, TavlinTheme::light).isAvailable);
        const auto finalCut =
            exportTargetCard(v, Target::finalCut, TavlinExportCatalog::russianCatalog(), TavlinTheme::light);
        // Selection is read from the destination and does not need the service, which is still
        // absent here.
        QVERIFY(finalCut.isSelected);
        QCOMPARE(finalCut.identifier, u"audio-export-target-final-cut"_s);
        QCOMPARE(finalCut.formatBadge, u"FCPXML"_s);
        QCOMPARE(finalCut.rowLabel, u"Программа монтажа: Final Cut Pro"_s);

        // The selected delivery target remains Final Cut, yet no card may be marked, because the
        // destination asks for an explicit choice.
        v.destination = AudioExportDestinationSelection::requiresExplicitSelection();
        for (const Target target : exportTargetCardOrder)
            QVERIFY(!exportTargetCard(v, target, english, TavlinTheme::light).isSelected);
        QCOMPARE(AudioWorkspaceExportTargetPresentation::of(Target::premiere).formatCopy,
                 u"Adobe Premiere Pro · XMEML · .xml"_s);
    }

    void theSourceMediaCardCountsWhatIsMissing()
    {
        // An ambiguous match counts as missing although candidates were found: with two available
        // files and one ambiguous, the card reads 2 of 3 and 1 missing.
        QList<LocalMediaReference> sources{source(LocalMediaAvailability::available),
                                           source(LocalMediaAvailability::available),
                                           source(LocalMediaAvailability::recursiveAmbiguous)};
        const auto materials = TavlinPresentationStrings::english().materials;
        auto card = exportSourceMedia(sources, {}, materials, false);
        QCOMPARE(card.summary, u"Found 2 of 3 · Missing 1"_s);
        QVERIFY(card.addFolderEnabled);
        QVERIFY(card.note.startsWith(u"Source media — for local export only. The source folder"_s));

        // Files given up on because the search limit was exceeded count as missing too. The
        // thousand added here join the ambiguous one, which gives 1001 missing out of 1003,
        // written without a thousands separator.
        for (int i = 0; i < 1000; ++i)
            sources.append(source(LocalMediaAvailability::recursiveLimitExceeded));
        // A running search disables adding a folder, while the counts are still shown.
        card = exportSourceMedia(sources, LocalMediaSearchState::searching({}),
                                 TavlinPresentationStrings::russian().materials, true);
        QCOMPARE(card.summary, u"Найдено 2 из 1003 · Не найдено 1001"_s);
        QVERIFY(!card.addFolderEnabled);
        QVERIFY(card.note.startsWith(u"Исходные медиа — только для локального экспорта. "_s));
    }
};

TAVLIN_TEST(AudioExportPresentationTest)

} // namespace audio_export_presentation_test

#include "AudioExportPresentationTest.moc"
