#pragma once

#include <QByteArray>
#include <QFutureWatcher>
#include <QString>
#include <QtConcurrent/QtConcurrentRun>

#include <functional>
#include <optional>
#include <utility>

namespace tavlin {

// One value read from a document off the main thread, once per document: the caller asks with the
// document's key (its digest) each time it reads its state; a new key starts a new read and drops
// the one before, whose end is then ignored. `onRead` is told when the current key's read has
// ended. Main thread only.
template<class T> class KeyedBackgroundRead
{
public:
    using Read = std::function<T(const QByteArray &)>;

    KeyedBackgroundRead(Read read, std::function<void()> onRead)
        : m_read(std::move(read)), m_onRead(std::move(onRead))
    {
        QObject::connect(&m_watcher, &QFutureWatcherBase::finished, &m_watcher, [this] {
            const QFuture<T> future = m_watcher.future();
            if (!m_reading || m_reading != m_key || future.isCanceled() || future.resultCount() == 0)
                return;
            m_value = future.result();
            if (m_onRead)
                m_onRead();
        });
    }
    KeyedBackgroundRead(const KeyedBackgroundRead &) = delete;
    KeyedBackgroundRead &operator=(const KeyedBackgroundRead &) = delete;

    // The value of the document with this key once its read has ended; none until then, and none
    // without a key or a document.
    const std::optional<T> &value(const std::optional<QString> &key,
                                  const std::optional<QByteArray> &document)
    {
        if (key != m_key) {
            m_key = key;
            m_value.reset();
            m_reading.reset();
            if (key && document) {
                m_reading = key;
                m_watcher.setFuture(
                    QtConcurrent::run([read = m_read, bytes = *document] { return read(bytes); }));
            }
        }
        return m_value;
    }

private:
    Read m_read;
    std::function<void()> m_onRead;
    std::optional<QString> m_key;     // the document last asked about
    std::optional<QString> m_reading; // the document of the last read started
    std::optional<T> m_value;
    QFutureWatcher<T> m_watcher;
};

} // namespace tavlin
