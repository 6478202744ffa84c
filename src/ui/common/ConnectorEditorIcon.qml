import QtQuick
import Tavlin.Ui.Common

// An editor's icon in a square of `size` points, drawn in the colours of its scheme. Decoration
// only: it takes no clicks and is not announced.
Item {
    id: icon
    required property connectorEditorIconArt art
    property real size: 42

    implicitWidth: icon.size
    implicitHeight: icon.size
    Accessible.ignored: true

    ConnectorEditorIconCanvas {
        anchors.centerIn: parent
        width: icon.size
        height: icon.size
        host: icon.art.host
        dark: icon.art.dark
    }
}
