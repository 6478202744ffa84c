#pragma once

#include "ui/presentation/TavlinPresentationLocale.h"

#include <QString>

#include <optional>

namespace tavlin {

// What the update status text is chosen from.
struct TavlinUpdateStatusFacts
{
    enum class State { available, unavailable, ready, checking, noUpdate, failed };
    State state = State::unavailable;
    QString version; // available
    bool operationBlocks = false;
    bool unsavedEditsBlock = false;
    bool generatorDraftBlocks = false;
    bool isWaitingForRelaunch = false;

    bool hasBlockers() const { return operationBlocks || unsavedEditsBlock || generatorDraftBlocks; }
    bool operator==(const TavlinUpdateStatusFacts &) const = default;
};

// The update texts of one locale.
struct TavlinUpdateCatalog
{
    QString unsavedEditsBlocker;
    QString generatorDraftBlocker;
    QString waitForWorkBlocker;
    QString readyToContinue;
    QString unavailable;
    QString ready;
    QString checking;
    QString noUpdate;
    QString failed;
    QString availablePrefix;
    QString availableSuffix;
    QString languageRelaunchNotice;
    QString checkForUpdates;
    QString discardGeneratorDraft;
    QString waitingTitle;
    QString continueUpdate;

    bool operator==(const TavlinUpdateCatalog &) const = default;

    // The Russian table for `ru`, the English one otherwise.
    static const TavlinUpdateCatalog &strings(TavlinPresentationLocale locale);
};

// The one text that explains the active blockers: unsaved edits first, then the generator draft,
// otherwise (the empty set included) the request to wait for the running work.
QString updateBlockerMessage(bool unsavedEditsBlock, bool generatorDraftBlocks,
                             TavlinPresentationLocale locale);

QString updateStatusText(const TavlinUpdateStatusFacts &facts, TavlinPresentationLocale locale);

// The hint to relaunch when the update windows would appear in another language than the interface.
std::optional<QString> updateLanguageRelaunchNotice(bool enabled,
                                                    const std::optional<QString> &processLanguage,
                                                    TavlinPresentationLocale locale);

} // namespace tavlin
