// The records and payloads of the editors' exchange folders on arbitrary bytes: no crash, every
// record that decodes encodes back to a record that decodes the same, and the payload screen
// never passes what is not UTF-8.

#include "connectors/ConnectorPresentation.h"
#include "connectors/ExchangeFiles.h"
#include "connectors/ExchangeRecordCoding.h"
#include "connectors/LocalConnectorChallenge.h"
#include "connectors/LocalConnectorConnection.h"
#include "connectors/LocalConnectorHeartbeat.h"
#include "connectors/LocalConnectorReceipt.h"
#include "connectors/LocalConnectorRequest.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

template<class Record> void roundTrip(QByteArrayView bytes)
{
    const auto record = tavlin::decodeExchangeRecord<Record>(bytes);
    (void)tavlin::decodeExchangeRecordStrictly<Record>(bytes);
    if (!record)
        return;
    const auto again = tavlin::decodeExchangeRecord<Record>(tavlin::encodeExchangeRecord(*record));
    if (!again || !(*again == *record))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    roundTrip<tavlin::LocalConnectorRequest>(bytes);
    roundTrip<tavlin::LocalConnectorReceipt>(bytes);
    roundTrip<tavlin::LocalConnectorHeartbeat>(bytes);
    roundTrip<tavlin::LocalConnectorConnection>(bytes);
    roundTrip<tavlin::LocalConnectorChallenge>(bytes);
    roundTrip<tavlin::ConnectorPresentation>(bytes);
    for (const tavlin::LocalConnectorHost host : tavlin::allLocalConnectorHosts) {
        if (tavlin::screenPayloadXML(bytes, host) && !bytes.isValidUtf8())
            std::abort();
    }
    return 0;
}
