#pragma once

#include <QList>
#include <QQuickItem>
#include <QRectF>
#include <QSizeF>
#include <QtQmlIntegration/qqmlintegration.h>

#include <functional>
#include <map>
#include <optional>

namespace tavlin {

// Sets a beat card's chips (its children) in rows that wrap, aligned to the leading edge, with
// `spacing` points between neighbours and between rows. A chip wider than the layout sits alone in
// its row, cut to the layout's width. Without a width of its own the layout takes 640 points; its
// implicit height follows the chips.
class AudioBeatMetadataFlow : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double spacing READ spacing WRITE setSpacing NOTIFY spacingChanged)

public:
    static constexpr double defaultWidth = 640;

    // A chip's size when it is offered the given width (its height left open).
    using ChipSize = std::function<QSizeF(double proposedWidth)>;

    // The chip frames computed per layout width; at most four widths at a time.
    struct Cache
    {
        std::map<double, QList<QRectF>> layouts;

        bool operator==(const Cache &) const = default;
    };

    static QList<QRectF> frames(const QList<ChipSize> &chips, double width, double spacing);
    // Frames for exactly this width from the cache, computed and stored on a miss.
    static QList<QRectF> cachedFrames(Cache &cache, const QList<ChipSize> &chips, double width,
                                      double spacing);
    // The chips changed: every stored layout is stale.
    static void updateCache(Cache &cache);
    // The proposed width (none: the default width), at least 1, and the lowest bottom edge.
    static QSizeF sizeThatFits(Cache &cache, const QList<ChipSize> &chips,
                               std::optional<double> proposedWidth, double spacing);
    // Each chip's frame inside `bounds`.
    static QList<QRectF> placeSubviews(Cache &cache, const QList<ChipSize> &chips, const QRectF &bounds,
                                       double spacing);

    explicit AudioBeatMetadataFlow(QQuickItem *parent = nullptr);
    ~AudioBeatMetadataFlow() override;

    double spacing() const { return m_spacing; }
    void setSpacing(double spacing);

Q_SIGNALS:
    void spacingChanged();

protected:
    void componentComplete() override;
    void updatePolish() override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    QList<QQuickItem *> arrangedChildren() const;
    void chipsChanged();

    double m_spacing = 0;
    Cache m_cache;
};

} // namespace tavlin
