import QtQuick
import QtQuick.Layouts
import Tavlin.Ui.Presentation
import Tavlin.Ui.Common
import Tavlin.Ui.Export

// The card shown while some of the timeline's source media are not linked on this computer: the
// export-only note, how many sources were found and the button that adds a media folder.
Rectangle {
    id: card
    required property ExportHost presenter
    readonly property audioExportSourceMedia media: card.presenter.sourceMedia

    objectName: "audio-export-source-media"
    Accessible.name: objectName
    implicitHeight: column.implicitHeight + 32
    radius: 12
    color: Theme.canvas
    border.width: 1
    border.color: Theme.border

    WebsiteProjectLayoutFrameProbe {
        anchors.fill: parent
        identifier: "audio-export-source-media"
    }

    ColumnLayout {
        id: column
        x: 16
        y: 16
        width: card.width - 32
        spacing: 12

        Item {
            objectName: "audio-export-source-media-export-only"
            Accessible.name: objectName
            Accessible.description: card.media.note
            Layout.fillWidth: true
            implicitHeight: noteRow.implicitHeight

            AudioExportSelectionRequiredAccessibilityProbe {
                anchors.fill: parent
                identifier: "audio-export-source-media-export-only"
                title: card.media.note
            }
            RowLayout {
                id: noteRow
                width: parent.width
                spacing: 6
                AudioExportSymbol {
                    Layout.alignment: Qt.AlignTop
                    symbol: "externaldrive.badge.checkmark"
                    size: 15
                    tint: Theme.secondaryText
                }
                Text {
                    Layout.fillWidth: true
                    text: card.media.note
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.secondaryText
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Text {
                text: card.media.mediaLocations
                textFormat: Text.PlainText
                color: Theme.primaryText
                font.pixelSize: 15
                font.weight: Font.DemiBold
            }
            Item {
                Layout.fillWidth: true
            }
            AudioWorkspaceHitControl {
                id: addFolder
                title: card.media.addFolderTitle
                identifier: "audio-export-source-media-add-folder"
                isEnabled: card.media.addFolderEnabled
                implicitWidth: addFolderLabel.implicitWidth + 24
                implicitHeight: 28
                background: Rectangle {
                    radius: 6
                    color: addFolder.down ? Theme.hover : Theme.surface
                    border.width: 1
                    border.color: addFolder.visualFocus ? Theme.knockout : Theme.strongBorder
                    opacity: addFolder.enabled ? 1 : 0.45
                }
                Text {
                    id: addFolderLabel
                    anchors.centerIn: parent
                    text: addFolder.title
                    textFormat: Text.PlainText
                    color: Theme.primaryText
                    font.pixelSize: 13
                    opacity: addFolder.enabled ? 1 : 0.45
                    Accessible.ignored: true
                }
                onActivated: card.presenter.addMediaFolder()
            }
        }

        Text {
            objectName: "audio-export-source-media-summary"
            Accessible.name: objectName
            Accessible.description: text
            Layout.fillWidth: true
            text: card.media.summary
            textFormat: Text.PlainText
            color: Theme.primaryText
            font.pixelSize: 12
            font.weight: Font.Medium
        }
    }
}
