#pragma once

#include "core/PublishedValue.h"
#include "ui/presentation/TavlinThemePalette.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

#include <functional>
#include <optional>
#include <variant>

namespace tavlin {

// The buttons of the materials and availability panels. Each is a value that its view applies
// through a `MaterialsButtonCoordinator`; a click always runs the action of the value applied last.

// The diagnostics toggle: "title ▲" while expanded, "title ▼" while collapsed.
struct MaterialsDiagnosticsButtonControl
{
    QString title;
    bool isExpanded = false;
    std::function<void()> action;

    static inline const QString identifier = QStringLiteral("audio-materials-diagnostics-toggle");
};

// A disclosure row's button: the title with the same arrows, and "expanded" or "collapsed".
struct MaterialsDisclosureButtonControl
{
    QString title;
    QString identifier;
    bool isExpanded = false;
    std::function<void()> action; // main thread
};

// A small text button of the local audio card, in the accent colour while enabled.
struct MaterialsLocalAudioActionButton
{
    QString title;
    QString identifier;
    bool isEnabled = true;
    std::function<void()> action; // main thread

    static inline const QString enabledColor = QStringLiteral("#e08c70");
};

// The panel's main push button: the title followed by an arrow. `palette` takes no part in its look.
struct MaterialsPrimaryActionButton
{
    QString title;
    QString identifier;
    TavlinThemePalette palette;
    bool isEnabled = true;
    std::function<void()> action; // main thread

    static inline const QString bezelColor = QStringLiteral("#e08c70");
    static inline const QString contentTint = QStringLiteral("#211d1b");
    static constexpr qreal minimumHeight = 42;
};

// A text that exists only for assistive technology and automation; without a value it reports its label.
struct MaterialsLocalAudioAccessibilityMarker
{
    QString identifier;
    QString label;
    std::optional<QString> value;

    QString accessibilityValue() const { return value.value_or(label); }
    bool operator==(const MaterialsLocalAudioAccessibilityMarker &) const = default;
};

// The title of a disclosure, a space and ▲ (expanded) or ▼ (collapsed).
QString disclosureTitle(const QString &title, bool isExpanded);

// The target of one materials button: holds the value applied last and gives the view what it shows.
// A click runs that value's action, and only while the button is enabled.
class MaterialsButtonCoordinator : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the panel that shows the button")
    // The shown title (with its arrow where the button has one).
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QString identifier READ identifier NOTIFY identifierChanged)
    // The title without arrows; also the tool tip where the button has one.
    Q_PROPERTY(QString accessibilityLabel READ accessibilityLabel NOTIFY accessibilityLabelChanged)
    Q_PROPERTY(QString accessibilityValue READ accessibilityValue NOTIFY accessibilityValueChanged)
    Q_PROPERTY(QString toolTip READ toolTip NOTIFY toolTipChanged)
    Q_PROPERTY(bool isEnabled READ isEnabled NOTIFY isEnabledChanged)
    Q_PROPERTY(QColor titleColor READ titleColor NOTIFY titleColorChanged)
    Q_PROPERTY(QColor bezelColor READ bezelColor NOTIFY bezelColorChanged)

public:
    using Control = std::variant<MaterialsDiagnosticsButtonControl, MaterialsDisclosureButtonControl,
                                 MaterialsLocalAudioActionButton, MaterialsPrimaryActionButton>;

    explicit MaterialsButtonCoordinator(Control parent, QObject *parentObject = nullptr);

    const Control &parent() const { return m_parent; }
    QString title() const;
    QString identifier() const;
    QString accessibilityLabel() const;
    QString accessibilityValue() const;
    QString toolTip() const;
    bool isEnabled() const;
    // The local audio button's title and tint: the accent while enabled, else the desktop's disabled
    // button text colour; the primary button's content tint.
    QColor titleColor() const;
    QColor bezelColor() const;

    // Replaces the value; the button stays the same.
    void update(Control parent);

    Q_INVOKABLE void invoke(bool senderIsEnabled) const;

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    struct PublishedValues
    {
        PublishedValue<QString> title;
        PublishedValue<QString> identifier;
        PublishedValue<QString> accessibilityLabel;
        PublishedValue<QString> accessibilityValue;
        PublishedValue<QString> toolTip;
        PublishedValue<bool> isEnabled;
        PublishedValue<QColor> titleColor;
        PublishedValue<QColor> bezelColor;
    };
    PublishedValues m_published;

Q_SIGNALS:
    void changed();
    void titleChanged();
    void identifierChanged();
    void accessibilityLabelChanged();
    void accessibilityValueChanged();
    void toolTipChanged();
    void isEnabledChanged();
    void titleColorChanged();
    void bezelColorChanged();

private:
    Control m_parent;
};

// The marker's view state.
class MaterialsLocalAudioAccessibilityMarkerCoordinator : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the panel that shows the marker")
    Q_PROPERTY(QString identifier READ identifier NOTIFY identifierChanged)
    Q_PROPERTY(QString label READ label NOTIFY labelChanged)
    Q_PROPERTY(QString accessibilityValue READ accessibilityValue NOTIFY accessibilityValueChanged)

public:
    explicit MaterialsLocalAudioAccessibilityMarkerCoordinator(
        MaterialsLocalAudioAccessibilityMarker marker = {}, QObject *parent = nullptr);

    const MaterialsLocalAudioAccessibilityMarker &marker() const { return m_marker; }
    QString identifier() const { return m_marker.identifier; }
    QString label() const { return m_marker.label; }
    QString accessibilityValue() const { return m_marker.accessibilityValue(); }

    void update(MaterialsLocalAudioAccessibilityMarker marker);

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    struct PublishedValues
    {
        PublishedValue<QString> identifier;
        PublishedValue<QString> label;
        PublishedValue<QString> accessibilityValue;
    };
    PublishedValues m_published;

Q_SIGNALS:
    void changed();
    void identifierChanged();
    void labelChanged();
    void accessibilityValueChanged();

private:
    MaterialsLocalAudioAccessibilityMarker m_marker;
};

} // namespace tavlin
