/*
 * Checks how review receipts are recorded, looked up and consumed, once in memory and once in a
 * store that fails every call. Recording hands back a receipt with a new id, and consuming needs
 * exactly that receipt. A receipt replaced in the meantime is refused. The calls are asynchronous:
 * run gives their result, and failure gives the error they ended with.
 */
#include "content/InMemoryAudioTranscriptReviewReceiptStore.h"
#include "content/UnavailableAudioTranscriptReviewReceiptStore.h"
#include "support/TestRegistry.h"

#include "ReceiptStoreTestSupport.h"

#include <QCoro/QCoroTask>
#include <QTest>

namespace audio_transcript_review_receipt_store_test {

using namespace tavlin;

namespace {

using namespace tavlin::test::receipts;

Receipt recorded(AudioTranscriptReviewReceiptStore &store, QUuid projectID, QUuid fileID)
{
    return run(store.recordReceipt(projectID, fileID));
}

} // namespace

class AudioTranscriptReviewReceiptStoreTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void emptyStoreFindsNothing()
    {
        InMemoryAudioTranscriptReviewReceiptStore store;
        // Finding nothing is an ordinary answer, an empty optional or false, and not an error.
        QCOMPARE(run(store.receipt(project, fileA)), std::optional<Receipt>());
        QCOMPARE(run(store.hasReceipt(project)), false);
    }

    void recordingReplacesTheFilesReceiptAtTheEnd()
    {
        InMemoryAudioTranscriptReviewReceiptStore store;
        const Receipt firstA = recorded(store, project, fileA);
        const Receipt b = recorded(store, project, fileB);
        const Receipt secondA = recorded(store, project, fileA);

        QCOMPARE(firstA.projectID, project);
        QCOMPARE(firstA.fileID, fileA);
        QVERIFY(!firstA.id.isNull());
        // Same project and file, but a new id. This is what tells an old receipt from the current
        // one.
        QVERIFY(secondA.id != firstA.id);
        // After A, B, A the list is B, A: the first A is removed and its successor goes to the
        // end, not into the old place.
        QCOMPARE(store.receipts(), (QList<Receipt>{b, secondA}));
        QCOMPARE(run(store.receipt(project, fileA)), std::optional(secondA));
        // A lookup needs both ids to match; the file alone is not enough.
        QCOMPARE(run(store.receipt(otherProject, fileA)), std::optional<Receipt>());
    }

    void lookupTakesTheFirstMatch()
    {
        const Receipt first{project, fileA, QUuid::createUuid()};
        const Receipt second{project, fileA, QUuid::createUuid()};
        // Recording never leaves two receipts for one file, so the pair has to be handed to the
        // constructor.
        InMemoryAudioTranscriptReviewReceiptStore store({first, second});
        QCOMPARE(run(store.receipt(project, fileA)), std::optional(first));
    }

    void hasReceiptWhileAnyFileOfTheProjectHasOne()
    {
        InMemoryAudioTranscriptReviewReceiptStore store;
        const Receipt a = recorded(store, project, fileA);
        const Receipt b = recorded(store, project, fileB);
        QCOMPARE(run(store.hasReceipt(project)), true);
        QCOMPARE(run(store.hasReceipt(otherProject)), false);
        // The receipt of fileB still counts for the project. Only consuming that one too turns the
        // answer to false.
        run(store.consumeReceipt(a));
        QCOMPARE(run(store.hasReceipt(project)), true);
        run(store.consumeReceipt(b));
        QCOMPARE(run(store.hasReceipt(project)), false);
    }

    void consumingTakesOnlyTheCurrentReceipt()
    {
        InMemoryAudioTranscriptReviewReceiptStore store;
        const Receipt older = recorded(store, project, fileA);
        const Receipt b = recorded(store, project, fileB);
        const Receipt current = recorded(store, project, fileA);
        // Same file in another project. It has to survive when the project's own receipt is
        // consumed.
        const Receipt c = recorded(store, otherProject, fileA);

        const QList<Receipt> before = store.receipts();
        // older was replaced when fileA was recorded again, so its id is out of date. The refusal
        // must leave the current receipt where it is, which the comparison with the earlier list
        // confirms.
        QCOMPARE(failure(store.consumeReceipt(older)), Error::receiptChanged);
        QCOMPARE(store.receipts(), before);

        run(store.consumeReceipt(current));
        // The others keep their order.
        QCOMPARE(store.receipts(), (QList<Receipt>{b, c}));
        QCOMPARE(run(store.receipt(project, fileA)), std::optional<Receipt>());
        // A second try gives the same error as an outdated receipt, although now none is left for
        // the file.
        QCOMPARE(failure(store.consumeReceipt(current)), Error::receiptChanged);
    }

    void unavailableStoreFailsEveryCall()
    {
        UnavailableAudioTranscriptReviewReceiptStore store;
        // Wrapped in an optional to have the type that failure returns.
        const std::optional unavailable = Error::unavailable;
        // A complete receipt, so the error comes from the store and not from its argument.
        const Receipt receipt{project, fileA, QUuid::createUuid()};
        QCOMPARE(failure(store.receipt(project, fileA)), unavailable);
        QCOMPARE(failure(store.hasReceipt(project)), unavailable);
        QCOMPARE(failure(store.recordReceipt(project, fileA)), unavailable);
        QCOMPARE(failure(store.consumeReceipt(receipt)), unavailable);
    }
};

TAVLIN_TEST(AudioTranscriptReviewReceiptStoreTest)

} // namespace audio_transcript_review_receipt_store_test

#include "AudioTranscriptReviewReceiptStoreTest.moc"
