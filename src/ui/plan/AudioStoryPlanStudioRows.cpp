/*
 * Turns a plan preview and the studio's own state into finished row values, so a view needs no
 * plan logic of its own. The small helpers decide one matter each, such as title, count text or
 * removal, and audioStoryPlanStudioRows combines them for the whole list. Removal is decided
 * first, because the items still in the plan determine which rows can move. The drag image is then
 * derived from a finished row alone, which keeps its texts equal to those of the row.
 */
#include "ui/plan/AudioStoryPlanStudioRows.h"

#include "ui/plan/AudioStoryPlanStudioCatalog.h"
#include "ui/plan/AudioStoryPlanWindowSegments.h"
#include "ui/plan/StoryPlanRoleTitle.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace tavlin {

namespace {

// An empty title counts as no title, so the display title, the detail line and the row's hasTitle
// flag agree on when the quote stands in.
bool hasOwnTitle(const AudioStoryPlanPreviewItem &item)
{
    return item.title && !item.title->isEmpty();
}

QString quoted(const QString &quote)
{
    return u'\u00ab' + quote + u'\u00bb';
}

bool isLabelledRole(const QString &role)
{
    return role == u"opening" || role == u"destination";
}

} // namespace

AudioStoryPlanStudioState AudioStoryPlanStudioState::initial()
{
    AudioStoryPlanStudioState state;
    // A fresh random id per state keeps callbacks made for an earlier state from matching this
    // one.
    state.dragOwner = QUuid::createUuid();
    return state;
}

bool storyPlanIsNarrow(bool compactRows, double availableWidth)
{
    // The negated comparison makes a NaN width narrow, which a plain "less than" would not.
    // Without compact rows, 650 is wide and 649.5 is narrow.
    return compactRows || !(availableWidth >= storyPlanWideLayoutWidth);
}

QString storyPlanDisplayTitle(const AudioStoryPlanPreviewItem &item)
{
    return hasOwnTitle(item) ? *item.title : item.quote;
}

qint64 storyPlanQuoteCount(const AudioStoryPlanPreviewItem &item)
{
    return item.window ? item.window->segments : 0;
}

QString storyPlanCountText(const AudioStoryPlanPreviewItem &item, TavlinPresentationLocale locale)
{
    const qint64 count = storyPlanQuoteCount(item);
    // A window of one segment adds nothing to the item's quote, so 1 gives an empty text while 3
    // gives "Quotes: 3".
    return count > 1 ? AudioStoryPlanStudioCatalog::catalog(locale).quotesCount(count) : QString();
}

QString storyPlanDetailLine(const AudioStoryPlanPreviewItem &item, TavlinPresentationLocale locale,
                            const AudioSpeakerNames &names)
{
    QStringList parts;
    // The quote is added only beside a title of the item's own, since otherwise it already serves
    // as the title. A titled item without a speaker and with three segments gives "«quote» ·
    // Quotes: 3".
    if (hasOwnTitle(item))
        parts.append(quoted(item.quote));
    if (!item.speaker.isEmpty())
        parts.append(names.name(item.speaker));
    if (const QString count = storyPlanCountText(item, locale); !count.isEmpty())
        parts.append(count);
    return parts.isEmpty() ? item.quote : parts.join(u" \u00b7 "_s);
}

QString storyPlanNumberText(int number)
{
    return QString::asprintf("%02d", number);
}

bool storyPlanIsRemoved(const std::optional<AudioStoryPlanPreview> &preview, const QUuid &segmentID)
{
    // Each test guards the dereference after it, so the order must stay.
    return preview && preview->prefs && preview->prefs->removedSegmentIds &&
           preview->prefs->removedSegmentIds->contains(segmentID);
}

bool storyPlanHasRemovedLook(const std::optional<AudioStoryPlanPreview> &preview,
                             const AudioStoryPlanPreviewItem &item)
{
    // With a segment id the preferences decide alone, and the item's own flag is ignored even when
    // it says otherwise.
    return item.segmentId ? storyPlanIsRemoved(preview, *item.segmentId) : item.removed;
}

QList<AudioStoryPlanPreviewItem> storyPlanInPlanItems(const std::optional<AudioStoryPlanPreview> &preview,
                                                      const QList<AudioStoryPlanPreviewItem> &items)
{
    QList<AudioStoryPlanPreviewItem> inPlan;
    for (const AudioStoryPlanPreviewItem &item : items)
        if (!storyPlanHasRemovedLook(preview, item))
            inPlan.append(item);
    return inPlan;
}

QList<AudioStoryPlanStudioRow> audioStoryPlanStudioRows(const AudioStoryPlanStudioRowsInput &input)
{
    const AudioStoryPlanStudioCatalog &texts = AudioStoryPlanStudioCatalog::catalog(input.locale);
    const bool russian = input.locale == TavlinPresentationLocale::ru;
    const QList<AudioStoryPlanPreviewItem> inPlan = storyPlanInPlanItems(input.preview, input.items);
    const AudioStoryPlanStudioState &state = input.state;
    const bool narrow = storyPlanIsNarrow(input.compactRows, state.availableWidth);

    QList<AudioStoryPlanStudioRow> rows;
    rows.reserve(input.items.size());
    for (qsizetype i = 0; i < input.items.size(); ++i) {
        const AudioStoryPlanPreviewItem &item = input.items[i];
        AudioStoryPlanStudioRow row;
        row.item = item;
        row.speaker = item.speaker.isEmpty() ? QString() : input.speakerNames.name(item.speaker);
        row.identifier = u"audio-story-plan-item-"_s + item.id;
        row.hasSegment = item.segmentId.has_value();
        if (row.hasSegment)
            row.inclusionIdentifier = u"audio-story-plan-inclusion-"_s + item.id;
        // Numbers count removed rows too: with A, B and C where B is removed, C is still 3.
        row.number = int(i + 1);
        row.numberText = storyPlanNumberText(row.number);
        row.title = storyPlanDisplayTitle(item);
        row.detailLine = storyPlanDetailLine(item, input.locale, input.speakerNames);
        row.accessibleTitle = QString::number(row.number) + u". "_s + row.title + u". "_s + row.detailLine;
        row.quotedQuote = quoted(item.quote);
        row.hasTitle = hasOwnTitle(item);
        row.countText = storyPlanCountText(item, input.locale);
        // These are the same three conditions under which storyPlanDetailLine falls back to the
        // bare quote; change both together.
        row.showsBareQuote = !row.hasTitle && item.speaker.isEmpty() && row.countText.isEmpty();
        if (isLabelledRole(item.role))
            row.roleTitle = storyPlanRoleTitle(item.role, russian);
        row.isDestination = item.role == u"destination";
        row.narrow = narrow;
        row.removed = storyPlanHasRemovedLook(input.preview, item);
        row.expanded = state.expandedItem == item.id;
        row.dragged = state.draggedItem == item.id;
        // Other rows keep an unset value, which differs from false: false means the slot before
        // this row, true the slot after it.
        if (state.dropTarget && state.dropTarget->itemID == item.id)
            row.insertionAfter = state.dropTarget->after;
        // Moving needs a segment, while dragging below does not ask for one.
        const bool movable = input.editable && !row.removed && row.hasSegment;
        // The ends are those of the items in the plan, not of the list: with A, B and C where C is
        // removed, B cannot move down although a row follows it. The isEmpty tests protect first
        // and last, which need a non-empty list.
        row.canMoveUp = movable && (inPlan.isEmpty() || inPlan.first().id != item.id);
        row.canMoveDown = movable && (inPlan.isEmpty() || inPlan.last().id != item.id);
        row.dragEnabled = input.editable && !row.removed;
        // A drag of any row disables the inclusion buttons of all rows until it ends.
        row.inclusionEnabled = input.editable && !state.draggedItem;
        row.badgeText = row.removed ? texts.restoreBadge : texts.inPlanBadge;
        row.badgeSymbol = row.removed ? u"plus.circle"_s : u"checkmark.circle.fill"_s;
        row.inclusionLabel = row.removed ? texts.includeAction : texts.excludeAction;
        // Being dragged wins over being removed, so a row that is both gets 0.3.
        row.opacity = row.dragged ? 0.3 : row.removed ? 0.7 : 1;
        row.badgeOpacity = row.inclusionEnabled ? 1 : 0.5;
        row.showsWindow = storyPlanQuoteCount(item) > 1;
        // Dereferencing the window is valid because showsWindow requires a count above 1, and an
        // item without a window counts 0.
        if (row.expanded && row.showsWindow)
            row.windowRows = audioStoryPlanWindowRows(*item.window, input.segments);
        row.owner = state.dragOwner;
        row.fileID = input.fileID;
        row.locale = input.locale;
        row.palette = input.palette;
        rows.append(std::move(row));
    }
    return rows;
}

AudioStoryPlanDragPreview audioStoryPlanStudioDragPreview(const AudioStoryPlanStudioRow &row)
{
    const AudioStoryPlanStudioCatalog &texts = AudioStoryPlanStudioCatalog::catalog(row.locale);
    AudioStoryPlanDragPreview preview;
    preview.number = row.number;
    preview.title = row.title;
    // Without a title of its own the row's title already is the quote, so the preview leaves the
    // quote empty rather than show it twice.
    preview.quote = row.hasTitle ? row.quotedQuote : QString();
    preview.speaker = row.speaker;
    preview.count = row.countText;
    preview.role = row.roleTitle;
    preview.included = !row.removed;
    preview.palette = row.palette;
    preview.inclusionTitle = row.removed ? texts.restoreBadge : texts.inPlanBadge;
    return preview;
}

} // namespace tavlin
