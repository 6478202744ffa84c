/*
 * Draws a sidebar row and turns mouse, keyboard and window events into its flags and its one
 * action. Setters and event handlers store a changed value and signal it, asking for a repaint
 * where the picture depends on it; paint then passes the stored values to drawSidebarButton and
 * adds the focus ring. Icons and colours arrive as text, and a colour that cannot be read is
 * skipped or replaced. Clicks and keys meet in performAction, which settles focus before it emits
 * triggered.
 */
#include "ui/shell/TavlinSidebarButton.h"

#include "ui/common/TavlinLogoMarkGeometry.h"
#include "ui/presentation/TavlinThemePalette.h"
#include "ui/presentation/TavlinWebsiteIcons.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QQuickWindow>

#include <array>

namespace tavlin {

namespace {

constexpr qreal cornerRadius = 8;
constexpr qreal iconSide = 20;
constexpr qreal gridSide = 24;

// The logo mark's bands with y counted upwards in its 940 × 1324 design space, as the sidebar draws them.
using Quad = std::array<QPointF, 4>;
std::array<Quad, 3> logoQuads()
{
    std::array<Quad, 3> quads;
    for (size_t b = 0; b < quads.size(); ++b) {
        for (size_t i = 0; i < 4; ++i) {
            const QPointF point = TavlinLogoMarkGeometry::bands()[b][i];
            // Flips y: a point at 0 lands at the design height. drawSidebarLogo flips it back with
            // 1324, so both must use the same height.
            quads[b][i] = QPointF(point.x(), TavlinLogoMarkGeometry::designHeight() - point.y());
        }
    }
    return quads;
}

QColor labelColor()
{
    // Read on each call, so a palette change shows at the next paint.
    return QGuiApplication::palette().color(QPalette::WindowText);
}

// Maps the 24-unit icon grid onto the 20-point icon box at the leading edge, centred vertically.
QTransform iconGridTransform(const QRectF &bounds)
{
    const QRectF box(bounds.left() + 10, bounds.center().y() - iconSide / 2, iconSide, iconSide);
    QTransform transform;
    // Points are scaled first and then moved. In bounds of 200 × 40 at 0,0 the box starts at 10,10
    // and the scale is 20/24, so the grid's middle 12,12 lands at 20,20.
    transform.translate(box.left(), box.top());
    transform.scale(iconSide / gridSide, iconSide / gridSide);
    return transform;
}

// Draws in grid units and relies on the caller having set iconGridTransform, which also thins the
// 2-unit pen to about 1.67 points.
void drawExchange(QPainter &painter, const QColor &color)
{
    QPen pen(color, 2);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    // drawSidebarButton leaves a foreground brush set, and with it drawPath would fill the open
    // arrowheads.
    painter.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(3, 7);
    path.lineTo(21, 7);
    path.moveTo(17, 3);
    path.lineTo(21, 7);
    path.lineTo(17, 11);
    path.moveTo(21, 17);
    path.lineTo(3, 17);
    path.moveTo(7, 13);
    path.lineTo(3, 17);
    path.lineTo(7, 21);
    painter.drawPath(path);
}

} // namespace

QString rawValue(const TavlinSidebarIcon &icon)
{
    switch (icon.kind) {
    case TavlinSidebarIcon::Kind::logo:
        return QStringLiteral("logo");
    case TavlinSidebarIcon::Kind::exchange:
        return QStringLiteral("exchange");
    case TavlinSidebarIcon::Kind::website:
        // An outline icon has no word of its own here; its text is that of its role.
        break;
    }
    return rawValue(icon.role);
}

std::optional<TavlinSidebarIcon> sidebarIconFromRawValue(QStringView text)
{
    // The two fixed words are tested before the roles, so they win over a role with the same text.
    if (text == u"logo")
        return TavlinSidebarIcon::logo();
    if (text == u"exchange")
        return TavlinSidebarIcon::exchange();
    if (const auto role = websiteIconRoleFromRawValue(text))
        return TavlinSidebarIcon::website(*role);
    return std::nullopt;
}

std::optional<QColor> nsColorFromHex(QStringView text)
{
    // colorFromHex answers an opaque colour for every readable text and a transparent one otherwise.
    const QColor color = colorFromHex(text);
    if (color.alpha() == 0)
        return std::nullopt;
    return color;
}

void drawSidebarLogo(QPainter &painter, const QRectF &bounds)
{
    // The scale makes the mark 28 points high and about 19.9 wide, which leaves some 0.06 on
    // either side of the 20-point column. In a row 40 high the top is at 6.
    const qreal s = 28.0 / 1324.0;
    const qreal left = bounds.left() + 10 + (iconSide - 940 * s) / 2;
    const qreal top = bounds.top() + (bounds.height() - 28) / 2;
    // No brush is set here: the bands are filled with whatever brush the caller has set, the
    // foreground in drawSidebarButton.
    painter.setPen(Qt::NoPen);
    for (const Quad &quad : logoQuads()) {
        QPainterPath path;
        path.moveTo(left + quad[0].x() * s, top + (1324 - quad[0].y()) * s);
        for (int i = 1; i < 4; ++i)
            path.lineTo(left + quad[i].x() * s, top + (1324 - quad[i].y()) * s);
        path.closeSubpath();
        painter.drawPath(path);
    }
}

void drawSidebarButton(QPainter &painter, const QRectF &bounds, const TavlinSidebarIcon &icon,
                       const QString &baseFillHex, const TavlinWebsiteSidebarRowVisualState &visualState)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // An unreadable base fill is skipped, and what lies beneath stays visible.
    if (const auto base = nsColorFromHex(baseFillHex))
        painter.fillRect(bounds, *base);
    if (visualState.backgroundHex) {
        if (auto fill = nsColorFromHex(*visualState.backgroundHex)) {
            // The opacity comes from a property that takes any double, so it is held to 0 to 1:
            // 1.5 draws as 1.
            fill->setAlphaF(float(qBound(0.0, visualState.backgroundOpacity, 1.0)));
            painter.setPen(Qt::NoPen);
            painter.setBrush(*fill);
            painter.drawRoundedRect(bounds, cornerRadius, cornerRadius);
        }
    }
    const QColor foreground = nsColorFromHex(visualState.foregroundHex).value_or(labelColor());
    // drawIcon and drawSidebarLogo get no colour argument; they find it in the painter's pen and
    // brush.
    painter.setPen(QPen(foreground, 2));
    painter.setBrush(foreground);
    switch (icon.kind) {
    case TavlinSidebarIcon::Kind::website:
        // The true combines the grid with the painter's present transform. Replacing it would lose
        // the offset and scale the painter came with.
        painter.setTransform(iconGridTransform(bounds), true);
        drawIcon(painter, icon.role, TavlinWebsiteIconRendering::outline);
        break;
    case TavlinSidebarIcon::Kind::exchange:
        painter.setTransform(iconGridTransform(bounds), true);
        drawExchange(painter, foreground);
        break;
    case TavlinSidebarIcon::Kind::logo:
        drawSidebarLogo(painter, bounds);
        break;
    }
    // Undoes the grid transform too, so paint can draw the focus ring in item coordinates.
    painter.restore();
}

SidebarButton::SidebarButton(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    // A QQuickItem gets hover events and mouse buttons only when it asks for them.
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton);
    setActiveFocusOnTab(true);
    setImplicitHeight(40);
    setAntialiasing(true);
    observeWindow(window()); // a parent given to the constructor is set before this class's itemChange runs
}

SidebarButton::~SidebarButton()
{
    // Qt would cut the connection only in ~QObject, when this class's members are already gone;
    // until then a change of window activity could still call into them.
    disconnect(m_windowActive);
}

void SidebarButton::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    // No repaint is asked for, because paint does not draw the title.
    Q_EMIT appearanceChanged();
}

void SidebarButton::setSidebarIcon(const TavlinSidebarIcon &icon)
{
    if (m_icon == icon)
        return;
    m_icon = icon;
    Q_EMIT appearanceChanged();
    update();
}

void SidebarButton::setIconRawValue(const QString &text)
{
    if (const auto icon = sidebarIconFromRawValue(text))
        setSidebarIcon(*icon);
}

void SidebarButton::setBaseFillHex(const QString &hex)
{
    if (m_baseFillHex == hex)
        return;
    m_baseFillHex = hex;
    Q_EMIT appearanceChanged();
    update();
}

void SidebarButton::setVisualState(const TavlinWebsiteSidebarRowVisualState &state)
{
    if (m_visualState == state)
        return;
    m_visualState = state;
    Q_EMIT appearanceChanged();
    update();
}

void SidebarButton::setBackgroundHexText(const QString &hex)
{
    // Each single-colour setter changes a copy and hands it to setVisualState, which keeps the
    // comparison, the signal and the repaint in one place.
    auto state = m_visualState;
    state.backgroundHex = hex.isEmpty() ? std::nullopt : std::optional<QString>(hex);
    setVisualState(state);
}

void SidebarButton::setBackgroundOpacity(double opacity)
{
    auto state = m_visualState;
    state.backgroundOpacity = opacity;
    setVisualState(state);
}

void SidebarButton::setForegroundHex(const QString &hex)
{
    auto state = m_visualState;
    state.foregroundHex = hex;
    setVisualState(state);
}

QColor SidebarButton::contentTintColor() const
{
    // The fallback differs from that of the icon, which drawSidebarButton draws in the palette's
    // text colour.
    return nsColorFromHex(m_visualState.foregroundHex).value_or(QColor(Qt::transparent));
}

void SidebarButton::setPreservesActionFocus(bool preserves)
{
    if (m_preservesActionFocus == preserves)
        return;
    m_preservesActionFocus = preserves;
    Q_EMIT appearanceChanged();
}

void SidebarButton::resignWindowFocus(QQuickWindow *window)
{
    if (!window)
        return;
    // The content item is the root of the window's focus and not a control, so it is left alone.
    if (QQuickItem *focused = window->activeFocusItem(); focused && focused != window->contentItem())
        focused->setFocus(false);
}

void SidebarButton::performAction()
{
    if (!isEnabled())
        return;
    // Focus is settled before triggered goes out, so its handlers may move focus without having it
    // cleared afterwards. If the button itself holds focus, its own ring goes out at this point.
    if (m_preservesActionFocus)
        Q_EMIT actionFocusCaptureRequested(this);
    else
        resignWindowFocus(window());
    Q_EMIT triggered();
}

void SidebarButton::paint(QPainter *painter)
{
    const QRectF bounds(0, 0, width(), height());
    drawSidebarButton(*painter, bounds, m_icon, m_baseFillHex, m_visualState);
    if (m_keyboardFocused) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        QColor ring = QGuiApplication::palette().color(QPalette::Highlight);
        painter->setPen(QPen(ring, 2));
        painter->setBrush(Qt::NoBrush);
        // The 2-point pen is centred on its path, so an inset of 1 keeps the whole ring inside the
        // item.
        painter->drawRoundedRect(bounds.adjusted(1, 1, -1, -1), cornerRadius, cornerRadius);
        painter->restore();
    }
}

void SidebarButton::setHovered(bool hovered)
{
    // hoverMoveEvent calls this for each move; the test lets one report through per change.
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    Q_EMIT hoverReported(hovered);
    update();
}

void SidebarButton::setKeyboardFocused(bool focused)
{
    if (m_keyboardFocused == focused)
        return;
    m_keyboardFocused = focused;
    Q_EMIT focusReported(focused);
    update();
}

void SidebarButton::setPressed(bool pressed)
{
    if (m_pressed == pressed)
        return;
    m_pressed = pressed;
    // No repaint here: paint does not look at the pressed flag.
    Q_EMIT pressedChanged();
}

void SidebarButton::hoverEnterEvent(QHoverEvent *event)
{
    setHovered(true);
    event->ignore(); // the sidebar's own hover surface beneath keeps its hover
}

// Hover that resumes over an item shown again arrives as a move, not an entry.
void SidebarButton::hoverMoveEvent(QHoverEvent *event)
{
    setHovered(true);
    event->ignore();
}

void SidebarButton::hoverLeaveEvent(QHoverEvent *event)
{
    setHovered(false);
    event->ignore();
}

void SidebarButton::mousePressEvent(QMouseEvent *event)
{
    setPressed(true);
    // Accepting the press makes the button the mouse grabber, so the release comes here even when
    // the pointer has left.
    event->accept();
}

void SidebarButton::mouseReleaseEvent(QMouseEvent *event)
{
    // Read before setPressed clears the flag. A press whose grab was lost has cleared it already,
    // so it does not act on release.
    const bool inside = m_pressed && contains(event->position());
    setPressed(false);
    event->accept();
    // Comes last, so handlers of triggered see the button no longer pressed.
    if (inside)
        performAction();
}

void SidebarButton::mouseUngrabEvent()
{
    // When another item takes the grab no release follows, and the flag would stay set. After an
    // ordinary release this changes nothing.
    setPressed(false);
}

void SidebarButton::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // A held key acts once; its repeats go on to the base class.
        if (!event->isAutoRepeat()) {
            event->accept();
            performAction();
            return;
        }
        break;
    default:
        break;
    }
    QQuickPaintedItem::keyPressEvent(event);
}

void SidebarButton::focusInEvent(QFocusEvent *event)
{
    QQuickPaintedItem::focusInEvent(event);
    // Set for any focus reason, not just Tab.
    setKeyboardFocused(true);
}

void SidebarButton::focusOutEvent(QFocusEvent *event)
{
    QQuickPaintedItem::focusOutEvent(event);
    setKeyboardFocused(false);
}

void SidebarButton::itemChange(ItemChange change, const ItemChangeData &data)
{
    QQuickPaintedItem::itemChange(change, data);
    if (change == ItemSceneChange) {
        observeWindow(data.window);
        // Without a window no activeChanged can arrive, so hover and the ring are ended here.
        if (!data.window)
            windowDidResignKey();
    } else if (change == ItemVisibleHasChanged && !data.boolValue) {
        setHovered(false); // focus stays as it was
    }
}

void SidebarButton::observeWindow(QQuickWindow *window)
{
    // Drops the earlier window first; otherwise its deactivation would still clear the flags after
    // a move to another one.
    disconnect(m_windowActive);
    if (window)
        m_windowActive = connect(window, &QWindow::activeChanged, this, [this, window] {
            // Only deactivation is handled. The ring comes back with the next focusInEvent, not
            // with activation itself.
            if (!window->isActive())
                windowDidResignKey();
        });
}

// Hover ends first, then focus.
void SidebarButton::windowDidResignKey()
{
    // Clears the button's own flags only; the item's focus in the scene is not touched.
    setHovered(false);
    setKeyboardFocused(false);
}

} // namespace tavlin
