#pragma once

#include <QByteArray>
#include <QQuickPaintedItem>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QMimeData;

namespace tavlin::fcp {

// The card onto which the user drags one project from the editor's browser. It takes the editor's
// XML under the first of its accepted types that a drag offers, up to 64 MiB, and hands the bytes
// to `onDrop`, whose answer is the drop's answer. It never looks inside the bytes.
class FinalCutDropView : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption NOTIFY captionChanged)
    Q_PROPERTY(bool acceptsDrop READ acceptsDrop WRITE setAcceptsDrop NOTIFY acceptsDropChanged)

public:
    static constexpr qsizetype dropLimit = 67'108'864;

    explicit FinalCutDropView(QQuickItem *parent = nullptr);

    // The editor's XML types, most preferred first.
    static const QStringList &acceptedPasteboardTypes();
    // The first accepted type that the data offers.
    static std::optional<QString> preferredType(const QMimeData &data);

    std::function<bool(QByteArray)> onDrop;

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    bool acceptsDrop() const { return m_acceptsDrop; }
    void setAcceptsDrop(bool accepts);

    // Whether a drag carrying this data would be taken.
    bool canTake(const QMimeData &data) const;
    // Takes a drop: false when inactive, when no accepted type or no data is offered, when the data
    // is over the limit or there is no handler; otherwise the handler's answer.
    bool performDrop(const QMimeData &data);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void captionChanged();
    void acceptsDropChanged();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QString m_caption;
    bool m_acceptsDrop = false;
};

} // namespace tavlin::fcp
