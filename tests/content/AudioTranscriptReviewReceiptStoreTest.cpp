#include "content/InMemoryAudioTranscriptReviewReceiptStore.h"
#include "content/UnavailableAudioTranscriptReviewReceiptStore.h"
#include "support/TestRegistry.h"

#include <QCoro/QCoroTask>
#include <QTest>

using namespace tavlin;

namespace {

const QUuid project = QUuid::fromString(QStringLiteral("0f9e8d7c-6b5a-4493-8281-706f5e4d3c2b"));
const QUuid otherProject = QUuid::fromString(QStringLiteral("1c2d3e4f-5a6b-4c7d-8e9f-a0b1c2d3e4f5"));
const QUuid fileA = QUuid::fromString(QStringLiteral("aaaaaaaa-0000-4000-8000-00000000000a"));
const QUuid fileB = QUuid::fromString(QStringLiteral("bbbbbbbb-0000-4000-8000-00000000000b"));

using Receipt = AudioTranscriptReviewReceipt;

using Error = AudioTranscriptReviewReceiptStoreError;
template<typename T> using Result = AudioTranscriptReviewReceiptStore::Result<T>;

// The value of a call that must succeed; a failure fails the test.
template<typename T> T run(QCoro::Task<Result<T>> task)
{
    Result<T> result = QCoro::waitFor(std::move(task));
    if (!result) {
        QTest::qFail("the store call failed", __FILE__, __LINE__);
        if constexpr (!std::is_void_v<T>)
            return T{};
        else
            return;
    }
    if constexpr (!std::is_void_v<T>)
        return *result;
}

// The failure of a call that must fail.
template<typename T> std::optional<Error> failure(QCoro::Task<Result<T>> task)
{
    const Result<T> result = QCoro::waitFor(std::move(task));
    return result ? std::nullopt : std::optional(result.error());
}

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
        QVERIFY(secondA.id != firstA.id);
        QCOMPARE(store.receipts(), (QList<Receipt>{b, secondA}));
        QCOMPARE(run(store.receipt(project, fileA)), std::optional(secondA));
        QCOMPARE(run(store.receipt(otherProject, fileA)), std::optional<Receipt>());
    }

    void lookupTakesTheFirstMatch()
    {
        const Receipt first{project, fileA, QUuid::createUuid()};
        const Receipt second{project, fileA, QUuid::createUuid()};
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
        const Receipt c = recorded(store, otherProject, fileA);

        const QList<Receipt> before = store.receipts();
        QCOMPARE(failure(store.consumeReceipt(older)), Error::receiptChanged);
        QCOMPARE(store.receipts(), before);

        run(store.consumeReceipt(current));
        QCOMPARE(store.receipts(), (QList<Receipt>{b, c}));
        QCOMPARE(run(store.receipt(project, fileA)), std::optional<Receipt>());
        QCOMPARE(failure(store.consumeReceipt(current)), Error::receiptChanged);
    }

    void unavailableStoreFailsEveryCall()
    {
        UnavailableAudioTranscriptReviewReceiptStore store;
        const std::optional unavailable = Error::unavailable;
        const Receipt receipt{project, fileA, QUuid::createUuid()};
        QCOMPARE(failure(store.receipt(project, fileA)), unavailable);
        QCOMPARE(failure(store.hasReceipt(project)), unavailable);
        QCOMPARE(failure(store.recordReceipt(project, fileA)), unavailable);
        QCOMPARE(failure(store.consumeReceipt(receipt)), unavailable);
    }
};

TAVLIN_TEST(AudioTranscriptReviewReceiptStoreTest)
#include "AudioTranscriptReviewReceiptStoreTest.moc"
