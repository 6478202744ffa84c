/*
 * Presents plan rows and inclusion buttons to assistive technology through one accessible class,
 * made by a factory registered with QAccessible. The class keeps no state of its own: each query
 * casts the underlying object to a row or a button and reads the live item. Actions travel the
 * other way, from doAction() to the item's own press and move handling.
 */
#include "ui/plan/AudioStoryPlanDragViewAccessibility.h"

#include "ui/plan/AudioStoryPlanDragView.h"
#include "ui/plan/AudioStoryPlanInclusionButton.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QQuickWindow>

namespace tavlin {

namespace {

// The base class tracks its object weakly, so object() turns null once the item is destroyed. The
// interface can outlive the item, which is why the queries test for null first.
class StoryPlanAccessible : public QAccessibleObject, public QAccessibleActionInterface
{
public:
    explicit StoryPlanAccessible(QQuickItem *item) : QAccessibleObject(item) {}

    // The static cast relies on the factory, which creates this class for two QQuickItem types
    // only.
    QQuickItem *item() const { return static_cast<QQuickItem *>(object()); }
    AudioStoryPlanDragView *row() const { return qobject_cast<AudioStoryPlanDragView *>(object()); }
    AudioStoryPlanInclusionButtonView *button() const
    {
        return qobject_cast<AudioStoryPlanInclusionButtonView *>(object());
    }

    QWindow *window() const override { return item() ? item()->window() : nullptr; }

    // Climbs the visual parents to the nearest one with an accessible interface and falls back to
    // the window's. The content item ends the climb, and an item in no window has no parent here.
    QAccessibleInterface *parent() const override
    {
        if (!item())
            return nullptr;
        for (QQuickItem *p = item()->parentItem(); p && item()->window(); p = p->parentItem()) {
            if (p == item()->window()->contentItem())
                break;
            if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(p))
                return iface;
        }
        return window() ? QAccessible::queryAccessibleInterface(window()) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    // Maps item coordinates to the scene and then to the screen, because accessibility clients
    // expect global positions. The result is a null rectangle while the item is in no window.
    QRect rect() const override
    {
        if (!item() || !item()->window())
            return {};
        const QRectF scene = item()->mapRectToScene(item()->boundingRect());
        const QPoint origin = item()->window()->mapToGlobal(scene.topLeft().toPoint());
        return {origin, scene.size().toSize()};
    }

    QAccessible::Role role() const override { return QAccessible::Button; }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!item())
            return state;
        state.focusable = true;
        state.focused = item()->hasActiveFocus();
        state.invisible = !item()->isVisible();
        // A button counts as disabled if either the item or its own buttonEnabled() says so.
        state.disabled = !item()->isEnabled() || (button() && !button()->buttonEnabled());
        // The comma joins both assignments under the one condition, so buttons are not announced
        // as expandable.
        if (row())
            state.expandable = true, state.expanded = row()->accessibilityValue() == u"expanded";
        return state;
    }

    // Text kinds not listed for a type yield an empty string, as does an interface whose item is
    // gone. Buttons give their label for Help as well; rows leave Help empty.
    QString text(QAccessible::Text t) const override
    {
        if (auto *r = row()) {
            switch (t) {
            case QAccessible::Name:
                return r->identifier();
            case QAccessible::Description:
                return r->accessibleTitle();
            case QAccessible::Value:
                return r->accessibilityValue();
            default:
                return {};
            }
        }
        if (auto *b = button()) {
            switch (t) {
            case QAccessible::Name:
                return b->identifier();
            case QAccessible::Description:
            case QAccessible::Help:
                return b->label();
            case QAccessible::Value:
                return b->accessibilityValue();
            default:
                return {};
            }
        }
        return {};
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // Without this answer clients would not find the actions. The cast matters because the
        // result is a void pointer: with two base classes, the action part need not lie at the
        // address of this object.
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        return QAccessibleObject::interface_cast(type);
    }

    // The press comes first, followed by the moves the row currently offers under their own
    // titles. doAction() matches these same strings.
    QStringList actionNames() const override
    {
        QStringList names{pressAction()};
        if (auto *r = row())
            names += r->accessibilityActionNames();
        return names;
    }

    // For a row, any name other than the press is passed on as a move title, and an unknown one
    // has no effect.
    void doAction(const QString &name) override
    {
        if (auto *r = row()) {
            if (name == pressAction())
                r->accessibilityPerformPress();
            else
                r->performAccessibilityAction(name);
        } else if (auto *b = button(); b && name == pressAction()) {
            b->pressed();
        }
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }
};

// Returning null lets QAccessible go on to the other factories. The casts accept subclasses too,
// including the types QML derives from these items.
QAccessibleInterface *storyPlanAccessibleFactory(const QString &, QObject *object)
{
    if (qobject_cast<AudioStoryPlanDragView *>(object) ||
        qobject_cast<AudioStoryPlanInclusionButtonView *>(object))
        return new StoryPlanAccessible(static_cast<QQuickItem *>(object));
    return nullptr;
}

} // namespace

void installStoryPlanAccessibility()
{
    // The newest factory is asked first, and the Qt Quick one (installed with each window)
    // answers for every item; installing again after it keeps this one ahead.
    QAccessible::removeFactory(storyPlanAccessibleFactory);
    // With the earlier registration removed first, the factory stays listed once however many
    // items call this.
    QAccessible::installFactory(storyPlanAccessibleFactory);
}

} // namespace tavlin
