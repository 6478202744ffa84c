/*
 * Checks how AppModel turns a timeline preview response, a file name and the local media list into
 * a summary draft for the selected project, or into no draft at all. Tests start on the fresh
 * model from init, adjust the valid baseline from response(), call makeProjectTimelineSummaryDraft
 * and read the result back. Local media is not part of the response: setSources writes it into the
 * model's timeline state, so it has to run before the draft is made.
 */
#include "AppModelTestAccess.h"
#include "FakeSessionServices.h"

#include "support/TestRegistry.h"

#include <QTest>

#include <limits>

namespace app_model_timeline_summary_draft_test {

using namespace tavlin;
using namespace tavlin::test;

namespace {

TimelinePreviewResponse response(qsizetype sources = 4)
{
    TimelinePreviewResponse r;
    r.dialect = QStringLiteral("fcpxml");
    r.timebase = 25;
    r.durationSeconds = 90;
    r.clips = QList<TimelinePreviewClip>(3);
    r.sourceFiles = QList<TimelinePreviewSourceFile>(sources);
    r.parseWarnings = {QStringLiteral("gap")};
    return r;
}

LocalMediaReference source(LocalMediaAvailability state)
{
    return {TimelineAssetID{QUuid::createUuid().toString()}, QStringLiteral("a.mov"), state};
}

} // namespace

// The summary of a loaded preview and its local media, all or nothing.
class AppModelTimelineSummaryDraftTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppModel> model_;
    QUuid project_ = QUuid::createUuid();

    void setSources(QList<LocalMediaAvailability> states)
    {
        QList<LocalMediaReference> sources;
        for (auto state : states)
            sources.append(source(state));
        AppModelTestAccess::timeline(*model_).mediaSources = sources;
    }

private Q_SLOTS:
    // Qt Test calls init before each test function and again before each data row, so a deselected
    // project or an oversized media list from one row does not reach the next.
    void init()
    {
        model_ = std::make_unique<AppModel>(
            modelDependencies(std::make_shared<FakeAPIClient>(), std::make_shared<ScriptedTokenStore>()));
        model_->setSelectedProjectID(project_);
    }

    void aPreviewGivesACompleteDraft()
    {
        setSources({LocalMediaAvailability::available, LocalMediaAvailability::recursiveMissing,
                    LocalMediaAvailability::available});
        auto r = response();
        // With no fps the rate has to come from the timebase, and the ntsc flag scales it by
        // 1000/1001: a timebase of 30 gives about 29.97, not 30.
        r.fps = std::nullopt;
        r.timebase = 30;
        r.ntsc = true;
        model_->makeProjectTimelineSummaryDraft(r, QStringLiteral(" wedding.fcpxml "));
        // The 3 and 4 are the clips and source files of response(), and the 2 counts the available
        // references set above. The name is expected without its outer blanks.
        const ProjectTimelineSummaryDraft expected{project_,
                                                   QStringLiteral("wedding.fcpxml"),
                                                   QStringLiteral("fcpxml"),
                                                   90,
                                                   30 * 1000.0 / 1001.0,
                                                   3,
                                                   4,
                                                   1,
                                                   2,
                                                   1};
        QCOMPARE(model_->projectTimelineSummaryDraft(), std::optional(expected));
    }

    void anyFigureOutOfRangeGivesNoDraft_data()
    {
        QTest::addColumn<int>("variant");
        QTest::newRow("fps 2000") << 0;
        QTest::newRow("negative duration") << 1;
        QTest::newRow("infinite duration") << 2;
        QTest::newRow("NaN duration") << 3;
        QTest::newRow("more local media than sources") << 4;
        QTest::newRow("timebase 0 without fps") << 5;
        QTest::newRow("no project selected") << 6;
    }

    void anyFigureOutOfRangeGivesNoDraft()
    {
        QFETCH(int, variant);
        // A previous draft is dropped, not kept.
        model_->makeProjectTimelineSummaryDraft(response(), QStringLiteral("cut.fcpxml"));
        // Without this check the final comparison could pass simply because no draft was ever
        // made.
        QVERIFY(model_->projectTimelineSummaryDraft());

        auto r = response();
        // Each variant spoils one input of an otherwise accepted call. A row number without a case
        // would leave the response valid, so a draft would appear and the row would fail.
        switch (variant) {
        case 0:
            r.fps = 2000;
            break;
        case 1:
            r.durationSeconds = -1;
            break;
        case 2:
            // Infinity passes a plain lower-bound test and NaN makes ordered comparisons false, so
            // each gets its own row beside the negative value.
            r.durationSeconds = std::numeric_limits<double>::infinity();
            break;
        case 3:
            r.durationSeconds = std::numeric_limits<double>::quiet_NaN();
            break;
        case 4:
            // Five local references stand against the four source files of response(), one too
            // many.
            setSources(QList<LocalMediaAvailability>(5, LocalMediaAvailability::available));
            break;
        case 5:
            // response() leaves fps unset, so a timebase of 0 leaves nothing to derive a rate
            // from.
            r.timebase = 0;
            break;
        case 6:
            model_->setSelectedProjectID(std::nullopt);
            break;
        }
        model_->makeProjectTimelineSummaryDraft(r, QStringLiteral("cut.fcpxml"));
        QCOMPARE(model_->projectTimelineSummaryDraft(), std::nullopt);
    }

    // Zero is the inclusive lower end of the duration range: -1 is refused above, 0 is kept.
    void aZeroDurationIsADraft()
    {
        auto r = response();
        r.durationSeconds = 0;
        model_->makeProjectTimelineSummaryDraft(r, QStringLiteral("cut.fcpxml"));
        QVERIFY(model_->projectTimelineSummaryDraft());
        QCOMPARE(model_->projectTimelineSummaryDraft()->durationSeconds, 0.0);
    }

    // The trimmed sequence name comes first, then the trimmed file name, then a fixed text. An
    // invalid QVariant means the response has no sequence name, which is a different input from a
    // blank one.
    void namesFallBackInOrder_data()
    {
        QTest::addColumn<QString>("filename");
        QTest::addColumn<QVariant>("sequenceName");
        QTest::addColumn<QString>("dialect");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shownDialect");
        QTest::newRow("blank file name") << QStringLiteral("   ") << QVariant() << QStringLiteral("xmeml")
                                         << QStringLiteral("Imported timeline") << QStringLiteral("xmeml");
        QTest::newRow("sequence name wins")
            << QStringLiteral("cut.xml") << QVariant(QStringLiteral("\n Final \t")) << QStringLiteral("xmeml")
            << QStringLiteral("Final") << QStringLiteral("xmeml");
        QTest::newRow("blank sequence name keeps the file name")
            << QStringLiteral("cut.xml") << QVariant(QStringLiteral("  ")) << QStringLiteral("xmeml")
            << QStringLiteral("cut.xml") << QStringLiteral("xmeml");
        // A slash rules out the whole sequence name: it is not cut down to "b", and the file name
        // takes over.
        QTest::newRow("sequence name with a slash")
            << QStringLiteral("cut.xml") << QVariant(QStringLiteral("a/b")) << QStringLiteral(" fcpxml ")
            << QStringLiteral("cut.xml") << QStringLiteral("fcpxml");
        QTest::newRow("empty dialect") << QStringLiteral("cut.xml") << QVariant() << QString()
                                       << QStringLiteral("cut.xml") << QStringLiteral("Timeline");
    }

    void namesFallBackInOrder()
    {
        QFETCH(QString, filename);
        QFETCH(QVariant, sequenceName);
        QFETCH(QString, dialect);
        QFETCH(QString, name);
        QFETCH(QString, shownDialect);
        auto r = response();
        r.dialect = dialect;
        if (sequenceName.isValid())
            r.sequenceName = sequenceName.toString();
        model_->makeProjectTimelineSummaryDraft(r, filename);
        QVERIFY(model_->projectTimelineSummaryDraft());
        QCOMPARE(model_->projectTimelineSummaryDraft()->displayName, name);
        QCOMPARE(model_->projectTimelineSummaryDraft()->dialect, shownDialect);
    }
};

TAVLIN_TEST(AppModelTimelineSummaryDraftTest)

} // namespace app_model_timeline_summary_draft_test

#include "AppModelTimelineSummaryDraftTest.moc"
