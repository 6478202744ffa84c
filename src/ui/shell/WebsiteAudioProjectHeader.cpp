/*
 * Holds the state behind the header of an open project and turns it into ready-made button, field
 * and text values for the view. User operations change the flags, the title draft or the failure
 * message, and refresh() then pushes new control descriptions to the child coordinators and emits
 * the needed signals. Rename and delete share one mutation slot: beginMutation() claims it with a
 * fresh id, a coroutine awaits the supplied action, and the apply step changes state if
 * endMutation() still recognises that id. Cancelling, or starting another mutation, therefore
 * makes an earlier result harmless even when it arrives late.
 */
#include "ui/shell/WebsiteAudioProjectHeader.h"

#include "core/InternetDateTime.h"

#include <QDateTime>
#include <QPointer>
#include <QTimeZone>

namespace tavlin {

QString createdDateText(const QString &createdAt, TavlinPresentationLocale locale,
                        const TavlinWorkspaceCatalog &strings)
{
    // The day is taken after conversion to UTC, so it can differ from the day written in the
    // input. For example, 2025-03-14T23:30:00-05:00 is 04:30 on the 15th in UTC and gives
    // "3/15/2025", or "15.03.2025" in Russian.
    const std::optional<QDateTime> created = parseInternetDateTime(createdAt);
    if (!created)
        return strings.created;
    // The patterns are fixed here and do not follow the system locale; any presentation locale
    // other than Russian gets the month-first form.
    const QDate day = created->toUTC().date();
    const QString date =
        locale == TavlinPresentationLocale::ru ? day.toString(u"dd.MM.yyyy") : day.toString(u"M/d/yyyy");
    return strings.created + u' ' + date;
}

QString projectDeleteMessage(const TavlinWorkspaceCatalog &strings, const QString &displayedTitle)
{
    // The quotes, question mark and spaces come from here, so the catalog strings must not carry
    // them. With the title Demo the result is deleteConfirm, then "Demo"?, then cannotUndo, with
    // single spaces between them.
    return strings.deleteConfirm + QStringLiteral(" \"") + displayedTitle + QStringLiteral("\"? ") +
           strings.cannotUndo;
}

QString projectMutationFailureText(WebsiteHomeFailure failure, const TavlinWorkspaceCatalog &strings)
{
    // Just the session failure has its own text; all other failure values fall back to the general
    // mutation message.
    return failure == WebsiteHomeFailure::session ? strings.sessionUnavailable : strings.mutationUnavailable;
}

QString locationBadgeSymbol(const MaterialsLocationBadge &badge)
{
    // The state is matched exactly, so an unknown or empty state gets the plain cloud.
    return badge.stateID == u"OFFLINE_CLOUD_STATE" ? QStringLiteral("icloud.slash")
                                                   : QStringLiteral("icloud");
}

// The header is moved into m_header first, so the later initialisers read the title from m_header
// and not from the moved-from parameter. This relies on m_header being declared before
// m_displayedTitle and m_titleEditor. The editor and the coordinators are children of this object,
// which owns them through the QObject tree.
WebsiteAudioProjectHeaderPresenter::WebsiteAudioProjectHeaderPresenter(WebsiteAudioProjectHeader header,
                                                                       QObject *parent)
    : QObject(parent), m_header(std::move(header)), m_displayedTitle(m_header.project.title),
      m_titleEditor(new WebsiteProjectTitleEditorModel(m_header.project.title, this)),
      m_titleField(new WebsiteProjectTitleFieldCoordinator({}, this)),
      m_back(new WebsiteProjectHeaderButtonCoordinator({}, this)),
      m_edit(new WebsiteProjectHeaderButtonCoordinator({}, this)),
      m_save(new WebsiteProjectHeaderButtonCoordinator({}, this)),
      m_cancel(new WebsiteProjectHeaderButtonCoordinator({}, this)),
      m_options(new WebsiteProjectHeaderButtonCoordinator({}, this)),
      m_menuItem(new WebsiteProjectHeaderButtonCoordinator({}, this)),
      m_sheetCancel(new WebsiteProjectHeaderButtonCoordinator({}, this)),
      m_sheetDelete(new WebsiteProjectHeaderButtonCoordinator({}, this))
{
    // The save button follows the field's text.
    connect(m_titleEditor, &WebsiteProjectTitleEditorModel::valueChanged, this, [this] { refresh(); });
    // Gives the coordinators their first control descriptions; they are constructed with empty
    // ones.
    refresh();
}

WebsiteAudioProjectHeaderPresenter::~WebsiteAudioProjectHeaderPresenter()
{
    // The coroutine holds a QPointer to this object, so if it resumes after destruction it finds
    // null and returns without applying anything.
    if (m_mutationTask)
        m_mutationTask->cancel();
}

void WebsiteAudioProjectHeaderPresenter::setHeader(WebsiteAudioProjectHeader header)
{
    // The differences must be worked out before the move below, which overwrites the old header
    // they are compared with.
    const bool otherProject = header.project.id != m_header.project.id;
    const bool otherTitle = header.project.title != m_header.project.title;
    const bool covered = header.isAccessibilityHidden && !m_header.isAccessibilityHidden;
    m_header = std::move(header);
    if (otherProject) {
        // Clears the active id, so a rename or delete begun for the previous project can no longer
        // change the state of the new one.
        cancelMutation();
        m_displayedTitle = m_header.project.title;
        m_isEditing = false;
        m_showsOptions = false;
        m_failureMessage.reset();
        setShowsDeleteConfirmation(false);
        m_titleEditor->setValue(m_header.project.title);
    } else if (otherTitle && !m_isEditing && !m_isSaving) {
        // The shown title and the draft move together; if just one changed, the draft would count
        // as different from the title it is compared with.
        m_displayedTitle = m_header.project.title;
        m_titleEditor->setValue(m_header.project.title);
    }
    // Reacts to the change from uncovered to covered, not to each update while covered. An open
    // delete confirmation is left as it is.
    if (covered)
        m_showsOptions = false;
    // Needed even when the project is the same, because the locale, strings, palette, badge or
    // actions may have changed.
    refresh();
}

QString WebsiteAudioProjectHeaderPresenter::createdText() const
{
    return createdDateText(m_header.project.createdAt, m_header.locale, m_header.strings);
}

bool WebsiteAudioProjectHeaderPresenter::isCommittable() const
{
    // The draft is measured against the displayed title, not m_header.project.title. The two can
    // differ after a rename, since applyRename() updates the displayed title alone.
    return isProjectTitleCommittable(m_titleEditor->value(), m_displayedTitle);
}

bool WebsiteAudioProjectHeaderPresenter::hasUnsavedEdits() const
{
    return hasUnsavedProjectTitleEdit(m_isEditing, m_titleEditor->value(), m_displayedTitle);
}

QString WebsiteAudioProjectHeaderPresenter::badgeTitle() const
{
    return m_header.locationBadge ? m_header.locationBadge->title : QString();
}

QString WebsiteAudioProjectHeaderPresenter::badgeAccessibilityLabel() const
{
    return m_header.locationBadge ? m_header.locationBadge->accessibilityLabel : QString();
}

QString WebsiteAudioProjectHeaderPresenter::badgeSymbol() const
{
    return m_header.locationBadge ? locationBadgeSymbol(*m_header.locationBadge) : QString();
}

void WebsiteAudioProjectHeaderPresenter::beginEditing()
{
    if (m_header.isAccessibilityHidden)
        return;
    // Each edit starts from the shown title, so text left over from an earlier attempt does not
    // come back.
    m_titleEditor->setValue(m_displayedTitle);
    m_failureMessage.reset();
    m_isEditing = true;
    m_titleField->reset();
    refresh();
}

void WebsiteAudioProjectHeaderPresenter::commit()
{
    // The decision is made from the draft, the shown title, whether a rename action exists and
    // whether the header is covered. The rename uses decision.title rather than the raw field
    // text.
    const ProjectTitleCommit decision = projectTitleCommit(m_titleEditor->value(), m_displayedTitle,
                                                           canRename(), m_header.isAccessibilityHidden);
    switch (decision.kind) {
    // Neither case touches the state, so edit mode stays as it was and no request is started.
    case ProjectTitleCommit::Kind::ignored:
    case ProjectTitleCommit::Kind::unchanged:
        return;
    case ProjectTitleCommit::Kind::invalid:
        setFailure(m_header.strings.invalidProjectName);
        return;
    case ProjectTitleCommit::Kind::rename:
        startRename(decision.title);
        return;
    }
}

void WebsiteAudioProjectHeaderPresenter::cancelEditing()
{
    // Going back to the displayed title drops the draft, and any failure line about it goes too.
    m_titleEditor->setValue(m_displayedTitle);
    m_failureMessage.reset();
    m_isEditing = false;
    refresh();
}

void WebsiteAudioProjectHeaderPresenter::toggleOptions()
{
    if (m_header.isAccessibilityHidden)
        return;
    m_failureMessage.reset();
    m_showsOptions = !m_showsOptions;
    // Each counter only grows, so repeated requests stay distinguishable. Starting from zero,
    // opening the menu makes m_menuFocusRequest 1, and closing it makes m_optionsFocusRequest 1;
    // refresh() hands both numbers to the controls.
    if (m_showsOptions)
        ++m_menuFocusRequest;
    else
        ++m_optionsFocusRequest;
    refresh();
}

void WebsiteAudioProjectHeaderPresenter::requestDeletion()
{
    if (m_header.isAccessibilityHidden)
        return;
    // The menu is closed directly and not through toggleOptions(), which would ask for focus on
    // the options button just as the confirmation opens.
    m_showsOptions = false;
    m_failureMessage.reset();
    setShowsDeleteConfirmation(true);
    refresh();
}

void WebsiteAudioProjectHeaderPresenter::cancelDeletion()
{
    // While a mutation runs the confirmation cannot be dismissed, so it is still there to stay
    // open if the deletion fails.
    if (m_isSaving)
        return;
    setShowsDeleteConfirmation(false);
    refresh();
}

void WebsiteAudioProjectHeaderPresenter::confirmDeletion()
{
    // The delete action may be absent, and calling an empty std::function would throw.
    if (m_header.isAccessibilityHidden || !m_header.delete_)
        return;
    startDelete();
}

void WebsiteAudioProjectHeaderPresenter::cancelMutation()
{
    // Stop is requested before the handle is dropped. Clearing the id as well means that a result
    // which still gets through is refused by endMutation().
    if (m_mutationTask)
        m_mutationTask->cancel();
    m_mutationTask.reset();
    m_activeMutationID.reset();
    m_isSaving = false;
    refresh();
}

QUuid WebsiteAudioProjectHeaderPresenter::beginMutation()
{
    // A new id per run lets endMutation() tell this run from one it replaces, even when both
    // concern the same project.
    const QUuid id = QUuid::createUuid();
    if (m_mutationTask)
        m_mutationTask->cancel();
    // The id and the saving flag are set before the caller launches the task, so the result has an
    // owner to match and the controls are already disabled.
    m_activeMutationID = id;
    m_isSaving = true;
    m_failureMessage.reset();
    refresh();
    return id;
}

bool WebsiteAudioProjectHeaderPresenter::endMutation(QUuid id)
{
    // An empty optional never equals an id, so a result arriving after cancelMutation() is
    // refused, as is one whose id was replaced by a newer mutation.
    if (m_activeMutationID != id)
        return false;
    m_activeMutationID.reset();
    m_mutationTask.reset();
    m_isSaving = false;
    return true;
}

void WebsiteAudioProjectHeaderPresenter::startRename(QString title)
{
    const QUuid id = beginMutation();
    // The lambda copies the action and passes everything by value to a static coroutine, whose
    // frame then keeps its own copies. Nothing in the running task depends on the lambda or on
    // m_header, which may be replaced meanwhile.
    m_mutationTask =
        startNamedTask(std::nullopt, std::nullopt,
                       [self = QPointer(this), rename = m_header.rename, title, id](std::stop_token stop) {
                           return runRename(self, rename, title, id, stop);
                       });
}

void WebsiteAudioProjectHeaderPresenter::startDelete()
{
    // Same scheme as startRename(): claim the slot first, then launch with copies and a weak
    // pointer.
    const QUuid id = beginMutation();
    m_mutationTask = startNamedTask(std::nullopt, std::nullopt,
                                    [self = QPointer(this), remove = m_header.delete_,
                                     id](std::stop_token stop) { return runDelete(self, remove, id, stop); });
}

QCoro::Task<void>
WebsiteAudioProjectHeaderPresenter::runRename(QPointer<WebsiteAudioProjectHeaderPresenter> self,
                                              ProjectRenameAction rename, QString title, QUuid id,
                                              std::stop_token stop)
{
    auto operation = rename(title);
    auto result = co_await std::move(operation);
    // The presenter may have been destroyed or the task cancelled during the await, so both are
    // checked again before self is used.
    if (stop.stop_requested() || !self)
        co_return;
    self->applyRename(id, std::move(result));
}

QCoro::Task<void>
WebsiteAudioProjectHeaderPresenter::runDelete(QPointer<WebsiteAudioProjectHeaderPresenter> self,
                                              ProjectDeleteAction remove, QUuid id, std::stop_token stop)
{
    auto operation = remove();
    auto result = co_await std::move(operation);
    // After a stop request the outcome is dropped without a message, even if the deletion itself
    // succeeded.
    if (stop.stop_requested() || !self)
        co_return;
    self->applyDelete(id, std::move(result));
}

void WebsiteAudioProjectHeaderPresenter::applyRename(
    QUuid id, std::expected<GeneratedAPI::ProjectResponse, WebsiteHomeFailure> result)
{
    // Must come first: it rejects results that no longer own the slot and clears the saving flag
    // before refresh() rebuilds the controls.
    if (!endMutation(id))
        return;
    if (!result) {
        // Edit mode and the draft are left alone on failure, so the user can try again with the
        // same text.
        m_failureMessage = projectMutationFailureText(result.error(), m_header.strings);
    } else if (result->id != m_header.project.id) {
        // An answer that names a different project is treated as a failure and its title is not
        // taken.
        m_failureMessage = m_header.strings.mutationUnavailable;
    } else {
        // The service's version of the title, which may differ from what was typed.
        m_displayedTitle = result->title;
        // Edit mode ends before the field's text is set, because setting it can run refresh()
        // through valueChanged and would otherwise publish a state that is still being edited.
        m_isEditing = false;
        m_titleEditor->setValue(result->title);
    }
    refresh();
}

void WebsiteAudioProjectHeaderPresenter::applyDelete(QUuid id,
                                                     std::expected<QUuid, WebsiteHomeFailure> result)
{
    if (!endMutation(id))
        return;
    if (!result) {
        // The confirmation stays open on failure, with its buttons enabled again by the refresh
        // below.
        m_failureMessage = projectMutationFailureText(result.error(), m_header.strings);
    } else if (*result != m_header.project.id) {
        m_failureMessage = m_header.strings.mutationUnavailable;
    } else {
        // The closed confirmation is published before the callback runs, since there may be no
        // presenter left to do so afterwards. The callback is copied to a local, which keeps it
        // alive even if m_header is destroyed during the call.
        setShowsDeleteConfirmation(false);
        refresh();
        // The root view may take the header down in answer: nothing of this object is touched after it.
        if (const auto deleted = m_header.deleted)
            deleted(*result);
        return;
    }
    refresh();
}

void WebsiteAudioProjectHeaderPresenter::setShowsDeleteConfirmation(bool shows)
{
    // Without this check, closing an already closed confirmation, as setHeader() may do for
    // another project, would send a needless focus request.
    if (shows == m_showsDeleteConfirmation)
        return;
    m_showsDeleteConfirmation = shows;
    // However the sheet closes, keyboard focus goes back to the options button.
    if (!shows)
        ++m_optionsFocusRequest;
}

void WebsiteAudioProjectHeaderPresenter::setFailure(std::optional<QString> message)
{
    m_failureMessage = std::move(message);
    refresh();
}

void WebsiteAudioProjectHeaderPresenter::refresh()
{
    using Style = WebsiteProjectHeaderButtonControl::Style;
    // Rebuilds all controls on each call instead of tracking which one a change affects, so
    // callers need just one call once their state is consistent.
    const WebsiteAudioProjectHeader &h = m_header;
    const TavlinWorkspaceCatalog &s = h.strings;
    const auto button = [&](QString title, const char *identifier, std::optional<TavlinWebsiteIconRole> icon,
                            Style style, bool enabled, int focusRequest, QString key,
                            std::function<void()> action) {
        return WebsiteProjectHeaderButtonControl{std::move(title),
                                                 QString::fromLatin1(identifier),
                                                 icon,
                                                 style,
                                                 h.palette,
                                                 enabled,
                                                 h.isAccessibilityHidden,
                                                 focusRequest,
                                                 std::move(key),
                                                 std::move(action)};
    };
    // The action is looked up at click time, so a newer header's action is used, and it is copied
    // so that it outlives a header replaced during the call.
    const auto back = [this] {
        if (const auto action = m_header.back)
            action();
    };
    using Role = TavlinWebsiteIconRole;
    m_back->update(button(s.backToProjects, "audio-project-back-home", Role::arrowLeft, Style::navigation,
                          true, 0, {}, back));
    m_edit->update(button(s.editProjectName, "audio-project-edit-title", Role::pencil, Style::icon, true, 0,
                          {}, [this] { beginEditing(); }));
    // Saving needs both an idle mutation slot and an acceptable draft; this is why the constructor
    // refreshes on valueChanged.
    m_save->update(button(s.saveProjectName, "audio-project-save-title", Role::check, Style::icon,
                          !m_isSaving && isCommittable(), 0, {}, [this] { commit(); }));
    m_cancel->update(button(s.cancelRenameProject, "audio-project-cancel-title", Role::x, Style::icon,
                            !m_isSaving, 0, {}, [this] { cancelEditing(); }));
    // Escape belongs to this button just while the menu is open. Once requestDeletion() closes the
    // menu, the key is released here and the confirmation's cancel button carries it.
    m_options->update(button(s.projectOptions, "audio-project-options", Role::moreVertical, Style::icon, true,
                             m_optionsFocusRequest, m_showsOptions ? headerEscapeKeyEquivalent : QString(),
                             [this] { toggleOptions(); }));
    m_menuItem->update(button(s.deleteProject, "audio-project-delete-menu-item", Role::trash2,
                              Style::destructive, true, m_menuFocusRequest, {},
                              [this] { requestDeletion(); }));
    m_sheetCancel->update(button(s.cancel, "audio-project-delete-cancel", std::nullopt, Style::secondary,
                                 !m_isSaving, 0, headerEscapeKeyEquivalent, [this] { cancelDeletion(); }));
    m_sheetDelete->update(button(s.delete_, "audio-project-delete-confirm", Role::trash2, Style::destructive,
                                 !m_isSaving, 0, {}, [this] { confirmDeletion(); }));
    // The field is locked while a mutation runs, so the draft cannot be edited under a rename in
    // progress. Its two callbacks lead to the same commit and cancel paths as the buttons.
    m_titleField->update(WebsiteProjectTitleFieldControl{
        m_titleEditor, QStringLiteral("audio-project-title-editor"), h.palette, !m_isSaving,
        h.isAccessibilityHidden, [this] { commit(); }, [this] { cancelEditing(); }});
    // Comes last, so that handlers of the signals find the coordinators already updated.
    publishChanges();
}

void WebsiteAudioProjectHeaderPresenter::publishChanges()
{
    // Getters are read one at a time, each just before its own signal, so a handler that changes
    // state does not leave the later checks with old values. A new property needs its own pair
    // here, or its bindings will not update.
    if (m_published.displayedTitle.update(displayedTitle()))
        Q_EMIT displayedTitleChanged();
    if (m_published.createdText.update(createdText()))
        Q_EMIT createdTextChanged();
    if (m_published.isEditing.update(isEditing()))
        Q_EMIT isEditingChanged();
    if (m_published.isSaving.update(isSaving()))
        Q_EMIT isSavingChanged();
    if (m_published.showsOptions.update(showsOptions()))
        Q_EMIT showsOptionsChanged();
    if (m_published.showsDeleteConfirmation.update(showsDeleteConfirmation()))
        Q_EMIT showsDeleteConfirmationChanged();
    if (m_published.hasFailure.update(hasFailure()))
        Q_EMIT hasFailureChanged();
    if (m_published.failureText.update(failureText()))
        Q_EMIT failureTextChanged();
    if (m_published.isAccessibilityHidden.update(isAccessibilityHidden()))
        Q_EMIT isAccessibilityHiddenChanged();
    if (m_published.canRename.update(canRename()))
        Q_EMIT canRenameChanged();
    if (m_published.canDelete.update(canDelete()))
        Q_EMIT canDeleteChanged();
    if (m_published.hasUnsavedEdits.update(hasUnsavedEdits()))
        Q_EMIT hasUnsavedEditsChanged();
    if (m_published.hasLocationBadge.update(hasLocationBadge()))
        Q_EMIT hasLocationBadgeChanged();
    if (m_published.badgeTitle.update(badgeTitle()))
        Q_EMIT badgeTitleChanged();
    if (m_published.badgeAccessibilityLabel.update(badgeAccessibilityLabel()))
        Q_EMIT badgeAccessibilityLabelChanged();
    if (m_published.badgeSymbol.update(badgeSymbol()))
        Q_EMIT badgeSymbolChanged();
    if (m_published.deleteTitle.update(deleteTitle()))
        Q_EMIT deleteTitleChanged();
    // The message contains the displayed title, so a rename publishes a change here as well as in
    // displayedTitle.
    if (m_published.deleteMessage.update(deleteMessage()))
        Q_EMIT deleteMessageChanged();
    if (m_published.primaryText.update(primaryText()))
        Q_EMIT primaryTextChanged();
    if (m_published.secondaryText.update(secondaryText()))
        Q_EMIT secondaryTextChanged();
    if (m_published.tertiaryText.update(tertiaryText()))
        Q_EMIT tertiaryTextChanged();
    if (m_published.elevated.update(elevated()))
        Q_EMIT elevatedChanged();
    if (m_published.border.update(border()))
        Q_EMIT borderChanged();
    if (m_published.errorForeground.update(errorForeground()))
        Q_EMIT errorForegroundChanged();
    // Sent on each refresh, even when no property differs, for listeners to state that has no
    // property of its own.
    Q_EMIT changed();
}

} // namespace tavlin
