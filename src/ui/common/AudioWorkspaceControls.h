#pragma once

#include "core/PublishedValue.h"
#include "ui/common/AudioWorkspaceLayouts.h"

#include <QObject>
#include <QQuickItem>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <QtQmlIntegration/qqmlintegration.h>

#include <functional>

namespace tavlin {

// Every letter, mark or digit of any script stays, every other character becomes one "-". Nothing
// is trimmed, collapsed or lower-cased; callers lower-case first.
QString identifierSlug(QStringView text);

// The item that carries `identifier` as its object name, the first met walking `root`'s tree depth
// first, an item before its children; none for an empty identifier.
QQuickItem *itemWithIdentifier(QQuickItem *root, const QString &identifier);

// A key equivalent as a shortcut sequence: a single character ("s", "\r", "\x1b", " ") or a key
// name, with Qt keyboard modifier flags. Empty for no key equivalent.
QString keyEquivalentSequence(const QString &keyEquivalent, int keyModifiers);

// The state of a hit control that follows from its inputs: a control under a modal surface
// (`isAccessibilityHidden`) is disabled, hidden from accessibility, takes no focus, no keys and no
// key equivalent.
class AudioWorkspaceHitControlState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isEnabled MEMBER m_isEnabled NOTIFY isEnabledChanged)
    Q_PROPERTY(QVariant isSelected MEMBER m_isSelected NOTIFY isSelectedChanged)
    Q_PROPERTY(QString accessibilityValueDescription MEMBER m_valueDescription NOTIFY
                   accessibilityValueDescriptionChanged)
    Q_PROPERTY(bool isAccessibilityHidden MEMBER m_isAccessibilityHidden NOTIFY isAccessibilityHiddenChanged)
    Q_PROPERTY(QString keyEquivalent MEMBER m_keyEquivalent NOTIFY keyEquivalentChanged)
    Q_PROPERTY(int keyModifiers MEMBER m_keyModifiers NOTIFY keyModifiersChanged)
    Q_PROPERTY(bool buttonEnabled READ buttonEnabled NOTIFY buttonEnabledChanged)
    Q_PROPERTY(bool checked READ checked NOTIFY checkedChanged)
    Q_PROPERTY(QVariant accessibilityValue READ accessibilityValue NOTIFY accessibilityValueChanged)
    Q_PROPERTY(QString shortcut READ shortcut NOTIFY shortcutChanged)

public:
    explicit AudioWorkspaceHitControlState(QObject *parent = nullptr);

    bool buttonEnabled() const { return m_isEnabled && !m_isAccessibilityHidden; }
    bool checked() const { return m_isSelected.metaType().id() == QMetaType::Bool && m_isSelected.toBool(); }
    // The value description when given, else the selection state when there is one, else undefined.
    QVariant accessibilityValue() const;
    QString shortcut() const;

    // Where Tab moves from `from`: the item of the window carrying `identifier`, when `from` is not
    // blocked and that item takes keyboard focus; otherwise none, and Tab takes its usual course.
    Q_INVOKABLE QQuickItem *keyViewTarget(QQuickItem *from, const QString &identifier) const;
    // Whether a focus request may be honoured now.
    Q_INVOKABLE bool mayTakeFocus(QQuickItem *button) const;

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    struct PublishedValues
    {
        PublishedValue<bool> buttonEnabled;
        PublishedValue<bool> checked;
        PublishedValue<QVariant> accessibilityValue;
        PublishedValue<QString> shortcut;
    };
    PublishedValues m_published;

Q_SIGNALS:
    void changed();
    void isEnabledChanged();
    void isSelectedChanged();
    void accessibilityValueDescriptionChanged();
    void isAccessibilityHiddenChanged();
    void keyEquivalentChanged();
    void keyModifiersChanged();
    void buttonEnabledChanged();
    void checkedChanged();
    void accessibilityValueChanged();
    void shortcutChanged();

private:
    bool m_isEnabled = true;
    QVariant m_isSelected;
    QString m_valueDescription;
    bool m_isAccessibilityHidden = false;
    QString m_keyEquivalent;
    int m_keyModifiers = 0;
};

// The children of a layout container are its visible child items (a Repeater's items, not the
// Repeater); a child's ideal size is its implicit size, and offered a width it is measured with the
// height it has where it is placed (a wrapping text grows taller once placed narrower). The
// containers' implicit sizes follow their children.
class AudioWorkspaceLayoutItem : public QQuickItem
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(qreal spacing READ spacing WRITE setSpacing NOTIFY layoutChanged)

public:
    explicit AudioWorkspaceLayoutItem(QQuickItem *parent = nullptr);
    qreal spacing() const { return m_spacing; }
    void setSpacing(qreal spacing);

Q_SIGNALS:
    void layoutChanged();

protected:
    // How a container arranges its children: the size it takes for an offered width, and where
    // each child goes within its bounds.
    struct Arrangement
    {
        std::function<QSizeF(std::optional<double>, const std::vector<AudioWorkspaceLayoutSubview> &)>
            sizeThatFits;
        std::function<std::vector<AudioWorkspaceLayoutPlacement>(
            const QRectF &, const std::vector<AudioWorkspaceLayoutSubview> &)>
            placeSubviews;
    };

    // Asked for anew at every pass, so that it follows the container's inputs; the default
    // arrangement takes no room and places nothing.
    virtual Arrangement arrangement() const { return {}; }

    // The arrangement of a layout value built for this container: a value with a `spacing` field
    // takes the container's spacing.
    template<class Layout> Arrangement arranging() const
    {
        Layout value{};
        if constexpr (requires { value.spacing; })
            value.spacing = spacing();
        return arranging(std::move(value));
    }
    // The arrangement of a layout value. A value that arranges ideal sizes places each child at
    // its ideal size.
    template<class Layout> static Arrangement arranging(Layout layout)
    {
        if constexpr (requires(const std::vector<QSizeF> &sizes) { layout.placeSubviews(QRectF(), sizes); }) {
            return {[layout](std::optional<double> width,
                             const std::vector<AudioWorkspaceLayoutSubview> &subviews) {
                        return layout.sizeThatFits(width, idealSizesOf(subviews));
                    },
                    [layout](const QRectF &bounds, const std::vector<AudioWorkspaceLayoutSubview> &subviews) {
                        std::vector<AudioWorkspaceLayoutPlacement> placements;
                        for (const auto &placement : layout.placeSubviews(bounds, idealSizesOf(subviews)))
                            placements.push_back({placement.origin, placement.proposal});
                        return placements;
                    }};
        } else {
            return {[layout](std::optional<double> width,
                             const std::vector<AudioWorkspaceLayoutSubview> &subviews) {
                        return layout.sizeThatFits(width, subviews);
                    },
                    [layout](const QRectF &bounds, const std::vector<AudioWorkspaceLayoutSubview> &subviews) {
                        return layout.placeSubviews(bounds, subviews);
                    }};
        }
    }

    // Stores a layout input; a changed one lays the children out again and tells the bindings.
    void setLayoutValue(double &field, qreal value);

    void updatePolish() override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    qreal m_spacing = 0;
};

class AudioWorkspaceEagerAdaptiveGridItem : public tavlin::AudioWorkspaceLayoutItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(AudioWorkspaceEagerAdaptiveGrid)
    Q_PROPERTY(
        qreal minimumColumnWidth READ minimumColumnWidth WRITE setMinimumColumnWidth NOTIFY layoutChanged)

public:
    using AudioWorkspaceLayoutItem::AudioWorkspaceLayoutItem;
    qreal minimumColumnWidth() const { return m_minimumColumnWidth; }
    void setMinimumColumnWidth(qreal width);

protected:
    Arrangement arrangement() const override
    {
        return arranging(AudioWorkspaceEagerAdaptiveGrid{m_minimumColumnWidth, spacing()});
    }

private:
    qreal m_minimumColumnWidth = 0;
};

// An invisible item behind a selectable row: when the row becomes selected it scrolls every
// enclosing Flickable, on the next turn of the event loop, so that its own bounds are in view. It
// takes no pointer events.
class AudioWorkspaceSelectionRevealAnchor : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isSelected READ isSelected WRITE setSelected NOTIFY isSelectedChanged)

public:
    explicit AudioWorkspaceSelectionRevealAnchor(QQuickItem *parent = nullptr);
    bool isSelected() const { return m_isSelected; }
    void setSelected(bool selected);

Q_SIGNALS:
    void isSelectedChanged();
    // The reveal ran.
    void revealed();

protected:
    void componentComplete() override;

private:
    void applySelection();
    void reveal();

    bool m_isSelected = false;
    AudioWorkspaceSelectionReveal m_reveal;
};

class AudioStudioFlowLayoutItem : public tavlin::AudioWorkspaceLayoutItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(AudioStudioFlowLayout)
    Arrangement arrangement() const override { return arranging<AudioStudioFlowLayout>(); }
};

} // namespace tavlin
