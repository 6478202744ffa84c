#include "ui/files/MaterialsUnmixableSoundsReader.h"

#include <QtConcurrent/QtConcurrentRun>

namespace tavlin {

MaterialsUnmixableSoundsReader::MaterialsUnmixableSoundsReader(QObject *parent) : QObject(parent)
{
    connect(&m_watcher, &QFutureWatcherBase::finished, this, [this] {
        const QFuture<QList<UnmixableSound>> future = m_watcher.future();
        // A read of a timeline no longer shown gives nothing.
        if (!m_reading || m_reading != m_digest || future.isCanceled() || future.resultCount() == 0)
            return;
        m_sounds = future.result();
        m_ready = true;
        Q_EMIT read();
    });
}

QList<UnmixableSound> MaterialsUnmixableSoundsReader::sounds(const std::optional<QString> &digest,
                                                             const std::optional<QByteArray> &xml)
{
    if (digest != m_digest) {
        m_digest = digest;
        m_sounds.clear();
        m_ready = false;
        m_reading.reset();
        if (digest && xml) {
            m_reading = digest;
            m_watcher.setFuture(QtConcurrent::run([bytes = *xml] { return unmixableSounds(bytes); }));
        }
    }
    return m_ready ? m_sounds : QList<UnmixableSound>{};
}

} // namespace tavlin
