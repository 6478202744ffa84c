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

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 80, 420)
        spacing: 16

        SymbolGlyph {
            objectName: "session-symbol"
            Layout.alignment: Qt.AlignHCenter
            symbol: screen.presenter.gateSymbol
            tint: Theme.tertiaryText
            size: 38
        }
        Text {
            objectName: "session-title"
            Layout.alignment: Qt.AlignHCenter
            text: screen.presenter.gateTitle
            color: Theme.primaryText
            font.pixelSize: 22
            font.bold: true
        }
        Text {
            objectName: "session-body"
            Layout.fillWidth: true
            text: screen.presenter.gateBody
            color: Theme.tertiaryText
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
                color: Theme.knockoutText
                font.pixelSize: 13
                font.weight: Font.Medium
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            background: Rectangle {
                implicitWidth: 120
                implicitHeight: 32
                radius: 8
                color: Theme.knockout
                opacity: primary.down ? 0.8 : 1
            }
        }
    }
}
