#pragma once

#include "core/PublishedValue.h"
#include "ui/presentation/TavlinPresentationLocale.h"
#include "ui/presentation/TavlinTheme.h"
#include "ui/presentation/TavlinThemePalette.h"
#include "ui/shell/TavlinSidebarButton.h"
#include "ui/workspace/TavlinWebsiteRoute.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariantList>
#include <QtQmlIntegration/qqmlintegration.h>

#include <functional>
#include <optional>

namespace tavlin {

class TavlinPresentationSettings;

// Who holds the sidebar open. A row action taken while the pointer is over the sidebar suppresses hover and
// focus from opening it again until the pointer has left.
struct TavlinWebsiteSidebarExpansionOwnership
{
    bool isSurfaceHovered = false;
    std::optional<QString> focusedRowIdentifier;
    bool suppressesExpansionUntilPointerExit = false;

    bool operator==(const TavlinWebsiteSidebarExpansionOwnership &) const = default;

    bool isSidebarExpanded() const { return isSurfaceHovered || focusedRowIdentifier.has_value(); }
};

// The shell's transient state: the ownership and the row under the pointer (which only drives the highlight).
struct TavlinWebsiteSidebarTransientState
{
    TavlinWebsiteSidebarExpansionOwnership ownership;
    std::optional<QString> hoveredRowIdentifier;

    bool operator==(const TavlinWebsiteSidebarTransientState &) const = default;
};

// The rules by which pointer, keyboard, row actions and outside events change the transient state. Each
// replaces the whole record.
namespace sidebarExpansion {
TavlinWebsiteSidebarTransientState clearTransientOwnership(const TavlinWebsiteSidebarTransientState &state);
// The collapse that comes before a row's own action.
TavlinWebsiteSidebarTransientState beginSidebarAction(const TavlinWebsiteSidebarTransientState &state);
TavlinWebsiteSidebarTransientState surfaceHovered(const TavlinWebsiteSidebarTransientState &state,
                                                  bool hovered);
TavlinWebsiteSidebarTransientState rowHoverChanged(const TavlinWebsiteSidebarTransientState &state,
                                                   bool hovered, const QString &identifier);
TavlinWebsiteSidebarTransientState rowFocusChanged(const TavlinWebsiteSidebarTransientState &state,
                                                   bool focused, const QString &identifier);
} // namespace sidebarExpansion

enum class TavlinWebsiteSidebarRowEmphasis { brand, selected, normal };

// A row's colours by emphasis and hover; keyboard focus alone gives no hover fill.
TavlinWebsiteSidebarRowVisualState sidebarRowVisualState(TavlinWebsiteSidebarRowEmphasis emphasis,
                                                         bool hovered, const TavlinThemePalette &palette);

// What a row does after the sidebar has collapsed.
enum class TavlinWebsiteSidebarRowAction {
    navigateHome,
    openConnectors,
    navigateSettings,
    navigateHelp,
    toggleTheme,
    toggleLocale,
    reportProblem,
    signOut,
};

// One sidebar row as drawn.
struct TavlinWebsiteSidebarRow
{
    QString title;
    TavlinSidebarIcon icon;
    QString identifier;
    TavlinWebsiteSidebarRowEmphasis emphasis = TavlinWebsiteSidebarRowEmphasis::normal;
    TavlinWebsiteSidebarRowVisualState visualState;
    bool preservesActionFocus = false;
    TavlinWebsiteSidebarRowAction action = TavlinWebsiteSidebarRowAction::navigateHome;

    bool operator==(const TavlinWebsiteSidebarRow &) const = default;
};

// What the rows are built from.
struct TavlinWebsiteSidebarInputs
{
    TavlinPresentationLocale locale = TavlinPresentationLocale::en;
    TavlinTheme theme = TavlinTheme::light;
    bool hasConnectors = false;
    std::optional<TavlinWebsiteSidebarDestination> activeDestination;
    std::optional<QString> hoveredRowIdentifier;
};

// The rows top to bottom: the logo, the navigation group (home, connectors when offered, settings, help)
// and the bottom group (theme, language, problem report, sign-out).
QList<TavlinWebsiteSidebarRow> sidebarRows(const TavlinWebsiteSidebarInputs &inputs);

// Sidebar and content geometry of the shell, in points.
namespace websiteShellLayout {
inline constexpr qreal collapsedSidebarWidth = 56;
inline constexpr qreal expandedSidebarWidth = 224;
inline constexpr qreal contentPadding = 32;
inline constexpr qreal maximumContentWidth = 1600; // the padded content
// Where the content sits in a shell of the given size: always right of the collapsed rail, whatever the
// sidebar's width, padded, at most 1600 wide with its padding and centred in the space beside the rail.
QRectF contentRect(QSizeF shellSize);
} // namespace websiteShellLayout

// The shell's presentation: the transient sidebar state with its rules, the rows of the current locale,
// theme and destination, and the row actions, which collapse the sidebar before they act.
class TavlinWebsiteShellPresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        tavlin::TavlinPresentationSettings *settings READ settings WRITE setSettings NOTIFY settingsChanged)
    Q_PROPERTY(bool hasConnectors READ hasConnectors WRITE setHasConnectors NOTIFY hasConnectorsChanged)
    // A destination's raw value; empty while a project is open.
    Q_PROPERTY(QString activeDestination READ activeDestinationText WRITE setActiveDestinationText NOTIFY
                   activeDestinationChanged)
    Q_PROPERTY(bool sidebarSurfaceHovered READ sidebarSurfaceHovered WRITE setSidebarSurfaceHovered NOTIFY
                   sidebarSurfaceHoveredChanged)
    Q_PROPERTY(bool isSidebarExpanded READ isSidebarExpanded NOTIFY isSidebarExpandedChanged)
    Q_PROPERTY(qreal sidebarWidth READ sidebarWidth NOTIFY sidebarWidthChanged)
    Q_PROPERTY(QString hoveredRowIdentifier READ hoveredRowIdentifierText NOTIFY hoveredRowIdentifierChanged)
    // Rows as maps: title, icon, identifier, emphasis, baseFillHex, backgroundHex, backgroundOpacity,
    // foregroundHex, foreground (a colour), preservesActionFocus.
    Q_PROPERTY(QVariantMap logoRow READ logoRow NOTIFY logoRowChanged)
    Q_PROPERTY(QVariantList navigationRows READ navigationRows NOTIFY navigationRowsChanged)
    // Every row by its identifier, the connectors row included whether offered or not.
    Q_PROPERTY(QVariantMap rowsByIdentifier READ rowsByIdentifier NOTIFY rowsByIdentifierChanged)
    Q_PROPERTY(QVariantList bottomRows READ bottomRows NOTIFY bottomRowsChanged)
    Q_PROPERTY(qreal shadowOpacity READ shadowOpacity NOTIFY shadowOpacityChanged)
    Q_PROPERTY(qreal labelOpacity READ labelOpacity NOTIFY labelOpacityChanged)

public:
    explicit TavlinWebsiteShellPresenter(QObject *parent = nullptr);

    TavlinPresentationSettings *settings() const;
    void setSettings(TavlinPresentationSettings *settings);
    bool hasConnectors() const { return m_hasConnectors; }
    void setHasConnectors(bool hasConnectors);
    std::optional<TavlinWebsiteSidebarDestination> activeDestination() const { return m_activeDestination; }
    void setActiveDestination(std::optional<TavlinWebsiteSidebarDestination> destination);
    QString activeDestinationText() const;
    void setActiveDestinationText(const QString &text); // anything but a destination's raw value clears it

    const TavlinWebsiteSidebarTransientState &transientState() const { return m_state; }
    const TavlinWebsiteSidebarExpansionOwnership &expansionOwnership() const { return m_state.ownership; }
    bool sidebarSurfaceHovered() const { return m_state.ownership.isSurfaceHovered; }
    void setSidebarSurfaceHovered(bool hovered);
    bool isSidebarExpanded() const { return m_state.ownership.isSidebarExpanded(); }
    qreal sidebarWidth() const;
    QString hoveredRowIdentifierText() const { return m_state.hoveredRowIdentifier.value_or(QString()); }
    qreal shadowOpacity() const { return isSidebarExpanded() ? 0.1 : 0; }
    qreal labelOpacity() const { return isSidebarExpanded() ? 1 : 0; }

    TavlinPresentationLocale locale() const;
    TavlinTheme theme() const;
    const TavlinThemePalette &palette() const { return TavlinThemePalette::palette(theme()); }
    QList<TavlinWebsiteSidebarRow> rows() const;
    QVariantMap logoRow() const;
    QVariantList navigationRows() const;
    QVariantMap rowsByIdentifier() const;
    QVariantList bottomRows() const;

    Q_INVOKABLE void clearTransientOwnership();
    // Collapses the sidebar, then runs the row's own action.
    void performSidebarAction(const std::function<void()> &action);
    Q_INVOKABLE void rowHoverChanged(bool hovered, const QString &identifier);
    Q_INVOKABLE void rowFocusChanged(bool focused, const QString &identifier);
    // The action of the row with that identifier, through performSidebarAction; an unknown row does nothing.
    Q_INVOKABLE void activateRow(const QString &identifier);

    Q_INVOKABLE QRectF contentRect(qreal width, qreal height) const
    {
        return websiteShellLayout::contentRect({width, height});
    }

    // The settings label of the locale's navigation texts followed by "…".
    static QString settingsCommandTitle(TavlinPresentationLocale locale);

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    struct PublishedValues
    {
        PublishedValue<bool> hasConnectors;
        PublishedValue<QString> activeDestination;
        PublishedValue<bool> sidebarSurfaceHovered;
        PublishedValue<bool> isSidebarExpanded;
        PublishedValue<qreal> sidebarWidth;
        PublishedValue<QString> hoveredRowIdentifier;
        PublishedValue<QVariantMap> logoRow;
        PublishedValue<QVariantList> navigationRows;
        PublishedValue<QVariantMap> rowsByIdentifier;
        PublishedValue<QVariantList> bottomRows;
        PublishedValue<qreal> shadowOpacity;
        PublishedValue<qreal> labelOpacity;
    };
    PublishedValues m_published;

Q_SIGNALS:
    void changed();
    void hasConnectorsChanged();
    void activeDestinationChanged();
    void sidebarSurfaceHoveredChanged();
    void isSidebarExpandedChanged();
    void sidebarWidthChanged();
    void hoveredRowIdentifierChanged();
    void logoRowChanged();
    void navigationRowsChanged();
    void rowsByIdentifierChanged();
    void bottomRowsChanged();
    void shadowOpacityChanged();
    void labelOpacityChanged();
    void settingsChanged();
    // Own actions of the rows that reach outside the shell.
    void navigateRequested(const QString &destination);
    void openConnectorsRequested();
    void reportProblemRequested();
    void signOutRequested();

private:
    void setState(const TavlinWebsiteSidebarTransientState &state);
    void runOwnAction(TavlinWebsiteSidebarRowAction action);

    QPointer<TavlinPresentationSettings> m_settings;
    bool m_hasConnectors = false;
    std::optional<TavlinWebsiteSidebarDestination> m_activeDestination;
    TavlinWebsiteSidebarTransientState m_state;
};

} // namespace tavlin
