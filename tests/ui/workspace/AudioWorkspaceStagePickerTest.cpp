/*
 * Checks the workspace stage picker from plain values up to the shown control: metrics by width,
 * completion marks, texts, button geometry and colours, then choices and the QML view. Most button
 * states derive from a snapshot, and the fixtures start from one where everything is done and then
 * break a single field. A choice travels from the picker's presenter to the route controller as an
 * origin and a stage, and the route's signal comes back as the presenter's own change. Tests that
 * count signals therefore attach their spies after the setup writes.
 */
#include "content/AudioWorkspaceStageStatus.h"
#include "support/QmlWarningGuard.h"
#include "support/QuickViewWindow.h"
#include "support/TestRegistry.h"
#include "support/UiPluginImport.h"
#include "ui/workspace/AudioWorkspaceRouteController.h"
#include "ui/workspace/AudioWorkspaceStagePickerPresenter.h"

#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <cmath>
#include <limits>

namespace audio_workspace_stage_picker_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

using Stage = AudioWorkspaceStage;
using Origin = AudioWorkspaceRouteController::SelectionOrigin;
using Metrics = AudioWorkspaceNavigationPresentation;
using Disposition = ProjectMaterialsAudioReadDisposition;
using Mutation = std::function<void(AudioWorkspaceSnapshot &)>;

namespace {

// Random for each run but shared by the whole file, so a fresh QUuid in a row is certain to mean
// some other project or audio.
const QUuid project = QUuid::createUuid();
const QUuid audio = QUuid::createUuid();
const QUuid story = QUuid::createUuid();

// Every stage of the project is done: cloud audio with its transcript, a composed and selected story and
// a delivery to Final Cut.
AudioWorkspaceSnapshot finished()
{
    AudioWorkspaceSnapshot s;
    s.selectedProjectID = project;
    s.timelineGeneration = 1;
    s.projectXMLProjectID = project;
    s.projectXMLTimelineGeneration = 1;
    s.projectXMLFileID = QUuid::createUuid();
    // The same audio id recurs in the transcript, compose, stories and delivery fields. The marks
    // depend on such matches, so changing one of these fields alone can take a mark away.
    s.audioFileID = audio;
    s.transcriptFileID = audio;
    s.composeFileID = audio;
    s.composeStoryID = story;
    s.storiesFileID = audio;
    s.loadedStoryIDs = {story};
    s.selectedStoryFileID = audio;
    s.selectedStoryID = story;
    s.selectedExportTarget = TimelineDeliveryTarget::finalCut;
    s.exportCapabilityTarget = TimelineDeliveryTarget::finalCut;
    s.deliveredProjectID = project;
    s.deliveredFileID = audio;
    s.deliveredStoryID = story;
    s.deliveredTarget = TimelineDeliveryTarget::finalCut;
    s.deliverySucceeded = true;
    s.materials.projectID = project;
    s.materials.audioReadDisposition = Disposition::cloudCurrent({project, audio, 1});
    return s;
}

AudioWorkspaceSnapshot finishedWith(const Mutation &change)
{
    // Each call changes its own copy, so a row's mutation can't leak into another row.
    AudioWorkspaceSnapshot s = finished();
    change(s);
    return s;
}

QList<bool> completionMarks(const QList<AudioWorkspaceStageButtonState> &buttons)
{
    // Marks stand in button order, so index 0 is files and index 1 is transcript, and one
    // comparison covers the whole strip.
    QList<bool> marks;
    for (const AudioWorkspaceStageButtonState &button : buttons)
        marks.append(button.isComplete);
    return marks;
}

Metrics condensedMetrics()
{
    // Fields not set here keep their defaults, so comparing whole values also proves that the
    // condensed form changes nothing else. Around a title these numbers add 2 * 8 + 18 + 5 = 39
    // points.
    Metrics m;
    m.usesCondensedMetrics = true;
    m.horizontalPadding = 8;
    m.holderSize = 18;
    m.iconSize = 11;
    m.iconLabelGap = 5;
    m.labelSize = 14;
    m.completionSize = 12;
    m.completionGap = 4;
    return m;
}

// QColor equality compares the colour channels as well as alpha, so a transparent white would not
// equal this transparent black.
const QColor clear(Qt::transparent);

} // namespace

class AudioWorkspaceStagePickerTest : public test::QmlTestCase
{
    Q_OBJECT

private Q_SLOTS:
    void metricsByWidth_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("condensed");
        // A fractional width must not be rounded before the comparison: 899.5 would become 900 and
        // pick the regular metrics.
        QTest::newRow("just below") << 899.5 << true;
        QTest::newRow("threshold") << 900.0 << false;
        QTest::newRow("nothing offered") << 0.0 << true;
        // Comparisons with NaN are false, so a test of the form `width < 900` falls through to the
        // regular metrics, while `!(width >= 900)` would give the condensed ones.
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << false;
        QTest::newRow("unbounded") << std::numeric_limits<double>::infinity() << false;
    }
    void metricsByWidth()
    {
        QFETCH(double, width);
        QFETCH(bool, condensed);
        const Metrics metrics = Metrics::forWidth(width);
        QCOMPARE(metrics, condensed ? condensedMetrics() : Metrics());
        // Narrow widths shrink the metrics but neither drop nor reorder stages, and they keep the
        // full labels.
        QCOMPARE(metrics.stages,
                 (std::vector<Stage>(allAudioWorkspaceStages.begin(), allAudioWorkspaceStages.end())));
        QVERIFY(!metrics.usesCompactLabels);
    }

    // Only files and transcript ever show their completion, and only when their status says complete.
    void completionMarksFollowStageStatus_data()
    {
        QTest::addColumn<AudioWorkspaceSnapshot>("snapshot");
        QTest::addColumn<QList<bool>>("marks");
        QTest::newRow("no project") << AudioWorkspaceSnapshot()
                                    << QList<bool>{false, false, false, false, false};
        // The last three marks stay false although the snapshot has a composed story, a selected
        // story and a successful delivery.
        QTest::newRow("everything done") << finished() << QList<bool>{true, true, false, false, false};
        // Only the transcript's file id stops matching the audio, so the files mark survives.
        QTest::newRow("transcript of an earlier audio")
            << finishedWith([](auto &s) { s.transcriptFileID = QUuid::createUuid(); })
            << QList<bool>{true, false, false, false, false};
        // The read disposition names a foreign project, which takes away both marks: the
        // transcript still matches the audio id but doesn't count without current audio.
        QTest::newRow("audio of another project") << finishedWith([](auto &s) {
            s.materials.audioReadDisposition = Disposition::cloudCurrent({QUuid::createUuid(), audio, 1});
        }) << QList<bool>{false, false, false, false, false};
    }
    void completionMarksFollowStageStatus()
    {
        QFETCH(AudioWorkspaceSnapshot, snapshot);
        QFETCH(QList<bool>, marks);
        AudioWorkspaceStagePickerPresenter picker;
        picker.setSnapshot(snapshot);
        QCOMPARE(completionMarks(picker.buttons()), marks);
        // The marks are the statuses' own verdicts.
        QCOMPARE(marks[0], stageStatus(snapshot, Stage::files).isComplete);
    }

    void textsPerLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("completedFiles");
        QTest::newRow("en") << u"en"_s
                            << QStringList{u"Materials"_s, u"Transcript"_s, u"Studio"_s, u"Versions"_s,
                                           u"Send to Edit"_s}
                            << u"Materials, completed"_s;
        QTest::newRow("ru") << u"ru"_s
                            << QStringList{u"Материалы"_s, u"Разбор речи"_s, u"Генератор"_s, u"Версии"_s,
                                           u"В монтаж"_s}
                            << u"Материалы, завершено"_s;
    }
    void textsPerLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QStringList, titles);
        QFETCH(QString, completedFiles);
        AudioWorkspaceStagePickerPresenter picker;
        picker.setLocale(locale);
        picker.setSnapshot(finished());
        const QList<AudioWorkspaceStageButtonState> buttons = picker.buttons();
        QCOMPARE(buttons.size(), 5);
        const QStringList identifiers{u"audio-workspace-stage-files"_s, u"audio-workspace-stage-transcript"_s,
                                      u"audio-workspace-stage-compose"_s, u"audio-workspace-stage-scripts"_s,
                                      u"audio-workspace-stage-export"_s};
        const QStringList icons{u"folderOpen"_s, u"fileText"_s, u"wand2"_s, u"layers"_s, u"download"_s};
        // The tag is both the position in the strip and the number that selectStage takes, so
        // reordering the stages would break titles, identifiers, icons and choices together.
        for (int tag = 0; tag < 5; ++tag) {
            QCOMPARE(buttons[tag].tag, tag);
            QCOMPARE(buttons[tag].title, titles[tag]);
            QCOMPARE(buttons[tag].identifier(), identifiers[tag]);
            QCOMPARE(buttons[tag].stageIconRawValue(), icons[tag]);
        }
        // files is complete and shows it, so its label gains the localized suffix. compose is just
        // as done in this snapshot but shows no mark, so its label is the bare title and its
        // description is empty.
        QCOMPARE(buttons[0].accessibilityLabel, completedFiles);
        QCOMPARE(buttons[2].accessibilityLabel, titles[2]);
        QCOMPARE(buttons[2].completionDescription, QString());
    }

    // The mark widens its button by the gap and the mark; the width is whole points, the height 40.
    void completionWidensTheButton_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("extra");
        QTest::newRow("regular") << 1200.0 << 22.0;
        // The condensed extra is the gap of 4 plus the mark of 12.
        QTest::newRow("condensed") << 600.0 << 16.0;
    }
    void completionWidensTheButton()
    {
        QFETCH(double, width);
        QFETCH(double, extra);
        const TavlinWorkspaceCatalog strings = TavlinWorkspaceCatalog::englishCatalog();
        const TavlinThemePalette &palette = TavlinThemePalette::palette(TavlinTheme::light);
        const auto open =
            stagePickerButtons(Stage::files, AudioWorkspaceSnapshot(), strings, palette, width, false);
        const auto done = stagePickerButtons(Stage::files, finished(), strings, palette, width, false);
        // Exact equality holds because the extra is a whole number: rounding up after adding 16
        // gives the same result as adding 16 after rounding up.
        QCOMPARE(done[0].intrinsicWidth(), open[0].intrinsicWidth() + extra);
        const Metrics m = Metrics::forWidth(width);
        // With condensed metrics a title 50.3 wide gives 50.3 + 16 + 18 + 5 = 89.3, rounded up to
        // 90, and the mark would make it 106.
        QCOMPARE(open[0].intrinsicWidth(),
                 std::ceil(open[0].titleWidth + 2 * m.horizontalPadding + m.holderSize + m.iconLabelGap));
        QCOMPARE(open[0].intrinsicWidth(), std::floor(open[0].intrinsicWidth()));
        QCOMPARE(open[0].intrinsicHeight(), 40.0);
        // Without this check a title measured as zero would still satisfy the width equations
        // above.
        QVERIFY(open[0].titleWidth > 0);
        QCOMPARE(done[0].completionX(), done[0].titleX() + done[0].titleWidth + m.completionGap);
    }

    void colours()
    {
        const TavlinWorkspaceCatalog strings = TavlinWorkspaceCatalog::englishCatalog();
        const TavlinThemePalette &light = TavlinThemePalette::palette(TavlinTheme::light);
        // transcript is the selected stage, which leaves files at index 0 as an example of a
        // button that isn't current.
        const auto buttons =
            stagePickerButtons(Stage::transcript, AudioWorkspaceSnapshot(), strings, light, 1000, false);
        const AudioWorkspaceStageButtonState &current = buttons[1];
        const AudioWorkspaceStageButtonState &other = buttons[0];
        QVERIFY(current.isCurrentStage && !other.isCurrentStage);

        QCOMPARE(current.barColor(), colorFromHex(u"#1f1e1d"));
        QCOMPARE(current.holderFill(), colorFromHex(u"#1f1e1d"));
        QCOMPARE(current.holderStroke(), clear);
        QCOMPARE(current.iconColor(), colorFromHex(u"#faf9f5"));
        // Hover changes nothing on the current stage, only the title colour on the others.
        QCOMPARE(current.labelColor(), current.hoveredLabelColor());
        QCOMPARE(other.barColor(), clear);
        QCOMPARE(other.holderFill(), colorFromHex(u"#faf9f5"));
        QCOMPARE(other.holderStroke(), colorFromHex(u"#e7e4d9"));
        QCOMPARE(other.iconColor(), colorFromHex(u"#73726c"));
        QCOMPARE(other.labelColor(), colorFromHex(u"#73726c"));
        QCOMPARE(other.hoveredLabelColor(), colorFromHex(u"#3d3b36"));
        // Built from fractions because QColor stores 16 bits per channel: 0.063 becomes 4129,
        // while the nearest 8-bit value, 16, becomes 4112 and would compare unequal.
        QCOMPARE(other.completionColor(), QColor::fromRgbF(0.063f, 0.725f, 0.506f));
        // The alpha comes back as a float from a 16-bit channel, so it is compared within a
        // tolerance.
        QVERIFY(std::abs(other.focusRingColor().alphaF() - 0.28) < 0.001);

        // A role without a colour text draws clear instead of failing.
        TavlinThemePalette broken = light;
        // Works on a copy, since `light` refers to the palette handed out by TavlinThemePalette.
        // One text is no hex colour at all, and the other starts like one but has five digits.
        broken.knockout = u"knockout"_s;
        broken.primaryText = u"#12345"_s;
        const auto brokenButtons =
            stagePickerButtons(Stage::files, AudioWorkspaceSnapshot(), strings, broken, 1000, false);
        QCOMPARE(brokenButtons[0].barColor(), clear);
        QCOMPARE(brokenButtons[0].holderFill(), clear);
        QCOMPARE(brokenButtons[0].labelColor(), clear);
        QCOMPARE(brokenButtons[0].focusRingColor(), clear);
        // The knockout text role was left intact, so a broken role must not spoil its neighbours.
        QCOMPARE(brokenButtons[0].iconColor(), colorFromHex(light.knockoutText));
    }

    void choosingAStageWritesOriginThenStage_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<Stage>("stage");
        QTest::newRow("another stage") << 3 << Stage::scripts;
        // Choosing the current stage again still has to reach the route, so that a lifecycle
        // selection turns into an explicit one.
        QTest::newRow("the current stage again") << 2 << Stage::compose;
        QTest::newRow("export") << 4 << Stage::export_;
    }
    void choosingAStageWritesOriginThenStage()
    {
        QFETCH(int, tag);
        QFETCH(Stage, stage);
        AudioWorkspaceRouteController route;
        // Starts from lifecycle so that an explicit origin can only come from the choice. Both
        // writes come before the recorder is connected and don't show up in it.
        route.setSelectionOrigin(Origin::lifecycle);
        route.setSelectedStage(Stage::compose);
        AudioWorkspaceStagePickerPresenter picker;
        picker.setRoute(&route);
        QList<Origin> originsSeen;
        connect(&route, &AudioWorkspaceRouteController::changed, this,
                [&] { originsSeen.append(route.selectionOrigin()); });
        QSignalSpy pickerChanged(&picker, &AudioWorkspaceStagePickerPresenter::changed);

        picker.selectStage(tag);
        QCOMPARE(route.selectedStage(), stage);
        // The single entry proves two things: the stage was written exactly once, and the origin
        // was already explicit at that moment.
        QCOMPARE(originsSeen, QList<Origin>{Origin::explicit_});
        // One choice must give one presenter change, so the presenter can't announce the choice
        // itself on top of relaying the route's signal.
        QCOMPARE(pickerChanged.count(), 1);
        QCOMPARE(picker.buttons()[tag].isCurrentStage, true);
    }

    void refusedChoices_data()
    {
        QTest::addColumn<bool>("blocked");
        QTest::addColumn<int>("tag");
        // Tag 1 is a valid stage, so only the blocking can explain the refusal.
        QTest::newRow("blocked strip") << true << 1;
        // Valid tags run from 0 to 4, which makes 5 the first one outside.
        QTest::newRow("tag past the end") << false << 5;
        QTest::newRow("negative tag") << false << -1;
    }
    void refusedChoices()
    {
        QFETCH(bool, blocked);
        QFETCH(int, tag);
        AudioWorkspaceRouteController route;
        route.setSelectionOrigin(Origin::lifecycle);
        route.setSelectedStage(Stage::compose);
        AudioWorkspaceStagePickerPresenter picker;
        picker.setRoute(&route);
        picker.setAccessibilityHidden(blocked);
        QSignalSpy routeChanged(&route, &AudioWorkspaceRouteController::changed);

        picker.selectStage(tag);
        QCOMPARE(routeChanged.count(), 0);
        QCOMPARE(route.selectedStage(), Stage::compose);
        // Needed besides the signal count: an origin written before the refusal would emit nothing
        // and go unnoticed.
        QCOMPARE(route.selectionOrigin(), Origin::lifecycle);
        for (const AudioWorkspaceStageButtonState &button : picker.buttons())
            QCOMPARE(button.isModalInteractionBlocked, blocked);
    }

    void followsTheRouteAndForgetsAGoneOne()
    {
        // Held by pointer so that the route can be destroyed while the picker that refers to it
        // lives on.
        auto route = std::make_unique<AudioWorkspaceRouteController>();
        AudioWorkspaceStagePickerPresenter picker;
        picker.setRoute(route.get());
        QSignalSpy changed(&picker, &AudioWorkspaceStagePickerPresenter::changed);
        route->setSelectedStage(Stage::export_);
        QCOMPARE(changed.count(), 1);
        QVERIFY(picker.buttons()[4].isCurrentStage);

        route.reset();
        // The picker doesn't own the route, so it has to drop its reference when the route dies
        // instead of keeping a dangling pointer.
        QCOMPARE(picker.route(), nullptr);
        // Without a route no stage counts as current, not even the first.
        for (const AudioWorkspaceStageButtonState &button : picker.buttons())
            QVERIFY(!button.isCurrentStage);
        picker.selectStage(1); // nothing to write to
    }

    // The view: five buttons that keep their items across updates, choose through the presenter, and
    // under a modal surface refuse focus and give up the focus they hold.
    void view()
    {
        AudioWorkspaceRouteController route;
        AudioWorkspaceStagePickerPresenter picker;
        picker.setRoute(&route);
        picker.setAvailableWidth(1000);
        picker.setSnapshot(finished());
        // Declared after the route and the presenter, so the window and the items bound to them
        // are destroyed first.
        test::QuickViewWindow view(QSize(1000, 80));
        QVERIFY2(view.show("AudioWorkspaceStagePickerControl",
                           {{u"presenter"_s, QVariant::fromValue(&picker)}}, 1000),
                 qPrintable(view.error()));

        QQuickItem *transcript = view.item(u"audio-workspace-stage-transcript"_s);
        QVERIFY(transcript);
        for (const char *stage : {"files", "compose", "scripts", "export"})
            QVERIFY(view.item(u"audio-workspace-stage-"_s + QLatin1StringView(stage)));
        QCOMPARE(transcript->property("accessibilityValue").toString(), u"completed"_s);
        // The named item is the control inside a wrapper, and the wrapper carries the width
        // computed in C++. The strip lays out wrappers, so the positions below are read from the
        // parents too.
        QCOMPARE(transcript->parentItem()->implicitWidth(), picker.buttons()[1].intrinsicWidth());
        // The strip keeps the buttons together at the leading edge.
        QQuickItem *files = view.item(u"audio-workspace-stage-files"_s);
        QCOMPARE(files->parentItem()->x(), 0.0);
        // The second button starts after the first one's width plus a spacing of 8.
        QCOMPARE(transcript->parentItem()->x(), files->parentItem()->width() + 8);

        route.setSelectionOrigin(Origin::lifecycle);
        // Invokes the signal directly, which runs the handlers without depending on pointer
        // position or event delivery.
        QMetaObject::invokeMethod(transcript, "clicked");
        QCOMPARE(route.selectedStage(), Stage::transcript);
        QCOMPARE(route.selectionOrigin(), Origin::explicit_);
        // The same pointer must come back after the update. Rebuilt items would lose keyboard
        // focus and leave `transcript` dangling for the checks that follow.
        QCOMPARE(view.item(u"audio-workspace-stage-transcript"_s), transcript);
        QCOMPARE(transcript->property("isSelected"), QVariant(true));

        // Focus has to be held first, otherwise its absence after the blocking would prove
        // nothing.
        transcript->forceActiveFocus();
        QVERIFY(transcript->hasActiveFocus());
        picker.setAccessibilityHidden(true);
        QVERIFY(!transcript->hasActiveFocus());
        QVERIFY(!transcript->isEnabled());
        QCOMPARE(transcript->activeFocusOnTab(), false);
        QTest::keyClick(&view.window, Qt::Key_Space);
        // Invoking a method works on a disabled item too, so the refusal can't rest on the enabled
        // state alone. files is used because it isn't the selected stage: a choice that got
        // through would move the route away from transcript.
        QMetaObject::invokeMethod(files, "activated");
        QCOMPARE(route.selectedStage(), Stage::transcript);
    }
};

TAVLIN_TEST(AudioWorkspaceStagePickerTest)

} // namespace audio_workspace_stage_picker_test

#include "AudioWorkspaceStagePickerTest.moc"
