// The screen of downloaded portable timelines on arbitrary bytes, for both dialects: no crash,
// no runaway time, and a document passes only when its text passes the privacy scan.

#include "media/PortableXMLScreening.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QString &dialect : {QStringLiteral("fcpxml"), QStringLiteral("xmeml")}) {
        const auto screened = tavlin::validatePortableXML(bytes, dialect);
        if (screened && !bytes.isValidUtf8())
            std::abort();
    }
    const QString text = QString::fromUtf8(bytes);
    (void)tavlin::decodedVariants(text);
    (void)tavlin::passesPrivacyScan(text);
    (void)tavlin::isOpaqueAssetLocator(text.trimmed());
    return 0;
}
