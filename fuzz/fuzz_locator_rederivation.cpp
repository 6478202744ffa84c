// Putting local locators back into a timeline the service exported, on arbitrary documents. Up to
// the first NUL byte is the document, then lines "<asset identity>\t<locator>" give the mapping (of
// locators a parsed timeline can hold); without a NUL byte the document is the sanitizer's cleaning
// of the input and the mapping its own. No crash, no runaway time; what comes back is XML with no
// asset identity left in a media reference, and the sanitizer's own cleaning comes back to the
// locators it replaced: cleaning it again gives the same identities for them.

#include "FuzzRequire.h"
#include "media/EphemeralTimelineIdentityKeyStore.h"
#include "media/TimelineLocatorRederiver.h"
#include "media/TimelineSanitizer.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

using tavlin::TimelineLocatorRederiver;
using tavlin::TimelineLocatorRehydrationError;

using tavlin::fuzz::require;

const tavlin::TimelineSanitizer &rederivationSanitizer()
{
    static const tavlin::TimelineSanitizer instance{
        {QUuid(QStringLiteral("6f1c2d3e-4a5b-4c6d-8e7f-0123456789ab")),
         std::make_shared<tavlin::EphemeralTimelineIdentityKeyStore>(QByteArray(32, '\x22'))},
        {}};
    return instance;
}

tavlin::TimelineDialect dialectOf(const QByteArray &bytes)
{
    return bytes.contains("<xmeml") ? tavlin::TimelineDialect::xmeml : tavlin::TimelineDialect::fcpxml;
}

// Whatever came back holds no identity in a media reference: rehydrating it needs no mapping.
void checkRehydrated(const QByteArray &rehydrated)
{
    require(!rehydrated.isEmpty());
    require(TimelineLocatorRederiver::rehydrateLocators(rehydrated, {}).has_value());
}

// The locators come from a timeline that parsed: they hold only characters XML can carry.
bool isXMLText(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0xfffe || u == 0xffff)
            return false;
    }
    return true;
}

void serviceExport(const QByteArray &document, const QByteArray &lines)
{
    QHash<QString, QString> mapping;
    for (const QByteArray &line : lines.split('\n')) {
        const qsizetype tab = line.indexOf('\t');
        const QString locator = QString::fromUtf8(line.mid(tab + 1));
        if (tab > 0 && isXMLText(locator))
            mapping.insert(QString::fromUtf8(line.left(tab)), locator);
    }
    const auto rehydrated = TimelineLocatorRederiver::rehydrateLocators(document, mapping);
    if (!rehydrated)
        return;
    checkRehydrated(*rehydrated);
}

void cleanedTimeline(const QByteArray &input)
{
    const auto dialect = dialectOf(input);
    const auto cleaned = rederivationSanitizer().rewrite(input, dialect, QString(), QString());
    if (!cleaned)
        return;
    const auto rehydrated =
        TimelineLocatorRederiver::rehydrateLocators(cleaned->xml, cleaned->locatorByAssetID);
    if (!rehydrated) {
        // Identities the input carried itself have no locator here; a relative or web locator
        // cannot be put back as a local one.
        require(rehydrated.error() != TimelineLocatorRehydrationError::unknownAssetID ||
                input.contains("asset://"));
        return;
    }
    checkRehydrated(*rehydrated);
    const auto again = rederivationSanitizer().rewrite(*rehydrated, dialect, QString(), QString());
    if (!again)
        return;
    for (auto it = again->locatorByAssetID.cbegin(); it != again->locatorByAssetID.cend(); ++it) {
        const auto first = cleaned->locatorByAssetID.constFind(it.key());
        require(first != cleaned->locatorByAssetID.cend() && *first == *it);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype split = input.indexOf('\0');
    if (split >= 0)
        serviceExport(input.left(split), input.mid(split + 1));
    else
        cleanedTimeline(input);
    (void)TimelineLocatorRederiver::isLocalLocator(QString::fromUtf8(input));
    return 0;
}
