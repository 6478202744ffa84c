pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Presentation
import Tavlin.Ui.Common
import Tavlin.Ui.Files

// How the project's materials stand in the cloud: a status row and, when asked, its explanation.
Rectangle {
    id: card
    required property var summary // {title, body, isActive, isCloudReady, showsBody, workspaceLabel, ...}
    required property color accent

    implicitHeight: content.implicitHeight + 18
    implicitWidth: content.implicitWidth + 24
    radius: 10
    color: Theme.canvas
    border.color: Theme.border
    border.width: 1
    ToolTip.text: card.summary.body ?? ""
    ToolTip.visible: hover.hovered && (card.summary.body ?? "").length > 0

    HoverHandler {
        id: hover
    }
    WebsiteProjectLayoutFrameProbe {
        anchors.fill: parent
        identifier: "audio-materials-cloud-overview-card"
        accessibilityLabel: card.summary.body ?? ""
    }
    WebsiteProjectLayoutFrameProbe {
        anchors.fill: parent
        identifier: "audio-materials-sync-summary"
    }
    MaterialsValueMarker {
        identifier: "audio-materials-cloud-workspace-status"
        label: card.summary.workspaceLabel ?? ""
        value: card.summary.workspaceValue ?? ""
    }
    MaterialsValueMarker {
        identifier: "audio-materials-cloud-continuity-state"
        label: card.summary.continuityLabel ?? ""
        value: card.summary.body ?? ""
    }
    Repeater {
        model: card.summary.isActive ? 1 : 0
        delegate: MaterialsValueMarker {
            identifier: "audio-materials-cloud-progress"
            label: card.summary.title ?? ""
            value: "active"
        }
    }
    WebsiteProjectLayoutFrameProbe {
        anchors.fill: parent
        identifier: "audio-materials-cloud-fact-cloud"
    }

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        anchors.topMargin: 9
        anchors.bottomMargin: 9
        spacing: 5

        RowLayout {
            spacing: 8
            Layout.fillWidth: true

            BusyIndicator {
                objectName: "audio-materials-cloud-progress"
                Accessible.name: card.summary.title ?? ""
                visible: card.summary.isActive === true
                running: visible
                Layout.preferredWidth: 16
                Layout.preferredHeight: 16
            }
            TavlinWebsiteGlyph {
                visible: card.summary.isActive !== true
                role: card.summary.isCloudReady ? "checkCircle2" : "archiveRestore"
                size: 16
                rendering: "outline"
                color: card.summary.isCloudReady ? Theme.successForeground : card.accent
                Layout.preferredWidth: 16
                Layout.preferredHeight: 16
            }
            Text {
                textFormat: Text.PlainText
                text: card.summary.title ?? ""
                color: Theme.primaryText
                font.pixelSize: 12
                font.weight: Font.Medium
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }
        Text {
            textFormat: Text.PlainText
            visible: card.summary.showsBody === true
            text: card.summary.body ?? ""
            color: Theme.secondaryText
            font.pixelSize: 12
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }
}
