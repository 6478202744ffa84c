/*
 * Exposes the finished studio rows to QML, one role per value the delegate reads. Most roles
 * return a field of the stored row unchanged; a few are derived on reading, such as the two
 * insertion slots and the trailing width. The native row and inclusion button come from factories
 * that the studio supplies through setFactories, and they are called with the stored row when the
 * view asks for them. Rows arrive through setRows and are replaced by item id.
 */
#include "ui/plan/AudioStoryPlanStudioRowsModel.h"

namespace tavlin {

AudioStoryPlanStudioRowsModel::AudioStoryPlanStudioRowsModel(QObject *parent) : KeyedRowListModel(parent)
{
}

void AudioStoryPlanStudioRowsModel::setFactories(NativeRowFactory nativeRow,
                                                 InclusionButtonFactory inclusionButton)
{
    // Storing the factories emits no change signal, so a view that has already read the factory
    // roles is not told to read them again by this call.
    m_nativeRow = std::move(nativeRow);
    m_inclusionButton = std::move(inclusionButton);
}

void AudioStoryPlanStudioRowsModel::setRows(QList<AudioStoryPlanStudioRow> rows)
{
    replaceRows(m_rows, std::move(rows),
                [](const AudioStoryPlanStudioRow &a, const AudioStoryPlanStudioRow &b) {
                    // Matching on the id alone keeps a row the same item when its title, state or
                    // position number changes.
                    return a.item.id == b.item.id;
                });
}

int AudioStoryPlanStudioRowsModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so a valid parent, which would be one of the rows, has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant AudioStoryPlanStudioRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_rows.size())
        return {};
    const AudioStoryPlanStudioRow &row = m_rows[index.row()];
    // The switch works on the plain integer, so roles a view may ask for besides these, such as
    // Qt::DisplayRole, end in the default and give an empty value.
    switch (role) {
    case itemIdRole:
        return row.item.id;
    case identifierRole:
        return row.identifier;
    case inclusionIdentifierRole:
        return row.inclusionIdentifier;
    case numberTextRole:
        return row.numberText;
    case titleRole:
        return row.title;
    case quoteRole:
        return row.item.quote;
    case quotedQuoteRole:
        return row.quotedQuote;
    case hasTitleRole:
        return row.hasTitle;
    case speakerRole:
        return row.speaker;
    case countTextRole:
        return row.countText;
    case showsBareQuoteRole:
        return row.showsBareQuote;
    case roleTitleRole:
        return row.roleTitle;
    case isDestinationRole:
        return row.isDestination;
    case narrowRole:
        return row.narrow;
    case removedRole:
        return row.removed;
    case hasSegmentRole:
        return row.hasSegment;
    case expandedRole:
        return row.expanded;
    case draggedRole:
        return row.dragged;
    case slotBeforeRole:
        // The comparison with false is deliberate in effect: an unset optional equals neither
        // false nor true, so a row that is no drop target shows no slot. Writing
        // !row.insertionAfter would instead be true for exactly those rows.
        return row.insertionAfter == false;
    case slotAfterRole:
        return row.insertionAfter == true;
    case canMoveUpRole:
        return row.canMoveUp;
    case canMoveDownRole:
        return row.canMoveDown;
    case badgeTextRole:
        return row.badgeText;
    case badgeSymbolRole:
        return row.badgeSymbol;
    case rowOpacityRole:
        return row.opacity;
    case badgeOpacityRole:
        return row.badgeOpacity;
    case showsWindowRole:
        return row.showsWindow;
    case windowRowsRole:
        return row.windowRows;
    case previewTrailingWidthRole:
        // Rows without a segment have no inclusion identifier either, and they reserve no width
        // for the badge.
        return row.hasSegment ? badgeTrailingWidth : 0.0;
    case nativeRowRole:
        // The factory runs on every read of the role, since nothing is cached here. Until one is
        // set, the delegate gets an invalid value instead of an exception from an empty function.
        return m_nativeRow ? QVariant::fromValue(m_nativeRow(row)) : QVariant();
    case inclusionButtonRole:
        return m_inclusionButton ? QVariant::fromValue(m_inclusionButton(row)) : QVariant();
    default:
        return {};
    }
}

QHash<int, QByteArray> AudioStoryPlanStudioRowsModel::roleNames() const
{
    // QML finds a role only by its name here, so a new role needs an entry in this table as well
    // as a case in data. Renaming one breaks the delegates that use it without a C++ compile
    // error.
    return {
        {itemIdRole, "itemId"},
        {identifierRole, "identifier"},
        {inclusionIdentifierRole, "inclusionIdentifier"},
        {numberTextRole, "numberText"},
        {titleRole, "title"},
        {quoteRole, "quote"},
        {quotedQuoteRole, "quotedQuote"},
        {hasTitleRole, "hasTitle"},
        {speakerRole, "speaker"},
        {countTextRole, "countText"},
        {showsBareQuoteRole, "showsBareQuote"},
        {roleTitleRole, "roleTitle"},
        {isDestinationRole, "isDestination"},
        {narrowRole, "narrow"},
        {removedRole, "removed"},
        {hasSegmentRole, "hasSegment"},
        {expandedRole, "expanded"},
        {draggedRole, "dragged"},
        {slotBeforeRole, "slotBefore"},
        {slotAfterRole, "slotAfter"},
        {canMoveUpRole, "canMoveUp"},
        {canMoveDownRole, "canMoveDown"},
        {badgeTextRole, "badgeText"},
        {badgeSymbolRole, "badgeSymbol"},
        {rowOpacityRole, "rowOpacity"},
        {badgeOpacityRole, "badgeOpacity"},
        {showsWindowRole, "showsWindow"},
        {windowRowsRole, "windowRows"},
        {previewTrailingWidthRole, "previewTrailingWidth"},
        {nativeRowRole, "nativeRow"},
        {inclusionButtonRole, "inclusionButton"},
    };
}

} // namespace tavlin
