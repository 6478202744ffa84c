#pragma once

// The application menu's command titles in English and Russian.

#include "ui/presentation/TavlinPresentationLocale.h"

#include <QString>

namespace tavlin {

struct TavlinAppCommandTexts
{
    QString aboutTavlin;
    QString checkForUpdates;
    QString newProject;
    QString chooseTimeline;
    QString file;
    QString quitTavlin;
    QString edit;
    QString undo;
    QString redo;
    QString cut;
    QString copy;
    QString paste;
    QString selectAll;

    bool operator==(const TavlinAppCommandTexts &) const = default;

    // The Russian texts for ru, the English ones otherwise.
    static const TavlinAppCommandTexts &of(TavlinPresentationLocale locale);
    static const TavlinAppCommandTexts &of(bool russian)
    {
        return of(russian ? TavlinPresentationLocale::ru : TavlinPresentationLocale::en);
    }
};

} // namespace tavlin
