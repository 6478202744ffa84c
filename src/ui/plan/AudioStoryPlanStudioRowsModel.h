#pragma once

#include "ui/common/KeyedRowListModel.h"
#include "ui/plan/AudioStoryPlanInclusionButton.h"
#include "ui/plan/AudioStoryPlanNativeRow.h"
#include "ui/plan/AudioStoryPlanStudioRows.h"

#include <QList>
#include <QtQmlIntegration/qqmlintegration.h>

#include <functional>

namespace tavlin {

// The plan studio's rows. While the same items are listed in the same order, a change only
// updates the rows whose values changed, so a row keeps its delegate (and a running drag its
// source) while the studio's state moves on; another list resets the model.
class AudioStoryPlanStudioRowsModel : public tavlin::KeyedRowListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the plan studio")

public:
    enum Role {
        itemIdRole = Qt::UserRole + 1,
        identifierRole,
        inclusionIdentifierRole,
        numberTextRole,
        titleRole,
        quoteRole,
        quotedQuoteRole,
        hasTitleRole,
        speakerRole,
        countTextRole,
        showsBareQuoteRole,
        roleTitleRole,
        isDestinationRole,
        narrowRole,
        removedRole,
        hasSegmentRole,
        expandedRole,
        draggedRole,
        slotBeforeRole,
        slotAfterRole,
        canMoveUpRole,
        canMoveDownRole,
        badgeTextRole,
        badgeSymbolRole,
        rowOpacityRole,
        badgeOpacityRole,
        showsWindowRole,
        windowRowsRole,
        previewTrailingWidthRole,
        nativeRowRole,
        inclusionButtonRole,
    };

    // The width the inclusion badge with its margin takes beside a row that has one.
    static constexpr double badgeTrailingWidth = 114;

    using NativeRowFactory = std::function<AudioStoryPlanNativeRow(const AudioStoryPlanStudioRow &)>;
    using InclusionButtonFactory =
        std::function<AudioStoryPlanInclusionButton(const AudioStoryPlanStudioRow &)>;

    explicit AudioStoryPlanStudioRowsModel(QObject *parent = nullptr);
    void setFactories(NativeRowFactory nativeRow, InclusionButtonFactory inclusionButton);

    void setRows(QList<AudioStoryPlanStudioRow> rows);
    const QList<AudioStoryPlanStudioRow> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<AudioStoryPlanStudioRow> m_rows;
    NativeRowFactory m_nativeRow;
    InclusionButtonFactory m_inclusionButton;
};

} // namespace tavlin
