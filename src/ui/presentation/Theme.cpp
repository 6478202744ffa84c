#include "ui/presentation/Theme.h"

#include "ui/presentation/TavlinPresentationSettings.h"

#include <QJSEngine>
#include <QList>

namespace tavlin {

namespace {

struct ProcessTheme
{
    TavlinTheme theme = TavlinTheme::light;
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
        Q_EMIT instance->changed();
}

void Theme::follow(TavlinPresentationSettings *settings)
{
    ProcessTheme &state = processTheme();
    if (state.followed == settings)
        return;
    QObject::disconnect(state.followConnection);
    QObject::disconnect(state.destroyedConnection);
    state.followed = settings;
    if (!settings)
        return;
    state.followConnection = QObject::connect(settings, &TavlinPresentationSettings::themeChanged, settings,
                                              [settings] { setCurrent(settings->theme()); });
    // Without the settings the views show the theme a presenter starts with.
    state.destroyedConnection =
        QObject::connect(settings, &QObject::destroyed, [] { setCurrent(TavlinTheme::light); });
    setCurrent(settings->theme());
}

} // namespace tavlin
