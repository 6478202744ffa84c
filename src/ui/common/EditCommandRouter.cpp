/*
 * Sends the edit commands of a window to its focused text field or, when there is none, to the
 * undo target that became active last. Focus changes choose the field; its property signals and
 * the undo targets' announcements all end in publishChanges, which works out every command's state
 * again. Targets and routers find each other through two process-wide lists, so a target needs no
 * reference to the router of its window. A command checks its state, gives the field its focus and
 * selection back, and then calls the field's own method by name.
 */
#include "ui/common/EditCommandRouter.h"

#include <QKeySequence>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QQuickWindow>

#include <algorithm>

namespace tavlin {
namespace {

// The list holds plain pointers, so it relies on each target adding itself when constructed and
// removing itself when destroyed.
QList<EditUndoTarget *> &undoTargets()
{
    static QList<EditUndoTarget *> targets;
    return targets;
}

QList<QPointer<EditCommandRouter>> &routers()
{
    static QList<QPointer<EditCommandRouter>> all;
    return all;
}

// Numbers only rise, so of two activations the larger is the later one.
quint64 nextActivation()
{
    static quint64 counter = 0;
    return ++counter;
}

// Testing by class name also accepts derived types, such as the text fields and text areas of Qt
// Quick Controls.
bool isTextEditor(const QQuickItem *item)
{
    return item && (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"));
}

// Whether the item is part of a menu (opening one moves focus into it).
bool isInMenu(const QQuickItem *item)
{
    for (const QQuickItem *above = item; above; above = above->parentItem()) {
        // A QQuickMenu is a popup and not an item, so the walk over parent items never meets it;
        // it can only show up as an item's QObject parent.
        if (above->inherits("QQuickMenuItem") || (above->parent() && above->parent()->inherits("QQuickMenu")))
            return true;
    }
    return false;
}

bool invoke(QQuickItem *item, const char *method)
{
    return item && QMetaObject::invokeMethod(item, method);
}

} // namespace

EditUndoTarget::EditUndoTarget(QQuickItem *parent) : QQuickItem(parent)
{
    undoTargets().append(this);
}

EditUndoTarget::~EditUndoTarget()
{
    // Removal comes first, because the routers then search the list again and must not find a
    // target that is being destroyed.
    undoTargets().removeAll(this);
    EditCommandRouter::targetsChanged();
}

void EditUndoTarget::setCanUndo(bool can)
{
    if (m_canUndo == can)
        return;
    m_canUndo = can;
    Q_EMIT stateChanged();
    // The routers read canUndo during this call, so the member has to be set by now.
    announce();
}

void EditUndoTarget::setCanRedo(bool can)
{
    if (m_canRedo == can)
        return;
    m_canRedo = can;
    Q_EMIT stateChanged();
    announce();
}

bool EditUndoTarget::isActive() const
{
    return window() && isVisible() && isEnabled();
}

// Picks the highest activation among the window's active targets. With activations 3, 5 and 7,
// where 7 is hidden, the target with 5 is returned; with none active the result is null.
EditUndoTarget *EditUndoTarget::activeTarget(const QQuickWindow *window)
{
    EditUndoTarget *latest = nullptr;
    for (EditUndoTarget *target : std::as_const(undoTargets())) {
        if (target->window() == window && target->isActive() &&
            (!latest || target->activation() > latest->activation()))
            latest = target;
    }
    return latest;
}

void EditUndoTarget::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemVisibleHasChanged || change == ItemSceneChange || change == ItemEnabledHasChanged) {
        // Becoming visible, enabled or part of a scene puts the target ahead of the others. One
        // that turns inactive keeps its old number, but the routers still have to hear of it.
        if (isActive())
            m_activation = nextActivation();
        announce();
    }
}

void EditUndoTarget::announce()
{
    EditCommandRouter::targetsChanged();
}

EditCommandRouter::EditCommandRouter(QObject *parent) : QObject(parent)
{
    routers().append(this);
}

EditCommandRouter::~EditCommandRouter()
{
    routers().removeAll(this);
}

void EditCommandRouter::targetsChanged()
{
    for (const QPointer<EditCommandRouter> &router : std::as_const(routers())) {
        if (router)
            router->publishChanges();
    }
}

void EditCommandRouter::setWindow(QQuickWindow *window)
{
    if (m_window == window)
        return;
    // The old window's connection is cut first, or its focus changes would go on steering this
    // router.
    QObject::disconnect(m_focusConnection);
    m_window = window;
    if (m_window)
        m_focusConnection = connect(m_window, &QQuickWindow::activeFocusItemChanged, this,
                                    &EditCommandRouter::focusItemChanged);
    Q_EMIT windowChanged();
    // Also runs for a null window, which drops the editor of the previous one.
    focusItemChanged();
}

void EditCommandRouter::focusItemChanged()
{
    QQuickItem *focused = m_window ? m_window->activeFocusItem() : nullptr;
    // A menu that opens over a field leaves the commands on that field.
    if (focused && isInMenu(focused))
        return;
    // Focus on anything but a text field, or on nothing, clears the editor, and undo and redo then
    // go to the undo targets.
    watchEditor(isTextEditor(focused) ? focused : nullptr);
}

void EditCommandRouter::watchEditor(QQuickItem *editor)
{
    // When focus returns to the same editor, as after a menu closes, its connections and
    // remembered selection stay as they are.
    if (editor != m_editor) {
        for (const QMetaObject::Connection &connection : std::as_const(m_editorConnections))
            QObject::disconnect(connection);
        m_editorConnections.clear();
        m_editor = editor;
        // The range belongs to the previous editor and must not be applied to the new one.
        m_selectionStart = m_selectionEnd = 0;
        if (editor) {
            const QMetaObject *meta = editor->metaObject();
            // The properties are known only by name, so their notify signals are QMetaMethods, and
            // connecting those needs the receiving method in the same form. Renaming either method
            // breaks the lookup at run time, not at compile time.
            const QMetaMethod publish = metaObject()->method(metaObject()->indexOfSlot("publishChanges()"));
            const QMetaMethod remember =
                metaObject()->method(metaObject()->indexOfMethod("rememberSelection()"));
            for (const char *name : {"canUndo", "canRedo", "canPaste", "readOnly", "enabled", "text",
                                     "selectionStart", "selectionEnd", "echoMode"}) {
                // A multi-line editor has no echoMode; the lookup then yields an invalid property,
                // which has no notify signal and is passed over.
                const QMetaProperty property = meta->property(meta->indexOfProperty(name));
                if (property.hasNotifySignal())
                    m_editorConnections.append(connect(editor, property.notifySignal(), this, publish));
            }
            for (const char *name : {"selectionStart", "selectionEnd"}) {
                const QMetaProperty property = meta->property(meta->indexOfProperty(name));
                if (property.hasNotifySignal() && remember.isValid())
                    m_editorConnections.append(connect(editor, property.notifySignal(), this, remember));
            }
            m_editorConnections.append(
                connect(editor, &QObject::destroyed, this, [this] { watchEditor(nullptr); }));
            // Takes in a selection that existed before the connections were made, since no signal
            // will report it.
            rememberSelection();
        }
    }
    publishChanges();
}

void EditCommandRouter::rememberSelection()
{
    // Focus leaving a field clears its selection; the one it had is what a menu command acts on.
    if (!m_editor || !m_editor->hasActiveFocus())
        return;
    m_selectionStart = m_editor->property("selectionStart").toInt();
    m_selectionEnd = m_editor->property("selectionEnd").toInt();
}

bool EditCommandRouter::isEditable() const
{
    return m_editor && m_editor->isEnabled() && !m_editor->property("readOnly").toBool();
}

bool EditCommandRouter::hasSelection() const
{
    if (!m_editor)
        return false;
    // The selection's ends, never its text. A text area signals in the middle of an edit (its undo state
    // changes while typing removes the selection it replaces), and its selected text, built afresh from the
    // document on every read, never comes back from a document that is not yet whole.
    if (m_editor->hasActiveFocus())
        return m_editor->property("selectionEnd").toInt() > m_editor->property("selectionStart").toInt();
    // Without focus the live selection may already be cleared, so the remembered one decides.
    return m_selectionEnd > m_selectionStart;
}

EditUndoTarget *EditCommandRouter::undoTarget() const
{
    return m_window ? EditUndoTarget::activeTarget(m_window) : nullptr;
}

bool EditCommandRouter::canUndo() const
{
    // An editor takes precedence even with nothing to undo: the command is then disabled and does
    // not fall through to an undo target.
    if (m_editor)
        return isEditable() && m_editor->property("canUndo").toBool();
    const EditUndoTarget *target = undoTarget();
    return target && target->canUndo();
}

bool EditCommandRouter::canRedo() const
{
    if (m_editor)
        return isEditable() && m_editor->property("canRedo").toBool();
    const EditUndoTarget *target = undoTarget();
    return target && target->canRedo();
}

// A password field never gives its text away; its echo mode is anything but the normal one (0).
bool EditCommandRouter::canCut() const
{
    // On an editor without echoMode the property is an invalid QVariant, whose toInt() is 0, so it
    // counts as normal.
    return isEditable() && hasSelection() && m_editor->property("echoMode").toInt() == 0;
}

bool EditCommandRouter::canCopy() const
{
    // Unlike cut, this doesn't ask for an editable field, so text can be copied from a read-only
    // one.
    return m_editor && hasSelection() && m_editor->property("echoMode").toInt() == 0;
}

bool EditCommandRouter::canPaste() const
{
    return isEditable() && m_editor->property("canPaste").toBool();
}

bool EditCommandRouter::canSelectAll() const
{
    return m_editor && m_editor->isEnabled() && m_editor->property("length").toInt() > 0;
}

QQuickItem *EditCommandRouter::restoredEditor()
{
    if (!m_editor)
        return nullptr;
    // Copied before focus is forced, because gaining focus can change the selection and make
    // rememberSelection overwrite the members.
    const int start = m_selectionStart;
    const int end = m_selectionEnd;
    if (!m_editor->hasActiveFocus()) {
        m_editor->forceActiveFocus(Qt::OtherFocusReason);
        // A remembered range of 2 to 7 is selected again before the command runs; an empty range
        // is left alone, so the cursor stays where focus put it.
        if (end > start)
            QMetaObject::invokeMethod(m_editor, "select", Q_ARG(int, start), Q_ARG(int, end));
    }
    return m_editor;
}

void EditCommandRouter::undo()
{
    if (!canUndo())
        return;
    if (m_editor) {
        invoke(restoredEditor(), "undo");
        return;
    }
    // Only a request: whoever handles the target's signal carries out the undo.
    if (EditUndoTarget *target = undoTarget())
        Q_EMIT target->undoRequested();
}

void EditCommandRouter::redo()
{
    if (!canRedo())
        return;
    if (m_editor) {
        invoke(restoredEditor(), "redo");
        return;
    }
    if (EditUndoTarget *target = undoTarget())
        Q_EMIT target->redoRequested();
}

void EditCommandRouter::cut()
{
    if (canCut())
        invoke(restoredEditor(), "cut");
}

void EditCommandRouter::copy()
{
    if (canCopy())
        invoke(restoredEditor(), "copy");
}

void EditCommandRouter::paste()
{
    if (canPaste())
        invoke(restoredEditor(), "paste");
}

void EditCommandRouter::selectAll()
{
    if (canSelectAll())
        invoke(restoredEditor(), "selectAll");
}

QString KeySequenceText::nativeText(const QVariant &shortcut)
{
    QKeySequence sequence;
    // Strings are tested first because a QVariant holding one also claims to convert to int;
    // "Ctrl+Z" would become 0 and lose its keys. A value that fits no branch leaves the sequence
    // empty, and so the text.
    if (shortcut.typeId() == QMetaType::QString)
        sequence = QKeySequence::fromString(shortcut.toString(), QKeySequence::PortableText);
    else if (shortcut.canConvert<int>())
        sequence = QKeySequence(QKeySequence::StandardKey(shortcut.toInt()));
    else if (shortcut.canConvert<QKeySequence>())
        sequence = shortcut.value<QKeySequence>();
    return sequence.toString(QKeySequence::NativeText);
}

void EditCommandRouter::publishChanges()
{
    if (m_published.canUndo.update(canUndo()))
        Q_EMIT canUndoChanged();
    if (m_published.canRedo.update(canRedo()))
        Q_EMIT canRedoChanged();
    if (m_published.canCut.update(canCut()))
        Q_EMIT canCutChanged();
    if (m_published.canCopy.update(canCopy()))
        Q_EMIT canCopyChanged();
    if (m_published.canPaste.update(canPaste()))
        Q_EMIT canPasteChanged();
    if (m_published.canSelectAll.update(canSelectAll()))
        Q_EMIT canSelectAllChanged();
    if (m_published.editor.update(editor()))
        Q_EMIT editorChanged();
    // Sent on every call, even when none of the states above has changed.
    Q_EMIT changed();
}

} // namespace tavlin
