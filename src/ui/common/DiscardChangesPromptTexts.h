#pragma once

#include "ui/presentation/TavlinDiscardChangesCatalog.h"
#include "ui/presentation/TavlinThemePalette.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

namespace tavlin {

// The texts and colours of DiscardChangesPrompt in a locale and a theme (their raw values).
class DiscardChangesPromptTexts : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY changed)
    Q_PROPERTY(QString theme READ theme WRITE setTheme NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(QString discard READ discard NOTIFY changed)
    Q_PROPERTY(QString keepEditing READ keepEditing NOTIFY changed)
    Q_PROPERTY(tavlin::TavlinPaletteColors colors READ colors NOTIFY changed)

public:
    using QObject::QObject;

    QString locale() const { return rawValue(m_locale); }
    void setLocale(const QString &locale);
    QString theme() const { return rawValue(m_theme); }
    void setTheme(const QString &theme);

    QString title() const { return catalog().title; }
    QString message() const { return catalog().message; }
    QString discard() const { return catalog().discard; }
    QString keepEditing() const { return catalog().keepEditing; }
    TavlinPaletteColors colors() const
    {
        return TavlinPaletteColors::from(TavlinThemePalette::palette(m_theme));
    }

Q_SIGNALS:
    void changed();

private:
    const TavlinDiscardChangesCatalog &catalog() const
    {
        return TavlinDiscardChangesCatalog::catalog(m_locale);
    }

    TavlinPresentationLocale m_locale = TavlinPresentationLocale::en;
    TavlinTheme m_theme = TavlinTheme::light;
};

} // namespace tavlin
