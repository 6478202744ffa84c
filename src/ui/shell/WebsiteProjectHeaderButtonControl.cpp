/*
 * Turns a button's control value into what the view binds to: names, key, colours and sizes. The
 * free functions are pure, and the coordinator reads through them from the one control it stores.
 * update() replaces that control, lets publishChanges() signal the properties that differ, then
 * asks the view to release or take focus. Clicks and keys come back through performAction(), which
 * calls the stored action.
 */
#include "ui/shell/WebsiteProjectHeaderButtonControl.h"

#include <QPointer>
#include <QTimer>

#include <cmath>

namespace tavlin {

using Style = WebsiteProjectHeaderButtonControl::Style;

QString WebsiteProjectHeaderButtonControl::effectiveKeyEquivalent() const
{
    // The identifier wins over keyEquivalent, so this button answers Escape even when its own key
    // is empty.
    if (identifier == u"audio-project-cancel-title")
        return headerEscapeKeyEquivalent;
    return keyEquivalent;
}

QString rawValue(Style style)
{
    switch (style) {
    case Style::navigation:
        return QStringLiteral("navigation");
    case Style::icon:
        return QStringLiteral("icon");
    case Style::secondary:
        return QStringLiteral("secondary");
    case Style::destructive:
        return QStringLiteral("destructive");
    }
    // Reached only by a value outside the enumerators. With no default case, compilers that check
    // enum switches can point out a newly added style.
    return {};
}

// Only the foreground reacts to hover for navigation, only the background for destructive, and
// both for icon and secondary.
WebsiteProjectHeaderButtonColors headerButtonColors(Style style, const TavlinThemePalette &palette,
                                                    bool hovered)
{
    const QColor clear(Qt::transparent);
    switch (style) {
    case Style::navigation:
        return {colorFromHex(hovered ? palette.primaryText : palette.tertiaryText), clear};
    case Style::icon:
    case Style::secondary:
        return {colorFromHex(hovered ? palette.primaryText : palette.tertiaryText),
                hovered ? colorFromHex(palette.hover) : clear};
    case Style::destructive:
        return {colorFromHex(palette.error.foreground),
                hovered ? colorFromHex(palette.error.background) : clear};
    }
    return {clear, clear};
}

QSizeF navigationIntrinsicSize(QSizeF titleSize)
{
    // Rounding up keeps a fractional title from being cut: 52.3 by 17.2 gives 53 + 22 = 75 wide
    // and 18 high.
    return {
        std::ceil(titleSize.width()) + WebsiteProjectHeaderButtonControl::navigationExtraWidth,
        std::max(std::ceil(titleSize.height()), WebsiteProjectHeaderButtonControl::minimumNavigationHeight)};
}

NavigationButtonFrames navigationButtonFrames(QSizeF bounds, QSizeF titleSize)
{
    using Control = WebsiteProjectHeaderButtonControl;
    const qreal titleWidth = std::ceil(titleSize.width());
    const qreal titleHeight = std::ceil(titleSize.height());
    // Icon, gap and title are centred as one group, on whole coordinates. Bounds of 100 by 32 with
    // a 52.3 by 17.2 title put the icon at x = floor((100 - 75) / 2) = 12, y = 8. Bounds narrower
    // than the group give a negative x; nothing is clipped here.
    const QRectF icon(std::floor((bounds.width() - (titleWidth + Control::navigationExtraWidth)) / 2),
                      std::floor((bounds.height() - Control::iconSize) / 2), Control::iconSize,
                      Control::iconSize);
    // QRectF::right() is x plus width, so the example continues at 12 + 16 + 6 = 34.
    const QRectF title(icon.right() + Control::iconTitleSpacing,
                       std::floor((bounds.height() - titleHeight) / 2), titleWidth, titleHeight);
    return {icon, title};
}

// Nothing is published or scheduled here; a focus request in the initial control waits for the
// first update().
WebsiteProjectHeaderButtonCoordinator::WebsiteProjectHeaderButtonCoordinator(
    WebsiteProjectHeaderButtonControl control, QObject *parent)
    : QObject(parent), m_parent(std::move(control))
{
}

QString WebsiteProjectHeaderButtonCoordinator::iconRole() const
{
    return m_parent.icon ? rawValue(*m_parent.icon) : QString();
}

bool WebsiteProjectHeaderButtonCoordinator::showsTitle() const
{
    return m_parent.style != Style::icon && !m_parent.title.isEmpty();
}

QString WebsiteProjectHeaderButtonCoordinator::keyEquivalent() const
{
    const QString key = m_parent.effectiveKeyEquivalent();
    // The view binds this to a key sequence, which names Escape rather than holding its character.
    return key == headerEscapeKeyEquivalent ? QStringLiteral("Esc") : key;
}

WebsiteProjectHeaderButtonColors WebsiteProjectHeaderButtonCoordinator::colors(bool hovered) const
{
    return headerButtonColors(m_parent.style, m_parent.palette, hovered);
}

void WebsiteProjectHeaderButtonCoordinator::update(WebsiteProjectHeaderButtonControl control)
{
    const bool wasBlocked = m_parent.isAccessibilityHidden;
    // Both reads of the old control must come before the move below. The control is stored even
    // when equal, because equality ignores the action and a new one would otherwise be lost.
    const bool same = control == m_parent;
    m_parent = std::move(control);
    if (!same)
        publishChanges();
    // Sent after publishing, so a handler already reads blocked as true, and only on the change
    // from uncovered to covered.
    if (m_parent.isAccessibilityHidden && !wasBlocked)
        emit focusReleaseRequested();
    // Going from 1 to 3 in one update gives one signal. The request counts as applied at once, so
    // it is used up even if the button is disabled when the timer fires.
    if (m_parent.focusRequest > m_appliedFocusRequest) {
        m_appliedFocusRequest = m_parent.focusRequest;
        QTimer::singleShot(0, this, [self = QPointer(this)] {
            if (self && self->enabled())
                emit self->focusRequested();
        });
    }
}

void WebsiteProjectHeaderButtonCoordinator::performAction(bool senderIsEnabled) const
{
    if (!senderIsEnabled || !m_parent.isUsable() || !m_parent.action)
        return;
    // The copy keeps the callable alive if update() overwrites m_parent while it runs.
    const auto action = m_parent.action; // the action may replace this control
    action();
}

qreal WebsiteProjectHeaderButtonCoordinator::navigationWidth(qreal titleWidth) const
{
    // The zero height is irrelevant, as width and height are computed independently.
    return navigationIntrinsicSize({titleWidth, 0}).width();
}

qreal WebsiteProjectHeaderButtonCoordinator::navigationHeight(qreal titleHeight) const
{
    return navigationIntrinsicSize({0, titleHeight}).height();
}

// Every property is compared on each call, since several derive from one field: a change of style
// can alter the font size, tool tip, title visibility and colours.
void WebsiteProjectHeaderButtonCoordinator::publishChanges()
{
    if (m_published.title.update(title()))
        Q_EMIT titleChanged();
    if (m_published.identifier.update(identifier()))
        Q_EMIT identifierChanged();
    if (m_published.iconRole.update(iconRole()))
        Q_EMIT iconRoleChanged();
    if (m_published.style.update(style()))
        Q_EMIT styleChanged();
    if (m_published.isNavigation.update(isNavigation()))
        Q_EMIT isNavigationChanged();
    if (m_published.showsTitle.update(showsTitle()))
        Q_EMIT showsTitleChanged();
    if (m_published.enabled.update(enabled()))
        Q_EMIT enabledChanged();
    if (m_published.blocked.update(blocked()))
        Q_EMIT blockedChanged();
    if (m_published.keyEquivalent.update(keyEquivalent()))
        Q_EMIT keyEquivalentChanged();
    if (m_published.toolTip.update(toolTip()))
        Q_EMIT toolTipChanged();
    if (m_published.fontSize.update(fontSize()))
        Q_EMIT fontSizeChanged();
    if (m_published.foreground.update(foreground()))
        Q_EMIT foregroundChanged();
    if (m_published.background.update(background()))
        Q_EMIT backgroundChanged();
    if (m_published.hoverForeground.update(hoverForeground()))
        Q_EMIT hoverForegroundChanged();
    if (m_published.hoverBackground.update(hoverBackground()))
        Q_EMIT hoverBackgroundChanged();
    Q_EMIT changed();
}

} // namespace tavlin
