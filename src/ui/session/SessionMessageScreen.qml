import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Presentation
import Tavlin.Ui.Session

// The gate's full-window messages: offline, could not load, account unavailable.
Item {
    id: screen
    objectName: "session-message-screen"
    Accessible.name: objectName
    required property SessionAreaPresenter presenter
    required property TavlinPresentationSettings settings
    readonly property paletteColors colors: screen.settings.colors

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 80, 420)
        spacing: 16

        SymbolGlyph {
            objectName: "session-symbol"
            Layout.alignment: Qt.AlignHCenter
            symbol: screen.presenter.gateSymbol
            tint: screen.colors.tertiaryText
            size: 38
        }
        Text {
            objectName: "session-title"
            Layout.alignment: Qt.AlignHCenter
            text: screen.presenter.gateTitle
            color: screen.colors.primaryText
            font.pixelSize: 22
            font.bold: true
        }
        Text {
            objectName: "session-body"
            Layout.fillWidth: true
            text: screen.presenter.gateBody
            color: screen.colors.tertiaryText
            font.pixelSize: 13
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
        }
        Button {
            id: primary
            objectName: "session-primary-action"
            Accessible.name: objectName
            Layout.alignment: Qt.AlignHCenter
            text: screen.presenter.gateButtonTitle
            onClicked: screen.presenter.sessionPrimaryAction()
            contentItem: Text {
                text: primary.text
                color: screen.colors.knockoutText
                font.pixelSize: 13
                font.weight: Font.Medium
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            background: Rectangle {
                implicitWidth: 120
                implicitHeight: 32
                radius: 8
                color: screen.colors.knockout
                opacity: primary.down ? 0.8 : 1
            }
        }
    }
}
