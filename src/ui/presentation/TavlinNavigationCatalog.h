#pragma once

#include <QString>

namespace tavlin {

// Texts of the window's destinations and actions. `localeAction` names the language it switches to.
struct TavlinNavigationCatalog
{
    QString home;
    QString settings;
    QString help;
    QString connectors;
    QString signOut;
    QString lightTheme;
    QString darkTheme;
    QString localeAction;

    bool operator==(const TavlinNavigationCatalog &) const = default;
};

} // namespace tavlin
