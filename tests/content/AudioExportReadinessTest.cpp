/*
 * Checks two decisions the export stage makes: exportStoryReadiness() turns the states of the
 * story list and of the story detail into one readiness value, and exportFrameRate() picks a rate
 * and says where it came from. Small builders produce the input states, data slots combine them
 * into rows, and the slot of the same name without _data evaluates each row. Precedence is the
 * main subject, so many rows offer several candidates at once and expect one of them to decide.
 * Nothing here waits or keeps state between rows.
 */
#include "content/AudioExportStoryReadiness.h"
#include "content/ExportFrameRate.h"
#include "support/TestRegistry.h"

#include <QTest>

#include <limits>

namespace audio_export_readiness_test {

using namespace tavlin;

namespace {

const QUuid fileID = QUuid::fromString(QStringLiteral("0a0a0a0a-0000-4000-8000-00000000000f"));
// Used in one row, where a story is listed under a different file than its detail names.
const QUuid otherFileID = QUuid::fromString(QStringLiteral("0b0b0b0b-0000-4000-8000-00000000000f"));
const QUuid storyA = QUuid::fromString(QStringLiteral("aaaaaaaa-0000-4000-8000-000000000001"));
const QUuid storyB = QUuid::fromString(QStringLiteral("bbbbbbbb-0000-4000-8000-000000000002"));
const QUuid storyC = QUuid::fromString(QStringLiteral("cccccccc-0000-4000-8000-000000000003"));
const QUuid projectP = QUuid::fromString(QStringLiteral("11111111-0000-4000-8000-000000000001"));
const QUuid projectQ = QUuid::fromString(QStringLiteral("22222222-0000-4000-8000-000000000002"));

// Only the two ids matter to the readiness rows; title and mode are filler.
AudioStorySummary summary(const QUuid &id, const QUuid &file = fileID)
{
    AudioStorySummary story;
    story.id = id;
    story.fileID = file;
    story.title = QStringLiteral("Story");
    story.mode = QStringLiteral("narrative");
    return story;
}

AudioStoriesState listed(QList<AudioStorySummary> stories)
{
    return {AudioStoriesState::Kind::loaded, std::move(stories)};
}

// For lists that were not loaded. A list that was loaded and turned out empty is listed({}), which
// has to give a different readiness.
AudioStoriesState listKind(AudioStoriesState::Kind kind)
{
    return {kind, {}};
}

AudioStoryDetailState detailKind(AudioStoryDetailState::Kind kind, const QUuid &storyID = {})
{
    return {kind, storyID, std::nullopt};
}

// The id goes into the detail alone and the state's own storyID stays null. The rows that expect
// ready(storyB) therefore require that a loaded story is identified by its detail.
AudioStoryDetailState loadedDetail(const QUuid &id, const QUuid &file = fileID)
{
    AudioStoryDetail detail;
    detail.id = id;
    detail.fileID = file;
    return {AudioStoryDetailState::Kind::loaded, {}, detail};
}

// Leaves formatVersion at its default, which counts as valid; the rows that take 23.976 from a
// summary depend on that.
ProjectTimelineSummarySnapshot timelineSummary(const QUuid &project, double fps)
{
    ProjectTimelineSummarySnapshot snapshot;
    snapshot.projectID = project;
    snapshot.fileID = fileID;
    snapshot.contextID = storyC;
    snapshot.displayName = QStringLiteral("Interview cut");
    snapshot.dialect = QStringLiteral("fcpxml");
    snapshot.durationSeconds = 120;
    snapshot.framesPerSecond = fps;
    snapshot.clipCount = 3;
    snapshot.sourceCount = 2;
    snapshot.resolvedMediaCount = 2;
    return snapshot;
}

} // namespace

class AudioExportReadinessTest : public QObject
{
    Q_OBJECT

private slots:
    // The list decides first. While it is idle, loading, failed or empty, the detail has no say,
    // even when it is loaded; only a list with stories lets the detail's state through.
    void storyReadiness_data()
    {
        using Readiness = AudioExportStoryReadiness;
        using Detail = AudioStoryDetailState::Kind;
        QTest::addColumn<AudioStoriesState>("stories");
        QTest::addColumn<AudioStoryDetailState>("detail");
        QTest::addColumn<AudioExportStoryReadiness>("expected");

        const auto twoStories = listed({summary(storyA), summary(storyB)});
        // An idle list is reported as loading, although a loaded detail is at hand.
        QTest::newRow("list not asked for")
            << listKind(AudioStoriesState::Kind::idle) << loadedDetail(storyA) << Readiness::loadingStories();
        QTest::newRow("list loading") << listKind(AudioStoriesState::Kind::loading)
                                      << detailKind(Detail::idle) << Readiness::loadingStories();
        QTest::newRow("list failed, detail loaded") << listKind(AudioStoriesState::Kind::unavailable)
                                                    << loadedDetail(storyA) << Readiness::storiesFailed();
        QTest::newRow("empty list, detail loaded")
            << listed({}) << loadedDetail(storyA) << Readiness::noStories();
        QTest::newRow("empty list, detail failed")
            << listed({}) << detailKind(Detail::unavailable, storyA) << Readiness::noStories();
        // A loading detail names its own story without a lookup in the list: storyC is not in
        // twoStories and is still the one reported.
        QTest::newRow("detail loading, story unlisted")
            << twoStories << detailKind(Detail::loading, storyC) << Readiness::loadingStory(storyC);
        QTest::newRow("detail failed")
            << twoStories << detailKind(Detail::unavailable, storyB) << Readiness::storyFailed(storyB);
        // With no detail asked for yet, the first story of the list is the one being waited for,
        // here storyA.
        QTest::newRow("detail idle waits for the first story")
            << twoStories << detailKind(Detail::idle) << Readiness::loadingStory(storyA);
        QTest::newRow("detail loaded and listed")
            << twoStories << loadedDetail(storyB) << Readiness::ready(storyB);
        // The id is listed, but the summary's file differs from the detail's. Such a detail does
        // not count, and the result falls back to waiting for the first story.
        QTest::newRow("detail listed under another file")
            << listed({summary(storyA), summary(storyB, otherFileID)}) << loadedDetail(storyB)
            << Readiness::loadingStory(storyA);
        // Same fallback for a detail that is loaded but missing from the list: the answer is
        // storyA, not storyC.
        QTest::newRow("detail of an unlisted story")
            << twoStories << loadedDetail(storyC) << Readiness::loadingStory(storyA);
    }

    // Kind and id are compared one by one. Equality ignores the id for kinds without a story, so
    // comparing whole values would hide a stray id in, say, noStories.
    void storyReadiness()
    {
        QFETCH(AudioStoriesState, stories);
        QFETCH(AudioStoryDetailState, detail);
        QFETCH(AudioExportStoryReadiness, expected);
        const auto readiness = exportStoryReadiness(stories, detail);
        QCOMPARE(readiness.kind, expected.kind);
        QCOMPARE(readiness.storyID, expected.storyID);
    }

    void readinessEquality()
    {
        using Readiness = AudioExportStoryReadiness;
        QVERIFY(Readiness::ready(storyA) == Readiness::ready(storyA));
        QVERIFY(Readiness::ready(storyA) != Readiness::ready(storyB));
        QVERIFY(Readiness::ready(storyA) != Readiness::loadingStory(storyA));
        QVERIFY(Readiness::storyFailed(storyA) != Readiness::storyFailed(storyB));
        // Cases without a story ignore whatever the field holds.
        QVERIFY((Readiness{Readiness::Kind::noStories, storyA}) == Readiness::noStories());
        QVERIFY(Readiness::noStories() != Readiness::storiesFailed());
    }

    // The order is the selected rate, the source timeline's rate, the summary's rate, then the
    // default of 25. A candidate that is not near a standard rate is passed over and the next one
    // is tried. The source timeline and the summary share one origin, sourceTimeline.
    void frameRate_data()
    {
        using Origin = ExportFrameRateOrigin;
        const std::optional<double> none;
        const std::optional<ProjectTimelineSummarySnapshot> noSummary;
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double infinity = std::numeric_limits<double>::infinity();
        auto invalidSummary = timelineSummary(projectP, 23.976);
        // Only the version is changed, so project and rate would still be accepted and validity
        // alone sends this summary to the default.
        invalidSummary.formatVersion = 2;

        QTest::addColumn<std::optional<double>>("selected");
        QTest::addColumn<std::optional<double>>("sourceTimeline");
        QTest::addColumn<std::optional<ProjectTimelineSummarySnapshot>>("summary");
        QTest::addColumn<std::optional<QUuid>>("projectID");
        QTest::addColumn<ExportFrameRateOrigin>("origin");
        QTest::addColumn<double>("fps");

        const std::optional<QUuid> p = projectP;
        const std::optional<ProjectTimelineSummarySnapshot> film = timelineSummary(projectP, 23.976);
        // All three candidates are present. 25.0004 is close enough to 25, so it wins and is
        // returned as 25.
        QTest::newRow("selected snaps")
            << std::optional(25.0004) << std::optional(30.0) << film << p << Origin::selectedOrSaved << 25.0;
        // 27 is passed over; 29.9705 lies 0.0005 from 29.97 and is taken. The next row is 0.002
        // away and is not, so the tolerance lies between those two distances.
        QTest::newRow("selected off-standard, source snaps")
            << std::optional(27.0) << std::optional(29.9705) << noSummary << p << Origin::sourceTimeline
            << 29.97;
        QTest::newRow("source too far") << std::optional(27.0) << std::optional(29.972) << noSummary << p
                                        << Origin::fallbackDefault << 25.0;
        // NaN and infinity are unusable candidates, not errors. Here the source's 24 is taken; in
        // the next row nothing else is left and the default applies.
        QTest::newRow("selected NaN")
            << std::optional(nan) << std::optional(24.0) << noSummary << p << Origin::sourceTimeline << 24.0;
        QTest::newRow("selected infinite")
            << std::optional(infinity) << none << noSummary << p << Origin::fallbackDefault << 25.0;
        QTest::newRow("source before summary")
            << none << std::optional(50.0) << film << p << Origin::sourceTimeline << 50.0;
        // The sign of the infinity makes no difference: the source is passed over and the summary
        // decides.
        QTest::newRow("source infinite, summary used")
            << none << std::optional(-infinity) << film << p << Origin::sourceTimeline << 23.976;
        QTest::newRow("summary of the project")
            << none << none << film << p << Origin::sourceTimeline << 23.976;
        // A summary counts only for the project that is selected. The one for projectP is ignored
        // when projectQ or no project at all is selected.
        QTest::newRow("summary of another project")
            << none << none << film << std::optional(projectQ) << Origin::fallbackDefault << 25.0;
        QTest::newRow("no project selected")
            << none << none << film << std::optional<QUuid>() << Origin::fallbackDefault << 25.0;
        QTest::newRow("summary not valid")
            << none << none << std::optional(invalidSummary) << p << Origin::fallbackDefault << 25.0;
        // The summary is valid and belongs to the project, but 48 is not a rate the export
        // accepts.
        QTest::newRow("summary at 48") << none << none << std::optional(timelineSummary(projectP, 48)) << p
                                       << Origin::fallbackDefault << 25.0;
    }

    // Leaves out the held argument, so these rows also pin its default: a usable selected rate is
    // reported as selectedOrSaved.
    void frameRate()
    {
        QFETCH(std::optional<double>, selected);
        QFETCH(std::optional<double>, sourceTimeline);
        QFETCH(std::optional<ProjectTimelineSummarySnapshot>, summary);
        QFETCH(std::optional<QUuid>, projectID);
        QFETCH(ExportFrameRateOrigin, origin);
        QFETCH(double, fps);
        QCOMPARE(exportFrameRate(selected, sourceTimeline, summary, projectID),
                 (ExportFrameRate{origin, fps}));
    }

    // A rate read back from the saved settings is "selected / saved" only where it is not the rate
    // the stage takes without it; a rate the user chose always is.
    void savedFrameRate_data()
    {
        using Origin = ExportFrameRateOrigin;
        using Held = HeldExportFrameRate;
        const std::optional<double> none;
        const std::optional<ProjectTimelineSummarySnapshot> noSummary;
        const std::optional<ProjectTimelineSummarySnapshot> film = timelineSummary(projectP, 23.976);

        QTest::addColumn<std::optional<double>>("selected");
        QTest::addColumn<HeldExportFrameRate>("held");
        QTest::addColumn<std::optional<double>>("sourceTimeline");
        QTest::addColumn<std::optional<ProjectTimelineSummarySnapshot>>("summary");
        QTest::addColumn<ExportFrameRateOrigin>("origin");
        QTest::addColumn<double>("fps");
        // Without the saved 24 the stage would take 24 from the source, so the source is named as
        // the origin. The rate is the same either way.
        QTest::newRow("saved the source's rate") << std::optional(24.0) << Held::saved << std::optional(24.0)
                                                 << noSummary << Origin::sourceTimeline << 24.0;
        // 29.9704 and 29.97 count as the same rate, so a small difference in the saved value does
        // not turn it into a choice of its own.
        QTest::newRow("saved near the source's rate")
            << std::optional(29.9704) << Held::saved << std::optional(29.97) << noSummary
            << Origin::sourceTimeline << 29.97;
        QTest::newRow("saved the summary's rate")
            << std::optional(23.976) << Held::saved << none << film << Origin::sourceTimeline << 23.976;
        // The default is compared in the same way: a saved 25 with no timeline is reported as the
        // default and not as a saved rate.
        QTest::newRow("saved the default without a timeline")
            << std::optional(25.0) << Held::saved << none << noSummary << Origin::fallbackDefault << 25.0;
        // 30 is not what the source would give, so the saved rate stands, ahead of both the source
        // and the summary.
        QTest::newRow("saved another rate than the source's")
            << std::optional(30.0) << Held::saved << std::optional(24.0) << film << Origin::selectedOrSaved
            << 30.0;
        // 27 is no standard rate, so the saved value drops out and the source decides.
        QTest::newRow("saved off the standard rates")
            << std::optional(27.0) << Held::saved << std::optional(24.0) << noSummary
            << Origin::sourceTimeline << 24.0;
        // The numbers of the first row with only the held value changed, which alone moves the
        // origin to selectedOrSaved.
        QTest::newRow("chose the source's rate") << std::optional(24.0) << Held::chosen << std::optional(24.0)
                                                 << noSummary << Origin::selectedOrSaved << 24.0;
        QTest::newRow("chose the default")
            << std::optional(25.0) << Held::chosen << none << noSummary << Origin::selectedOrSaved << 25.0;
    }

    void savedFrameRate()
    {
        QFETCH(std::optional<double>, selected);
        QFETCH(HeldExportFrameRate, held);
        QFETCH(std::optional<double>, sourceTimeline);
        QFETCH(std::optional<ProjectTimelineSummarySnapshot>, summary);
        QFETCH(ExportFrameRateOrigin, origin);
        QFETCH(double, fps);
        // The project is always the one the film summary belongs to; with another one the summary
        // rows would fall to the default.
        QCOMPARE(exportFrameRate(selected, sourceTimeline, summary, projectP, held),
                 (ExportFrameRate{origin, fps}));
    }
};

TAVLIN_TEST(AudioExportReadinessTest)

} // namespace audio_export_readiness_test

#include "AudioExportReadinessTest.moc"
