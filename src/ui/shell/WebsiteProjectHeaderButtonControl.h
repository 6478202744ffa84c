#pragma once

#include "core/PublishedValue.h"
#include "ui/presentation/TavlinTheme.h"
#include "ui/presentation/TavlinThemePalette.h"
#include "ui/presentation/TavlinWebsiteIconRole.h"

#include <QColor>
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

#include <functional>
#include <optional>

namespace tavlin {

// One button of the project header and of its delete confirmation.
struct WebsiteProjectHeaderButtonControl
{
    enum class Style { navigation, icon, secondary, destructive };

    QString title; // also the accessible label, and the tool tip of an icon button
    QString identifier;
    std::optional<TavlinWebsiteIconRole> icon;
    Style style = Style::navigation;
    TavlinThemePalette palette = TavlinThemePalette::palette(TavlinTheme::light);
    bool isEnabled = true;
    bool isAccessibilityHidden = false; // the owner is covered by a modal surface: the button is inert
    int focusRequest = 0;               // each increase asks the button to take keyboard focus once
    QString keyEquivalent;              // empty for none
    std::function<void()> action;

    static constexpr qreal iconSize = 16;
    static constexpr qreal iconTitleSpacing = 6;
    static constexpr qreal navigationExtraWidth = iconSize + iconTitleSpacing;
    static constexpr qreal minimumNavigationHeight = 16;
    static constexpr qreal cornerRadius = 6;
    static constexpr qreal navigationFontSize = 15;
    static constexpr qreal fontSize = 13;

    // The action is left out: two controls that draw and behave alike are equal.
    bool operator==(const WebsiteProjectHeaderButtonControl &other) const
    {
        return title == other.title && identifier == other.identifier && icon == other.icon &&
               style == other.style && palette == other.palette && isEnabled == other.isEnabled &&
               isAccessibilityHidden == other.isAccessibilityHidden && focusRequest == other.focusRequest &&
               keyEquivalent == other.keyEquivalent;
    }

    bool isUsable() const { return isEnabled && !isAccessibilityHidden; }
    // The title editor's cancel button answers Escape whatever the field holds.
    QString effectiveKeyEquivalent() const;
    QString toolTip() const { return style == Style::icon ? title : QString(); }
    qreal font() const { return style == Style::navigation ? navigationFontSize : fontSize; }
};

QString rawValue(WebsiteProjectHeaderButtonControl::Style style);

// The Escape key as a key equivalent.
inline const QString headerEscapeKeyEquivalent = QStringLiteral("\x1b");

struct WebsiteProjectHeaderButtonColors
{
    QColor foreground;
    QColor background;
    bool operator==(const WebsiteProjectHeaderButtonColors &) const = default;
};

// The colours of a style while the pointer is over the button or not; unreadable colour texts are clear.
WebsiteProjectHeaderButtonColors headerButtonColors(WebsiteProjectHeaderButtonControl::Style style,
                                                    const TavlinThemePalette &palette, bool hovered);

// A navigation button holds its 16-point icon and its title 6 points apart, centred together.
QSizeF navigationIntrinsicSize(QSizeF titleSize);
struct NavigationButtonFrames
{
    QRectF icon;
    QRectF title;
    bool operator==(const NavigationButtonFrames &) const = default;
};
NavigationButtonFrames navigationButtonFrames(QSizeF bounds, QSizeF titleSize);

// The button's target: holds the control value of the latest update, so a click or key always reaches the
// newest action, and carries out each focus request once, after the current update.
class WebsiteProjectHeaderButtonCoordinator : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the header that shows the button")
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QString identifier READ identifier NOTIFY identifierChanged)
    Q_PROPERTY(QString iconRole READ iconRole NOTIFY iconRoleChanged)
    Q_PROPERTY(QString style READ style NOTIFY styleChanged)
    Q_PROPERTY(bool isNavigation READ isNavigation NOTIFY isNavigationChanged)
    Q_PROPERTY(bool showsTitle READ showsTitle NOTIFY showsTitleChanged)
    Q_PROPERTY(bool enabled READ enabled NOTIFY enabledChanged)
    Q_PROPERTY(bool blocked READ blocked NOTIFY blockedChanged)
    Q_PROPERTY(QString keyEquivalent READ keyEquivalent NOTIFY keyEquivalentChanged)
    Q_PROPERTY(QString toolTip READ toolTip NOTIFY toolTipChanged)
    Q_PROPERTY(qreal fontSize READ fontSize NOTIFY fontSizeChanged)
    Q_PROPERTY(QColor foreground READ foreground NOTIFY foregroundChanged)
    Q_PROPERTY(QColor background READ background NOTIFY backgroundChanged)
    Q_PROPERTY(QColor hoverForeground READ hoverForeground NOTIFY hoverForegroundChanged)
    Q_PROPERTY(QColor hoverBackground READ hoverBackground NOTIFY hoverBackgroundChanged)

public:
    explicit WebsiteProjectHeaderButtonCoordinator(WebsiteProjectHeaderButtonControl control = {},
                                                   QObject *parent = nullptr);

    const WebsiteProjectHeaderButtonControl &control() const { return m_parent; }
    int appliedFocusRequest() const { return m_appliedFocusRequest; }

    QString title() const { return m_parent.title; }
    QString identifier() const { return m_parent.identifier; }
    QString iconRole() const;
    QString style() const { return rawValue(m_parent.style); }
    bool isNavigation() const
    {
        return m_parent.style == WebsiteProjectHeaderButtonControl::Style::navigation;
    }
    bool showsTitle() const;
    bool enabled() const { return m_parent.isUsable(); }
    bool blocked() const { return m_parent.isAccessibilityHidden; }
    QString keyEquivalent() const;
    QString toolTip() const { return m_parent.toolTip(); }
    qreal fontSize() const { return m_parent.font(); }
    QColor foreground() const { return colors(false).foreground; }
    QColor background() const { return colors(false).background; }
    QColor hoverForeground() const { return colors(true).foreground; }
    QColor hoverBackground() const { return colors(true).background; }

    // Applies a new control value. A focus request above the applied one is carried out once, on the next
    // turn of the event loop; a newly blocked button lets go of keyboard focus.
    void update(WebsiteProjectHeaderButtonControl control);

    // A click or the key equivalent: runs the latest action only while the sending button is enabled.
    Q_INVOKABLE void performAction(bool senderIsEnabled) const;
    // The width and height of a navigation button around a title of this size.
    Q_INVOKABLE qreal navigationWidth(qreal titleWidth) const;
    Q_INVOKABLE qreal navigationHeight(qreal titleHeight) const;

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    struct PublishedValues
    {
        PublishedValue<QString> title;
        PublishedValue<QString> identifier;
        PublishedValue<QString> iconRole;
        PublishedValue<QString> style;
        PublishedValue<bool> isNavigation;
        PublishedValue<bool> showsTitle;
        PublishedValue<bool> enabled;
        PublishedValue<bool> blocked;
        PublishedValue<QString> keyEquivalent;
        PublishedValue<QString> toolTip;
        PublishedValue<qreal> fontSize;
        PublishedValue<QColor> foreground;
        PublishedValue<QColor> background;
        PublishedValue<QColor> hoverForeground;
        PublishedValue<QColor> hoverBackground;
    };
    PublishedValues m_published;

Q_SIGNALS:
    void changed();
    void titleChanged();
    void identifierChanged();
    void iconRoleChanged();
    void styleChanged();
    void isNavigationChanged();
    void showsTitleChanged();
    void enabledChanged();
    void blockedChanged();
    void keyEquivalentChanged();
    void toolTipChanged();
    void fontSizeChanged();
    void foregroundChanged();
    void backgroundChanged();
    void hoverForegroundChanged();
    void hoverBackgroundChanged();
    // Take keyboard focus now when still enabled.
    void focusRequested();
    // Give up keyboard focus if held.
    void focusReleaseRequested();

private:
    WebsiteProjectHeaderButtonColors colors(bool hovered) const;

    WebsiteProjectHeaderButtonControl m_parent;
    int m_appliedFocusRequest = 0;
};

} // namespace tavlin
