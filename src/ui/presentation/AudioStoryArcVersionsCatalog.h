#pragma once

#include "content/AudioStoryArcModel.h"
#include "ui/presentation/TavlinPresentationLocale.h"
#include "ui/presentation/TavlinVersionsCatalog.h"

#include <QString>

#include <optional>

namespace tavlin {

enum class CountPhraseKind { segments, speakers, tracks, clips, sources };

// "3 segments", "21 сегмент": the count and the noun in the locale's singular or plural form.
QString countPhrase(qint64 count, CountPhraseKind kind, TavlinPresentationLocale locale);

// position + 1 in decimal, without overflow at the largest position.
QString oneBasedNumberText(qint64 position);

QString roleTitle(const AudioStoryArcRoleCategory &category, const TavlinVersionsCatalog &strings);

// "Segment 3, Anna, Peak": the empty parts and the title of an unscored category left out.
QString numberedItemLabel(qint64 position, const std::optional<QString> &title,
                          const AudioStoryArcRoleCategory &category, const TavlinVersionsCatalog &strings);

} // namespace tavlin
