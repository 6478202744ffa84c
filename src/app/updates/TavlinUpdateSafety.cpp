/*
 * Keeps a map from owner and blocker to a predicate, and answers which blockers hold by running
 * the predicates on demand. Registering, unregistering and an owner's change signal all end in
 * bumpRevision(), which tells observers to call currentBlockers() again. TavlinUpdateSafetyScope
 * feeds the registry for one view, using its own activity object as the owner.
 */
#include "app/updates/TavlinUpdateSafety.h"

#include <QMetaMethod>

namespace tavlin {

TavlinUpdateSafety::TavlinUpdateSafety(QObject *parent) : QObject(parent)
{
}

TavlinUpdateSafety::~TavlinUpdateSafety()
{
    for (auto &[key, entry] : m_entries)
        disconnect(entry.changes);
}

void TavlinUpdateSafety::registerEntry(QObject *owner, TavlinUpdateBlocker blocker,
                                       std::function<bool(const QObject &)> blocks,
                                       const std::function<QMetaObject::Connection()> &subscribe)
{
    const Key key{owner, blocker};
    if (auto found = m_entries.find(key); found != m_entries.end()) {
        // While the owner lives, the first registration wins: a second one with another predicate
        // is ignored and does not bump the revision.
        if (found->second.owner)
            return;
        // A new object at the address of one that is gone is a new owner.
        disconnect(found->second.changes);
        m_entries.erase(found);
    }
    Entry entry;
    entry.owner = owner;
    entry.blocker = blocker;
    // The predicate takes a reference to the owner, so it runs only while the QPointer still holds
    // one.
    entry.blocks = [weak = QPointer<QObject>(owner), blocks = std::move(blocks)] {
        return weak ? blocks(*weak) : false;
    };
    entry.changes = subscribe();
    // Stored before the bump, so an observer that reads the blockers in response already finds the
    // new entry.
    m_entries.emplace(key, std::move(entry));
    bumpRevision();
}

void TavlinUpdateSafety::registerObject(QObject *owner, TavlinUpdateBlocker blocker,
                                        std::function<bool()> blocks)
{
    if (!owner || !blocks)
        return;
    const int signal = owner->metaObject()->indexOfSignal("changed()");
    if (signal < 0)
        return;
    const QMetaMethod changeSignal = owner->metaObject()->method(signal);
    // The slot is looked up by its text at run time, so ownerChanged() must keep its name and stay
    // a slot; a rename would still compile but break the connection.
    const QMetaMethod bump = metaObject()->method(metaObject()->indexOfSlot("ownerChanged()"));
    registerEntry(
        owner, blocker, [blocks = std::move(blocks)](const QObject &) { return blocks(); },
        [this, owner, changeSignal, bump] {
            return connect(owner, changeSignal, this, bump, Qt::QueuedConnection);
        });
}

void TavlinUpdateSafety::unregisterOwner(const QObject *owner)
{
    // One owner can have several entries, one per blocker, so the whole map is searched. The
    // revision is bumped even if nothing matched.
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->first.owner == owner) {
            disconnect(it->second.changes);
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
    bumpRevision();
}

TavlinUpdateBlockers TavlinUpdateSafety::currentBlockers()
{
    // Dropping dead entries does not bump the revision, so an observer that calls this from
    // revisionChanged does not trigger itself again.
    std::erase_if(m_entries, [](auto &item) {
        if (item.second.owner)
            return false;
        disconnect(item.second.changes);
        return true;
    });
    // A set, so two views with unsaved edits yield a single unsavedEdits.
    TavlinUpdateBlockers active;
    for (const auto &[key, entry] : m_entries) {
        if (entry.blocks())
            active.insert(entry.blocker);
    }
    return active;
}

void TavlinUpdateSafety::ownerChanged()
{
    // Queued: the owner announced the change before its value changed.
    bumpRevision();
}

void TavlinUpdateSafety::bumpRevision()
{
    ++m_revision; // wraps
    Q_EMIT revisionChanged();
}

TavlinUpdateSafetyScope::TavlinUpdateSafetyScope(TavlinUpdateSafety *safety, TavlinUpdateBlocker blocker,
                                                 std::function<bool()> blocks)
    : m_safety(safety), m_blocker(blocker), m_blocks(std::move(blocks))
{
}

void TavlinUpdateSafetyScope::shown()
{
    // Restored from m_blocks on every call, so a scope can be shown again after removed(). Calling
    // this twice in a row keeps the one registration.
    m_activity.current = m_blocks;
    if (!m_safety)
        return;
    m_safety->registerOwner<TavlinUpdateViewActivity>(
        &m_activity, m_blocker, [](const TavlinUpdateViewActivity &a) { return a.current && a.current(); });
}

void TavlinUpdateSafetyScope::blocksChanged()
{
    Q_EMIT m_activity.changed();
}

void TavlinUpdateSafetyScope::removed()
{
    // Without removed(), destroying the scope destroys the activity; its entry then no longer
    // blocks and is erased at the next currentBlockers().
    m_activity.current = nullptr;
    if (m_safety)
        m_safety->unregisterOwner(&m_activity);
}

} // namespace tavlin
