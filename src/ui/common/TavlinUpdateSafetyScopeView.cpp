/*
 * Turns property changes into calls on one registry attachment. update() is the way into the shown
 * state and leave() the way out, and both do nothing when the state already matches, so the
 * attachment sees shown() and removed() in alternation. Nothing is attached before
 * componentComplete(), so the initial property values may arrive in any order.
 */
#include "ui/common/TavlinUpdateSafetyScopeView.h"

namespace tavlin {

TavlinUpdateSafetyScopeView::TavlinUpdateSafetyScopeView(QObject *parent) : QObject(parent)
{
}

TavlinUpdateSafetyScopeView::~TavlinUpdateSafetyScopeView()
{
    // Tells the registry directly because leave() would also emit isShownChanged() from an object
    // being destroyed.
    if (m_shown && m_attachment)
        m_attachment->removed();
}

void TavlinUpdateSafetyScopeView::setEnvironment(TavlinUpdateSafetyEnvironment *environment)
{
    if (m_environment == environment)
        return;
    // The entry belongs to the old registry: leave it there and start afresh in the new one.
    leave();
    m_attachment.reset();
    m_environment = environment;
    Q_EMIT environmentChanged();
    update();
}

void TavlinUpdateSafetyScopeView::setBlocker(const QString &blocker)
{
    if (m_blocker == blocker)
        return;
    leave();
    // The attachment was made for the old name, so it goes once leave() has reported to it;
    // update() then asks for one under the new name.
    m_attachment.reset();
    m_blocker = blocker;
    Q_EMIT blockerChanged();
    update();
}

void TavlinUpdateSafetyScopeView::setBlocks(bool blocks)
{
    if (m_blocks == blocks)
        return;
    m_blocks = blocks;
    Q_EMIT blocksChanged();
    if (m_shown && m_attachment)
        m_attachment->blocksChanged();
}

void TavlinUpdateSafetyScopeView::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    Q_EMIT activeChanged();
    if (active)
        update();
    else
        leave();
}

void TavlinUpdateSafetyScopeView::componentComplete()
{
    m_completed = true;
    update();
}

void TavlinUpdateSafetyScopeView::update()
{
    if (!m_completed || !m_active || m_shown)
        return;
    if (!m_attachment && m_environment && !m_blocker.isEmpty())
        m_attachment = m_environment->attach(m_blocker, [this] { return m_blocks; });
    // Set even when no attachment exists, so isShown follows the view and not the registration.
    m_shown = true;
    if (m_attachment)
        m_attachment->shown();
    Q_EMIT isShownChanged();
}

void TavlinUpdateSafetyScopeView::leave()
{
    if (!m_shown)
        return;
    m_shown = false;
    if (m_attachment)
        m_attachment->removed();
    Q_EMIT isShownChanged();
}

} // namespace tavlin
