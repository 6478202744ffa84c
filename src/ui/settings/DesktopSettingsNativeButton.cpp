/*
 * Applies an owner's button description to an attached item and publishes its title, identifier,
 * availability and key sequences. update brings the description and attach the item, in either
 * order; both reapply the enabled state and look up the next focus target by object name. That
 * lookup needs a window, so it is repeated when the window changes. Activation goes through
 * performAction, which obeys the enabled flag.
 */
#include "ui/settings/DesktopSettingsNativeButton.h"

#include <QQuickWindow>

namespace tavlin {

QStringList nativeButtonKeySequences(const QString &keyEquivalent)
{
    if (keyEquivalent.isEmpty())
        return {};
    // A key sequence names Escape and Return rather than holding their characters.
    if (keyEquivalent == nativeButtonEscapeKey)
        return {QStringLiteral("Esc")};
    // Qt distinguishes the main Return key from the keypad's Enter, so both are listed.
    if (keyEquivalent == nativeButtonReturnKey)
        return {QStringLiteral("Return"), QStringLiteral("Enter")};
    return {keyEquivalent};
}

// Searches depth first through visual children, starting with the root itself; with duplicate
// names the first match wins.
QQuickItem *findKeyView(QQuickItem *root, const QString &identifier)
{
    if (!root)
        return nullptr;
    if (root->objectName() == identifier)
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = findKeyView(child, identifier))
            return found;
    return nullptr;
}

DesktopSettingsNativeButtonCoordinator::DesktopSettingsNativeButtonCoordinator(
    DesktopSettingsNativeButton button, QObject *parent)
    : QObject(parent), m_button(std::move(button))
{
}

void DesktopSettingsNativeButtonCoordinator::update(DesktopSettingsNativeButton button)
{
    // Compared before the new description is moved in. State and focus target are reapplied even
    // when nothing differs, since the item may have changed meanwhile.
    const bool differs = !(button == m_button);
    m_button = std::move(button);
    applyEnabledState();
    connectNextKeyView(true);
    if (differs)
        publishChanges();
}

void DesktopSettingsNativeButtonCoordinator::attach(QQuickItem *item)
{
    if (m_item == item)
        return;
    if (m_item)
        disconnect(m_item, nullptr, this, nullptr);
    m_item = item;
    // The old target was found through the previous item's window and may not belong to the new
    // one.
    m_nextKeyView = nullptr;
    if (!item)
        return;
    // Nothing but the owner enables the button: any other switch-on is taken back at once.
    connect(item, &QQuickItem::enabledChanged, this, [this] {
        // Disabling emits enabledChanged again, but the item is then disabled and the handler
        // stops there.
        if (m_item && m_item->isEnabled() && !m_button.isEnabled)
            m_item->setEnabled(false);
    });
    connect(item, &QQuickItem::windowChanged, this, [this] { connectNextKeyView(true); });
    applyEnabledState();
    connectNextKeyView(true);
}

void DesktopSettingsNativeButtonCoordinator::performAction() const
{
    if (m_button.isEnabled && m_button.action)
        m_button.action();
}

bool DesktopSettingsNativeButtonCoordinator::focusNextKeyView()
{
    if (!m_nextKeyView || !m_item || !m_item->window())
        return false;
    m_nextKeyView->forceActiveFocus(Qt::TabFocusReason);
    // The target is tested again because handlers run by the focus change may have cleared it.
    return m_nextKeyView && m_nextKeyView->hasActiveFocus();
}

void DesktopSettingsNativeButtonCoordinator::applyEnabledState()
{
    if (m_item)
        m_item->setEnabled(m_button.isEnabled);
}

void DesktopSettingsNativeButtonCoordinator::connectNextKeyView(bool retry)
{
    if (!m_button.nextKeyViewIdentifier) {
        m_nextKeyView = nullptr;
        return;
    }
    if (searchNextKeyView() || !retry)
        return;
    // The view may join the window later in the same update; one more search on the next turn.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Another update may have removed the identifier before this queued call runs, and
            // searchNextKeyView dereferences it.
            if (m_button.nextKeyViewIdentifier)
                searchNextKeyView();
        },
        Qt::QueuedConnection);
}

bool DesktopSettingsNativeButtonCoordinator::searchNextKeyView()
{
    if (!m_item || !m_item->window() || !m_item->window()->contentItem())
        return false;
    QQuickItem *found = findKeyView(m_item->window()->contentItem(), *m_button.nextKeyViewIdentifier);
    // A failed search leaves the earlier target in place.
    if (found)
        m_nextKeyView = found;
    return found != nullptr;
}

void DesktopSettingsNativeButtonCoordinator::publishChanges()
{
    if (m_published.title.update(title()))
        Q_EMIT titleChanged();
    if (m_published.identifier.update(identifier()))
        Q_EMIT identifierChanged();
    if (m_published.allowsInteraction.update(allowsInteraction()))
        Q_EMIT allowsInteractionChanged();
    if (m_published.keySequences.update(keySequenceList()))
        Q_EMIT keySequencesChanged();
    Q_EMIT changed();
}

} // namespace tavlin
