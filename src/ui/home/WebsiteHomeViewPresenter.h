/*
 * Holds the state of a home screen in C++ and offers it to QML as flat strings, flags, value lists
 * and row models. Input comes in two ways: the root view's setters for controller, locale, theme,
 * actions, pending deletions and clock, and the invokable methods that QML calls for clicks and
 * edits. Output leaves through the getters: some compute their answer on the spot, others return
 * lists and flags cached in members, and four row models keep a constant address while their rows
 * change. Bindings learn of new values through publishChanges(), which works against the copies in
 * m_published, so it has to run after the state and caches are final. Deleting a project is
 * asynchronous and runs in a static coroutine that holds the presenter weakly.
 */
#pragma once

#include "core/Expected.h"
#include "core/PublishedValue.h"
#include "core/TaskLauncher.h"
#include "model/LiveWebsiteHomeController.h"
#include "model/WebsiteHomeFailure.h"
#include "model/WebsiteHomeMutationState.h"
#include "ui/home/WebsiteHomeMenuItem.h"
#include "ui/home/WebsiteHomePresentation.h"
#include "ui/home/WebsiteHomeRowListModel.h"
#include "ui/presentation/TavlinHomeCatalog.h"
#include "ui/presentation/TavlinThemePalette.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUuid>
#include <QVariantList>
#include <QVariantMap>
#include <QtQmlIntegration/qqmlintegration.h>

#include <expected>
#include <functional>
#include <optional>

namespace tavlin {

// Which folder name editor is open: renaming one folder, or creating a new one.
struct WebsiteHomeFolderEditor
{
    enum class Kind { rename, create };
    Kind kind = Kind::create;
    // Null in a default-made value, since the default kind is create. Read it only after checking
    // the kind.
    QUuid folderID; // rename only

    // Compares the kind and the folder, so rename editors for two different folders are unequal.
    // The typed text is not part of this type and plays no role in the comparison.
    bool operator==(const WebsiteHomeFolderEditor &) const = default;
};

// What the deletion confirmation is about.
struct WebsiteHomeDeletionTarget
{
    enum class Kind { folder, project };
    Kind kind = Kind::folder;
    QUuid id;
    // Part of the equality below: two targets for the same project with different titles are
    // unequal, although their identity() is the same.
    QString title; // project only

    bool operator==(const WebsiteHomeDeletionTarget &) const = default;

    // "folder-" or "project-" and the upper-case UUID.
    QString identity() const;
};

// The project the user asked to open, while it is being resolved.
struct WebsiteHomeProjectActivationRequest
{
    QUuid id;
    WebsiteHomeProjectActivationOrigin origin = WebsiteHomeProjectActivationOrigin::card;

    // The origin counts as well: the same project requested from a card and from the dashboard
    // feed gives two unequal requests.
    bool operator==(const WebsiteHomeProjectActivationRequest &) const = default;
};

// What the home screen asks of the application model.
struct WebsiteHomeViewActions
{
    // Like the other members, this is empty until assigned, and calling an empty std::function
    // throws std::bad_function_call. A caller has to test it first or be sure that setActions()
    // has supplied it.
    std::function<void()> createProject;      // opens the new-project dialog
    std::function<void(QUuid)> selectProject; // routes the window to the project
    // Deletes the project on the service: its id, or why it could not.
    std::function<QCoro::Task<std::expected<QUuid, WebsiteHomeFailure>>(QUuid)> deleteProject;
};

// The home screen: the page's sections drawn from the model's home controller, the screen's own
// interaction state (the folder editor, the deletion to confirm, a running project deletion and the
// project being opened) and the actions of its sections. The root view makes one for the home route
// and sets its inputs; every property changes with `changed()`.
class WebsiteHomeViewPresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the root view for the home route")
    Q_MOC_INCLUDE("ui/home/WebsiteHomeRowListModel.h")

    // Inputs.
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY localeChanged)
    Q_PROPERTY(QString theme READ theme WRITE setTheme NOTIFY themeChanged)
    Q_PROPERTY(bool canCreateProject READ canCreateProject NOTIFY canCreateProjectChanged)

    // The page.
    Q_PROPERTY(bool hasController READ hasController NOTIFY hasControllerChanged)
    // "loading", "failed", "noProjects" or "loaded".
    Q_PROPERTY(QString pageState READ pageState NOTIFY pageStateChanged)
    Q_PROPERTY(QString pageFailureText READ pageFailureText NOTIFY pageFailureTextChanged)
    Q_PROPERTY(tavlin::WebsiteHomeTexts texts READ texts NOTIFY textsChanged)
    Q_PROPERTY(QColor warningBackground READ warningBackground NOTIFY warningBackgroundChanged)

    // Header and type chips.
    Q_PROPERTY(bool showsGreeting READ showsGreeting NOTIFY showsGreetingChanged)
    Q_PROPERTY(QString greetingText READ greetingText NOTIFY greetingTextChanged)
    // "chips", "skeleton" or "none".
    Q_PROPERTY(QString chipsState READ chipsState NOTIFY chipsStateChanged)
    Q_PROPERTY(QVariantList chips READ chips NOTIFY chipsChanged)

    // Folders rail.
    // "loaded", "failed" or "skeleton".
    Q_PROPERTY(QString railState READ railState NOTIFY railStateChanged)
    Q_PROPERTY(QString railFailureText READ railFailureText NOTIFY railFailureTextChanged)
    Q_PROPERTY(QVariantList fixedFolders READ fixedFolders NOTIFY fixedFoldersChanged)
    Q_PROPERTY(tavlin::WebsiteHomeRowListModel *customFolders READ customFolders CONSTANT)
    Q_PROPERTY(bool isCreatingFolder READ isCreatingFolder NOTIFY isCreatingFolderChanged)
    Q_PROPERTY(QString folderName READ folderName WRITE setFolderName NOTIFY folderNameChanged)
    Q_PROPERTY(bool canSaveFolderName READ canSaveFolderName NOTIFY canSaveFolderNameChanged)
    Q_PROPERTY(QString folderEditorIcon READ folderEditorIcon NOTIFY folderEditorIconChanged)
    Q_PROPERTY(QString folderEditorSaveTitle READ folderEditorSaveTitle NOTIFY folderEditorSaveTitleChanged)

    // Projects panel.
    // "content", "stale", "failed" or "skeleton".
    Q_PROPERTY(QString panelState READ panelState NOTIFY panelStateChanged)
    Q_PROPERTY(QString panelFailureText READ panelFailureText NOTIFY panelFailureTextChanged)
    Q_PROPERTY(QString staleIdentifier READ staleIdentifier NOTIFY staleIdentifierChanged)
    Q_PROPERTY(bool hasVisibleProjects READ hasVisibleProjects NOTIFY hasVisibleProjectsChanged)
    Q_PROPERTY(bool showsEmptyMessage READ showsEmptyMessage NOTIFY showsEmptyMessageChanged)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY emptyTitleChanged)
    Q_PROPERTY(QString emptySubtitle READ emptySubtitle NOTIFY emptySubtitleChanged)
    Q_PROPERTY(tavlin::WebsiteHomeRowListModel *projects READ projects CONSTANT)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    // "created" or "name".
    Q_PROPERTY(QString sort READ sort WRITE setSort NOTIFY sortChanged)
    // "grid" or "list".
    Q_PROPERTY(QString layout READ layout WRITE setLayout NOTIFY layoutChanged)

    // Dashboard.
    // "loaded", "failed" or "skeleton".
    Q_PROPERTY(QString dashboardSectionState READ dashboardSectionState NOTIFY dashboardSectionStateChanged)
    Q_PROPERTY(QString dashboardFailureText READ dashboardFailureText NOTIFY dashboardFailureTextChanged)
    Q_PROPERTY(bool showsWorkflow READ showsWorkflow NOTIFY showsWorkflowChanged)
    Q_PROPERTY(QVariantList workflowTiles READ workflowTiles NOTIFY workflowTilesChanged)
    Q_PROPERTY(bool showsFeedPanels READ showsFeedPanels NOTIFY showsFeedPanelsChanged)
    Q_PROPERTY(tavlin::WebsiteHomeRowListModel *activityRows READ activityRows CONSTANT)
    Q_PROPERTY(tavlin::WebsiteHomeRowListModel *attentionRows READ attentionRows CONSTANT)

    // Alerts and update blockers.
    Q_PROPERTY(
        bool showsDeletionConfirmation READ showsDeletionConfirmation NOTIFY showsDeletionConfirmationChanged)
    Q_PROPERTY(QString deletionTitle READ deletionTitle NOTIFY deletionTitleChanged)
    Q_PROPERTY(QString deletionMessage READ deletionMessage NOTIFY deletionMessageChanged)
    Q_PROPERTY(bool showsFailureAlert READ showsFailureAlert NOTIFY showsFailureAlertChanged)
    Q_PROPERTY(QString failureAlertTitle READ failureAlertTitle NOTIFY failureAlertTitleChanged)
    Q_PROPERTY(
        bool failureAlertOffersRetry READ failureAlertOffersRetry NOTIFY failureAlertOffersRetryChanged)
    Q_PROPERTY(bool hasUnsavedFolderName READ hasUnsavedFolderName NOTIFY hasUnsavedFolderNameChanged)
    Q_PROPERTY(bool isOperationRunning READ isOperationRunning NOTIFY isOperationRunningChanged)

public:
    using Clock = std::function<QDateTime()>;

    // m_strings and the four row model pointers have no initial value in the class, so
    // construction must set them before a getter runs: strings(), texts() and showsEmptyMessage()
    // dereference them without a check.
    explicit WebsiteHomeViewPresenter(QObject *parent = nullptr);
    ~WebsiteHomeViewPresenter() override;

    // Inputs from the root view. The controller must outlive the presenter or be replaced first.
    void setController(LiveWebsiteHomeController *controller);
    // Null before a controller is set, and null again once the controller has been destroyed,
    // because the member is a QPointer. Callers have to check the result.
    LiveWebsiteHomeController *controller() const { return m_controller; }
    QString locale() const { return m_locale; }
    void setLocale(const QString &locale);
    QString theme() const { return m_theme; }
    void setTheme(const QString &theme);
    bool canCreateProject() const { return m_canCreateProject; }
    // The property has no WRITE, so QML can read this value but only C++ can set it.
    void setCanCreateProject(bool canCreate);
    // Replacing the actions does not disturb a deletion that is already running:
    // deleteProjectTask() takes its function by value and keeps its own copy.
    void setActions(WebsiteHomeViewActions actions);
    void setPendingProjectDeletionIDs(QSet<QUuid> ids);
    // The present moment for the greeting and the feed's times; the system clock by default.
    void setClock(Clock clock);

    // Refers to whatever catalog m_strings points at now. Ask again instead of storing the
    // reference, since the pointer can be aimed at another catalog.
    const TavlinHomeCatalog &strings() const { return *m_strings; }
    const TavlinThemePalette &palette() const;

    // Derived values the sections share.
    bool isProjectDeletionRunning() const;
    bool canOpenProject(QUuid id) const;
    // An empty result means that no mutation is running for this project.
    std::optional<WebsiteHomeMutation> runningMutation(QUuid projectID) const;
    bool isProjectDimmed(QUuid id) const;
    bool projectControlsEnabled() const;
    // This getter and the similar ones below return references to the live members. Copy the value
    // before calling anything that may reset it, or the reference will show the new state.
    const std::optional<WebsiteHomeFolderEditor> &folderEditor() const { return m_folderEditor; }
    const std::optional<WebsiteHomeDeletionTarget> &deletionTarget() const { return m_deletionTarget; }
    const std::optional<WebsiteHomeFailure> &projectMutationFailure() const
    {
        return m_projectMutationFailure;
    }
    const std::optional<QUuid> &deletingProjectID() const { return m_deletingProjectID; }
    const std::optional<WebsiteHomeProjectActivationRequest> &projectActivationRequest() const
    {
        return m_activationRequest;
    }
    // The project menu's items, for the card of this project.
    QList<WebsiteHomeMenuItem> projectActionMenuItems(const GeneratedAPI::ProjectResponse &project);

    // Turns false by itself when the controller is destroyed, as the QPointer clears. Bindings do
    // not notice that until the next publishChanges().
    bool hasController() const { return m_controller != nullptr; }
    QString pageState() const;
    QString pageFailureText() const;
    // Built anew from the current catalog at each call, so there is no cached copy to refresh when
    // m_strings changes; only textsChanged() has to reach the bindings.
    WebsiteHomeTexts texts() const { return WebsiteHomeTexts::of(*m_strings); }
    QColor warningBackground() const { return colorFromHex(palette().warning.background); }
    bool showsGreeting() const;
    QString greetingText() const;
    QString chipsState() const;
    // Returns the cached list and computes nothing. New data shows up only once m_chips has been
    // refilled and chipsChanged() sent; fixedFolders() and workflowTiles() work the same way.
    QVariantList chips() const { return m_chips; }
    QString railState() const;
    QString railFailureText() const;
    QVariantList fixedFolders() const { return m_fixedFolders; }
    // Declared CONSTANT, as are the other three row models, so QML reads the pointer without
    // listening for a replacement. Change the rows inside the model, never the pointer.
    WebsiteHomeRowListModel *customFolders() const { return m_customFolders; }
    bool isCreatingFolder() const;
    QString folderName() const { return m_folderName; }
    void setFolderName(const QString &name);
    bool canSaveFolderName() const;
    QString folderEditorIcon() const;
    QString folderEditorSaveTitle() const;
    QString panelState() const;
    QString panelFailureText() const;
    QString staleIdentifier() const;
    bool hasVisibleProjects() const { return m_hasVisibleProjects; }
    // Tells "there are projects, but no row is left to show" from "there are no projects". With
    // m_hasVisibleProjects true, 0 rows give true and 3 rows give false; with the flag false, 0
    // rows give false too. It depends on both the flag and the model, so both must be up to date
    // before changes are published.
    bool showsEmptyMessage() const { return m_hasVisibleProjects && m_projects->count() == 0; }
    QString emptyTitle() const;
    QString emptySubtitle() const;
    WebsiteHomeRowListModel *projects() const { return m_projects; }
    // Unlike folderName, the query, sort and layout have no field of their own in this class. The
    // copies in m_published only record what bindings were last told and must not be used as the
    // source.
    QString query() const;
    void setQuery(const QString &query);
    QString sort() const;
    void setSort(const QString &sort);
    QString layout() const;
    void setLayout(const QString &layout);
    QString dashboardSectionState() const;
    QString dashboardFailureText() const;
    bool showsWorkflow() const;
    QVariantList workflowTiles() const { return m_workflowTiles; }
    bool showsFeedPanels() const;
    WebsiteHomeRowListModel *activityRows() const { return m_activity; }
    WebsiteHomeRowListModel *attentionRows() const { return m_attention; }
    // The target itself is the flag: storing one shows the confirmation and resetting it hides it,
    // so the two cannot disagree.
    bool showsDeletionConfirmation() const { return m_deletionTarget.has_value(); }
    QString deletionTitle() const;
    QString deletionMessage() const;
    std::optional<WebsiteHomeFailure> presentedFailure() const;
    // Follows presentedFailure() alone. To close the alert, the failure behind it has to go, as
    // there is no separate visibility flag to clear.
    bool showsFailureAlert() const { return presentedFailure().has_value(); }
    QString failureAlertTitle() const;
    bool failureAlertOffersRetry() const;
    bool hasUnsavedFolderName() const;
    bool isOperationRunning() const;

    // A binding that calls this is evaluated again when the width it passes changes, not when the
    // presenter sends a signal. Anything else that should affect the layout needs to be a property
    // the binding also reads.
    Q_INVOKABLE tavlin::WebsiteHomeLayoutMetrics layoutMetrics(qreal measuredWidth) const;
    // A card's surface at rest and under the pointer; properties, so that cards follow a theme change.
    Q_PROPERTY(tavlin::TavlinWebsiteProjectCardVisualState restingCardLook READ restingCardLook NOTIFY
                   restingCardLookChanged)
    Q_PROPERTY(tavlin::TavlinWebsiteProjectCardVisualState hoveredCardLook READ hoveredCardLook NOTIFY
                   hoveredCardLookChanged)
    TavlinWebsiteProjectCardVisualState restingCardLook() const;
    TavlinWebsiteProjectCardVisualState hoveredCardLook() const;

    // The page is shown or taken away.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear();
    // Every retry button reloads the whole home.
    Q_INVOKABLE void retry();
    Q_INVOKABLE void createProject();
    // A chip's key: "all" or a type's raw value.
    Q_INVOKABLE void chooseType(const QString &key);
    // A rail row's key: "all", "starred", "archive" or a folder's lower-case id.
    Q_INVOKABLE void chooseFolder(const QString &key);
    Q_INVOKABLE void startCreatingFolder();
    Q_INVOKABLE void startRenamingFolder(const QString &folderID);
    Q_INVOKABLE void requestFolderDeletion(const QString &folderID);
    // Takes no argument, so the name must have been written to folderName, and an editor opened by
    // one of the start methods, before this is called.
    Q_INVOKABLE void saveFolderName();
    Q_INVOKABLE void cancelFolderEditing();
    // origin: "card" or "dashboardFeed".
    Q_INVOKABLE void openProject(const QString &projectID, const QString &origin);
    Q_INVOKABLE void toggleProjectStar(const QString &projectID);
    Q_INVOKABLE bool performMenuAction(const QString &menuIdentifier, const QString &itemID);
    // Takes no argument: what to delete comes from m_deletionTarget, so one of the request methods
    // has to come first. Which kind of deletion follows depends on the target's kind.
    Q_INVOKABLE void confirmDeletion();
    Q_INVOKABLE void dismissDeletion();
    Q_INVOKABLE void cancelFailureAlert();
    Q_INVOKABLE void retryFailureAlert();
    Q_INVOKABLE void dismissFailureAlert();

    // The overloads from here on take typed values and are not invokable. QML therefore reaches
    // only the string versions, while C++ callers need not turn an id into text and back.
    void openProject(QUuid id, WebsiteHomeProjectActivationOrigin origin);
    // Wants the whole project where a folder needs only its id, because the deletion target also
    // carries a project's title.
    void requestProjectDeletion(const GeneratedAPI::ProjectResponse &project);
    void requestFolderDeletion(QUuid folderID);
    void startRenamingFolder(QUuid folderID);
    // The running project deletion, for tests that wait for its end.
    const std::optional<TaskHandle> &projectMutationTask() const { return m_projectMutationTask; }

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    // Has one entry for each property with a NOTIFY signal; the four CONSTANT row models are left
    // out. A new property needs its entry here, its signal below and its step in publishChanges().
    // Without that step its bindings keep showing the old value.
    struct PublishedValues
    {
        PublishedValue<QString> locale;
        PublishedValue<QString> theme;
        PublishedValue<bool> canCreateProject;
        PublishedValue<bool> hasController;
        // For example, when the page goes from "loading" to "loaded", the stored text differs from
        // pageState(), so pageStateChanged() is sent. If another pass finds "loaded" again, that
        // signal stays silent.
        PublishedValue<QString> pageState;
        PublishedValue<QString> pageFailureText;
        PublishedValue<tavlin::WebsiteHomeTexts> texts;
        PublishedValue<QColor> warningBackground;
        PublishedValue<bool> showsGreeting;
        PublishedValue<QString> greetingText;
        PublishedValue<QString> chipsState;
        // QVariantList compares element by element, so a list rebuilt with equal contents counts
        // as unchanged and does not make QML recreate its delegates.
        PublishedValue<QVariantList> chips;
        PublishedValue<QString> railState;
        PublishedValue<QString> railFailureText;
        PublishedValue<QVariantList> fixedFolders;
        PublishedValue<bool> isCreatingFolder;
        PublishedValue<QString> folderName;
        PublishedValue<bool> canSaveFolderName;
        PublishedValue<QString> folderEditorIcon;
        PublishedValue<QString> folderEditorSaveTitle;
        PublishedValue<QString> panelState;
        PublishedValue<QString> panelFailureText;
        PublishedValue<QString> staleIdentifier;
        PublishedValue<bool> hasVisibleProjects;
        PublishedValue<bool> showsEmptyMessage;
        PublishedValue<QString> emptyTitle;
        PublishedValue<QString> emptySubtitle;
        PublishedValue<QString> query;
        PublishedValue<QString> sort;
        PublishedValue<QString> layout;
        PublishedValue<QString> dashboardSectionState;
        PublishedValue<QString> dashboardFailureText;
        PublishedValue<bool> showsWorkflow;
        PublishedValue<QVariantList> workflowTiles;
        PublishedValue<bool> showsFeedPanels;
        PublishedValue<bool> showsDeletionConfirmation;
        PublishedValue<QString> deletionTitle;
        PublishedValue<QString> deletionMessage;
        PublishedValue<bool> showsFailureAlert;
        PublishedValue<QString> failureAlertTitle;
        PublishedValue<bool> failureAlertOffersRetry;
        PublishedValue<bool> hasUnsavedFolderName;
        PublishedValue<bool> isOperationRunning;
        PublishedValue<tavlin::TavlinWebsiteProjectCardVisualState> restingCardLook;
        PublishedValue<tavlin::TavlinWebsiteProjectCardVisualState> hoveredCardLook;
    };
    // Leave writing to publishChanges(). An entry updated elsewhere would already match at the
    // next comparison, and its signal would be lost.
    PublishedValues m_published;

Q_SIGNALS:
    // No property names this as its NOTIFY signal, so bindings do not react to it. It suits
    // listeners that want to hear of a whole round of changes and not of one property.
    void changed();
    // The property signals carry no value; a binding answers by calling the getter again, often
    // during the emission itself. State must therefore be complete before the first of them is
    // sent.
    void localeChanged();
    void themeChanged();
    void canCreateProjectChanged();
    void hasControllerChanged();
    void pageStateChanged();
    void pageFailureTextChanged();
    void textsChanged();
    void warningBackgroundChanged();
    void showsGreetingChanged();
    void greetingTextChanged();
    void chipsStateChanged();
    void chipsChanged();
    void railStateChanged();
    void railFailureTextChanged();
    void fixedFoldersChanged();
    void isCreatingFolderChanged();
    void folderNameChanged();
    void canSaveFolderNameChanged();
    void folderEditorIconChanged();
    void folderEditorSaveTitleChanged();
    void panelStateChanged();
    void panelFailureTextChanged();
    void staleIdentifierChanged();
    void hasVisibleProjectsChanged();
    void showsEmptyMessageChanged();
    void emptyTitleChanged();
    void emptySubtitleChanged();
    void queryChanged();
    void sortChanged();
    void layoutChanged();
    void dashboardSectionStateChanged();
    void dashboardFailureTextChanged();
    void showsWorkflowChanged();
    void workflowTilesChanged();
    void showsFeedPanelsChanged();
    void showsDeletionConfirmationChanged();
    void deletionTitleChanged();
    void deletionMessageChanged();
    void showsFailureAlertChanged();
    void failureAlertTitleChanged();
    void failureAlertOffersRetryChanged();
    void hasUnsavedFolderNameChanged();
    void isOperationRunningChanged();
    void restingCardLookChanged();
    void hoveredCardLookChanged();

private:
    void refresh();
    // Has to come before publishChanges() in any update: the cached lists and row counts are
    // compared as they stand at that moment, so rows rebuilt later would go unannounced.
    void rebuildRows();
    // Not const, unlike feedRows(), so building a row may write to the presenter. Keep it out of
    // the const getters.
    QVariantMap projectRow(const GeneratedAPI::ProjectResponse &project);
    QList<QVariantMap> feedRows(const QList<WebsiteHomeFeedItem> &items, const QString &kind) const;
    TavlinPresentationLocale interfaceLocale() const
    {
        // A locale text that the parser does not recognise falls back to English here, while
        // m_locale and the locale property keep the text as it was set.
        return presentationLocaleFromRawValue(m_locale).value_or(TavlinPresentationLocale::en);
    }
    void runProjectDeletion(QUuid id);
    // Static, with a QPointer in place of "this", because the presenter may be destroyed while the
    // coroutine is suspended. After each co_await, self has to be checked again before use. The
    // parameters are taken by value, so they live in the coroutine frame and do not dangle when
    // the caller returns. The stop token is cooperative: a stop request ends nothing unless the
    // coroutine looks at it.
    static QCoro::Task<void> deleteProjectTask(QPointer<WebsiteHomeViewPresenter> self,
                                               decltype(WebsiteHomeViewActions::deleteProject) remove,
                                               QUuid id, std::stop_token stop);

    // Does not own the controller. It clears itself if the controller goes away, so every use
    // needs a null check.
    QPointer<LiveWebsiteHomeController> m_controller;
    // Kept so that the link to the old controller can be cut when another takes its place.
    // Otherwise a replaced controller that is still alive would go on triggering updates here.
    QMetaObject::Connection m_controllerConnection;
    QString m_locale = QStringLiteral("en");
    QString m_theme = QStringLiteral("light");
    // Has no initial value, and strings() and texts() dereference it unchecked. It must point at a
    // catalog from construction on, and be changed together with the locale if the two are to
    // agree.
    const TavlinHomeCatalog *m_strings;
    bool m_canCreateProject = false;
    WebsiteHomeViewActions m_actions;
    // Ids handed in from outside through setPendingProjectDeletionIDs(), and possibly several. The
    // deletion started by this presenter is tracked apart from them, in m_deletingProjectID.
    QSet<QUuid> m_pendingDeletions;
    Clock m_clock;

    // No value means that no editor is open; a value of kind create is an open editor without a
    // folder.
    std::optional<WebsiteHomeFolderEditor> m_folderEditor;
    // Lives beside the editor and not in it, so opening or closing an editor must also set or
    // clear this text. Otherwise the next editor would start with the previous name.
    QString m_folderName;
    std::optional<WebsiteHomeDeletionTarget> m_deletionTarget;
    std::optional<WebsiteHomeFailure> m_projectMutationFailure;
    // Describes the same run as m_deletingProjectID, so the two have to be set and cleared
    // together. There is a single slot, which leaves room to track one deletion at a time.
    std::optional<TaskHandle> m_projectMutationTask;
    std::optional<QUuid> m_deletingProjectID;
    std::optional<WebsiteHomeProjectActivationRequest> m_activationRequest;

    QVariantList m_chips;
    QVariantList m_fixedFolders;
    QVariantList m_workflowTiles;
    // Stored apart from the row count on purpose of showsEmptyMessage(), which needs to know about
    // projects even when m_projects has no rows.
    bool m_hasVisibleProjects = false;
    // These four pointers have no initial value and are handed to QML as constants, so each must
    // be set during construction and stay valid and unchanged for the presenter's lifetime.
    WebsiteHomeRowListModel *m_customFolders;
    WebsiteHomeRowListModel *m_projects;
    WebsiteHomeRowListModel *m_activity;
    WebsiteHomeRowListModel *m_attention;
    // performMenuAction() gets only strings back from QML, so what a menu's items do has to be
    // found on the C++ side. The actions are kept here under a string key.
    QHash<QString, WebsiteHomeMenuActions> m_menus;
};

} // namespace tavlin
