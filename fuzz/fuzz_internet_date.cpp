// Internet dates as the service sends them, on arbitrary texts: no crash, nothing outside the
// profile accepted, and a date read once reads back to the same instant from its own writing.

#include "FuzzRequire.h"
#include "core/InternetDateTime.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using tavlin::fuzz::require;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<QDateTime> parsed = tavlin::parseInternetDateTime(text);
    if (!parsed)
        return 0;
    require(parsed->isValid());
    // The profile has a capital T, a four-digit year and an explicit zone, and nothing around it.
    require(text.size() >= 20 && text.at(10) == u'T' && text.at(4) == u'-');
    require(text.endsWith(u'Z') || text.at(text.size() - 6) == u'+' || text.at(text.size() - 6) == u'-');

    const QDateTime utc = parsed->toUTC();
    if (utc.date().year() < 1 || utc.date().year() > 9999)
        return 0;
    const std::optional<QDateTime> again = tavlin::parseInternetDateTime(utc.toString(Qt::ISODateWithMs));
    require(again && again->toMSecsSinceEpoch() == parsed->toMSecsSinceEpoch());
    return 0;
}
