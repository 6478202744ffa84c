pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Scripts
import Tavlin.Ui.Presentation

// Shown in place of quote discovery when the scripts stage has nothing to edit. Cancel and
// Escape ask the stage to close it.
Popup {
    id: popup
    required property AudioStoryQuoteDiscoveryUnavailableSheetPresenter sheet

    modal: true
    focus: true
    closePolicy: Popup.NoAutoClose
    width: 420
    padding: 20
    implicitHeight: Math.max(180, implicitContentHeight + topPadding + bottomPadding)
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 3) : 0
    background: Rectangle {
        color: Theme.surface
    }
    onOpened: column.forceActiveFocus()

    ColumnLayout {
        id: column
        anchors.fill: parent
        spacing: 16
        focus: true
        Keys.onEscapePressed: popup.sheet.cancel()

        Text {
            Layout.fillWidth: true
            text: popup.sheet.titleText
            textFormat: Text.PlainText
            color: Theme.primaryText
            font.pixelSize: 17
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
        }
        RowLayout {
            objectName: "audio-story-quote-detail-unavailable"
            Accessible.name: objectName
            Accessible.description: popup.sheet.messageText
            Accessible.role: Accessible.StaticText
            Layout.fillWidth: true
            spacing: 6
            AudioStoryQuoteDiscoverySymbol {
                Layout.alignment: Qt.AlignTop
                symbol: "exclamationmark.triangle.fill"
                tint: popup.sheet.warningColor
            }
            Text {
                Layout.fillWidth: true
                text: popup.sheet.messageText
                textFormat: Text.PlainText
                color: popup.sheet.warningColor
                font.pixelSize: 13
                wrapMode: Text.Wrap
            }
        }
        Item {
            Layout.fillHeight: true
        }
        RowLayout {
            Layout.fillWidth: true
            Item {
                Layout.fillWidth: true
            }
            AudioStoryAlternativeButton {
                objectName: "audio-story-quote-cancel"
                text: popup.sheet.cancelText
                textColor: Theme.primaryText
                borderColor: Theme.border
                onClicked: popup.sheet.cancel()
            }
        }
    }
}
