/*
 * Sizes the recovery button and runs its clicks. An update replaces the whole control and signals
 * only when the title or identifier differs, while a click reads whatever action is held at that
 * moment.
 */
#include "ui/files/ExistingAudioRecoveryButtonControl.h"

#include <algorithm>

namespace tavlin {

QSizeF ExistingAudioRecoveryButtonControl::intrinsicContentSize(QSizeF standard)
{
    // A standard 80 by 20 button becomes 92 by 34, and an 80 by 40 one becomes 92 by 40.
    return {standard.width() + extraWidth, std::max(standard.height(), minimumHeight)};
}

ExistingAudioRecoveryButtonCoordinator::ExistingAudioRecoveryButtonCoordinator(
    ExistingAudioRecoveryButtonControl control, QObject *parent)
    : QObject(parent), m_control(std::move(control))
{
}

void ExistingAudioRecoveryButtonCoordinator::update(ExistingAudioRecoveryButtonControl control)
{
    // Compared before the move below overwrites the old control. The action is left out because
    // std::function values cannot be compared, so replacing only the action emits nothing.
    const bool shownChanged = control.title != m_control.title || control.identifier != m_control.identifier;
    m_control = std::move(control);
    if (shownChanged)
        publishChanges();
}

void ExistingAudioRecoveryButtonCoordinator::performAction(bool senderIsEnabled) const
{
    if (!senderIsEnabled || !m_control.action)
        return;
    // The action may replace this coordinator's control; run a copy.
    const std::function<void()> action = m_control.action;
    action();
}

qreal ExistingAudioRecoveryButtonCoordinator::intrinsicWidth(qreal standardWidth) const
{
    return ExistingAudioRecoveryButtonControl::intrinsicContentSize({standardWidth, 0}).width();
}

qreal ExistingAudioRecoveryButtonCoordinator::intrinsicHeight(qreal standardHeight) const
{
    return ExistingAudioRecoveryButtonControl::intrinsicContentSize({0, standardHeight}).height();
}

void ExistingAudioRecoveryButtonCoordinator::publishChanges()
{
    if (m_published.title.update(title()))
        Q_EMIT titleChanged();
    if (m_published.identifier.update(identifier()))
        Q_EMIT identifierChanged();
    Q_EMIT changed();
}

} // namespace tavlin
