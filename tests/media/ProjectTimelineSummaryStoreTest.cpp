/*
 * Checks which timeline summaries count as valid, and that the keychain store and the in-memory
 * store treat them alike: refuse invalid ones, keep one per project, and accept a delete of
 * something already gone. The keychain store mostly runs on VolatileKeychainItems, which the tests
 * also read, write and make fail directly to see or fake what lies beneath the store. One test
 * repeats the save, read and delete cycle against a real Secret Service when the environment
 * offers one.
 */
#include "media/KeychainProjectTimelineSummaryStore.h"
#include "media/VolatileProjectTimelineSummaryStore.h"
#include "platform/KeychainItems.h"

#include "support/TestRegistry.h"

#include <QCoroTask>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <cmath>
#include <limits>
#include <memory>

namespace project_timeline_summary_store_test {

using namespace tavlin;

namespace {

using Error = AudioProcessingIdentityStoreError;
using Read = ProjectTimelineSummaryStore::Result<std::optional<ProjectTimelineSummarySnapshot>>;

// A valid summary to start from. The values are positional, so their order must follow the
// struct's fields; the counts at the end are 12 clips, 3 sources, 2 resolved, 1 missing and 0
// warnings. Without an argument each call gets a new project id, so two summaries belong to
// different projects.
ProjectTimelineSummarySnapshot summary(QUuid projectID = QUuid::createUuid())
{
    return {1,
            projectID,
            QUuid::createUuid(),
            QUuid::createUuid(),
            QStringLiteral("Wedding, final cut"),
            QStringLiteral("fcpxml"),
            95.5,
            25,
            12,
            3,
            2,
            1,
            0};
}

// Each value names one departure from the valid summary. It travels through the test table as an
// int and is cast back for the switch, so a new value needs both a row and a case.
enum class Change {
    formatVersion2,
    emptyDialect,
    durationZero,
    durationNegativeZero,
    durationNaN,
    durationInfinite,
    durationNegative,
    durationAtLimit,
    frameRateZero,
    frameRate1000,
    frameRateAbove1000,
    clipsNegative,
    twoMissingOfThree,
    fourResolvedOfThree,
    warningsNegative,
};

} // namespace

class ProjectTimelineSummaryStoreTest : public QObject
{
    Q_OBJECT

private slots:
    void displayNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << QStringLiteral("Ceremony A-cam") << true;
        // The limit is inclusive: 160 passes and 161 does not.
        QTest::newRow("160 characters") << QString(160, u'x') << true;
        QTest::newRow("161 characters") << QString(161, u'x') << false;
        // One user-perceived character each: e and a combining acute accent.
        QTest::newRow("160 clusters, 320 code units")
            << QString(QStringLiteral("e\u0301")).repeated(160) << true;
        // The rest must be refused whatever their length: nothing at all, path separators, a
        // control character and an invisible one.
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("slash") << QStringLiteral("A/B") << false;
        QTest::newRow("backslash") << QStringLiteral("A\\B") << false;
        QTest::newRow("line feed") << QStringLiteral("A\nB") << false;
        // U+202E is the right-to-left override, which shows nothing itself but reverses how the
        // text after it is displayed.
        QTest::newRow("format character") << QStringLiteral("A\u202EB") << false;
    }
    void displayNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QCOMPARE(isValidDisplayName(name), valid);
    }

    void snapshotValidity_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<bool>("valid");
        QTest::newRow("format 2") << int(Change::formatVersion2) << false;
        QTest::newRow("empty dialect") << int(Change::emptyDialect) << false;
        QTest::newRow("duration 0") << int(Change::durationZero) << true;
        // Negative zero compares equal to zero, so it passes as a duration of 0.
        QTest::newRow("duration -0") << int(Change::durationNegativeZero) << true;
        // NaN makes every ordered comparison false, so a check written as "below 0 or above the
        // limit" would let it through.
        QTest::newRow("duration NaN") << int(Change::durationNaN) << false;
        QTest::newRow("duration infinite") << int(Change::durationInfinite) << false;
        QTest::newRow("duration -1") << int(Change::durationNegative) << false;
        // The limit itself is already refused, unlike the frame rate, where exactly 1000 is still
        // allowed.
        QTest::newRow("duration at the limit") << int(Change::durationAtLimit) << false;
        QTest::newRow("frame rate 0") << int(Change::frameRateZero) << false;
        QTest::newRow("frame rate 1000") << int(Change::frameRate1000) << true;
        QTest::newRow("frame rate 1000.5") << int(Change::frameRateAbove1000) << false;
        QTest::newRow("clips -1") << int(Change::clipsNegative) << false;
        // Raises missing from 1 to 2 while resolved stays at 2: together 4, more than the 3
        // sources.
        QTest::newRow("2 resolved, 2 missing of 3") << int(Change::twoMissingOfThree) << false;
        QTest::newRow("4 resolved of 3") << int(Change::fourResolvedOfThree) << false;
        QTest::newRow("warnings -1") << int(Change::warningsNegative) << false;
    }
    void snapshotValidity()
    {
        QFETCH(int, change);
        QFETCH(bool, valid);
        ProjectTimelineSummarySnapshot s = summary();
        // Proves the starting point valid, so a false result below can come only from the one
        // change made.
        QVERIFY(s.isValid()); // 3 sources: 2 resolved, 1 missing
        switch (Change(change)) {
        case Change::formatVersion2:
            s.formatVersion = 2;
            break;
        case Change::emptyDialect:
            s.dialect.clear();
            break;
        case Change::durationZero:
            s.durationSeconds = 0;
            break;
        case Change::durationNegativeZero:
            s.durationSeconds = -0.0;
            break;
        case Change::durationNaN:
            s.durationSeconds = std::numeric_limits<double>::quiet_NaN();
            break;
        case Change::durationInfinite:
            s.durationSeconds = std::numeric_limits<double>::infinity();
            break;
        case Change::durationNegative:
            s.durationSeconds = -1;
            break;
        case Change::durationAtLimit:
            s.durationSeconds = 9223372036854776.0;
            break;
        case Change::frameRateZero:
            s.framesPerSecond = 0;
            break;
        case Change::frameRate1000:
            s.framesPerSecond = 1000;
            break;
        case Change::frameRateAbove1000:
            s.framesPerSecond = 1000.5;
            break;
        case Change::clipsNegative:
            s.clipCount = -1;
            break;
        case Change::twoMissingOfThree:
            s.missingMediaCount = 2;
            break;
        // Here resolved alone exceeds the 3 sources, even before the 1 missing is added.
        case Change::fourResolvedOfThree:
            s.resolvedMediaCount = 4;
            break;
        case Change::warningsNegative:
            s.warningCount = -1;
            break;
        }
        QCOMPARE(s.isValid(), valid);

        // An invalid snapshot is never stored, in either store.
        auto items = std::make_shared<VolatileKeychainItems>();
        KeychainProjectTimelineSummaryStore keychain(items, QStringLiteral("svc"));
        VolatileProjectTimelineSummaryStore memory;
        // Saving has to succeed exactly when isValid() says so, which holds both stores to the
        // same rule.
        QCOMPARE(QCoro::waitFor(keychain.saveTimelineSummary(s)).has_value(), valid);
        QCOMPARE(QCoro::waitFor(memory.saveTimelineSummary(s)).has_value(), valid);
        if (!valid) {
            // Saves again to look at the error, as the check above saw only success or failure.
            QCOMPARE(QCoro::waitFor(keychain.saveTimelineSummary(s)).error(), Error::invalidData());
            // Reads the items beneath the store, which shows that nothing was written. Asking the
            // store would not do, since it could also refuse an item that is there.
            QCOMPARE(QCoro::waitFor(items->read(QStringLiteral("svc"), keychain.account(s.projectID)))
                         .error()
                         .status,
                     KeychainStatus::itemNotFound);
            QCOMPARE(QCoro::waitFor(memory.timelineSummary(s.projectID)), Read(std::nullopt));
        }
    }

    void keychainItemIsTheSortedJSONUnderTheProjectAccount()
    {
        auto items = std::make_shared<VolatileKeychainItems>();
        KeychainProjectTimelineSummaryStore store(items, QStringLiteral("pro.tavlin.Tavlin.Signed.v1"));
        const QUuid projectID(QStringLiteral("{0F3C2A5E-7B1D-4C8E-9A6F-2D4B8E1C3A57}"));
        // The account holds the project id in lower case, while the JSON below holds it in
        // capitals. Stored items are found by this exact text, so a change in its spelling would
        // leave them behind.
        QCOMPARE(store.account(projectID),
                 QStringLiteral("project-timeline-summary:0f3c2a5e-7b1d-4c8e-9a6f-2d4b8e1c3a57"));

        // A project without a summary is a successful read of nothing, not an error.
        QCOMPARE(QCoro::waitFor(store.timelineSummary(projectID)), Read(std::nullopt));
        const ProjectTimelineSummarySnapshot first = summary(projectID);
        ProjectTimelineSummarySnapshot second = first;
        second.displayName = QStringLiteral("Second cut");
        QVERIFY(QCoro::waitFor(store.saveTimelineSummary(first)));
        // Same project, same account: the second save replaces the first and the read below gives
        // "Second cut".
        QVERIFY(QCoro::waitFor(store.saveTimelineSummary(second)));
        QCOMPARE(QCoro::waitFor(store.timelineSummary(projectID)), Read(std::optional(second)));

        const QByteArray data =
            QCoro::waitFor(items->read(store.service(), store.account(projectID))).value();
        // Pins the stored bytes: compact JSON with sorted keys, from clip_count to warning_count,
        // without spaces or line breaks.
        QVERIFY(data.startsWith("{\"clip_count\":12,\"context_id\":\""));
        QVERIFY(data.contains("\"project_id\":\"0F3C2A5E-7B1D-4C8E-9A6F-2D4B8E1C3A57\""));
        QVERIFY(data.endsWith("\"warning_count\":0}"));

        QVERIFY(QCoro::waitFor(store.deleteTimelineSummary(projectID)));
        QCOMPARE(QCoro::waitFor(store.timelineSummary(projectID)), Read(std::nullopt));
        // Deleting again succeeds, so a caller need not check first whether a summary exists.
        QVERIFY(QCoro::waitFor(store.deleteTimelineSummary(projectID)));
    }

    void keychainRefusesItemsThatAreNotThisProjectsSummary_data()
    {
        QTest::addColumn<QByteArray>("data");
        // Valid in itself but made with its own random project id, so under another project's
        // account it must be refused for the mismatch.
        const ProjectTimelineSummarySnapshot other = summary();
        QTest::newRow("another project's summary") << other.toJSON().value();
        QJsonObject object = QJsonDocument::fromJson(other.toJSON().value()).object();
        object.remove(QStringLiteral("warning_count"));
        QTest::newRow("missing key") << QJsonDocument(object).toJson();
        QTest::newRow("not JSON") << QByteArray("summary");
    }
    void keychainRefusesItemsThatAreNotThisProjectsSummary()
    {
        QFETCH(QByteArray, data);
        auto items = std::make_shared<VolatileKeychainItems>();
        KeychainProjectTimelineSummaryStore store(items, QStringLiteral("svc"));
        const QUuid projectID = QUuid::createUuid();
        // Writes straight to the items, because the store's own save would not put such data
        // there.
        QVERIFY(QCoro::waitFor(items->write(store.service(), store.account(projectID), data)));
        QCOMPARE(QCoro::waitFor(store.timelineSummary(projectID)).error(), Error::invalidData());

        // An invalid summary under the right project is refused too.
        ProjectTimelineSummarySnapshot invalid = summary(projectID);
        // toJSON() still encodes the negative count, so the item is readable JSON with the right
        // project id, and the validity check on reading is what must stop it.
        invalid.clipCount = -1;
        QVERIFY(QCoro::waitFor(
            items->write(store.service(), store.account(projectID), invalid.toJSON().value())));
        QCOMPARE(QCoro::waitFor(store.timelineSummary(projectID)).error(), Error::invalidData());
    }

    void keychainStatuses_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("unavailable");
        // These three mean that the keychain cannot be used at the moment; the last row stands for
        // the statuses passed on as errors.
        QTest::newRow("interaction not allowed") << int(KeychainStatus::interactionNotAllowed) << true;
        QTest::newRow("authentication failed") << int(KeychainStatus::authFailed) << true;
        QTest::newRow("user cancelled") << int(KeychainStatus::userCanceled) << true;
        QTest::newRow("other") << int(KeychainStatus::notAvailable) << false;
    }
    void keychainStatuses()
    {
        QFETCH(int, status);
        QFETCH(bool, unavailable);
        auto items = std::make_shared<VolatileKeychainItems>();
        KeychainProjectTimelineSummaryStore store(items, QStringLiteral("svc"));
        const ProjectTimelineSummarySnapshot s = summary();
        // Set before any call, so read, save and delete each meet the same status.
        items->setFailure(status);
        const Read read = QCoro::waitFor(store.timelineSummary(s.projectID));
        const auto saved = QCoro::waitFor(store.saveTimelineSummary(s));
        const auto deleted = QCoro::waitFor(store.deleteTimelineSummary(s.projectID));
        // Without a usable keychain, a read finds nothing and a delete counts as done, but a save
        // must report that the summary was not kept.
        if (unavailable) {
            QCOMPARE(read, Read(std::nullopt));
            QCOMPARE(saved.error(), Error::persistenceUnavailable());
            QVERIFY(deleted);
        } else {
            // Other statuses fail all three calls and keep their number, so a read does not pass
            // for "nothing stored".
            QCOMPARE(read.error(), Error::unexpectedStatus(status));
            QCOMPARE(saved.error(), Error::unexpectedStatus(status));
            QCOMPARE(deleted.error(), Error::unexpectedStatus(status));
        }
    }

    // The same contract against the desktop's Secret Service, where scripts/with-keyring
    // provides a private, unlocked one.
    void secretServiceKeepsTheSummary()
    {
        // Needs a real keyring, so the test is skipped unless the environment variable is set; its
        // value does not matter.
        if (!qEnvironmentVariableIsSet("TAVLIN_TEST_SECRET_SERVICE"))
            QSKIP("no private Secret Service (run under scripts/with-keyring)");
        // A new service name for each run keeps it apart from items of other runs; the first read
        // relies on finding nothing.
        const QString service =
            QStringLiteral("pro.tavlin.Tavlin.Test.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        KeychainProjectTimelineSummaryStore store(std::make_shared<SecretServiceKeychainItems>(), service);
        const ProjectTimelineSummarySnapshot first = summary();
        ProjectTimelineSummarySnapshot second = first;
        // Makes the second summary differ from the first, so the read after both saves shows which
        // one was kept; a duration of 0 is still valid.
        second.durationSeconds = 0;
        QCOMPARE(QCoro::waitFor(store.timelineSummary(first.projectID)), Read(std::nullopt));
        QVERIFY(QCoro::waitFor(store.saveTimelineSummary(first)));
        QVERIFY(QCoro::waitFor(store.saveTimelineSummary(second)));
        QCOMPARE(QCoro::waitFor(store.timelineSummary(first.projectID)), Read(std::optional(second)));
        // Besides being checked, this removes the test's item from the keyring.
        QVERIFY(QCoro::waitFor(store.deleteTimelineSummary(first.projectID)));
        QCOMPARE(QCoro::waitFor(store.timelineSummary(first.projectID)), Read(std::nullopt));
        QVERIFY(QCoro::waitFor(store.deleteTimelineSummary(first.projectID)));
    }

    void volatileStoreKeepsOneSummaryPerProject()
    {
        VolatileProjectTimelineSummaryStore store;
        const ProjectTimelineSummarySnapshot a = summary();
        const ProjectTimelineSummarySnapshot b = summary();
        QVERIFY(QCoro::waitFor(store.saveTimelineSummary(a)));
        QVERIFY(QCoro::waitFor(store.saveTimelineSummary(b)));
        // Carries the project id of the stored summary, so the read below shows that a refused
        // save leaves the earlier summary untouched.
        ProjectTimelineSummarySnapshot invalid = a;
        invalid.displayName.clear();
        QCOMPARE(QCoro::waitFor(store.saveTimelineSummary(invalid)).error(), Error::invalidData());
        QCOMPARE(QCoro::waitFor(store.timelineSummary(a.projectID)), Read(std::optional(a)));
        QVERIFY(QCoro::waitFor(store.deleteTimelineSummary(a.projectID)));
        QVERIFY(QCoro::waitFor(store.deleteTimelineSummary(a.projectID)));
        QCOMPARE(QCoro::waitFor(store.timelineSummary(a.projectID)), Read(std::nullopt));
        // The other project's summary survives both deletes, so entries are kept apart by project
        // id.
        QCOMPARE(QCoro::waitFor(store.timelineSummary(b.projectID)), Read(std::optional(b)));
    }
};

TAVLIN_TEST(ProjectTimelineSummaryStoreTest)

} // namespace project_timeline_summary_store_test

#include "ProjectTimelineSummaryStoreTest.moc"
