#pragma once

#include "ui/presentation/TavlinWebsiteIconRole.h"

#include <QColor>
#include <QMetaObject>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>

class QPainter;
class QQuickWindow;

namespace tavlin {

// What a sidebar row draws: an outline icon, the logo mark or the two opposed arrows of the exchange.
struct TavlinSidebarIcon
{
    enum class Kind { website, logo, exchange };

    Kind kind = Kind::website;
    TavlinWebsiteIconRole role = TavlinWebsiteIconRole::home; // only for website

    static TavlinSidebarIcon website(TavlinWebsiteIconRole role) { return {Kind::website, role}; }
    static TavlinSidebarIcon logo() { return {Kind::logo, TavlinWebsiteIconRole::home}; }
    static TavlinSidebarIcon exchange() { return {Kind::exchange, TavlinWebsiteIconRole::home}; }

    bool operator==(const TavlinSidebarIcon &other) const
    {
        return kind == other.kind && (kind != Kind::website || role == other.role);
    }
};

// "logo", "exchange", or the raw value of the outline icon's role.
QString rawValue(const TavlinSidebarIcon &icon);
std::optional<TavlinSidebarIcon> sidebarIconFromRawValue(QStringView text);

// The colours of one row: an optional emphasis fill over the base fill and the foreground.
struct TavlinWebsiteSidebarRowVisualState
{
    std::optional<QString> backgroundHex;
    double backgroundOpacity = 0;
    QString foregroundHex;

    bool operator==(const TavlinWebsiteSidebarRowVisualState &) const = default;
};

// The colour of a text read by the rules of colorFromHex; none when the text cannot be read.
std::optional<QColor> nsColorFromHex(QStringView text);

// Draws a row's fills and icon into `bounds`: the base fill, the rounded emphasis fill and the icon in the
// foreground colour (the text colour of the application palette when the foreground cannot be read).
void drawSidebarButton(QPainter &painter, const QRectF &bounds, const TavlinSidebarIcon &icon,
                       const QString &baseFillHex, const TavlinWebsiteSidebarRowVisualState &visualState);
// The logo mark, 28 points high, centred in the 20-point icon column and vertically in `bounds`.
void drawSidebarLogo(QPainter &painter, const QRectF &bounds);

// One sidebar row's button: it draws its fills and icon, takes keyboard focus (Tab) with a rounded focus
// ring, clicks on a mouse release inside it and on Return, keypad Enter and Space, and reports each change
// of its own hover and focus flags once. The row's label is laid over it by the view.
class SidebarButton : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY appearanceChanged)
    Q_PROPERTY(QString icon READ iconRawValue WRITE setIconRawValue NOTIFY appearanceChanged)
    Q_PROPERTY(QString baseFillHex READ baseFillHex WRITE setBaseFillHex NOTIFY appearanceChanged)
    // Empty: no emphasis fill.
    Q_PROPERTY(
        QString backgroundHex READ backgroundHexText WRITE setBackgroundHexText NOTIFY appearanceChanged)
    Q_PROPERTY(
        double backgroundOpacity READ backgroundOpacity WRITE setBackgroundOpacity NOTIFY appearanceChanged)
    Q_PROPERTY(QString foregroundHex READ foregroundHex WRITE setForegroundHex NOTIFY appearanceChanged)
    // The foreground as a colour; the label of the row uses it. Transparent when unreadable.
    Q_PROPERTY(QColor contentTintColor READ contentTintColor NOTIFY appearanceChanged)
    Q_PROPERTY(bool preservesActionFocus MEMBER m_preservesActionFocus NOTIFY appearanceChanged)
    Q_PROPERTY(bool hovered READ isHovered NOTIFY hoverReported)
    Q_PROPERTY(bool keyboardFocused READ isKeyboardFocused NOTIFY focusReported)
    Q_PROPERTY(bool pressed READ isPressed NOTIFY pressedChanged)

public:
    explicit SidebarButton(QQuickItem *parent = nullptr);
    ~SidebarButton() override;

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    const TavlinSidebarIcon &sidebarIcon() const { return m_icon; }
    void setSidebarIcon(const TavlinSidebarIcon &icon);
    QString iconRawValue() const { return rawValue(m_icon); }
    void setIconRawValue(const QString &text); // an unknown text keeps the icon
    QString baseFillHex() const { return m_baseFillHex; }
    void setBaseFillHex(const QString &hex);
    const TavlinWebsiteSidebarRowVisualState &visualState() const { return m_visualState; }
    void setVisualState(const TavlinWebsiteSidebarRowVisualState &state);
    QString backgroundHexText() const { return m_visualState.backgroundHex.value_or(QString()); }
    void setBackgroundHexText(const QString &hex);
    double backgroundOpacity() const { return m_visualState.backgroundOpacity; }
    void setBackgroundOpacity(double opacity);
    QString foregroundHex() const { return m_visualState.foregroundHex; }
    void setForegroundHex(const QString &hex);
    QColor contentTintColor() const;
    bool preservesActionFocus() const { return m_preservesActionFocus; }
    void setPreservesActionFocus(bool preserves);

    bool isHovered() const { return m_hovered; }
    bool isKeyboardFocused() const { return m_keyboardFocused; }
    bool isPressed() const { return m_pressed; }

    // The button's action: nothing while disabled; otherwise either the focus capture is asked for (when the
    // button preserves action focus) or keyboard focus leaves the window's controls, then `triggered`.
    Q_INVOKABLE void performAction();

    // Takes keyboard focus away from whatever control holds it in the window.
    static void resignWindowFocus(QQuickWindow *window);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void appearanceChanged();
    void hoverReported(bool hovered);
    void focusReported(bool focused);
    void pressedChanged();
    // Asked for instead of clearing focus when the button preserves action focus, before `triggered`.
    void actionFocusCaptureRequested(QQuickItem *button);
    void triggered();

protected:
    void hoverEnterEvent(QHoverEvent *event) override;
    void hoverMoveEvent(QHoverEvent *event) override;
    void hoverLeaveEvent(QHoverEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseUngrabEvent() override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void itemChange(ItemChange change, const ItemChangeData &data) override;

private:
    void setHovered(bool hovered);
    void setKeyboardFocused(bool focused);
    void setPressed(bool pressed);
    void observeWindow(QQuickWindow *window);
    void windowDidResignKey();

    QString m_title;
    TavlinSidebarIcon m_icon;
    QString m_baseFillHex = QStringLiteral("#ffffff");
    TavlinWebsiteSidebarRowVisualState m_visualState{std::nullopt, 0, QStringLiteral("#73726c")};
    bool m_preservesActionFocus = false;
    bool m_hovered = false;
    bool m_keyboardFocused = false;
    bool m_pressed = false;
    QMetaObject::Connection m_windowActive;
};

} // namespace tavlin
