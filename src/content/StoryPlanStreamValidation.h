#pragma once

#include "api/GeneratedAPIPlans.h"

#include <QList>
#include <QStringView>

namespace tavlin {

// Checks of the plan streamed during a generation. Pure; callable from any thread.
// Characters are grapheme clusters where a length is counted in characters.

// At most 200 items, pairwise different ids, every item valid. An empty list is valid.
bool isValidStoryPlanStream(const QList<GeneratedAPI::StoryPlanStreamItem> &items);
bool isValidStoryPlanStreamItem(const GeneratedAPI::StoryPlanStreamItem &item);
// Non-empty, at most 120 UTF-8 bytes, only letters, marks, digits, "_" and "-".
bool isValidStoryPlanToken(QStringView text);
// A scalar other than a letter, mark or digit of any script, "_" or "-"; false for the empty text.
bool containsNonStoryPlanTokenCharacter(QStringView text);
// A control or format character (Cc, Cf) other than tab, line feed, vertical tab, form feed,
// carriage return and next line.
bool containsForbiddenControlCharacter(QStringView text);

} // namespace tavlin
