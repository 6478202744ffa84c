#pragma once

#include "connectors/LocalConnectorHost.h"
#include "ui/TavlinTheme.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

namespace tavlin {

// How the connector sheet draws an editor: a rounded tile with one glyph, designed on a 48-unit
// grid and scaled by the view to its size. The drawings are the application's own marks for the
// three editors, in a light and a dark colour set.
struct ConnectorEditorIconArt
{
    Q_GADGET
    QML_VALUE_TYPE(connectorEditorIconArt)
    Q_PROPERTY(QString host MEMBER host CONSTANT)
    Q_PROPERTY(QColor tile MEMBER tile CONSTANT)
    Q_PROPERTY(QColor outline MEMBER outline CONSTANT)
    Q_PROPERTY(QColor glyph MEMBER glyph CONSTANT)
    Q_PROPERTY(QString glyphPath MEMBER glyphPath CONSTANT)
    Q_PROPERTY(qreal tileRadius MEMBER tileRadius CONSTANT)

public:
    static constexpr qreal grid = 48;

    QString host; // the editor's raw name
    QColor tile;
    QColor outline;
    QColor glyph;
    QString glyphPath; // SVG path data on the 48-unit grid, filled with `glyph`
    qreal tileRadius = 11;

    bool operator==(const ConnectorEditorIconArt &) const = default;
};

ConnectorEditorIconArt connectorEditorIconArt(LocalConnectorHost host, TavlinTheme theme);

} // namespace tavlin
