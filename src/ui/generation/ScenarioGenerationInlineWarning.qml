import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Generation

// A one-line warning with an orange warning icon; a long text is cut at its end and shown whole in
// the tool tip.
RowLayout {
    id: warning
    required property string text
    required property string identifier
    required property generationColors colors

    objectName: warning.identifier
    spacing: 6
    Accessible.role: Accessible.StaticText
    Accessible.name: warning.identifier
    Accessible.description: warning.text
    ToolTip.text: warning.text
    ToolTip.visible: hover.hovered && warning.text.length > 0

    HoverHandler {
        id: hover
    }
    ScenarioGenerationSymbol {
        Layout.alignment: Qt.AlignVCenter
        symbol: "exclamationmark.triangle.fill"
        tint: warning.colors.warning
        size: 13
    }
    Text {
        Layout.fillWidth: true
        Layout.minimumWidth: 0
        text: warning.text
        textFormat: Text.PlainText
        color: warning.colors.secondaryText
        font.pixelSize: 11
        elide: Text.ElideRight
        maximumLineCount: 1
        Accessible.ignored: true
    }
}
