#pragma once
#include "core/PublishedValue.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQmlIntegration/qqmlintegration.h>

#include <functional>
#include <optional>

namespace tavlin {

// A push button of the settings sheets: its title (also its accessible label), identifier, enabled
// state, key equivalent, the identifier of the view that Tab moves to, and its action.
struct DesktopSettingsNativeButton
{
    QString title;
    QString identifier;
    bool isEnabled = true;
    QString keyEquivalent; // empty for none
    std::optional<QString> nextKeyViewIdentifier;
    std::function<void()> action;

    // The action is left out: two buttons that look and behave alike are equal.
    bool operator==(const DesktopSettingsNativeButton &other) const
    {
        return title == other.title && identifier == other.identifier && isEnabled == other.isEnabled &&
               keyEquivalent == other.keyEquivalent && nextKeyViewIdentifier == other.nextKeyViewIdentifier;
    }
};

// The Escape and Return characters as key equivalents.
inline const QString nativeButtonEscapeKey = QStringLiteral("\x1b");
inline const QString nativeButtonReturnKey = QStringLiteral("\r");

// The key sequences that press a button with this key equivalent: Escape, Return (with the
// keypad's Enter), or the text itself; none for an empty one.
QStringList nativeButtonKeySequences(const QString &keyEquivalent);

// The first item under root, itself included, whose identifier (object name) is the given one,
// an item tested before its children and children in their order.
QQuickItem *findKeyView(QQuickItem *root, const QString &identifier);

// The target of one button: always runs the newest action, keeps the button disabled while its
// owner says so whatever else enables it, and connects the button to its next key view once it
// is in a window, searching again once on a later turn of the event loop when that view is not
// there yet.
class DesktopSettingsNativeButtonCoordinator : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the sheet that shows the button")
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QString identifier READ identifier NOTIFY identifierChanged)
    Q_PROPERTY(bool allowsInteraction READ allowsInteraction NOTIFY allowsInteractionChanged)
    Q_PROPERTY(QVariantList keySequences READ keySequenceList NOTIFY keySequencesChanged)

public:
    explicit DesktopSettingsNativeButtonCoordinator(DesktopSettingsNativeButton button = {},
                                                    QObject *parent = nullptr);

    const DesktopSettingsNativeButton &button() const { return m_button; }
    QString title() const { return m_button.title; }
    QString identifier() const { return m_button.identifier; }
    bool allowsInteraction() const { return m_button.isEnabled; }
    QStringList keySequences() const { return nativeButtonKeySequences(m_button.keyEquivalent); }
    // The same for a Shortcut's `sequences`.
    QVariantList keySequenceList() const
    {
        QVariantList list;
        for (const QString &sequence : keySequences())
            list.append(sequence);
        return list;
    }
    // The view Tab moves to, once connected.
    QQuickItem *nextKeyView() const { return m_nextKeyView; }

    // Applies a new value: the newest action, texts and enabled state, and a fresh connection of
    // the next key view.
    void update(DesktopSettingsNativeButton button);

    // The view calls this once it is complete; the coordinator follows the item from then on.
    Q_INVOKABLE void attach(QQuickItem *item);
    // A click, the key equivalent or keyboard activation: runs the newest action while enabled.
    Q_INVOKABLE void performAction() const;
    // Tab: moves focus to the next key view; false when there is none or it did not take focus,
    // so the ordinary focus chain goes on.
    Q_INVOKABLE bool focusNextKeyView();

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    struct PublishedValues
    {
        PublishedValue<QString> title;
        PublishedValue<QString> identifier;
        PublishedValue<bool> allowsInteraction;
        PublishedValue<QVariantList> keySequences;
    };
    PublishedValues m_published;

Q_SIGNALS:
    void changed();
    void titleChanged();
    void identifierChanged();
    void allowsInteractionChanged();
    void keySequencesChanged();

private:
    void applyEnabledState();
    void connectNextKeyView(bool retry);
    bool searchNextKeyView();

    DesktopSettingsNativeButton m_button;
    QPointer<QQuickItem> m_item;
    QPointer<QQuickItem> m_nextKeyView;
};

} // namespace tavlin
