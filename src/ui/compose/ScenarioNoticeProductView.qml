import QtQuick
import QtQuick.Layouts
import Tavlin.Ui.Compose

// A notice of the story settings stage: a symbol and a wrapping text in one colour, read by
// assistive technology as one static text.
RowLayout {
    id: notice
    // A notice map: "text", "identifier", "symbol", "color", "spacing", "maximumLineCount",
    // "isAccessibilityHidden".
    required property var notice

    objectName: notice.notice.identifier
    spacing: notice.notice.spacing
    Accessible.role: Accessible.StaticText
    Accessible.name: notice.notice.identifier
    Accessible.description: notice.notice.text
    Accessible.ignored: notice.notice.isAccessibilityHidden

    ScenarioComposeSymbol {
        Layout.alignment: Qt.AlignVCenter
        Layout.preferredWidth: 14
        Layout.preferredHeight: 14
        symbol: notice.notice.symbol
        tint: notice.notice.color
        size: 14
        Accessible.ignored: true
    }
    Text {
        Layout.fillWidth: true
        text: notice.notice.text
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        maximumLineCount: notice.notice.maximumLineCount > 0 ? notice.notice.maximumLineCount : 100000
        elide: notice.notice.maximumLineCount > 0 ? Text.ElideRight : Text.ElideNone
        color: notice.notice.color
        font.pixelSize: 11
        Accessible.ignored: true
    }
}
