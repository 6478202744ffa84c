#pragma once

#include <QList>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QObject>
#include <QVariant>

namespace tavlin {

// For a presenter that evaluates as a whole and ends each evaluation with one signal: after each
// emission of that signal, the notify signal of every property whose value differs from what it
// held after the previous one is emitted, each signal once, so that a binding wakes only when what
// it shows has changed. Properties that notify on the evaluation's own signal are left to it; a
// value whose type cannot be compared counts as changed. The presenter owns its relay. Main thread.
class PropertyChangeRelay
{
public:
    PropertyChangeRelay() = default;
    ~PropertyChangeRelay() { QObject::disconnect(m_following); }
    PropertyChangeRelay(const PropertyChangeRelay &) = delete;
    PropertyChangeRelay &operator=(const PropertyChangeRelay &) = delete;

    // Reads the properties now and follows the object's evaluations from here on.
    template<class Object> void follow(Object *object, void (Object::*evaluated)())
    {
        watch(object, QMetaMethod::fromSignal(evaluated));
        QObject::disconnect(m_following);
        m_following = QObject::connect(object, evaluated, object, [this] { relay(); });
    }

private:
    struct Watched
    {
        QMetaProperty property;
        QVariant value;
    };

    void watch(QObject *object, const QMetaMethod &evaluated);
    void relay();

    QObject *m_object = nullptr;
    QList<Watched> m_watched;
    QMetaObject::Connection m_following;
};

} // namespace tavlin
