/*
 * Turns pointer, focus and action reports into a small sidebar state and publishes the result as
 * properties for QML. Pure functions compute the next state, the rows with their colours, and the
 * content rectangle; the presenter holds the current state and inputs and feeds them in. A state
 * change goes through setState, and an input change through its own setter, and both end in
 * publishChanges, which compares the properties with what was last announced. Rows are not stored:
 * their getters rebuild the list from the current fields. The slicing into logo, navigation and
 * bottom groups depends on the order in which sidebarRows appends.
 */
#include "ui/shell/TavlinWebsiteShellPresenter.h"

#include "ui/presentation/PresentationSettingsFollow.h"
#include "ui/presentation/TavlinPresentationSettings.h"
#include "ui/presentation/TavlinPresentationStrings.h"
#include "ui/settings/DesktopSettingsStrings.h"
#include "ui/workspace/TavlinAppCommands.h"

#include <algorithm>

namespace tavlin {

namespace sidebarExpansion {

TavlinWebsiteSidebarTransientState clearTransientOwnership(const TavlinWebsiteSidebarTransientState &)
{
    // The suppression flag is dropped as well, so the next hover or focus report can open the
    // sidebar at once, even if the pointer never left.
    return {};
}

// The old hover flag becomes the new suppression flag. Hovered with a focused row, {true, row,
// false}, turns into {false, none, true}: collapsed, and held so. An action from the keyboard with
// the pointer elsewhere starts from {false, row, false} and yields no suppression, so focus may
// expand the sidebar again right away.
TavlinWebsiteSidebarTransientState beginSidebarAction(const TavlinWebsiteSidebarTransientState &state)
{
    return {{false, std::nullopt, state.ownership.isSurfaceHovered}, std::nullopt};
}

TavlinWebsiteSidebarTransientState surfaceHovered(const TavlinWebsiteSidebarTransientState &state,
                                                  bool hovered)
{
    auto next = state;
    // Leaving is the event that ends suppression. It has to clear both flags, otherwise the
    // sidebar would stay shut on the next visit.
    if (!hovered) {
        next.ownership.isSurfaceHovered = false;
        next.ownership.suppressesExpansionUntilPointerExit = false;
    } else if (!state.ownership.suppressesExpansionUntilPointerExit) {
        // Reached only without suppression. A hover report during suppression returns the state
        // unchanged, which setState then drops without a signal.
        next.ownership.isSurfaceHovered = true;
    }
    return next;
}

TavlinWebsiteSidebarTransientState rowHoverChanged(const TavlinWebsiteSidebarTransientState &state,
                                                   bool hovered, const QString &identifier)
{
    auto next = state;
    // Leaving counts only for the row that is currently recorded. When the pointer moves from A to
    // B and B's enter arrives before A's leave, the late leave finds B recorded and must not erase
    // it.
    if (hovered)
        next.hoveredRowIdentifier = identifier;
    else if (state.hoveredRowIdentifier == identifier)
        next.hoveredRowIdentifier.reset();
    return next;
}

TavlinWebsiteSidebarTransientState rowFocusChanged(const TavlinWebsiteSidebarTransientState &state,
                                                   bool focused, const QString &identifier)
{
    auto next = state;
    if (focused) {
        // Focus gained during suppression is dropped, not postponed: once the pointer has left,
        // the row must report focus again before it can hold the sidebar open.
        if (!state.ownership.suppressesExpansionUntilPointerExit)
            next.ownership.focusedRowIdentifier = identifier;
    } else if (state.ownership.focusedRowIdentifier == identifier) {
        // As with hover, only the recorded row can release ownership, so a late loss from the
        // previous row does not collapse a sidebar that the next row now holds.
        next.ownership.focusedRowIdentifier.reset();
    }
    return next;
}

} // namespace sidebarExpansion

TavlinWebsiteSidebarRowVisualState sidebarRowVisualState(TavlinWebsiteSidebarRowEmphasis emphasis,
                                                         bool hovered, const TavlinThemePalette &palette)
{
    switch (emphasis) {
    case TavlinWebsiteSidebarRowEmphasis::brand:
        // The brand and selected cases return before hover is looked at, so only normal rows react
        // to the pointer. An absent background goes with opacity 0.
        return {std::nullopt, 0, palette.primaryText};
    case TavlinWebsiteSidebarRowEmphasis::selected:
        // One palette colour serves as both fill and text; the 0.15 opacity keeps the fill faint
        // enough for the text to stand out.
        return {palette.knockout, 0.15, palette.knockout};
    case TavlinWebsiteSidebarRowEmphasis::normal:
        break;
    }
    if (hovered)
        return {palette.hover, 1.0, palette.primaryText};
    return {std::nullopt, 0, palette.tertiaryText};
}

// The order is a contract: logoRow takes the first entry and the bottom group is the last four.
// Adding, removing or moving a row at either end means changing those slices too.
QList<TavlinWebsiteSidebarRow> sidebarRows(const TavlinWebsiteSidebarInputs &inputs)
{
    using enum TavlinWebsiteSidebarRowAction;
    using Emphasis = TavlinWebsiteSidebarRowEmphasis;
    using Role = TavlinWebsiteIconRole;
    const auto &navigation = TavlinPresentationStrings::forLocale(inputs.locale).navigation;
    const bool dark = inputs.theme == TavlinTheme::dark;
    const auto &palette = TavlinThemePalette::palette(inputs.theme);
    const auto destinationEmphasis = [&](TavlinWebsiteSidebarDestination destination) {
        return inputs.activeDestination == destination ? Emphasis::selected : Emphasis::normal;
    };

    QList<TavlinWebsiteSidebarRow> rows;
    // Appends one row, working out its hover state and colours so that callers give only what
    // differs. The last argument defaults to false.
    const auto add = [&](QString title, TavlinSidebarIcon icon, QString identifier, Emphasis emphasis,
                         TavlinWebsiteSidebarRowAction action, bool preservesActionFocus = false) {
        // An empty optional equals no string, so without a hovered row this is false for each
        // identifier.
        const bool hovered = inputs.hoveredRowIdentifier == identifier;
        rows.append({std::move(title), icon, identifier, emphasis,
                     sidebarRowVisualState(emphasis, hovered, palette), preservesActionFocus, action});
    };
    // Shares its action with the home row but keeps the brand emphasis, so on the home page only
    // the home row is shown as selected.
    add(QStringLiteral("Tavlin"), TavlinSidebarIcon::logo(), QStringLiteral("tavlin-sidebar-logo"),
        Emphasis::brand, navigateHome);
    add(navigation.home, TavlinSidebarIcon::website(Role::home), QStringLiteral("tavlin-sidebar-home"),
        destinationEmphasis(TavlinWebsiteSidebarDestination::home), navigateHome);
    // The one conditional row. It lies between the logo and the last four, so the slices at both
    // ends hold with or without it.
    if (inputs.hasConnectors)
        add(navigation.connectors, TavlinSidebarIcon::exchange(), QStringLiteral("tavlin-sidebar-connectors"),
            Emphasis::normal, openConnectors);
    add(navigation.settings, TavlinSidebarIcon::website(Role::settings),
        QStringLiteral("tavlin-sidebar-settings"),
        destinationEmphasis(TavlinWebsiteSidebarDestination::settings), navigateSettings);
    add(navigation.help, TavlinSidebarIcon::website(Role::help), QStringLiteral("tavlin-sidebar-help"),
        destinationEmphasis(TavlinWebsiteSidebarDestination::help), navigateHelp);
    // Title and icon describe the theme the click leads to, not the current one: in the dark theme
    // the row offers the light title and the sun.
    add(dark ? navigation.lightTheme : navigation.darkTheme,
        TavlinSidebarIcon::website(dark ? Role::sun : Role::moon), QStringLiteral("tavlin-theme-toggle"),
        Emphasis::normal, toggleTheme);
    add(navigation.localeAction, TavlinSidebarIcon::website(Role::globe),
        QStringLiteral("tavlin-locale-toggle"), Emphasis::normal, toggleLocale);
    // The only row that asks to preserve action focus, and the only one whose title comes from the
    // settings strings, not the navigation strings.
    add(DesktopSettingsStrings(inputs.locale).reportProblem, TavlinSidebarIcon::website(Role::alertTriangle),
        QStringLiteral("tavlin-sidebar-report-problem"), Emphasis::normal, reportProblem, true);
    add(navigation.signOut, TavlinSidebarIcon::website(Role::logOut),
        QStringLiteral("tavlin-sidebar-sign-out"), Emphasis::normal, signOut);
    return rows;
}

namespace websiteShellLayout {

// A 1200 by 800 shell leaves 1144 beside the rail, under the limit, giving x 88, y 32, width 1080,
// height 736. At 2000 wide, 1944 is left, the frame stops at 1600 and starts at 56 + 172 = 228, so
// the content begins at 260 and is 1536 wide. The clamps to zero keep a tiny shell from producing
// negative sizes: at width 100 the frame is 44, less than its padding of 64, and the width becomes
// 0.
QRectF contentRect(QSizeF shellSize)
{
    const qreal available = std::max<qreal>(0, shellSize.width() - collapsedSidebarWidth);
    const qreal frameWidth = std::min(available, maximumContentWidth);
    const qreal frameLeft = collapsedSidebarWidth + (available - frameWidth) / 2;
    return {frameLeft + contentPadding, contentPadding, std::max<qreal>(0, frameWidth - 2 * contentPadding),
            std::max<qreal>(0, shellSize.height() - 2 * contentPadding)};
}

} // namespace websiteShellLayout

namespace {

QString emphasisText(TavlinWebsiteSidebarRowEmphasis emphasis)
{
    switch (emphasis) {
    case TavlinWebsiteSidebarRowEmphasis::brand:
        return QStringLiteral("brand");
    case TavlinWebsiteSidebarRowEmphasis::selected:
        return QStringLiteral("selected");
    case TavlinWebsiteSidebarRowEmphasis::normal:
        break;
    }
    return QStringLiteral("normal");
}

// Flattens a row for QML. A missing background becomes an empty string, to be read together with
// its opacity of 0. The action is left out: QML hands the identifier back to activateRow, which
// looks the action up.
QVariantMap rowMap(const TavlinWebsiteSidebarRow &row, const TavlinThemePalette &palette)
{
    return {
        {QStringLiteral("title"), row.title},
        {QStringLiteral("icon"), rawValue(row.icon)},
        {QStringLiteral("identifier"), row.identifier},
        {QStringLiteral("emphasis"), emphasisText(row.emphasis)},
        {QStringLiteral("baseFillHex"), palette.surface},
        {QStringLiteral("backgroundHex"), row.visualState.backgroundHex.value_or(QString())},
        {QStringLiteral("backgroundOpacity"), row.visualState.backgroundOpacity},
        {QStringLiteral("foregroundHex"), row.visualState.foregroundHex},
        {QStringLiteral("foreground"), colorFromHex(row.visualState.foregroundHex)},
        {QStringLiteral("preservesActionFocus"), row.preservesActionFocus},
    };
}

} // namespace

TavlinWebsiteShellPresenter::TavlinWebsiteShellPresenter(QObject *parent) : QObject(parent)
{
}

TavlinPresentationSettings *TavlinWebsiteShellPresenter::settings() const
{
    return m_settings;
}

void TavlinWebsiteShellPresenter::setSettings(TavlinPresentationSettings *settings)
{
    // The helper gets publishChanges as the handler for the followed settings. When it returns
    // false, nothing is announced.
    if (!followPresentationSettings(this, m_settings, settings, &TavlinWebsiteShellPresenter::publishChanges))
        return;
    Q_EMIT settingsChanged();
    // Locale and theme come from the settings object, so replacing it can alter titles, icons and
    // colours in all row properties.
    publishChanges();
}

void TavlinWebsiteShellPresenter::setHasConnectors(bool hasConnectors)
{
    if (m_hasConnectors == hasConnectors)
        return;
    m_hasConnectors = hasConnectors;
    publishChanges();
}

void TavlinWebsiteShellPresenter::setActiveDestination(
    std::optional<TavlinWebsiteSidebarDestination> destination)
{
    if (m_activeDestination == destination)
        return;
    m_activeDestination = destination;
    publishChanges();
}

QString TavlinWebsiteShellPresenter::activeDestinationText() const
{
    return m_activeDestination ? rawValue(*m_activeDestination) : QString();
}

void TavlinWebsiteShellPresenter::setActiveDestinationText(const QString &text)
{
    setActiveDestination(sidebarDestinationFromRawValue(text));
}

void TavlinWebsiteShellPresenter::setSidebarSurfaceHovered(bool hovered)
{
    setState(sidebarExpansion::surfaceHovered(m_state, hovered));
}

qreal TavlinWebsiteShellPresenter::sidebarWidth() const
{
    return isSidebarExpanded() ? websiteShellLayout::expandedSidebarWidth
                               : websiteShellLayout::collapsedSidebarWidth;
}

TavlinPresentationLocale TavlinWebsiteShellPresenter::locale() const
{
    // The settings are held in a QPointer, which turns null when the object is destroyed, so the
    // presenter falls back to English, and to the light theme below, without a dangling pointer.
    return m_settings ? m_settings->locale() : TavlinPresentationLocale::en;
}

TavlinTheme TavlinWebsiteShellPresenter::theme() const
{
    return m_settings ? m_settings->theme() : TavlinTheme::light;
}

QList<TavlinWebsiteSidebarRow> TavlinWebsiteShellPresenter::rows() const
{
    return sidebarRows(
        {locale(), theme(), m_hasConnectors, m_activeDestination, m_state.hoveredRowIdentifier});
}

QVariantMap TavlinWebsiteShellPresenter::logoRow() const
{
    // constFirst needs a non-empty list; sidebarRows appends the logo unconditionally.
    return rowMap(rows().constFirst(), palette());
}

QVariantList TavlinWebsiteShellPresenter::navigationRows() const
{
    QVariantList list;
    // With connectors there are nine rows and the loop takes indices 1 to 4; without them there
    // are eight and it takes 1 to 3.
    const auto all = rows();
    // Everything between the logo and the theme switch.
    for (qsizetype i = 1; i < all.size() - 4; ++i)
        list.append(rowMap(all[i], palette()));
    return list;
}

QVariantList TavlinWebsiteShellPresenter::bottomRows() const
{
    QVariantList list;
    const auto all = rows();
    // Counted from the end because the connectors row shifts the start: index 5 of nine rows, or 4
    // of eight.
    for (qsizetype i = all.size() - 4; i < all.size(); ++i)
        list.append(rowMap(all[i], palette()));
    return list;
}

QVariantMap TavlinWebsiteShellPresenter::rowsByIdentifier() const
{
    QVariantMap map;
    // Passes true in place of m_hasConnectors, so a lookup by identifier keeps finding the
    // connectors row and the map does not change when the offer does.
    const auto all =
        sidebarRows({locale(), theme(), true, m_activeDestination, m_state.hoveredRowIdentifier});
    for (const auto &row : all)
        map.insert(row.identifier, rowMap(row, palette()));
    return map;
}

void TavlinWebsiteShellPresenter::clearTransientOwnership()
{
    setState(sidebarExpansion::clearTransientOwnership(m_state));
}

// The collapse is published before the action runs, so whatever the action triggers already sees
// the collapsed state. The check matters because calling an empty std::function throws.
void TavlinWebsiteShellPresenter::performSidebarAction(const std::function<void()> &action)
{
    setState(sidebarExpansion::beginSidebarAction(m_state));
    if (action)
        action();
}

void TavlinWebsiteShellPresenter::rowHoverChanged(bool hovered, const QString &identifier)
{
    setState(sidebarExpansion::rowHoverChanged(m_state, hovered, identifier));
}

void TavlinWebsiteShellPresenter::rowFocusChanged(bool focused, const QString &identifier)
{
    setState(sidebarExpansion::rowFocusChanged(m_state, focused, identifier));
}

void TavlinWebsiteShellPresenter::activateRow(const QString &identifier)
{
    // Searches the rows on offer, not rowsByIdentifier, so the connectors identifier has no effect
    // while connectors are not offered.
    const auto all = rows();
    const auto row = std::find_if(all.cbegin(), all.cend(), [&](const TavlinWebsiteSidebarRow &r) {
        return r.identifier == identifier;
    });
    if (row == all.cend())
        return;
    // Copied out so that the lambda holds a plain value and no iterator into the local list.
    const auto action = row->action;
    performSidebarAction([this, action] { runOwnAction(action); });
}

QString TavlinWebsiteShellPresenter::settingsCommandTitle(TavlinPresentationLocale locale)
{
    // The qualification picks the namespace function; unqualified, the name would find this static
    // member first.
    return tavlin::settingsCommandTitle(locale == TavlinPresentationLocale::ru);
}

// The single place where m_state is assigned. The comparison keeps repeated hover and focus
// reports from rebuilding the rows and emitting changed().
void TavlinWebsiteShellPresenter::setState(const TavlinWebsiteSidebarTransientState &state)
{
    if (m_state == state)
        return;
    m_state = state;
    publishChanges();
}

void TavlinWebsiteShellPresenter::runOwnAction(TavlinWebsiteSidebarRowAction action)
{
    // Theme and language are switched on the settings object directly and do nothing without one;
    // the other actions are left to whoever listens to the signals.
    switch (action) {
    case TavlinWebsiteSidebarRowAction::navigateHome:
        Q_EMIT navigateRequested(rawValue(TavlinWebsiteSidebarDestination::home));
        break;
    case TavlinWebsiteSidebarRowAction::navigateSettings:
        Q_EMIT navigateRequested(rawValue(TavlinWebsiteSidebarDestination::settings));
        break;
    case TavlinWebsiteSidebarRowAction::navigateHelp:
        Q_EMIT navigateRequested(rawValue(TavlinWebsiteSidebarDestination::help));
        break;
    case TavlinWebsiteSidebarRowAction::openConnectors:
        Q_EMIT openConnectorsRequested();
        break;
    case TavlinWebsiteSidebarRowAction::toggleTheme:
        if (m_settings)
            m_settings->toggleTheme();
        break;
    case TavlinWebsiteSidebarRowAction::toggleLocale:
        if (m_settings)
            m_settings->toggleLocale();
        break;
    case TavlinWebsiteSidebarRowAction::reportProblem:
        Q_EMIT reportProblemRequested();
        break;
    case TavlinWebsiteSidebarRowAction::signOut:
        Q_EMIT signOutRequested();
        break;
    }
}

// The getters read live fields that were assigned before this call, so a handler of an early
// signal already sees the new values of later properties. A first hover over the surface, for
// example, changes the hover flag, the expansion, the width from 56 to 224 and both opacities, but
// no row. A new property that depends on this state needs its own entry here, or its bindings go
// stale.
void TavlinWebsiteShellPresenter::publishChanges()
{
    if (m_published.hasConnectors.update(hasConnectors()))
        Q_EMIT hasConnectorsChanged();
    if (m_published.activeDestination.update(activeDestinationText()))
        Q_EMIT activeDestinationChanged();
    if (m_published.sidebarSurfaceHovered.update(sidebarSurfaceHovered()))
        Q_EMIT sidebarSurfaceHoveredChanged();
    if (m_published.isSidebarExpanded.update(isSidebarExpanded()))
        Q_EMIT isSidebarExpandedChanged();
    if (m_published.sidebarWidth.update(sidebarWidth()))
        Q_EMIT sidebarWidthChanged();
    if (m_published.hoveredRowIdentifier.update(hoveredRowIdentifierText()))
        Q_EMIT hoveredRowIdentifierChanged();
    if (m_published.logoRow.update(logoRow()))
        Q_EMIT logoRowChanged();
    if (m_published.navigationRows.update(navigationRows()))
        Q_EMIT navigationRowsChanged();
    if (m_published.rowsByIdentifier.update(rowsByIdentifier()))
        Q_EMIT rowsByIdentifierChanged();
    if (m_published.bottomRows.update(bottomRows()))
        Q_EMIT bottomRowsChanged();
    if (m_published.shadowOpacity.update(shadowOpacity()))
        Q_EMIT shadowOpacityChanged();
    if (m_published.labelOpacity.update(labelOpacity()))
        Q_EMIT labelOpacityChanged();
    // Emitted on each call, even when no single property differed, and after the individual
    // signals.
    Q_EMIT changed();
}

} // namespace tavlin
