#pragma once

#include "ui/presentation/TavlinPresentationLocale.h"

#include <QHash>
#include <QString>

#include <optional>

namespace tavlin {

// The Russian labels of the reason keys the service sends.
const QHash<QString, QString> &exclusionReasonRussianLabels();

// Russian: the table's label of the key, whatever the service's English label says. English: the
// service's label trimmed. Either falls back to "other reason".
QString exclusionReasonLabel(const QString &key, const std::optional<QString> &labelEn, bool russian);

// The sentence above the reason chips.
QString exclusionScopeNote(const std::optional<QString> &ledgerScope, bool russian);

// The text of a journal without drops.
QString emptyJournalText(const std::optional<QString> &ledgerScope, bool russian);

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
