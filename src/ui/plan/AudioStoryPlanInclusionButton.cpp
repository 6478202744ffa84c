/*
 * An invisible button item that turns a left click, Space, Return or a direct call into a run of
 * the configured action. These paths meet in pressed(), which checks the configuration itself. A
 * pointer press is remembered in m_pressedInside until the release, and one signal announces a new
 * configuration for all the properties derived from it.
 */
#include "ui/plan/AudioStoryPlanInclusionButton.h"

#include "ui/plan/AudioStoryPlanDragViewAccessibility.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace tavlin {

AudioStoryPlanInclusionButtonView::AudioStoryPlanInclusionButtonView(QQuickItem *parent) : QQuickItem(parent)
{
    installStoryPlanAccessibility();
    setAcceptedMouseButtons(Qt::LeftButton);
    setActiveFocusOnTab(true);
}

AudioStoryPlanInclusionButtonView::~AudioStoryPlanInclusionButtonView() = default;

void AudioStoryPlanInclusionButtonView::setConfiguration(const AudioStoryPlanInclusionButton &configuration)
{
    m_configuration = configuration;
    Q_EMIT configurationChanged();
}

QString AudioStoryPlanInclusionButtonView::accessibilityValue() const
{
    return m_configuration.included ? QStringLiteral("included") : QStringLiteral("excluded");
}

bool AudioStoryPlanInclusionButtonView::pressed()
{
    if (!m_configuration.enabled || !m_configuration.action)
        return false;
    // Runs a copy, because the action may set a new configuration and so replace the std::function
    // while it is still executing.
    const auto action = m_configuration.action;
    action();
    return true;
}

void AudioStoryPlanInclusionButtonView::itemChange(ItemChange change, const ItemChangeData &value)
{
    // The window is null when the item leaves a scene, so only entering one installs.
    if (change == ItemSceneChange && value.window)
        installStoryPlanAccessibility();
    QQuickItem::itemChange(change, value);
}

void AudioStoryPlanInclusionButtonView::mousePressEvent(QMouseEvent *event)
{
    // While disabled, the press stays unaccepted and can go on to items beneath.
    m_pressedInside = m_configuration.enabled;
    event->setAccepted(m_pressedInside);
}

void AudioStoryPlanInclusionButtonView::mouseReleaseEvent(QMouseEvent *event)
{
    const bool inside = contains(event->position());
    const bool wasPressed = std::exchange(m_pressedInside, false);
    if (wasPressed && inside)
        pressed();
    event->accept();
}

void AudioStoryPlanInclusionButtonView::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Return) && m_configuration.enabled) {
        pressed();
        event->accept();
        return;
    }
    QQuickItem::keyPressEvent(event);
}

} // namespace tavlin
