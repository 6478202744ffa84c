#pragma once

#include "ui/common/AudioWorkspaceControls.h"
#include "ui/common/AudioWorkspaceLayouts.h"

#include <QRectF>
#include <QSizeF>

#include <vector>

namespace tavlin {

// Children left to right at their ideal widths (at most the row width), wrapping to a new row
// when the next one would cross the row width; the first child of a row never wraps.
struct AudioExportSettingsFlowLayout
{
    double horizontalSpacing = 20;
    double verticalSpacing = 12;

    struct Arrangement
    {
        std::vector<QRectF> frames; // one per subview, in subview order
        QSizeF size;

        bool operator==(const Arrangement &) const = default;
    };

    // Without a finite width the flow is one unbounded row and answers its own width; with one it
    // answers that width.
    Arrangement arrange(std::optional<double> width,
                        const std::vector<AudioWorkspaceLayoutSubview> &subviews) const;
    QSizeF sizeThatFits(std::optional<double> width,
                        const std::vector<AudioWorkspaceLayoutSubview> &subviews) const;
    std::vector<AudioWorkspaceLayoutPlacement>
    placeSubviews(const QRectF &bounds, const std::vector<AudioWorkspaceLayoutSubview> &subviews) const;
};

class AudioExportSettingsFlowLayoutItem : public tavlin::AudioWorkspaceLayoutItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(AudioExportSettingsFlowLayout)
    Q_PROPERTY(qreal horizontalSpacing READ horizontalSpacing WRITE setHorizontalSpacing NOTIFY layoutChanged)
    Q_PROPERTY(qreal verticalSpacing READ verticalSpacing WRITE setVerticalSpacing NOTIFY layoutChanged)

public:
    using AudioWorkspaceLayoutItem::AudioWorkspaceLayoutItem;

    qreal horizontalSpacing() const { return m_layout.horizontalSpacing; }
    void setHorizontalSpacing(qreal spacing);
    qreal verticalSpacing() const { return m_layout.verticalSpacing; }
    void setVerticalSpacing(qreal spacing);

protected:
    Arrangement arrangement() const override { return arranging(m_layout); }

private:
    AudioExportSettingsFlowLayout m_layout;
};

} // namespace tavlin
