#pragma once

#include "api/GeneratedAPIGeneration.h"
#include "ui/presentation/TavlinPresentationLocale.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace tavlin {

// The drop records of one reason, in the journal's order.
struct AudioStoryDropGroup
{
    QString key;
    QList<GeneratedAPI::PreLlmDropRecordResponse> records;

    bool operator==(const AudioStoryDropGroup &) const = default;
};

// The journal's records grouped by exact reason key: the larger groups first, equal sizes by key
// (code point by code point). No journal or no record list gives no group.
QList<AudioStoryDropGroup>
audioStoryDropGroups(const std::optional<GeneratedAPI::PreLlmDropsResponse> &drops);

// The group shown: the chosen reason while a group has it, else the first group. The choice is
// kept by the caller even while it matches nothing, so it comes back with a later journal.
std::optional<AudioStoryDropGroup> selectedAudioStoryDropGroup(const QList<AudioStoryDropGroup> &groups,
                                                               const std::optional<QString> &selectedReason);

// The Russian labels of the reason keys the service sends.
const QHash<QString, QString> &exclusionReasonRussianLabels();

// Russian: the table's label of the key, whatever the service's English label says. English: the
// service's label trimmed. Either falls back to "other reason".
QString exclusionReasonLabel(const QString &key, const std::optional<QString> &labelEn, bool russian);

// The sentence above the reason chips.
QString exclusionScopeNote(const std::optional<QString> &ledgerScope, bool russian);

// The text of a journal without drops.
QString emptyJournalText(const std::optional<QString> &ledgerScope, bool russian);

// Whether a record offers the next-generation override: it names a segment, its reason is not one
// the user's own settings decide (a deselected speaker, an excluded moment), and the service allows
// an override or one is in force.
bool hasExclusionOverrideControl(const GeneratedAPI::PreLlmDropRecordResponse &record);

// The journal sheet's texts in one language.
struct AudioStoryPlanExclusionsCatalog
{
    QString button;
    QString title;
    QString close;
    QString hint;
    QString failure;
    QString retry;
    QString unavailable;
    QString truncatedPrefix; // the count of records left out goes between these two
    QString truncatedSuffix;
    QString includeNext;
    QString removeFromNext;

    bool operator==(const AudioStoryPlanExclusionsCatalog &) const = default;

    // The header button: the count of drops follows once a journal is loaded.
    QString buttonText(std::optional<qint64> totalDropped) const;
    QString truncatedText(qint64 truncated) const;

    // The Russian texts for `ru`, the English ones otherwise.
    static const AudioStoryPlanExclusionsCatalog &catalog(TavlinPresentationLocale locale);
};

} // namespace tavlin
