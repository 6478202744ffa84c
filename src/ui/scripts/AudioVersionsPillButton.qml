import QtQuick
import Tavlin.Ui.Common
import Tavlin.Ui.Scripts

// The scripts stage's small button: a drawn label of a symbol and a title, kept at its natural
// size, with the hit control over it carrying the title, the identifier and the action.
Item {
    id: pill
    required property string title
    required property string identifier
    property string symbol: ""
    property bool isEnabled: true
    property bool isDestructive: false
    property color inkColor: "#272727"
    property color secondaryColor: "#3D3B36"
    property string keyEquivalent: ""
    property int keyModifiers: Qt.NoModifier
    property bool requestsFocus: false
    property string nextKeyViewIdentifier: ""
    signal activated
    signal focusReported(bool focused)

    readonly property color foreground: !pill.isEnabled ? pill.secondaryColor
                                                        : (pill.isDestructive ? "#FF3B30" : pill.inkColor)

    implicitWidth: row.implicitWidth + 18
    implicitHeight: row.implicitHeight + 12

    Rectangle {
        anchors.fill: parent
        radius: 7
        color: Qt.rgba(pill.secondaryColor.r, pill.secondaryColor.g, pill.secondaryColor.b,
                       pill.isEnabled ? 0.08 : 0.04)
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 5
        AudioVersionsSymbol {
            anchors.verticalCenter: parent.verticalCenter
            visible: pill.symbol.length > 0
            symbol: pill.symbol
            tint: pill.foreground
            size: 12
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: pill.title
            textFormat: Text.PlainText
            color: pill.foreground
            font.pixelSize: 12
            font.weight: Font.Medium
            Accessible.ignored: true
        }
    }
    AudioWorkspaceHitControl {
        anchors.fill: parent
        title: pill.title
        identifier: pill.identifier
        isEnabled: pill.isEnabled
        keyEquivalent: pill.keyEquivalent
        keyModifiers: pill.keyModifiers
        requestsFocus: pill.requestsFocus
        nextKeyViewIdentifier: pill.nextKeyViewIdentifier
        onActivated: pill.activated()
        onFocusReported: (focused) => pill.focusReported(focused)
    }
}
