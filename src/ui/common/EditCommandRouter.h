#pragma once

#include "core/PublishedValue.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQmlIntegration/qqmlintegration.h>

namespace tavlin {

// How a menu shows a shortcut: the native text of a QKeySequence::StandardKey or of a sequence text.
class KeySequenceText : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE static QString nativeText(const QVariant &shortcut);
};

// An editor with an undo history of its own (not a text field), such as a list being rearranged: while it
// is shown and enabled, the window's Undo and Redo commands go to it whenever no text field holds focus.
// The most recently shown target wins.
class EditUndoTarget : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool canUndo READ canUndo WRITE setCanUndo NOTIFY stateChanged)
    Q_PROPERTY(bool canRedo READ canRedo WRITE setCanRedo NOTIFY stateChanged)

public:
    explicit EditUndoTarget(QQuickItem *parent = nullptr);
    ~EditUndoTarget() override;

    bool canUndo() const { return m_canUndo; }
    void setCanUndo(bool can);
    bool canRedo() const { return m_canRedo; }
    void setCanRedo(bool can);
    // Shown in a window and enabled.
    bool isActive() const;
    quint64 activation() const { return m_activation; }

    // The active target of the window shown last; none when there is none.
    static EditUndoTarget *activeTarget(const QQuickWindow *window);

Q_SIGNALS:
    void stateChanged();
    void undoRequested();
    void redoRequested();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void announce();

    bool m_canUndo = false;
    bool m_canRedo = false;
    quint64 m_activation = 0;
};

// The Edit menu's commands of one window: Undo, Redo, Cut, Copy, Paste and Select All act on the text field
// that holds focus (or held it before a menu opened), and Undo and Redo on the window's undo target when no
// text field does. Each ability is published for the menu items' enabled states.
class EditCommandRouter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickWindow *window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY canUndoChanged)
    Q_PROPERTY(bool canRedo READ canRedo NOTIFY canRedoChanged)
    Q_PROPERTY(bool canCut READ canCut NOTIFY canCutChanged)
    Q_PROPERTY(bool canCopy READ canCopy NOTIFY canCopyChanged)
    Q_PROPERTY(bool canPaste READ canPaste NOTIFY canPasteChanged)
    Q_PROPERTY(bool canSelectAll READ canSelectAll NOTIFY canSelectAllChanged)
    Q_PROPERTY(QQuickItem *editor READ editor NOTIFY editorChanged)

public:
    explicit EditCommandRouter(QObject *parent = nullptr);
    ~EditCommandRouter() override;

    QQuickWindow *window() const { return m_window; }
    void setWindow(QQuickWindow *window);
    // The text field the commands act on; none when no text field holds focus.
    QQuickItem *editor() const { return m_editor; }

    bool canUndo() const;
    bool canRedo() const;
    bool canCut() const;
    bool canCopy() const;
    bool canPaste() const;
    bool canSelectAll() const;

    Q_INVOKABLE void undo();
    Q_INVOKABLE void redo();
    Q_INVOKABLE void cut();
    Q_INVOKABLE void copy();
    Q_INVOKABLE void paste();
    Q_INVOKABLE void selectAll();

    // Targets announce themselves as they appear, go away or change.
    static void targetsChanged();

private:
    struct PublishedValues
    {
        PublishedValue<bool> canUndo;
        PublishedValue<bool> canRedo;
        PublishedValue<bool> canCut;
        PublishedValue<bool> canCopy;
        PublishedValue<bool> canPaste;
        PublishedValue<bool> canSelectAll;
        PublishedValue<QQuickItem *> editor;
    };
    PublishedValues m_published;

Q_SIGNALS:
    void windowChanged();
    void changed();
    void canUndoChanged();
    void canRedoChanged();
    void canCutChanged();
    void canCopyChanged();
    void canPasteChanged();
    void canSelectAllChanged();
    void editorChanged();

private Q_SLOTS:
    void rememberSelection();
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed(). A slot, as the watched editor's own signals reach it.
    void publishChanges();

private:
    void focusItemChanged();
    void watchEditor(QQuickItem *editor);
    bool isEditable() const;
    bool hasSelection() const;
    // Gives the editor its focus and its selection back before a command acts on it.
    QQuickItem *restoredEditor();
    EditUndoTarget *undoTarget() const;

    QPointer<QQuickWindow> m_window;
    QPointer<QQuickItem> m_editor;
    QList<QMetaObject::Connection> m_editorConnections;
    QMetaObject::Connection m_focusConnection;
    int m_selectionStart = 0;
    int m_selectionEnd = 0;
};

} // namespace tavlin
