/*
 * Checks the rules for the connection and job records that pass through the exchange: how
 * identifiers and digests are spelled, how JSON is decoded, which jobs validate, and how jobs are
 * sorted. Two builders produce one valid job of each accepted operation, and the validation table
 * changes a copy of one of them per row. Times are relative to the fixture's fixed clock, so
 * results don't depend on when the tests run. Failures are told apart by kind, since a record that
 * breaks a rule and JSON that can't be parsed into the record are reported differently.
 */
#include "extension/FinalCutRecords.h"
#include "FinalCutExchangeFixture.h"
#include "extension/FinalCutJob.h"
#include "extension/FinalCutRecordCoding.h"
#include "support/TestRegistry.h"

#include <QTest>

#include <functional>

namespace final_cut_records_test {

using namespace tavlin;
using namespace tavlin::fcp;
using namespace tavlin::fcp::test;

namespace {

using JobChange = std::function<void(FinalCutJob &)>;

// The ID contains letters, so toUpper() really yields a different spelling in the tests below.
const QString instance = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");
// 64 characters is the length of a SHA-256 digest in hexadecimal. A letter is repeated, not a
// digit, so that upper and lower case differ.
const QString digest = QString(64, u'c');

// The values must match what connectionJSON(instance) writes, because the decoding test compares
// the two.
FinalCutConnection connection()
{
    return {1, instance, QStringLiteral("finalCut")};
}

// A receiveTimeline job of the connection, created at the test clock and living a day.
FinalCutJob receiveJob()
{
    FinalCutJob job;
    job.protocolVersion = 1;
    job.instanceID = instance;
    job.jobID = QStringLiteral("7c9e6679-7425-40de-944b-e07fc1f90ae7");
    job.host = QStringLiteral("finalCut");
    job.operation = QStringLiteral("receiveTimeline");
    job.createdAt = testClock;
    // 86,400 seconds is the longest lifetime validation accepts, so the base job sits exactly on
    // that limit.
    job.expiresAt = testClock + 86'400;
    job.sourceDigest = digest;
    job.payloadFile = QStringLiteral("payload.fcpxml");
    // In a receiveTimeline job the source and payload digests must be equal. The table below has a
    // row that breaks this.
    job.payloadSHA256 = digest;
    return job;
}

// An importNewTimeline job, derived from receiveJob(). It must name a source job, and its payload
// digest may differ from the source digest.
FinalCutJob answerJob()
{
    FinalCutJob job = receiveJob();
    job.operation = QStringLiteral("importNewTimeline");
    job.payloadSHA256 = QString(64, u'd');
    job.sourceJobID = QStringLiteral("16fd2706-8baf-433b-82eb-8c7fada847da");
    return job;
}

} // namespace

class FinalCutRecordsTest : public QObject
{
    Q_OBJECT

private slots:
    void identifiersAndDigestsHaveOneSpelling()
    {
        QVERIFY(isCanonicalLowercaseUUID(instance));
        QVERIFY(!isCanonicalLowercaseUUID(instance.toUpper()));
        // Braces are part of QUuid's default text form, so an ID printed that way does not count
        // as canonical.
        QVERIFY(!isCanonicalLowercaseUUID(u'{' + instance + u'}'));
        // remove() edits in place, so it works on a copy of the constant.
        QVERIFY(!isCanonicalLowercaseUUID(QString(instance).remove(u'-')));
        QVERIFY(!isCanonicalLowercaseUUID(u""));

        QVERIFY(isDigestText(digest));
        QVERIFY(!isDigestText(QString(63, u'c')));
        QVERIFY(!isDigestText(QString(65, u'c')));
        // The length is right here, so the single upper-case letter alone causes the refusal.
        QVERIFY(!isDigestText(QString(63, u'c') + u'C'));
        QVERIFY(!isLowercaseHex(u"abcg"));
        // This is the well-known SHA-256 test value for "abc". Comparing the text also fixes the
        // output as lower-case hexadecimal.
        QCOMPARE(payloadDigest("abc"),
                 QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    }

    void strictDecodingRefusesForeignKeysAndPassesParserErrorsOn()
    {
        const QByteArray valid = connectionJSON(instance);
        const FinalCutResult<FinalCutConnection> decoded = decodeStrictRecord<FinalCutConnection>(valid);
        // QVERIFY leaves the function on failure, so the dereference on the next line is reached
        // only when a value is present.
        QVERIFY(decoded);
        QCOMPARE(*decoded, connection());

        // An unknown key and a top-level value that isn't an object give invalidJob. A missing
        // key, a value of the wrong type and truncated JSON come through as coding errors instead,
        // so callers can see two kinds of failure.
        QCOMPARE(caseOf(decodeStrictRecord<FinalCutConnection>(
                     "{\"protocolVersion\":1,\"instanceID\":\"" + instance.toUtf8() +
                     "\",\"host\":\"finalCut\",\"locale\":\"ru\"}")),
                 FinalCutExchangeError::invalidJob);
        QCOMPARE(caseOf(decodeStrictRecord<FinalCutConnection>("[1,2]")), FinalCutExchangeError::invalidJob);
        QVERIFY(isPassThroughCodingError(decodeStrictRecord<FinalCutConnection>(
            "{\"protocolVersion\":1,\"instanceID\":\"" + instance.toUtf8() + "\"}")));
        QVERIFY(isPassThroughCodingError(
            decodeStrictRecord<FinalCutConnection>("{\"protocolVersion\":\"1\",\"instanceID\":\"" +
                                                   instance.toUtf8() + "\",\"host\":\"finalCut\"}")));
        QVERIFY(isPassThroughCodingError(decodeStrictRecord<FinalCutConnection>("{\"protocolVersion\":")));
    }

    void jobRecordsLeaveEmptyOptionalsOutAndTakeNullForAbsent()
    {
        const FinalCutJob job = receiveJob();
        const QByteArray written = encodeRecord(job);
        QVERIFY(!written.contains("hostProjectID"));
        QVERIFY(!written.contains("sourceJobID"));
        QCOMPARE(*decodeStrictRecord<FinalCutJob>(written, FinalCutJob::recordKeys()), job);
        // The ten fields that receiveJob() sets, plus the project, sequence and source job
        // identifiers, make 13. A new record field changes this count.
        QCOMPARE(FinalCutJob::recordKeys().size(), 13);

        QByteArray withNull = written;
        // replace() acts on every opening brace. The record is a flat object with just one, so the
        // two null keys are inserted once, at the front.
        withNull.replace("{", "{\"hostProjectID\":null,\"sourceJobID\":null,");
        const FinalCutResult<FinalCutJob> decoded =
            decodeStrictRecord<FinalCutJob>(withNull, FinalCutJob::recordKeys());
        // Explicit nulls decode to the same job as missing keys, and the result still validates,
        // although a receive job may not carry these identifiers.
        QCOMPARE(*decoded, job);
        QVERIFY(decoded->validate(connection(), testClock));
    }

    void jobValidation_data()
    {
        QTest::addColumn<FinalCutJob>("base");
        QTest::addColumn<JobChange>("change");
        QTest::addColumn<bool>("valid");

        // The parameter type turns each lambda into a JobChange before it is streamed. Qt Test
        // matches the streamed type against the column type, so a bare lambda would not fit.
        const auto row = [](const char *name, const FinalCutJob &base, JobChange change, bool valid) {
            QTest::newRow(name) << base << change << valid;
        };
        const FinalCutJob receive = receiveJob();
        const FinalCutJob answer = answerJob();
        row(
            "receiveTimeline as sent", receive, [](FinalCutJob &) {}, true);
        row(
            "importNewTimeline as returned", answer, [](FinalCutJob &) {}, true);
        // The comma operator runs left to right, so the expiry is computed from the new creation
        // time. Its lifetime of 10 s stays far from the other limits and leaves only the clock
        // tolerance in play: 300 s ahead passes, 301 s does not.
        row(
            "created 300 s ahead", receive,
            [](FinalCutJob &j) { j.createdAt = testClock + 300, j.expiresAt = j.createdAt + 10; }, true);
        row(
            "created 301 s ahead", receive,
            [](FinalCutJob &j) { j.createdAt = testClock + 301, j.expiresAt = j.createdAt + 10; }, false);
        row(
            "negative creation", receive, [](FinalCutJob &j) { j.createdAt = -1; }, false);
        row(
            "lifetime 86400", receive, [](FinalCutJob &j) { j.expiresAt = j.createdAt + 86'400; }, true);
        row(
            "lifetime 86401", receive, [](FinalCutJob &j) { j.expiresAt = j.createdAt + 86'401; }, false);
        // Creation moves back 10 s so that the expiry still follows it. The job fails only because
        // an expiry equal to the current time already counts as expired.
        row(
            "expires now", receive,
            [](FinalCutJob &j) { j.createdAt = testClock - 10, j.expiresAt = testClock; }, false);
        // The two times are equal here, a lifetime of zero. Since the base job is created at the
        // test clock, it also expires at that very moment.
        row(
            "expires before creation", receive, [](FinalCutJob &j) { j.expiresAt = j.createdAt; }, false);
        row(
            "receive with other source digest", receive,
            [](FinalCutJob &j) { j.sourceDigest = QString(64, u'e'); }, false);
        row(
            "receive with source job", receive,
            [](FinalCutJob &j) { j.sourceJobID = answerJob().sourceJobID; }, false);
        row(
            "answer without source job", answer, [](FinalCutJob &j) { j.sourceJobID.reset(); }, false);
        row(
            "answer with upper-case source job", answer,
            [](FinalCutJob &j) { j.sourceJobID = j.sourceJobID->toUpper(); }, false);
        row(
            "project identifier", receive, [](FinalCutJob &j) { j.hostProjectID = QStringLiteral("p"); },
            false);
        // The identifier is set to an empty string, not left absent. Its presence is what counts,
        // so even empty text is refused.
        row(
            "sequence identifier", receive, [](FinalCutJob &j) { j.hostSequenceID = QString(); }, false);
        // The digest rows use the answer job because its two digests may differ. In a receive job,
        // changing one digest would also break the rule that both are equal, and the row would no
        // longer test spelling alone.
        row(
            "upper-case digest letter", answer, [](FinalCutJob &j) { j.payloadSHA256[10] = u'D'; }, false);
        row(
            "63-character digest", answer, [](FinalCutJob &j) { j.sourceDigest.chop(1); }, false);
        row(
            "65-character digest", answer, [](FinalCutJob &j) { j.payloadSHA256 += u'd'; }, false);
        row(
            "other payload file", receive,
            [](FinalCutJob &j) { j.payloadFile = QStringLiteral("payload.xml"); }, false);
        row(
            "other host", receive, [](FinalCutJob &j) { j.host = QStringLiteral("premiere"); }, false);
        // The replacement is itself a canonical UUID, so the refusal comes from the mismatch with
        // the connection.
        row(
            "other instance", receive, [](FinalCutJob &j) { j.instanceID = answerJob().sourceJobID.value(); },
            false);
        row(
            "upper-case job ID", receive, [](FinalCutJob &j) { j.jobID = j.jobID.toUpper(); }, false);
        row(
            "version 2", receive, [](FinalCutJob &j) { j.protocolVersion = 2; }, false);
        row(
            "other operation", receive,
            [](FinalCutJob &j) { j.operation = QStringLiteral("importTimeline"); }, false);
    }

    void jobValidation()
    {
        QFETCH(FinalCutJob, base);
        QFETCH(JobChange, change);
        QFETCH(bool, valid);
        // QFETCH makes a local copy, so the change doesn't leak into other rows.
        change(base);
        const FinalCutResult<void> result = base.validate(connection(), testClock);
        if (valid)
            QVERIFY(result);
        else
            QCOMPARE(caseOf(result), FinalCutExchangeError::invalidJob);
    }

    void newestJobsComeFirst()
    {
        // `early` and `same` share the creation time 100 but are different jobs, so the comparison
        // below also shows the order of ties. {100, 200, 100} becomes late, early, same: newest
        // first, with equal times keeping their input order.
        FinalCutJob early = receiveJob(), late = receiveJob(), same = answerJob();
        early.createdAt = 100;
        late.createdAt = 200;
        same.createdAt = 100;
        QList<FinalCutJob> jobs{early, late, same};
        sortNewestFirst(jobs);
        QCOMPARE(jobs, (QList<FinalCutJob>{late, early, same}));
    }
};

TAVLIN_TEST(FinalCutRecordsTest)

} // namespace final_cut_records_test

#include "FinalCutRecordsTest.moc"
