#pragma once

#include "api/GeneratedAPIAccount.h"
#include "core/Expected.h"
#include "core/PublishedValue.h"
#include "core/TaskLauncher.h"
#include "model/WebsiteHomeFailure.h"
#include "ui/files/MaterialsLocationBadge.h"
#include "ui/presentation/TavlinPresentationLocale.h"
#include "ui/presentation/TavlinTheme.h"
#include "ui/presentation/TavlinThemePalette.h"
#include "ui/presentation/TavlinWorkspaceCatalog.h"
#include "ui/shell/WebsiteProjectHeaderButtonControl.h"
#include "ui/shell/WebsiteProjectTitleEditorModel.h"
#include "ui/shell/WebsiteProjectTitleFieldControl.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QUuid>
#include <QtQmlIntegration/qqmlintegration.h>

#include <expected>
#include <functional>
#include <optional>

namespace tavlin {

using ProjectRenameAction =
    std::function<QCoro::Task<std::expected<GeneratedAPI::ProjectResponse, WebsiteHomeFailure>>(QString)>;
using ProjectDeleteAction = std::function<QCoro::Task<std::expected<QUuid, WebsiteHomeFailure>>()>;

// What the root view gives the header bar of an open project.
struct WebsiteAudioProjectHeader
{
    GeneratedAPI::ProjectResponse project;
    TavlinPresentationLocale locale = TavlinPresentationLocale::en;
    TavlinWorkspaceCatalog strings = TavlinWorkspaceCatalog::englishCatalog();
    TavlinThemePalette palette = TavlinThemePalette::palette(TavlinTheme::light);
    // True while a modal surface covers the header: every control is inert and every action ignored.
    bool isAccessibilityHidden = false;
    std::optional<MaterialsLocationBadge> locationBadge;
    std::function<void()> back;
    ProjectRenameAction rename;         // none: the title cannot be edited
    ProjectDeleteAction delete_;        // none: no options button
    std::function<void(QUuid)> deleted; // told once, after a confirmed deletion
};

// "Created" and the creation day in UTC: "3/14/2025" in English, "14.03.2025" in Russian; "Created" alone
// when `createdAt` is not an internet date-time (with or without fractional seconds).
QString createdDateText(const QString &createdAt, TavlinPresentationLocale locale,
                        const TavlinWorkspaceCatalog &strings);
// The delete sheet's question about the shown title.
QString projectDeleteMessage(const TavlinWorkspaceCatalog &strings, const QString &displayedTitle);
// The failure line of a rename or delete.
QString projectMutationFailureText(WebsiteHomeFailure failure, const TavlinWorkspaceCatalog &strings);
// The cloud symbol of a location badge: crossed out while the cloud state is offline.
QString locationBadgeSymbol(const MaterialsLocationBadge &badge);

// The state and operations of the header bar: title and in-place rename, the options menu with the delete
// confirmation, and the one rename or delete that may run at a time. The view is keyed by the project, so
// another project gets a new presenter; a change of the project's id resets this one in place as well.
class WebsiteAudioProjectHeaderPresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the root view for an open project")
    Q_PROPERTY(QString displayedTitle READ displayedTitle NOTIFY displayedTitleChanged)
    Q_PROPERTY(QString createdText READ createdText NOTIFY createdTextChanged)
    Q_PROPERTY(bool isEditing READ isEditing NOTIFY isEditingChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged)
    Q_PROPERTY(bool showsOptions READ showsOptions NOTIFY showsOptionsChanged)
    Q_PROPERTY(
        bool showsDeleteConfirmation READ showsDeleteConfirmation NOTIFY showsDeleteConfirmationChanged)
    Q_PROPERTY(bool hasFailure READ hasFailure NOTIFY hasFailureChanged)
    Q_PROPERTY(QString failureText READ failureText NOTIFY failureTextChanged)
    Q_PROPERTY(bool isAccessibilityHidden READ isAccessibilityHidden NOTIFY isAccessibilityHiddenChanged)
    Q_PROPERTY(bool canRename READ canRename NOTIFY canRenameChanged)
    Q_PROPERTY(bool canDelete READ canDelete NOTIFY canDeleteChanged)
    Q_PROPERTY(bool hasUnsavedEdits READ hasUnsavedEdits NOTIFY hasUnsavedEditsChanged)
    Q_PROPERTY(bool hasLocationBadge READ hasLocationBadge NOTIFY hasLocationBadgeChanged)
    Q_PROPERTY(QString badgeTitle READ badgeTitle NOTIFY badgeTitleChanged)
    Q_PROPERTY(
        QString badgeAccessibilityLabel READ badgeAccessibilityLabel NOTIFY badgeAccessibilityLabelChanged)
    Q_PROPERTY(QString badgeSymbol READ badgeSymbol NOTIFY badgeSymbolChanged)
    Q_PROPERTY(QString deleteTitle READ deleteTitle NOTIFY deleteTitleChanged)
    Q_PROPERTY(QString deleteMessage READ deleteMessage NOTIFY deleteMessageChanged)
    Q_PROPERTY(QColor primaryText READ primaryText NOTIFY primaryTextChanged)
    Q_PROPERTY(QColor secondaryText READ secondaryText NOTIFY secondaryTextChanged)
    Q_PROPERTY(QColor tertiaryText READ tertiaryText NOTIFY tertiaryTextChanged)
    Q_PROPERTY(QColor elevated READ elevated NOTIFY elevatedChanged)
    Q_PROPERTY(QColor border READ border NOTIFY borderChanged)
    Q_PROPERTY(QColor errorForeground READ errorForeground NOTIFY errorForegroundChanged)
    Q_PROPERTY(tavlin::WebsiteProjectTitleEditorModel *titleEditor READ titleEditor CONSTANT)
    Q_PROPERTY(tavlin::WebsiteProjectTitleFieldCoordinator *titleField READ titleField CONSTANT)
    Q_PROPERTY(tavlin::WebsiteProjectHeaderButtonCoordinator *backButton READ backButton CONSTANT)
    Q_PROPERTY(tavlin::WebsiteProjectHeaderButtonCoordinator *editButton READ editButton CONSTANT)
    Q_PROPERTY(tavlin::WebsiteProjectHeaderButtonCoordinator *saveButton READ saveButton CONSTANT)
    Q_PROPERTY(tavlin::WebsiteProjectHeaderButtonCoordinator *cancelButton READ cancelButton CONSTANT)
    Q_PROPERTY(tavlin::WebsiteProjectHeaderButtonCoordinator *optionsButton READ optionsButton CONSTANT)
    Q_PROPERTY(tavlin::WebsiteProjectHeaderButtonCoordinator *deleteMenuItem READ deleteMenuItem CONSTANT)
    Q_PROPERTY(
        tavlin::WebsiteProjectHeaderButtonCoordinator *sheetCancelButton READ sheetCancelButton CONSTANT)
    Q_PROPERTY(
        tavlin::WebsiteProjectHeaderButtonCoordinator *sheetDeleteButton READ sheetDeleteButton CONSTANT)

public:
    explicit WebsiteAudioProjectHeaderPresenter(WebsiteAudioProjectHeader header, QObject *parent = nullptr);
    // Leaving the screen cancels a running rename or delete.
    ~WebsiteAudioProjectHeaderPresenter() override;

    const WebsiteAudioProjectHeader &header() const { return m_header; }
    // New inputs from the root view: another project resets the header; a new title of the same project is
    // taken unless an edit or a mutation is under way; covering the header closes the options menu.
    void setHeader(WebsiteAudioProjectHeader header);

    QString displayedTitle() const { return m_displayedTitle; }
    QString createdText() const;
    bool isEditing() const { return m_isEditing; }
    bool isSaving() const { return m_isSaving; }
    bool showsOptions() const { return m_showsOptions; }
    bool showsDeleteConfirmation() const { return m_showsDeleteConfirmation; }
    const std::optional<QString> &failureMessage() const { return m_failureMessage; }
    bool hasFailure() const { return m_failureMessage.has_value(); }
    QString failureText() const { return m_failureMessage.value_or(QString()); }
    bool isAccessibilityHidden() const { return m_header.isAccessibilityHidden; }
    bool canRename() const { return bool(m_header.rename); }
    bool canDelete() const { return bool(m_header.delete_); }
    bool isCommittable() const;
    bool hasUnsavedEdits() const;
    bool hasLocationBadge() const { return m_header.locationBadge.has_value(); }
    QString badgeTitle() const;
    QString badgeAccessibilityLabel() const;
    QString badgeSymbol() const;
    QString deleteTitle() const { return m_header.strings.deleteProject; }
    QString deleteMessage() const { return projectDeleteMessage(m_header.strings, m_displayedTitle); }
    int optionsFocusRequest() const { return m_optionsFocusRequest; }
    int menuFocusRequest() const { return m_menuFocusRequest; }
    std::optional<QUuid> activeMutationID() const { return m_activeMutationID; }
    QColor primaryText() const { return colorFromHex(m_header.palette.primaryText); }
    QColor secondaryText() const { return colorFromHex(m_header.palette.secondaryText); }
    QColor tertiaryText() const { return colorFromHex(m_header.palette.tertiaryText); }
    QColor elevated() const { return colorFromHex(m_header.palette.elevated); }
    QColor border() const { return colorFromHex(m_header.palette.border); }
    QColor errorForeground() const { return colorFromHex(m_header.palette.error.foreground); }

    WebsiteProjectTitleEditorModel *titleEditor() const { return m_titleEditor; }
    WebsiteProjectTitleFieldCoordinator *titleField() const { return m_titleField; }
    WebsiteProjectHeaderButtonCoordinator *backButton() const { return m_back; }
    WebsiteProjectHeaderButtonCoordinator *editButton() const { return m_edit; }
    WebsiteProjectHeaderButtonCoordinator *saveButton() const { return m_save; }
    WebsiteProjectHeaderButtonCoordinator *cancelButton() const { return m_cancel; }
    WebsiteProjectHeaderButtonCoordinator *optionsButton() const { return m_options; }
    WebsiteProjectHeaderButtonCoordinator *deleteMenuItem() const { return m_menuItem; }
    WebsiteProjectHeaderButtonCoordinator *sheetCancelButton() const { return m_sheetCancel; }
    WebsiteProjectHeaderButtonCoordinator *sheetDeleteButton() const { return m_sheetDelete; }

    // The pencil button.
    Q_INVOKABLE void beginEditing();
    // The save button and Return in the field.
    Q_INVOKABLE void commit();
    // The cancel button and Escape in the field.
    Q_INVOKABLE void cancelEditing();
    // The options button, and Escape while the menu is open.
    Q_INVOKABLE void toggleOptions();
    // The menu item.
    Q_INVOKABLE void requestDeletion();
    // The sheet's cancel button.
    Q_INVOKABLE void cancelDeletion();
    // The sheet's delete button; the sheet stays open while the deletion runs.
    Q_INVOKABLE void confirmDeletion();
    Q_INVOKABLE void cancelMutation();

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    struct PublishedValues
    {
        PublishedValue<QString> displayedTitle;
        PublishedValue<QString> createdText;
        PublishedValue<bool> isEditing;
        PublishedValue<bool> isSaving;
        PublishedValue<bool> showsOptions;
        PublishedValue<bool> showsDeleteConfirmation;
        PublishedValue<bool> hasFailure;
        PublishedValue<QString> failureText;
        PublishedValue<bool> isAccessibilityHidden;
        PublishedValue<bool> canRename;
        PublishedValue<bool> canDelete;
        PublishedValue<bool> hasUnsavedEdits;
        PublishedValue<bool> hasLocationBadge;
        PublishedValue<QString> badgeTitle;
        PublishedValue<QString> badgeAccessibilityLabel;
        PublishedValue<QString> badgeSymbol;
        PublishedValue<QString> deleteTitle;
        PublishedValue<QString> deleteMessage;
        PublishedValue<QColor> primaryText;
        PublishedValue<QColor> secondaryText;
        PublishedValue<QColor> tertiaryText;
        PublishedValue<QColor> elevated;
        PublishedValue<QColor> border;
        PublishedValue<QColor> errorForeground;
    };
    PublishedValues m_published;

Q_SIGNALS:
    void changed();
    void displayedTitleChanged();
    void createdTextChanged();
    void isEditingChanged();
    void isSavingChanged();
    void showsOptionsChanged();
    void showsDeleteConfirmationChanged();
    void hasFailureChanged();
    void failureTextChanged();
    void isAccessibilityHiddenChanged();
    void canRenameChanged();
    void canDeleteChanged();
    void hasUnsavedEditsChanged();
    void hasLocationBadgeChanged();
    void badgeTitleChanged();
    void badgeAccessibilityLabelChanged();
    void badgeSymbolChanged();
    void deleteTitleChanged();
    void deleteMessageChanged();
    void primaryTextChanged();
    void secondaryTextChanged();
    void tertiaryTextChanged();
    void elevatedChanged();
    void borderChanged();
    void errorForegroundChanged();

private:
    void startRename(QString title);
    void startDelete();
    // Steps shared by both mutations; returns the new mutation's identity.
    QUuid beginMutation();
    // Clears the running mutation when `id` still owns it; false for a late or superseded result.
    bool endMutation(QUuid id);
    void applyRename(QUuid id, std::expected<GeneratedAPI::ProjectResponse, WebsiteHomeFailure> result);
    void applyDelete(QUuid id, std::expected<QUuid, WebsiteHomeFailure> result);
    static QCoro::Task<void> runRename(QPointer<WebsiteAudioProjectHeaderPresenter> self,
                                       ProjectRenameAction rename, QString title, QUuid id,
                                       std::stop_token stop);
    static QCoro::Task<void> runDelete(QPointer<WebsiteAudioProjectHeaderPresenter> self,
                                       ProjectDeleteAction remove, QUuid id, std::stop_token stop);
    void setShowsDeleteConfirmation(bool shows);
    void setFailure(std::optional<QString> message);
    // Rebuilds the controls from the state and tells the view.
    void refresh();

    WebsiteAudioProjectHeader m_header;
    QString m_displayedTitle;
    WebsiteProjectTitleEditorModel *m_titleEditor;
    bool m_isEditing = false;
    bool m_isSaving = false;
    bool m_showsOptions = false;
    bool m_showsDeleteConfirmation = false;
    std::optional<QString> m_failureMessage;
    int m_optionsFocusRequest = 0;
    int m_menuFocusRequest = 0;
    std::optional<TaskHandle> m_mutationTask;
    std::optional<QUuid> m_activeMutationID;

    WebsiteProjectTitleFieldCoordinator *m_titleField;
    WebsiteProjectHeaderButtonCoordinator *m_back;
    WebsiteProjectHeaderButtonCoordinator *m_edit;
    WebsiteProjectHeaderButtonCoordinator *m_save;
    WebsiteProjectHeaderButtonCoordinator *m_cancel;
    WebsiteProjectHeaderButtonCoordinator *m_options;
    WebsiteProjectHeaderButtonCoordinator *m_menuItem;
    WebsiteProjectHeaderButtonCoordinator *m_sheetCancel;
    WebsiteProjectHeaderButtonCoordinator *m_sheetDelete;
};

} // namespace tavlin
