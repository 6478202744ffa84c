#pragma once

#include "connectors/LocalConnectorHost.h"
#include "ui/presentation/TavlinTheme.h"
#include "ui/presentation/TavlinThemePalette.h"

#include <QObject>
#include <QPainter>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>

namespace tavlin {

// Which editor's icon a view draws, and in which colour scheme.
struct ConnectorEditorIconArt
{
    Q_GADGET
    QML_VALUE_TYPE(connectorEditorIconArt)
    Q_PROPERTY(QString host MEMBER host CONSTANT)
    Q_PROPERTY(bool dark MEMBER dark CONSTANT)

public:
    QString host; // the editor's raw name
    bool dark = false;

    bool operator==(const ConnectorEditorIconArt &) const = default;
};

ConnectorEditorIconArt connectorEditorIconArt(LocalConnectorHost host, TavlinTheme theme);

// Draws an editor's icon into the square of side `size` at the painter's origin: a rounded tile in
// the palette's hover colour with the editor's glyph, the letters "Pr" on an inner tile for
// Premiere, three petals in a ring for Resolve and a clapperboard for Final Cut. The glyphs of the
// last two are designed on a 48-unit grid, scaled by width / 48 and height / 48.
void drawConnectorEditorIcon(QPainter &painter, QSizeF size, LocalConnectorHost host,
                             const TavlinThemePalette &palette);

// The drawn icon of an editor, in the palette of its colour scheme; not part of hit testing.
class ConnectorEditorIconCanvas : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString host READ host WRITE setHost NOTIFY iconChanged)
    Q_PROPERTY(bool dark READ isDark WRITE setDark NOTIFY iconChanged)

public:
    explicit ConnectorEditorIconCanvas(QQuickItem *parent = nullptr);

    QString host() const { return m_host; }
    void setHost(const QString &host);
    bool isDark() const { return m_dark; }
    void setDark(bool dark);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void iconChanged();

private:
    QString m_host;
    bool m_dark = false;
};

} // namespace tavlin
