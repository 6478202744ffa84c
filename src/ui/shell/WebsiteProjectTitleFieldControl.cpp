/*
 * Decides what committing a title does and links the title field to its editor model and
 * callbacks. The coordinator stores the latest control, publishes its changed properties, and
 * passes typing, Return and Escape on unless the header is covered. Two flags, the focus last
 * reported by the view and a pending restore, carry focus across a covering.
 */
#include "ui/shell/WebsiteProjectTitleFieldControl.h"

#include "model/ProjectCreationState.h"
#include "ui/shell/WebsiteProjectTitleEditorModel.h"

#include <QTimer>

namespace tavlin {

ProjectTitleCommit projectTitleCommit(const QString &fieldText, const QString &displayedTitle, bool canRename,
                                      bool isAccessibilityHidden)
{
    using Kind = ProjectTitleCommit::Kind;
    // Checked first, so a covered or locked header never reports an invalid title.
    if (isAccessibilityHidden || !canRename)
        return {Kind::ignored, {}};
    std::optional<QString> title = normalizedProjectTitle(fieldText);
    if (!title)
        return {Kind::invalid, {}};
    // The normalized text is compared, so blanks added around the shown title count as unchanged.
    if (*title == displayedTitle)
        return {Kind::unchanged, {}};
    return {Kind::rename, *title};
}

bool isProjectTitleCommittable(const QString &fieldText, const QString &displayedTitle)
{
    // Matches the rename outcome of projectTitleCommit(), but the caller must check renaming
    // rights and covering itself.
    const std::optional<QString> title = normalizedProjectTitle(fieldText);
    return title && *title != displayedTitle;
}

bool hasUnsavedProjectTitleEdit(bool isEditing, const QString &fieldText, const QString &displayedTitle)
{
    // Compares raw text: "Film " against "Film" is an unsaved edit, yet not committable.
    return isEditing && fieldText != displayedTitle;
}

WebsiteProjectTitleFieldCoordinator::WebsiteProjectTitleFieldCoordinator(
    WebsiteProjectTitleFieldControl control, QObject *parent)
    : QObject(parent), m_parent(std::move(control))
{
}

void WebsiteProjectTitleFieldCoordinator::update(WebsiteProjectTitleFieldControl control)
{
    const bool wasBlocked = m_parent.isAccessibilityHidden;
    m_parent = std::move(control);
    // Must precede publishChanges(): a view reacting to blocked or enabled may drop focus and
    // report it at once, which would erase the fact recorded here.
    if (m_parent.isAccessibilityHidden && m_fieldHasFocus)
        m_restoresFocusAfterModal = true;
    publishChanges();
    if (m_parent.isAccessibilityHidden && m_fieldHasFocus && !wasBlocked)
        emit focusReleaseRequested();
    if (!m_parent.isAccessibilityHidden && m_restoresFocusAfterModal) {
        // Cleared before scheduling, so further updates do not queue a second restore.
        m_restoresFocusAfterModal = false;
        QTimer::singleShot(0, this, [self = QPointer(this)] {
            if (self && self->enabled())
                emit self->focusRestoreRequested();
        });
    }
}

void WebsiteProjectTitleFieldCoordinator::textDidChange(const QString &text)
{
    if (m_parent.isAccessibilityHidden || !m_parent.editor)
        return;
    m_parent.editor->setValue(text);
}

bool WebsiteProjectTitleFieldCoordinator::insertNewline(const QString &text)
{
    if (m_parent.isAccessibilityHidden)
        return true;
    if (m_parent.editor)
        m_parent.editor->setValue(text);
    // Runs a copy, so submit may replace the control through update().
    if (const auto submit = m_parent.submit)
        submit();
    return true;
}

bool WebsiteProjectTitleFieldCoordinator::cancelOperation()
{
    if (m_parent.isAccessibilityHidden)
        return true;
    if (const auto cancel = m_parent.cancel)
        cancel();
    // Escape counts as handled even when covered or without a callback; the model's text is left
    // to the callback.
    return true;
}

void WebsiteProjectTitleFieldCoordinator::publishChanges()
{
    if (m_published.identifier.update(identifier()))
        Q_EMIT identifierChanged();
    if (m_published.enabled.update(enabled()))
        Q_EMIT enabledChanged();
    // Unlike enabled, this ignores isEnabled: a disabled but uncovered field stays selectable.
    if (m_published.selectable.update(selectable()))
        Q_EMIT selectableChanged();
    if (m_published.blocked.update(blocked()))
        Q_EMIT blockedChanged();
    if (m_published.background.update(background()))
        Q_EMIT backgroundChanged();
    if (m_published.textColor.update(textColor()))
        Q_EMIT textColorChanged();
    if (m_published.borderColor.update(borderColor()))
        Q_EMIT borderColorChanged();
    Q_EMIT changed();
}

} // namespace tavlin
