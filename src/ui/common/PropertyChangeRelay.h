#pragma once

#include <QList>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QObject>
#include <QVariant>

#include <memory>

namespace tavlin {

class PropertyChangeRelay;

// Receives a relay's object's evaluation signal and its properties' notify signals.
class PropertyChangeRelayListener final : public QObject
{
    Q_OBJECT

public:
    PropertyChangeRelayListener(PropertyChangeRelay &relay, int evaluatedIndex)
        : m_relay(relay), m_evaluatedIndex(evaluatedIndex)
    {
    }

public Q_SLOTS:
    void signalled();

private:
    PropertyChangeRelay &m_relay;
    int m_evaluatedIndex;
};

// For a presenter that evaluates as a whole and ends each evaluation with one signal: after each
// emission of that signal, the notify signal of every property whose value differs from the one
// its binding last heard of is emitted, each signal once, so that a binding wakes only when what
// it shows has changed. A notify signal that the presenter emits itself tells its properties'
// bindings as well. Properties that notify on the evaluation's own signal are left to it; a value
// whose type cannot be compared counts as changed. The presenter owns its relay. Main thread.
class PropertyChangeRelay
{
public:
    PropertyChangeRelay();
    ~PropertyChangeRelay();
    PropertyChangeRelay(const PropertyChangeRelay &) = delete;
    PropertyChangeRelay &operator=(const PropertyChangeRelay &) = delete;

    // Reads the properties now and follows the object's evaluations from here on.
    template<class Object> void follow(Object *object, void (Object::*evaluated)())
    {
        watch(object, QMetaMethod::fromSignal(evaluated));
    }

private:
    friend class PropertyChangeRelayListener;

    void watch(QObject *object, const QMetaMethod &evaluated);
    void relay();
    void heard(int signalIndex);

    struct Watched
    {
        QMetaProperty property;
        QVariant value;
    };

    QObject *m_object = nullptr;
    QList<Watched> m_watched;
    std::unique_ptr<PropertyChangeRelayListener> m_listener;
};

} // namespace tavlin
