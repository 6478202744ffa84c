#pragma once

#include "app/updates/TavlinUpdateBlocker.h"

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

namespace tavlin {

// The registry of work that an update must not interrupt. Owners register once per blocker with a
// predicate; each change an owner announces bumps `revision` one main-loop turn later, so observers
// re-read the blockers after the announced change has taken effect. Main thread only.
class TavlinUpdateSafety : public QObject
{
    Q_OBJECT
    Q_PROPERTY(quint64 revision READ revision NOTIFY revisionChanged)

public:
    struct Key
    {
        const QObject *owner = nullptr;
        TavlinUpdateBlocker blocker = TavlinUpdateBlocker::operation;

        auto operator<=>(const Key &) const = default;
    };

    struct Entry
    {
        QPointer<QObject> owner; // never keeps the owner alive
        TavlinUpdateBlocker blocker = TavlinUpdateBlocker::operation;
        std::function<bool()> blocks;    // false once the owner is gone
        QMetaObject::Connection changes; // disconnected when the entry goes
    };

    explicit TavlinUpdateSafety(QObject *parent = nullptr);
    ~TavlinUpdateSafety() override;

    // Registers owner with blocker; a second registration of the same owner and blocker changes
    // nothing. Owner must have a change signal, `changed()` unless another one is named.
    template<class Owner, class Signal = decltype(&Owner::changed)>
    void registerOwner(Owner *owner, TavlinUpdateBlocker blocker, std::function<bool(const Owner &)> blocks,
                       Signal changeSignal = &Owner::changed)
    {
        if (!owner || !blocks)
            return;
        registerEntry(
            owner, blocker,
            [blocks = std::move(blocks)](const QObject &o) { return blocks(static_cast<const Owner &>(o)); },
            [this, owner, changeSignal] {
                return connect(owner, changeSignal, this, &TavlinUpdateSafety::ownerChanged,
                               Qt::QueuedConnection);
            });
    }

    // The same for an owner known only as an object: its `changed()` signal announces its changes.
    // An object without that signal is not registered.
    void registerObject(QObject *owner, TavlinUpdateBlocker blocker, std::function<bool()> blocks);

    // Drops every entry of owner, whatever its blocker, and bumps `revision` at once.
    void unregisterOwner(const QObject *owner);

    // The blockers whose predicates hold now; entries of owners that are gone are dropped here.
    TavlinUpdateBlockers currentBlockers();

    quint64 revision() const { return m_revision; }
    const std::map<Key, Entry> &entries() const { return m_entries; }

Q_SIGNALS:
    void revisionChanged();

private:
    void registerEntry(QObject *owner, TavlinUpdateBlocker blocker,
                       std::function<bool(const QObject &)> blocks,
                       const std::function<QMetaObject::Connection()> &subscribe);
    Q_SLOT void ownerChanged();
    void bumpRevision();

    std::map<Key, Entry> m_entries;
    quint64 m_revision = 0;
};

// The owner that stands for one view in the registry: `current` tells whether the view's work
// must not be interrupted now.
class TavlinUpdateViewActivity : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    std::function<bool()> current;

Q_SIGNALS:
    void changed();
};

// Attaches a view to the registry for as long as the view is shown: call shown() when it
// appears, blocksChanged() after its binding changed and removed() when it goes.
// Without a registry it does nothing.
class TavlinUpdateSafetyScope
{
public:
    TavlinUpdateSafetyScope(TavlinUpdateSafety *safety, TavlinUpdateBlocker blocker,
                            std::function<bool()> blocks);

    void shown();
    void blocksChanged();
    void removed();

    const TavlinUpdateViewActivity &activity() const { return m_activity; }

private:
    QPointer<TavlinUpdateSafety> m_safety;
    TavlinUpdateViewActivity m_activity;
    TavlinUpdateBlocker m_blocker;
    std::function<bool()> m_blocks;
};

} // namespace tavlin
