import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Window

// The companion's helper window: fixed at 500 × 580, texts and actions from the controller.
Window {
    id: window

    required property QtObject controller

    width: 500
    height: 580
    minimumWidth: 500
    maximumWidth: 500
    minimumHeight: 580
    maximumHeight: 580
    x: Math.round((Screen.width - width) / 2)
    y: Math.round((Screen.height - height) / 2)
    color: palette.window

    SystemPalette {
        id: palette
    }

    Shortcut {
        sequences: ["Return", "Enter"]
        onActivated: window.controller.openFinalCut()
    }

    Shortcut {
        sequence: "Escape"
        onActivated: window.controller.close()
    }

    ColumnLayout {
        id: stack

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 28
        anchors.rightMargin: 28
        anchors.topMargin: 28
        height: Math.min(implicitHeight, window.height - 28 - 24)
        spacing: 16

        Label {
            Layout.fillWidth: true
            text: window.controller.title
            wrapMode: Text.Wrap
            color: palette.windowText
            font.pixelSize: 22
            font.weight: Font.DemiBold
        }

        Label {
            Layout.fillWidth: true
            text: window.controller.note
            wrapMode: Text.Wrap
            color: palette.placeholderText
            font.pixelSize: 14
        }

        Repeater {
            model: [window.controller.step1, window.controller.step2, window.controller.step3]

            Label {
                required property string modelData
                required property int index

                objectName: "fcp-helper-step-" + (index + 1)
                Accessible.name: objectName
                Layout.fillWidth: true
                text: modelData
                wrapMode: Text.Wrap
                color: palette.windowText
                font.pixelSize: 14
            }
        }

        Label {
            Layout.fillWidth: true
            text: window.controller.troubleNote
            wrapMode: Text.Wrap
            color: palette.placeholderText
            font.pixelSize: 12
        }

        Label {
            objectName: "fcp-helper-open-error"
            Accessible.name: objectName
            Layout.fillWidth: true
            text: window.controller.failure
            wrapMode: Text.Wrap
            color: "red"
            font.pixelSize: 12
        }

        RowLayout {
            spacing: 12

            Button {
                objectName: "fcp-helper-open-editor"
                Accessible.name: objectName
                text: window.controller.openButtonTitle
                onClicked: window.controller.openFinalCut()
            }

            Button {
                objectName: "fcp-helper-close"
                Accessible.name: objectName
                text: window.controller.closeButtonTitle
                onClicked: window.controller.close()
            }
        }
    }
}
