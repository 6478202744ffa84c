/*
 * Turns a theme's colours into a widget palette, and keeps that palette and Qt's own widget texts
 * in step with the presentation settings. The constructor connects the locale and theme signals,
 * then runs both handlers once, so the current choice applies before either signal fires. One
 * translator object serves every language change, and m_installed records whether the application
 * holds it now. The locale handler and the destructor both go by that flag before they remove it.
 */
#include "app/FileDialogAppearance.h"

#include "platform/LogCategories.h"
#include "ui/common/FileDialogListing.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>

namespace tavlin {

QPalette widgetPalette(const TavlinThemePalette &palette)
{
    const QColor canvas = colorFromHex(palette.canvas);
    const QColor surface = colorFromHex(palette.surface);
    const QColor elevated = colorFromHex(palette.elevated);
    const QColor hover = colorFromHex(palette.hover);
    const QColor border = colorFromHex(palette.border);
    const QColor strongBorder = colorFromHex(palette.strongBorder);
    const QColor text = colorFromHex(palette.primaryText);
    const QColor secondary = colorFromHex(palette.secondaryText);
    const QColor tertiary = colorFromHex(palette.tertiaryText);

    // The one-colour constructor derives the whole palette from surface, so a role not set below
    // still gets a colour that fits the theme.
    QPalette widgets(surface);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        widgets.setColor(group, QPalette::Window, surface);
        widgets.setColor(group, QPalette::WindowText, disabled ? tertiary : text);
        widgets.setColor(group, QPalette::Base, canvas);
        widgets.setColor(group, QPalette::AlternateBase, hover);
        widgets.setColor(group, QPalette::Text, disabled ? tertiary : text);
        widgets.setColor(group, QPalette::PlaceholderText, colorFromHex(palette.placeholderText));
        widgets.setColor(group, QPalette::Button, elevated);
        widgets.setColor(group, QPalette::ButtonText, disabled ? tertiary : text);
        widgets.setColor(group, QPalette::BrightText, colorFromHex(palette.knockoutText));
        widgets.setColor(group, QPalette::Light, hover);
        widgets.setColor(group, QPalette::Midlight, hover);
        widgets.setColor(group, QPalette::Mid, border);
        widgets.setColor(group, QPalette::Dark, strongBorder);
        widgets.setColor(group, QPalette::Shadow, strongBorder);
        // A selection in a disabled widget falls back to the border colour with secondary text on
        // it; the knockout pair is kept for the active and inactive groups.
        widgets.setColor(group, QPalette::Highlight, disabled ? border : colorFromHex(palette.knockout));
        widgets.setColor(group, QPalette::HighlightedText,
                         disabled ? secondary : colorFromHex(palette.knockoutText));
        widgets.setColor(group, QPalette::ToolTipBase, elevated);
        widgets.setColor(group, QPalette::ToolTipText, text);
        widgets.setColor(group, QPalette::Link, colorFromHex(palette.info.foreground));
        widgets.setColor(group, QPalette::LinkVisited, colorFromHex(palette.info.foreground));
    }
    return widgets;
}

FileDialogAppearance::FileDialogAppearance(TavlinPresentationSettings &settings, QString translationsFolder,
                                           QObject *parent)
    : QObject(parent), m_settings(settings),
      m_translationsFolder(translationsFolder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath)
                                                        : std::move(translationsFolder))
{
    connect(&m_settings, &TavlinPresentationSettings::localeChanged, this,
            &FileDialogAppearance::followLocale);
    connect(&m_settings, &TavlinPresentationSettings::themeChanged, this, &FileDialogAppearance::followTheme);
    followLocale();
    followTheme();
}

FileDialogAppearance::~FileDialogAppearance()
{
    // The destructor's body runs before members are destroyed, so the application lets go of
    // m_translator while it is still whole.
    if (m_installed)
        QCoreApplication::removeTranslator(&m_translator);
}

void FileDialogAppearance::followLocale()
{
    // The listing's dates, sizes and kinds follow the choice whether or not Qt's own texts can.
    FileDialogListing::setLanguage(m_settings.locale());
    // The old catalog goes first: load() below replaces the contents of this same object, and a
    // change to English must leave no Russian texts in use.
    if (m_installed) {
        QCoreApplication::removeTranslator(&m_translator);
        m_installed = false;
    }
    // Qt's own texts are English to begin with.
    m_speaksInterfaceLanguage = m_settings.locale() == TavlinPresentationLocale::en;
    if (m_speaksInterfaceLanguage)
        return;
    // Reached for any locale other than en. Qt builds the file name from the base name, the
    // underscore and the locale, going from the more exact name to the shorter one, so
    // qtbase_ru.qm is found for ru_RU.
    if (!m_translator.load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"),
                           QStringLiteral("_"), m_translationsFolder)) {
        if (!m_reportedMissing)
            qCInfo(lcApp)
                << "Qt's own Russian translations are not installed; the file dialogs stay in English";
        // Set on the first failure and not cleared, so switching languages back and forth logs the
        // message once for this object.
        m_reportedMissing = true;
        return;
    }
    m_installed = QCoreApplication::installTranslator(&m_translator);
    // A catalog that loads but is refused by the application counts as not speaking the language.
    m_speaksInterfaceLanguage = m_installed;
}

// Without a QApplication there are no widgets to colour and the cast gives null, so nothing
// happens. The class name limits the palette to QWidget and the classes derived from it.
void FileDialogAppearance::followTheme()
{
    // Widgets only: the Qt Quick window keeps its own palette, and the application palette, which
    // a few drawn controls read, stays as it is.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::setPalette(widgetPalette(TavlinThemePalette::palette(m_settings.theme())), "QWidget");
}

} // namespace tavlin
