pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Presentation
import Tavlin.Ui.Common
import Tavlin.Ui.Files

// One material of the project between the cloud and this computer: its status pill, its sentence,
// its progress and up to two buttons.
Rectangle {
    id: view
    required property var peer // one of the presenter's peer cards
    required property var tints
    required property MaterialsButtonCoordinator primaryButton
    required property MaterialsButtonCoordinator secondaryButton

    implicitHeight: Math.max(176, content.implicitHeight + 24)
    radius: 10
    color: view.tints.elevated
    border.color: Theme.border
    border.width: 1

    WebsiteProjectLayoutFrameProbe {
        anchors.fill: parent
        identifier: view.peer.cardIdentifier
        accessibilityLabel: view.peer.title + ". " + view.peer.body
    }
    Repeater {
        model: view.peer.isPreparing ? 1 : 0
        delegate: MaterialsValueMarker {
            identifier: "audio-materials-xml-progress"
            label: view.peer.body
            value: "preparing"
        }
    }
    WebsiteProjectLayoutFrameProbe {
        anchors.fill: parent
        identifier: view.peer.factIdentifier
    }

    ColumnLayout {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 12
        spacing: 7

        Rectangle {
            id: pill
            Layout.fillWidth: true
            implicitHeight: pillRow.implicitHeight + 12
            radius: 8
            color: view.peer.isComplete ? view.tints.completeBackground : Theme.hover
            border.color: view.peer.isComplete ? Theme.strongBorder : Theme.border
            border.width: 1

            MaterialsValueMarker {
                identifier: view.peer.statusIdentifier
                label: view.peer.statusLabel
                value: view.peer.statusWord
            }
            WebsiteProjectLayoutFrameProbe {
                anchors.fill: parent
                identifier: view.peer.statusIdentifier + "-frame"
                accessibilityLabel: view.peer.title
            }
            RowLayout {
                id: pillRow
                anchors.fill: parent
                anchors.leftMargin: 8
                anchors.rightMargin: 8
                spacing: 8
                TavlinWebsiteGlyph {
                    role: view.peer.glyph
                    size: 15
                    rendering: "outline"
                    color: view.peer.isComplete ? view.tints.completeForeground : Theme.secondaryText
                    Layout.preferredWidth: 15
                    Layout.preferredHeight: 15
                }
                Text {
                    textFormat: Text.PlainText
                    text: view.peer.title
                    color: Theme.primaryText
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                    Layout.fillWidth: true
                }
            }
        }
        Text {
            textFormat: Text.PlainText
            text: view.peer.body
            color: Theme.secondaryText
            font.pixelSize: 15
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        BusyIndicator {
            objectName: view.peer.progressIdentifier
            Accessible.name: view.peer.body
            visible: view.peer.showsSpinner === true
            running: visible
            Layout.preferredWidth: 16
            Layout.preferredHeight: 16

            WebsiteProjectLayoutFrameProbe {
                anchors.fill: parent
                identifier: view.peer.progressIdentifier
                accessibilityLabel: view.peer.body
            }
        }
        ColumnLayout {
            objectName: "audio-materials-audio-progress"
            Accessible.name: objectName
            visible: view.peer.hasProgress === true
            spacing: 4
            Layout.fillWidth: true

            ProgressBar {
                visible: view.peer.isDeterminate === true
                from: 0
                to: 1
                value: view.peer.progressValue ?? 0
                palette.highlight: view.tints.accent
                Layout.fillWidth: true
            }
            BusyIndicator {
                visible: view.peer.isDeterminate !== true
                running: visible
                Layout.preferredWidth: 16
                Layout.preferredHeight: 16
            }
            Text {
                textFormat: Text.PlainText
                text: view.peer.progressText ?? ""
                color: Theme.tertiaryText
                font.pixelSize: 14
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }
        MaterialsPrimaryActionButton {
            visible: view.peer.showsPrimaryButton === true
            coordinator: view.primaryButton
        }
        MaterialsPrimaryActionButton {
            visible: view.peer.showsSecondaryButton === true
            coordinator: view.secondaryButton
        }
    }
}
