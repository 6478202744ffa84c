/*
 * Keeps one theme and its palette for the whole process and tells every live Theme object when
 * they change. A change enters through setCurrent, called directly or by the settings being
 * followed; it replaces the shared state first and then has each instance compare and announce its
 * properties. Instances hold no colours to read from, only a record of what they last announced,
 * and their getters go to the shared state.
 */
#include "ui/presentation/Theme.h"

#include "ui/presentation/TavlinPresentationSettings.h"

#include <QJSEngine>
#include <QList>

namespace tavlin {

namespace {

struct ProcessTheme
{
    TavlinTheme theme = TavlinTheme::light;
    // Has to match the starting theme above: setCurrent(light) on a fresh state returns early and
    // would not compute the colours.
    TavlinPaletteColors colors = TavlinPaletteColors::from(TavlinThemePalette::palette(TavlinTheme::light));
    QPointer<TavlinPresentationSettings> followed;
    QMetaObject::Connection followConnection;
    QMetaObject::Connection destroyedConnection;
    QList<Theme *> instances;
};

ProcessTheme &processTheme()
{
    static ProcessTheme state;
    return state;
}

} // namespace

Theme::Theme(QObject *parent) : QObject(parent)
{
    processTheme().instances.append(this);
}

Theme::~Theme()
{
    processTheme().instances.removeOne(this);
}

Theme *Theme::create(QQmlEngine *, QJSEngine *)
{
    return new Theme;
}

TavlinTheme Theme::current()
{
    return processTheme().theme;
}

const TavlinPaletteColors &Theme::currentColors()
{
    return processTheme().colors;
}

// Setting the theme already in use sends no signals. Otherwise theme and colours are both replaced
// before anyone is told, so a binding that runs on the first signal already sees the new pair.
void Theme::setCurrent(TavlinTheme theme)
{
    ProcessTheme &state = processTheme();
    if (state.theme == theme)
        return;
    state.theme = theme;
    state.colors = TavlinPaletteColors::from(TavlinThemePalette::palette(theme));
    // A copy: a view that reacts may create or end an engine's instance.
    const QList<Theme *> instances = state.instances;
    for (Theme *instance : instances)
        instance->publishChanges();
}

void Theme::follow(TavlinPresentationSettings *settings)
{
    ProcessTheme &state = processTheme();
    if (state.followed == settings)
        return;
    // Both links to the earlier settings have to go. With the second left in place, the later
    // destruction of settings no longer followed would switch the views to light.
    QObject::disconnect(state.followConnection);
    QObject::disconnect(state.destroyedConnection);
    state.followed = settings;
    // Letting go keeps the theme last shown.
    if (!settings)
        return;
    state.followConnection = QObject::connect(settings, &TavlinPresentationSettings::themeChanged, settings,
                                              [settings] { setCurrent(settings->theme()); });
    // Without the settings the views show the theme a presenter starts with.
    state.destroyedConnection =
        QObject::connect(settings, &QObject::destroyed, [] { setCurrent(TavlinTheme::light); });
    // Takes over the present value at once, since the signal reports later changes only.
    setCurrent(settings->theme());
}

// A new palette property needs its own step here, or its bindings keep the old colour after a
// switch.
void Theme::publishChanges()
{
    if (m_published.theme.update(themeRawValue()))
        Q_EMIT themeChanged();
    if (m_published.isDark.update(isDark()))
        Q_EMIT isDarkChanged();
    if (m_published.colors.update(colors()))
        Q_EMIT colorsChanged();
    if (m_published.canvas.update(canvas()))
        Q_EMIT canvasChanged();
    if (m_published.surface.update(surface()))
        Q_EMIT surfaceChanged();
    if (m_published.hover.update(hover()))
        Q_EMIT hoverChanged();
    if (m_published.border.update(border()))
        Q_EMIT borderChanged();
    if (m_published.strongBorder.update(strongBorder()))
        Q_EMIT strongBorderChanged();
    if (m_published.primaryText.update(primaryText()))
        Q_EMIT primaryTextChanged();
    if (m_published.secondaryText.update(secondaryText()))
        Q_EMIT secondaryTextChanged();
    if (m_published.tertiaryText.update(tertiaryText()))
        Q_EMIT tertiaryTextChanged();
    if (m_published.placeholderText.update(placeholderText()))
        Q_EMIT placeholderTextChanged();
    if (m_published.knockout.update(knockout()))
        Q_EMIT knockoutChanged();
    if (m_published.knockoutText.update(knockoutText()))
        Q_EMIT knockoutTextChanged();
    if (m_published.successForeground.update(successForeground()))
        Q_EMIT successForegroundChanged();
    if (m_published.warningForeground.update(warningForeground()))
        Q_EMIT warningForegroundChanged();
    if (m_published.errorForeground.update(errorForeground()))
        Q_EMIT errorForegroundChanged();
    if (m_published.errorBackground.update(errorBackground()))
        Q_EMIT errorBackgroundChanged();
    if (m_published.fieldError.update(fieldError()))
        Q_EMIT fieldErrorChanged();
    if (m_published.controlHandle.update(controlHandle()))
        Q_EMIT controlHandleChanged();
    // Sent last, so a listener to this one signal runs after the individual ones.
    Q_EMIT changed();
}

} // namespace tavlin
