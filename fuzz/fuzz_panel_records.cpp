// The editor panel's reading of the exchange records on arbitrary bytes. The first byte picks the
// record, the next eight the clock; the rest is the file. A record that the strict reader takes
// writes back to one it takes again, equal; a job passes its checks only with canonical
// identifiers and digests; and the identifier and digest forms agree with what they promise.

#include "FuzzRequire.h"
#include "extension/FinalCutJob.h"
#include "extension/FinalCutRecordCoding.h"
#include "extension/FinalCutRecords.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

using namespace tavlin::fcp;

using tavlin::fuzz::require;

template<class Record> std::optional<Record> roundTrip(QByteArrayView bytes)
{
    const auto record = decodeStrictRecord<Record>(bytes);
    if (!record)
        return std::nullopt;
    const QByteArray written = encodeRecord(*record);
    const auto again = decodeStrictRecord<Record>(written);
    require(again && *again == *record && encodeRecord(*again) == written);
    return *record;
}

void checkForms(const QString &text)
{
    if (isCanonicalLowercaseUUID(text))
        require(text.size() == 36 && QUuid(text).toString(QUuid::WithoutBraces) == text);
    if (isDigestText(text))
        require(text.size() == 64 && isLowercaseHex(text) && text == text.toLower());
}

void checkJob(const FinalCutJob &job, std::int64_t now)
{
    const FinalCutConnection connection{FinalCutExchangeLayout::protocolVersion, job.instanceID, job.host};
    if (!job.validate(connection, now))
        return;
    require(isCanonicalLowercaseUUID(job.instanceID) && isCanonicalLowercaseUUID(job.jobID));
    require(isDigestText(job.payloadSHA256) && isDigestText(job.sourceDigest));
    require(job.createdAt >= 0 && job.createdAt < job.expiresAt && job.expiresAt > now);
    require(!job.hostProjectID && !job.hostSequenceID);
    require(!job.sourceJobID || isCanonicalLowercaseUUID(*job.sourceJobID));
    // Another instance's connection never takes it.
    FinalCutConnection other = connection;
    other.instanceID = QStringLiteral("00000000-0000-4000-8000-000000000000");
    require(other.instanceID == job.instanceID || !job.validate(other, now));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 9)
        return 0;
    std::int64_t now = 0;
    std::memcpy(&now, data + 1, sizeof now);
    const QByteArrayView bytes(reinterpret_cast<const char *>(data + 9), qsizetype(size - 9));
    switch (data[0] % 6) {
    case 0:
        roundTrip<FinalCutConnection>(bytes);
        break;
    case 1:
        roundTrip<FinalCutChallenge>(bytes);
        break;
    case 2:
        roundTrip<FinalCutHeartbeat>(bytes);
        break;
    case 3:
        roundTrip<FinalCutReceipt>(bytes);
        break;
    case 4:
        if (const auto job = roundTrip<FinalCutJob>(bytes))
            checkJob(*job, now);
        break;
    default:
        checkForms(QString::fromUtf8(bytes));
        break;
    }
    return 0;
}
