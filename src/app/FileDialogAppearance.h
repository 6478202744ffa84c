#pragma once

#include "ui/presentation/TavlinPresentationSettings.h"
#include "ui/presentation/TavlinThemePalette.h"

#include <QObject>
#include <QPalette>
#include <QString>
#include <QTranslator>

namespace tavlin {

// The widgets' palette of one theme, from the window's colour roles: what the open and save
// dialogs (Qt widgets, not Qt Quick) draw with.
QPalette widgetPalette(const TavlinThemePalette &palette);

// Makes the open and save dialogs speak the interface language and wear the chosen theme, and
// follows both as the user changes them, also while a dialog is open: Qt's own translations of
// its widgets are installed for Russian (English needs none), their listings word dates, sizes and
// kinds in that language (FileDialogListing), and every widget gets the theme's palette. Without
// Qt's translations on this system the dialogs' own texts stay in English; nothing else changes.
class FileDialogAppearance : public QObject
{
    Q_OBJECT

public:
    // settings must outlive this object. translationsFolder holds Qt's catalogs ("qtbase_ru.qm");
    // empty: where this Qt installation keeps them.
    explicit FileDialogAppearance(TavlinPresentationSettings &settings, QString translationsFolder = {},
                                  QObject *parent = nullptr);
    ~FileDialogAppearance() override;

    // Whether Qt's own texts are in the interface language now.
    bool speaksInterfaceLanguage() const { return m_speaksInterfaceLanguage; }

private:
    void followLocale();
    void followTheme();

    TavlinPresentationSettings &m_settings;
    QString m_translationsFolder;
    QTranslator m_translator;
    bool m_installed = false;
    bool m_speaksInterfaceLanguage = true;
    bool m_reportedMissing = false;
};

} // namespace tavlin
