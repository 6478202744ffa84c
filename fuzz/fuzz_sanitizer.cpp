// The timeline sanitizer's rewrite on arbitrary bytes: no crash, no runaway time, and a cleaned
// timeline that holds together: valid UTF-8 naming every identity it maps, with nothing left for a
// second cleaning to replace.

#include "media/EphemeralTimelineIdentityKeyStore.h"
#include "media/TimelineMarkupScreen.h"
#include "media/TimelineSanitizer.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

const tavlin::TimelineSanitizer &sanitizer()
{
    static const tavlin::TimelineSanitizer instance{
        {QUuid(QStringLiteral("6f1c2d3e-4a5b-4c6d-8e7f-0123456789ab")),
         std::make_shared<tavlin::EphemeralTimelineIdentityKeyStore>(QByteArray(32, '\x11'))},
        {}};
    return instance;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const auto dialect =
        bytes.contains("<xmeml") ? tavlin::TimelineDialect::xmeml : tavlin::TimelineDialect::fcpxml;
    const auto cleaned = sanitizer().rewrite(bytes, dialect, QString(), QString());
    if (!cleaned)
        return 0;
    if (!tavlin::isValidUtf8(cleaned->xml))
        std::abort();
    for (auto it = cleaned->locatorByAssetID.cbegin(); it != cleaned->locatorByAssetID.cend(); ++it) {
        if (!it.key().startsWith(QLatin1StringView("asset://")) || !cleaned->xml.contains(it.key().toUtf8()))
            std::abort();
    }
    // Read again, the cleaned timeline holds no media reference a second cleaning would replace:
    // no local locator, relative path or address of another scheme than https. The screen may still refuse
    // it: it takes a leading processing instruction named like "xml0" for the declaration.
    const auto again = sanitizer().rewrite(cleaned->xml, dialect, QString(), QString());
    if (again ? !again->locatorByAssetID.isEmpty()
              : again.error() != tavlin::TimelineSanitizerFailure(tavlin::TimelineSanitizerError::invalidXML))
        std::abort();
    return 0;
}
