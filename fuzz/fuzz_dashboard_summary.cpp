// The home dashboard's summary reply on arbitrary bodies, decoded as the operation decodes it:
// no crash, and a summary accepted once is accepted again unchanged, with every count it holds
// inside the accepted range.

#include "FuzzRequire.h"
#include "api/ExecuteRequest.h"
#include "api/operations/DashboardSummary.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using tavlin::fuzz::require;

// Every number below the summary is either no count or one from 0 to 1,000,000.
void checkCounts(const tavlin::JSONValue &value, int depth)
{
    require(depth < 16);
    if (value.asNumber()) {
        if (const auto count = tavlin::dashboardWholeCount(value))
            require(*count >= 0 && *count <= 1'000'000);
    } else if (const auto *array = value.asArray()) {
        for (const tavlin::JSONValue &item : *array)
            checkCounts(item, depth + 1);
    } else if (const auto *object = value.asObject()) {
        for (const auto &[key, member] : *object)
            checkCounts(member, depth + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView body(reinterpret_cast<const char *>(data), qsizetype(size));
    auto decoded = tavlin::detail::decodeReply<tavlin::JSONObjectReply>(body);
    if (!decoded)
        return 0;
    const tavlin::JSONObjectReply reply = *decoded;
    const auto accepted = tavlin::validateDashboardSummary(std::move(*decoded));
    if (!accepted)
        return 0;
    require(*accepted == reply);
    require(tavlin::validateDashboardSummary(*accepted).has_value());
    for (auto it = accepted->cbegin(); it != accepted->cend(); ++it)
        checkCounts(it.value(), 0);
    return 0;
}
