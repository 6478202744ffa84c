#pragma once

#include "api/GeneratedAPIPlans.h"
#include "content/AudioSpeakerNames.h"
#include "content/AudioTranscript.h"
#include "ui/plan/AudioStoryPlanDragPreview.h"
#include "ui/plan/AudioStoryPlanDropTarget.h"
#include "ui/plan/StoryPlanWidthPreference.h"
#include "ui/presentation/TavlinPresentationLocale.h"
#include "ui/presentation/TavlinThemePalette.h"

#include <QList>
#include <QString>
#include <QUuid>
#include <QVariantList>

#include <optional>

namespace tavlin {

using AudioStoryPlanPreview = GeneratedAPI::StoryPlanPreviewResponse;
using AudioStoryPlanPreviewItem = GeneratedAPI::StoryPlanPreviewItemResponse;

// What the plan studio holds for itself while it is shown: which row is open, the drag in
// progress, the moment search and the card's last measured width. A new `dragOwner` disowns the
// drag callbacks of every row laid out before.
struct AudioStoryPlanStudioState
{
    std::optional<QString> expandedItem;
    QUuid dragOwner;
    std::optional<QString> draggedItem;
    std::optional<AudioStoryPlanDropTarget> dropTarget;
    bool adding = false;
    QString query;
    double availableWidth = StoryPlanWidthPreference::defaultValue;

    bool operator==(const AudioStoryPlanStudioState &) const = default;

    // Nothing open or dragged, the search closed and empty, a new random drag owner.
    static AudioStoryPlanStudioState initial();
};

// Rows at or above this width are laid out wide.
inline constexpr double storyPlanWideLayoutWidth = 650;
bool storyPlanIsNarrow(bool compactRows, double availableWidth);

// The item's title when it has a non-empty one, else its quote.
QString storyPlanDisplayTitle(const AudioStoryPlanPreviewItem &item);
// The item's window segment count; 0 without a window.
qint64 storyPlanQuoteCount(const AudioStoryPlanPreviewItem &item);
// "Quotes: N" for a window of two or more segments, else empty.
QString storyPlanCountText(const AudioStoryPlanPreviewItem &item, TavlinPresentationLocale locale);
// "«quote»" when the item has a non-empty title, its speaker (by her name) when not empty and the
// count text, joined with " · "; the bare quote when none of them applies.
QString storyPlanDetailLine(const AudioStoryPlanPreviewItem &item, TavlinPresentationLocale locale,
                            const AudioSpeakerNames &names = {});
// "%02d": 01, 10, 100.
QString storyPlanNumberText(int number);

// Whether the preview's preferences exclude the segment (no preview, preferences or list: no).
bool storyPlanIsRemoved(const std::optional<AudioStoryPlanPreview> &preview, const QUuid &segmentID);
// An item with a segment is removed by the preferences, one without by its own flag.
bool storyPlanHasRemovedLook(const std::optional<AudioStoryPlanPreview> &preview,
                             const AudioStoryPlanPreviewItem &item);
// The items that are not removed, in plan order.
QList<AudioStoryPlanPreviewItem> storyPlanInPlanItems(const std::optional<AudioStoryPlanPreview> &preview,
                                                      const QList<AudioStoryPlanPreviewItem> &items);

// Everything one plan row shows and offers, computed from the item, the studio's state and
// whether the studio may edit. Closures are not part of it: the studio adds them.
struct AudioStoryPlanStudioRow
{
    AudioStoryPlanPreviewItem item;
    QString speaker;             // the item's speaker by her name; empty without one
    QString identifier;          // the row's input item
    QString inclusionIdentifier; // the inclusion button's; empty without a segment
    int number = 0;
    QString numberText;
    QString title;
    QString detailLine;
    QString accessibleTitle;     // number, display title and detail line
    QString quotedQuote;         // «quote»
    bool hasTitle = false;       // a non-empty title of its own
    QString countText;           // empty below two window segments
    bool showsBareQuote = false; // the wide secondary line has nothing else to show
    QString roleTitle;           // only for "opening" and "destination"
    bool isDestination = false;
    bool narrow = false;
    bool removed = false;
    bool hasSegment = false;
    bool expanded = false;
    bool dragged = false;
    std::optional<bool> insertionAfter;
    bool canMoveUp = false;
    bool canMoveDown = false;
    bool dragEnabled = false;
    bool inclusionEnabled = false;
    QString badgeText;
    QString badgeSymbol;
    QString inclusionLabel;
    double opacity = 1;
    double badgeOpacity = 1;
    bool showsWindow = false; // the expanded detail lists the window's quotes, else the quote
    QVariantList windowRows;  // filled only while expanded
    QUuid owner;
    QUuid fileID;
    TavlinPresentationLocale locale = TavlinPresentationLocale::en;
    TavlinThemePalette palette; // the drag image's colours

    bool operator==(const AudioStoryPlanStudioRow &) const = default;
};

struct AudioStoryPlanStudioRowsInput
{
    std::optional<AudioStoryPlanPreview> preview;
    QList<AudioStoryPlanPreviewItem> items;
    AudioStoryPlanStudioState state;
    bool editable = false;
    bool compactRows = false;
    QUuid fileID;
    QList<AudioTranscriptSegment> segments;
    AudioSpeakerNames speakerNames;
    TavlinPresentationLocale locale = TavlinPresentationLocale::en;
    TavlinThemePalette palette;
};

// One row per item, removed ones included, in plan order.
QList<AudioStoryPlanStudioRow> audioStoryPlanStudioRows(const AudioStoryPlanStudioRowsInput &input);

// The row's drag image content.
AudioStoryPlanDragPreview audioStoryPlanStudioDragPreview(const AudioStoryPlanStudioRow &row);

} // namespace tavlin
