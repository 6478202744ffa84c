#include "ui/common/PropertyChangeRelay.h"

namespace tavlin {

void PropertyChangeRelay::watch(QObject *object, const QMetaMethod &evaluated)
{
    m_object = object;
    m_watched.clear();
    const QMetaObject *meta = object->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QMetaMethod notify = property.notifySignal();
        if (!property.isReadable() || !notify.isValid() || notify == evaluated || notify.parameterCount() > 0)
            continue;
        m_watched.append({property, property.read(object)});
    }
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
    // Bindings that wake may evaluate the object again: every value is current before the first.
    const QMetaObject *meta = m_object->metaObject();
    for (const int index : std::as_const(notifying))
        meta->method(index).invoke(m_object, Qt::DirectConnection);
}

} // namespace tavlin
