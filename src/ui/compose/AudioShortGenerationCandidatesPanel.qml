pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tavlin.Ui.Compose
import Tavlin.Ui.Presentation

// The material summary's Short candidates inside the compose stage, one card per moment with
// a button that chooses it. Candidate texts come from the service and are shown as plain text.
ColumnLayout {
    id: root
    required property AudioShortGenerationCandidatesPanelPresenter panel

    objectName: "audio-short-candidates"
    spacing: 10

    Repeater {
        model: root.panel.rows
        delegate: Rectangle {
            id: row
            required property var modelData

            Layout.fillWidth: true
            implicitHeight: content.implicitHeight + 24
            radius: 10
            color: Qt.rgba(Theme.primaryText.r, Theme.primaryText.g,
                           Theme.primaryText.b, 0.04)

            ColumnLayout {
                id: content
                anchors.fill: parent
                anchors.margins: 12
                spacing: 8

                Text {
                    Layout.fillWidth: true
                    visible: row.modelData.hasSpeaker
                    text: row.modelData.speaker
                    textFormat: Text.PlainText
                    color: Theme.primaryText
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                }
                Text {
                    Layout.fillWidth: true
                    text: row.modelData.text
                    textFormat: Text.PlainText
                    color: Theme.primaryText
                    font.pixelSize: 15
                    wrapMode: Text.Wrap
                    maximumLineCount: 4
                    elide: Text.ElideRight
                }
                RowLayout {
                    Layout.fillWidth: true
                    Text {
                        visible: row.modelData.hasCategory
                        text: row.modelData.category
                        textFormat: Text.PlainText
                        color: Theme.secondaryText
                        font.pixelSize: 12
                        elide: Text.ElideRight
                        Layout.maximumWidth: content.width * 0.6
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                    AudioShortGenerationButton {
                        objectName: row.modelData.identifier
                        text: row.modelData.buttonTitle
                        textColor: Theme.primaryText
                        borderColor: Theme.strongBorder
                        enabled: root.panel.isEnabled
                        onClicked: root.panel.select(row.modelData.id)
                    }
                }
            }
        }
    }
}
