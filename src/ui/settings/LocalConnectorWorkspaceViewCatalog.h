/*
 * Declares a plain set of strings for one sheet and a static lookup that returns the set for a
 * locale, so a view can pick the language once and then read fields.
 */
#pragma once

#include "ui/presentation/TavlinPresentationLocale.h"

#include <QString>

namespace tavlin {

// Every fixed text of the connector sheet in one language.
struct LocalConnectorWorkspaceViewCatalog
{
    QString title;
    QString subtitle;
    QString refresh;
    QString otherEditors;
    QString editorDelivery;
    QString footerNote;
    QString done;
    QString install;
    QString reinstall;
    QString manualRoute;
    QString notFound;
    QString premiereSteps;
    QString resolveSteps;
    QString finalCutSteps;
    QString panelStale;
    QString completeInCreativeCloud;
    QString openPanel;
    QString timelineReceived;
    QString dismiss;
    QString dismissHelp;
    QString createExplanation;
    QString createProject;
    QString useExisting;
    QString receivingProject;
    QString chooseProject;
    QString replacementNote;
    QString useTimeline;
    QString afterAdding;
    QString noSharedFolder;

    // Returns a shared object, not a copy: callers may keep the reference but cannot edit the
    // texts.
    static const LocalConnectorWorkspaceViewCatalog &catalog(TavlinPresentationLocale locale);
};

} // namespace tavlin
