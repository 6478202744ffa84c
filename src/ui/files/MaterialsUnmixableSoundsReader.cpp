/*
 * Hands each request to a keyed background read that runs unmixableSounds on the XML; until a
 * result is there, callers get the same empty list as for nothing left out.
 */
#include "ui/files/MaterialsUnmixableSoundsReader.h"

namespace tavlin {

MaterialsUnmixableSoundsReader::MaterialsUnmixableSoundsReader(QObject *parent)
    : QObject(parent),
      m_read([](const QByteArray &xml) { return unmixableSounds(xml); }, [this] { Q_EMIT read(); })
{
}

QList<UnmixableSound> MaterialsUnmixableSoundsReader::sounds(const std::optional<QString> &digest,
                                                             const std::optional<QByteArray> &xml)
{
    return m_read.value(digest, xml).value_or(QList<UnmixableSound>{});
}

} // namespace tavlin
