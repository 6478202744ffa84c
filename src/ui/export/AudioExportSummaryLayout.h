#pragma once

#include "ui/common/AudioWorkspaceControls.h"
#include "ui/common/AudioWorkspaceLayouts.h"

#include <QSizeF>

namespace tavlin {

// Two children: a flexible choice column and a bounded second column, side by side when the
// width leaves the choice column at least `minimumChoiceWidth`, stacked otherwise. The second
// column keeps its ideal width within 240 to 380.
struct AudioExportSummaryLayout
{
    double minimumChoiceWidth = 380;
    double horizontalSpacing = 24;
    double verticalSpacing = 16;

    struct Measurement
    {
        bool sideBySide = false;
        QSizeF firstSize;
        QSizeF secondSize;

        bool operator==(const Measurement &) const = default;
    };

    // Expects exactly two subviews.
    Measurement measure(double width, const std::vector<AudioWorkspaceLayoutSubview> &subviews) const;
    // The whole offered width (760 without one); zero unless there are exactly two subviews.
    QSizeF sizeThatFits(std::optional<double> width,
                        const std::vector<AudioWorkspaceLayoutSubview> &subviews) const;
    std::vector<AudioWorkspaceLayoutPlacement>
    placeSubviews(const QRectF &bounds, const std::vector<AudioWorkspaceLayoutSubview> &subviews) const;
};

class AudioExportSummaryLayoutItem : public tavlin::AudioWorkspaceLayoutItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(AudioExportSummaryLayout)
    Q_PROPERTY(
        qreal minimumChoiceWidth READ minimumChoiceWidth WRITE setMinimumChoiceWidth NOTIFY layoutChanged)
    Q_PROPERTY(qreal horizontalSpacing READ horizontalSpacing WRITE setHorizontalSpacing NOTIFY layoutChanged)
    Q_PROPERTY(qreal verticalSpacing READ verticalSpacing WRITE setVerticalSpacing NOTIFY layoutChanged)

public:
    using AudioWorkspaceLayoutItem::AudioWorkspaceLayoutItem;

    qreal minimumChoiceWidth() const { return m_layout.minimumChoiceWidth; }
    void setMinimumChoiceWidth(qreal width);
    qreal horizontalSpacing() const { return m_layout.horizontalSpacing; }
    void setHorizontalSpacing(qreal spacing);
    qreal verticalSpacing() const { return m_layout.verticalSpacing; }
    void setVerticalSpacing(qreal spacing);

protected:
    Arrangement arrangement() const override { return arranging(m_layout); }

private:
    AudioExportSummaryLayout m_layout;
};

} // namespace tavlin
