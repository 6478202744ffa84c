pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Presentation
import Tavlin.Ui.Compose

// The sheet in which the editor picks the transcript segment a moment's quote comes from. It is
// open exactly while the stage has a moment being picked.
Popup {
    id: sheet
    required property ScenarioComposeStageViewPresenter presenter
    readonly property var texts: sheet.presenter.pickerTexts

    objectName: "generator-source-quote-picker"
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    width: 580
    x: sheet.parent ? Math.round((sheet.parent.width - sheet.width) / 2) : 0
    y: 40
    padding: 20
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    background: Rectangle {
        radius: 12
        color: Theme.surface
        border.width: 1
        border.color: Theme.border
    }
    onClosed: sheet.presenter.cancelPicker()

    // The popup sizes itself to its single child.
    ColumnLayout {
        anchors.fill: parent
        spacing: 14
        Text {
            text: sheet.texts.title
            textFormat: Text.PlainText
            color: Theme.primaryText
            font.pixelSize: 15
            font.weight: Font.DemiBold
        }
        Text {
            Layout.fillWidth: true
            text: sheet.texts.help
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.secondaryText
            font.pixelSize: 13
        }
        TextField {
            id: query
            objectName: "generator-source-quote-search"
            Accessible.name: objectName
            Accessible.description: sheet.texts.placeholder
            Layout.fillWidth: true
            placeholderText: sheet.texts.placeholder
            text: sheet.presenter.momentQuery
            color: Theme.primaryText
            placeholderTextColor: Theme.placeholderText
            onTextEdited: sheet.presenter.momentQuery = query.text
            background: Rectangle {
                radius: 6
                color: Theme.canvas
                border.width: 1
                border.color: query.activeFocus ? Theme.knockout : Theme.border
            }
        }
        ListView {
            id: list
            objectName: "generator-source-quote-list"
            Layout.fillWidth: true
            Layout.preferredHeight: 300
            clip: true
            spacing: 10
            model: sheet.presenter.picker
            ScrollBar.vertical: ScrollBar {
                policy: ScrollBar.AlwaysOn
            }
            delegate: Button {
                id: segment
                required property string segmentId
                required property string heading
                required property string segmentText
                objectName: "generator-source-quote-" + segment.segmentId
                Accessible.name: objectName
                Accessible.description: segment.heading + ", " + segment.segmentText
                width: list.width - 12
                enabled: sheet.presenter.pickerEnabled
                padding: 10
                opacity: segment.enabled ? 1 : 0.5
                contentItem: ColumnLayout {
                    spacing: 4
                    Text {
                        Layout.fillWidth: true
                        text: segment.heading
                        textFormat: Text.PlainText
                        color: Theme.primaryText
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                    }
                    Text {
                        Layout.fillWidth: true
                        text: segment.segmentText
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: Theme.primaryText
                        font.pixelSize: 14
                    }
                }
                background: Rectangle {
                    radius: 6
                    color: segment.down ? Theme.border : Theme.hover
                    border.width: 1
                    border.color: Theme.strongBorder
                }
                onClicked: sheet.presenter.pickSegment(segment.segmentId)
            }
        }
        GeneratorBorderedButton {
            objectName: "generator-source-quote-cancel"
            text: sheet.texts.cancel
            onClicked: sheet.presenter.cancelPicker()
        }
    }
}
