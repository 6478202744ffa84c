/*
 * Connects one listener to an object's evaluation signal and its properties' notify signals, and
 * keeps the last value told for each property. The evaluation signal leads to relay(), which reads
 * the values again and invokes the notify signals of those that differ; a notify signal leads to
 * heard(), which only refreshes stored values.
 */
#include "ui/common/PropertyChangeRelay.h"

namespace tavlin {

void PropertyChangeRelayListener::signalled()
{
    const int index = senderSignalIndex();
    if (index == m_evaluatedIndex)
        m_relay.relay();
    else
        m_relay.heard(index);
}

PropertyChangeRelay::PropertyChangeRelay() = default;

PropertyChangeRelay::~PropertyChangeRelay() = default;

void PropertyChangeRelay::watch(QObject *object, const QMetaMethod &evaluated)
{
    m_object = object;
    m_watched.clear();
    // Replacing the listener destroys the former one and its connections, so a repeated call stops
    // following the earlier object.
    m_listener = std::make_unique<PropertyChangeRelayListener>(*this, evaluated.methodIndex());
    const QMetaMethod slot =
        m_listener->metaObject()->method(m_listener->metaObject()->indexOfSlot("signalled()"));
    const QMetaObject *meta = object->metaObject();
    QList<int> heard;
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QMetaMethod notify = property.notifySignal();
        // Notify signals with parameters are passed over because relay() invokes them without
        // arguments.
        if (!property.isReadable() || !notify.isValid() || notify == evaluated || notify.parameterCount() > 0)
            continue;
        m_watched.append({property, property.read(object)});
        // Properties may share a notify signal; connecting it once keeps one emission from running
        // the slot several times.
        if (!heard.contains(notify.methodIndex())) {
            heard.append(notify.methodIndex());
            QObject::connect(object, notify, m_listener.get(), slot);
        }
    }
    QObject::connect(object, evaluated, m_listener.get(), slot);
}

void PropertyChangeRelay::relay()
{
    QList<int> notifying;
    for (Watched &watched : m_watched) {
        QVariant value = watched.property.read(m_object);
        if (value == watched.value)
            continue;
        watched.value = std::move(value);
        const int index = watched.property.notifySignalIndex();
        if (!notifying.contains(index))
            notifying.append(index);
    }
    // Every value is current before the first binding wakes, as a binding may evaluate the object
    // again.
    const QMetaObject *meta = m_object->metaObject();
    for (const int index : std::as_const(notifying))
        meta->method(index).invoke(m_object, Qt::DirectConnection);
}

void PropertyChangeRelay::heard(int signalIndex)
{
    // Nothing is emitted here: the bindings have just heard the signal, and the refreshed value
    // keeps the next relay() from repeating it.
    for (Watched &watched : m_watched)
        if (watched.property.notifySignalIndex() == signalIndex)
            watched.value = watched.property.read(m_object);
}

} // namespace tavlin
