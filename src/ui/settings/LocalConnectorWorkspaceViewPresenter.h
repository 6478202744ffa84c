#pragma once

#include "connectors/ConnectorReceivingProject.h"
#include "connectors/LocalConnectorRequest.h"
#include "core/PublishedValue.h"
#include "core/TaskLauncher.h"
#include "ui/common/TextButtonControl.h"
#include "ui/presentation/TavlinPresentationLocale.h"
#include "ui/presentation/TavlinTheme.h"
#include "ui/presentation/TavlinThemePalette.h"
#include "ui/settings/LocalConnectorWorkspaceViewPresentation.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUuid>
#include <QVariantList>
#include <QtQmlIntegration/qqmlintegration.h>

#include <functional>
#include <optional>

namespace tavlin {

class LocalConnectorWorkspace;

// What the connector sheet shows and starts, over the window's connector workspace. The root
// view builds one for each presentation of the sheet, with its project list and its actions, and
// keeps the project inputs current while the sheet is shown; the receiving-project choice lives
// as long as the presenter. Everything follows the workspace's `changed` and, for the heartbeat's
// freshness, a tick every 3 seconds.
class LocalConnectorWorkspaceViewPresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the root view for each presentation of the connector sheet")
    Q_PROPERTY(QString locale READ localeRawValue NOTIFY localeChanged)
    Q_PROPERTY(QString theme READ themeRawValue WRITE setThemeRawValue NOTIFY themeChanged)
    Q_PROPERTY(QColor secondaryStyle READ secondaryStyle NOTIFY secondaryStyleChanged)
    Q_PROPERTY(QColor warningColor READ warningColor NOTIFY warningColorChanged)
    Q_PROPERTY(QColor incomingFill READ incomingFill NOTIFY incomingFillChanged)
    Q_PROPERTY(QColor incomingBorder READ incomingBorder NOTIFY incomingBorderChanged)
    Q_PROPERTY(QString titleText READ titleText NOTIFY titleTextChanged)
    Q_PROPERTY(QString subtitleText READ subtitleText NOTIFY subtitleTextChanged)
    Q_PROPERTY(QString otherEditorsText READ otherEditorsText NOTIFY otherEditorsTextChanged)
    Q_PROPERTY(QString deliveryHeading READ deliveryHeading NOTIFY deliveryHeadingChanged)
    Q_PROPERTY(QString footerNote READ footerNote NOTIFY footerNoteChanged)
    Q_PROPERTY(QString doneTitle READ doneTitle NOTIFY doneTitleChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(tavlin::TextButtonControl refreshControl READ refreshControl NOTIFY refreshControlChanged)
    Q_PROPERTY(QVariantList incomingCards READ incomingCardValues NOTIFY incomingCardsChanged)
    Q_PROPERTY(QVariantList editorCards READ editorCardValues NOTIFY editorCardsChanged)
    Q_PROPERTY(QVariantList missingEditors READ missingEditorValues NOTIFY missingEditorsChanged)
    Q_PROPERTY(QVariantList deliveries READ deliveryValues NOTIFY deliveriesChanged)
    Q_PROPERTY(QString messageText READ messageText NOTIFY messageTextChanged)
    Q_PROPERTY(int editorsFound READ editorsFound NOTIFY editorsFoundChanged)
    Q_PROPERTY(bool hasIncoming READ hasIncoming NOTIFY hasIncomingChanged)

public:
    using SelectProject = std::function<void(QUuid)>;
    using CreateProject = std::function<void(LocalConnectorRequest)>;
    using Accept = std::function<void(LocalConnectorRequest, QUuid)>;
    using Close = std::function<void()>;

    static constexpr int tickMilliseconds = 3000;

    struct Inputs
    {
        TavlinPresentationLocale locale = TavlinPresentationLocale::en;
        std::optional<QString> projectName;
        QList<ConnectorReceivingProject> projects;
        std::optional<QUuid> selectedProject;
        SelectProject selectProject;
        std::optional<CreateProject> createProject; // none: the sheet offers no new project
        bool canReceive = false;
        Accept accept;
        Close close;
    };

    LocalConnectorWorkspaceViewPresenter(LocalConnectorWorkspace *workspace, Inputs inputs,
                                         QObject *parent = nullptr);
    ~LocalConnectorWorkspaceViewPresenter() override;

    // The root view's project state, kept current while the sheet is shown.
    void setProjectName(std::optional<QString> projectName);
    void setProjects(QList<ConnectorReceivingProject> projects);
    void setSelectedProject(std::optional<QUuid> selectedProject);
    void setCanReceive(bool canReceive);
    // Whether a creation can be started now; none hides its button.
    void setCreateProject(std::optional<CreateProject> createProject);

    TavlinPresentationLocale locale() const { return m_inputs.locale; }
    void setLocale(TavlinPresentationLocale locale);
    QString localeRawValue() const { return rawValue(m_inputs.locale); }
    TavlinTheme theme() const { return m_theme; }
    QString themeRawValue() const { return rawValue(m_theme); }
    void setTheme(TavlinTheme theme);
    void setThemeRawValue(const QString &theme);
    QColor secondaryStyle() const { return statusTintColor(StatusTint::secondary, m_theme); }
    QColor warningColor() const { return statusTintColor(StatusTint::orange, m_theme); }
    QColor incomingFill() const;
    QColor incomingBorder() const;

    QString titleText() const { return texts().title; }
    QString subtitleText() const { return texts().subtitle; }
    QString otherEditorsText() const { return texts().otherEditors; }
    QString deliveryHeading() const { return texts().editorDelivery; }
    QString footerNote() const { return texts().footerNote; }
    QString doneTitle() const { return texts().done; }

    bool busy() const;
    TextButtonControl refreshControl() const;
    QList<LocalConnectorIncomingCard> incomingCards() const;
    QList<LocalConnectorEditorCard> editorCards() const;
    QList<LocalConnectorMissingEditor> missingEditorRows() const;
    QList<LocalConnectorDeliveryRow> deliveryRows() const;
    QVariantList incomingCardValues() const;
    QVariantList editorCardValues() const;
    QVariantList missingEditorValues() const;
    QVariantList deliveryValues() const;
    // The workspace's message in the sheet's language; empty when there is none.
    QString messageText() const;
    int editorsFound() const;
    bool hasIncoming() const;

    const LocalConnectorDestinationChoice &destinationChoice() const { return m_choice; }

    // The sheet was shown: the workspace takes the sheet's language, re-reads the editors and
    // runs one refresh that holds `busy`; the task ends with the sheet.
    Q_INVOKABLE void appear();
    // The sheet went away: an appearance task still running is cancelled.
    Q_INVOKABLE void disappear();
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void install(const QString &host);
    Q_INVOKABLE void dismiss(const QString &jobID);
    Q_INVOKABLE void createProject(const QString &jobID);
    Q_INVOKABLE void toggleExistingDestination(const QString &jobID);
    // The picker's row: 0 is the prompt (no choice), then the projects in list order.
    Q_INVOKABLE void chooseReceivingProject(int index);
    Q_INVOKABLE void acceptTimeline(const QString &jobID);
    Q_INVOKABLE void close();
    // Re-evaluates the editor cards at the current time.
    Q_INVOKABLE void tick();

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    struct PublishedValues
    {
        PublishedValue<QString> locale;
        PublishedValue<QString> theme;
        PublishedValue<QColor> secondaryStyle;
        PublishedValue<QColor> warningColor;
        PublishedValue<QColor> incomingFill;
        PublishedValue<QColor> incomingBorder;
        PublishedValue<QString> titleText;
        PublishedValue<QString> subtitleText;
        PublishedValue<QString> otherEditorsText;
        PublishedValue<QString> deliveryHeading;
        PublishedValue<QString> footerNote;
        PublishedValue<QString> doneTitle;
        PublishedValue<bool> busy;
        PublishedValue<tavlin::TextButtonControl> refreshControl;
        PublishedValue<QVariantList> incomingCards;
        PublishedValue<QVariantList> editorCards;
        PublishedValue<QVariantList> missingEditors;
        PublishedValue<QVariantList> deliveries;
        PublishedValue<QString> messageText;
        PublishedValue<int> editorsFound;
        PublishedValue<bool> hasIncoming;
    };
    PublishedValues m_published;

Q_SIGNALS:
    void changed();
    void localeChanged();
    void themeChanged();
    void secondaryStyleChanged();
    void warningColorChanged();
    void incomingFillChanged();
    void incomingBorderChanged();
    void titleTextChanged();
    void subtitleTextChanged();
    void otherEditorsTextChanged();
    void deliveryHeadingChanged();
    void footerNoteChanged();
    void doneTitleChanged();
    void busyChanged();
    void refreshControlChanged();
    void incomingCardsChanged();
    void editorCardsChanged();
    void missingEditorsChanged();
    void deliveriesChanged();
    void messageTextChanged();
    void editorsFoundChanged();
    void hasIncomingChanged();

private:
    const LocalConnectorWorkspaceViewCatalog &texts() const
    {
        return LocalConnectorWorkspaceViewCatalog::catalog(m_inputs.locale);
    }
    const TavlinThemePalette &palette() const { return TavlinThemePalette::palette(m_theme); }
    TextButtonControl control(QString title, QString identifier, bool selected, bool enabled) const;
    LocalConnectorEditorCard editorCard(LocalConnectorHost host, std::int64_t now) const;
    LocalConnectorIncomingCard incomingCard(const LocalConnectorRequest &request) const;
    std::optional<LocalConnectorRequest> incomingRequest(const QString &jobID) const;

    QPointer<LocalConnectorWorkspace> m_workspace;
    Inputs m_inputs;
    TavlinTheme m_theme = TavlinTheme::light;
    LocalConnectorDestinationChoice m_choice;
    TaskHandle m_appearance;
    QTimer m_tick;
};

} // namespace tavlin
