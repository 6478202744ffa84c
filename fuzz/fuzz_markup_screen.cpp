// The markup screen and the local locator rules on arbitrary bytes: no crash, no runaway time,
// and answers that hold together.

#include "media/LocalLocatorRecognition.h"
#include "media/TimelineMarkupScreen.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void screen(const QByteArray &bytes)
{
    const auto text = tavlin::decodeTimelineText(bytes);
    if (!text)
        return;
    if (!tavlin::isValidUtf8(text->utf8) ||
        (!bytes.startsWith("\xEF\xBB\xBF") && !bytes.startsWith("\xFF\xFE") &&
         !bytes.startsWith("\xFE\xFF") && text->utf8 != bytes))
        std::abort();
    const auto name = tavlin::screenTimelineMarkup(*text);
    if (name && *name && **name != QLatin1StringView("fcpxml") && **name != QLatin1StringView("xmeml"))
        std::abort();
    if (tavlin::screenTimelineMarkup(*text) != name)
        std::abort();
}

void recognise(const QString &text)
{
    const auto locator = tavlin::localLocator(text);
    if (locator && *locator && !tavlin::localLocatorCandidate(**locator))
        std::abort();
    const auto contains = tavlin::containsLocalLocator(text);
    // Without escapes the normalised text is the compatibility form itself. An allowed address may
    // carry a locator only in its user part, query or fragment.
    const QString compatible = text.normalized(QString::NormalizationForm_KC);
    const bool hasParameters =
        compatible.contains(u'@') || compatible.contains(u'?') || compatible.contains(u'#');
    if (contains && *contains && !compatible.contains(u'%') && !hasParameters &&
        tavlin::isAllowedRemoteReference(compatible))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    screen(bytes);
    recognise(QString::fromUtf8(bytes));
    return 0;
}
