#pragma once

#include "ui/presentation/TavlinPresentationLocale.h"

#include <QString>

namespace tavlin {

// The fixed texts of the scripts stage that the versions catalog does not hold: notices, the
// versions rail and its cards, the generation dock, the story detail's tools, edit mode, the
// rename and delete dialogs, the quality banners and the analysis and audio preview panels.
struct AudioVersionsStageCatalog
{
    // Screens and notices.
    QString idleList;
    QString createScript;
    QString conflictTitle;
    QString conflictBody;
    QString conflictAction;
    QString guardUnavailableTitle;
    QString guardUnavailableBody;
    QString guardUnavailableAction;
    QString completionRefreshing;
    QString completionRetryableTitle;
    QString completionRetryableBody;
    QString completionRetryableAction;
    QString recovering;
    QString notSaved;
    QString staleDraft;
    QString keptEditTitle;
    QString keptEditBody;
    QString reapplyEdit;
    QString discardKeptEdit;

    // Generation dock and live surfaces.
    QString generating;
    QString preparing;
    QString selecting;
    QString structuring;
    QString writing;
    QString finalizing;
    QString interrupted;
    QString cancelled;
    QString retry;
    QString cancel;
    QString provisionalDynamics; // followed by the received count
    QString structurePreparing;
    QString fromSegmentsLead; // followed by the segment count
    QString fromSegmentsTrail;
    QString beatsReceivedSuffix; // " · beats received: ", followed by the count
    QString findingQuotes;
    QString receivedSelections;

    // Story detail header and tools.
    QString edited;
    QString audioPreview;
    QString discoverMore;
    QString scriptAnalysis;
    QString close;

    // Edit mode.
    QString editHint;
    QString editScript;
    QString moveUp;
    QString moveDown;
    QString removeSegment;
    QString deleteAction;
    QString undo;
    QString redo;
    QString saveChanges;

    // Beat rows.
    QString findAlternative;

    // Rename and delete.
    QString rename;
    QString titlePlaceholder;
    QString deleteScript;
    QString deleteGeneric;

    // Versions rail and cards.
    QString newScript;
    QString filterAll;
    QString filterFull;
    QString filterShorts;
    QString noMatchingScripts;
    QString newVersion;
    QString scriptActions;
    QString shorts;

    // Quality banners.
    QString truncatedAnswer;
    QString fallbackTitle;
    QString fallbackBody;
    QString belowThresholdTitle;
    QString belowThresholdBody;
    QString regenerate;

    // Analysis panel.
    QString collapse;
    QString ready;
    QString analysisLoading;
    QString analysisUnavailable;
    QString analysisUnknownPrefix; // English in both languages
    QString analysisNotLoaded;
    QString strengths;
    QString suggestions;
    QString noImprovements;

    // Audio preview panel.
    QString preparingAudio;
    QString audioUnavailable;

    bool operator==(const AudioVersionsStageCatalog &) const = default;

    // The Russian texts for `ru`, the English ones otherwise.
    static const AudioVersionsStageCatalog &catalog(TavlinPresentationLocale locale);
};

} // namespace tavlin
