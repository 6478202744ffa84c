import QtQuick
import Tavlin.Ui.Presentation
import Tavlin.Ui.Common
import Tavlin.Ui.Workspace

// The left column of the next-step bar: what is ready, or the stage's name and what holds the next
// stage back.
Column {
    id: summary
    required property nextStepBarContent content
    // The widest the texts may run before they wrap; a narrow bar gives less.
    property real availableWidth: 720

    spacing: 3

    Text {
        objectName: "audio-workspace-next-step-eyebrow"
        visible: summary.content.hasSummary
        text: summary.content.eyebrow
        color: Theme.knockout
        font.pixelSize: 11
        font.weight: Font.DemiBold
        font.letterSpacing: 1.54
        Accessible.name: text

        WebsiteProjectLayoutFrameProbe {
            anchors.fill: parent
            identifier: "audio-workspace-next-step-eyebrow-frame"
            accessibilityLabel: parent.text
        }
    }
    Text {
        objectName: "audio-workspace-next-step-description"
        visible: summary.content.hasSummary
        width: Math.min(implicitWidth, summary.availableWidth)
        text: summary.content.description
        color: Theme.secondaryText
        font.pixelSize: 14
        lineHeightMode: Text.FixedHeight
        lineHeight: 20
        wrapMode: Text.WordWrap
        Accessible.name: text

        WebsiteProjectLayoutFrameProbe {
            anchors.fill: parent
            identifier: "audio-workspace-next-step-description-frame"
            accessibilityLabel: parent.text
        }
    }

    Text {
        visible: !summary.content.hasSummary
        text: summary.content.stageLabel
        color: Theme.knockout
        font.pixelSize: 11
        font.weight: Font.DemiBold
        font.letterSpacing: 1.2
    }
    Text {
        objectName: "audio-workspace-next-step-blocked-reason"
        visible: !summary.content.hasSummary
        width: Math.min(implicitWidth, summary.availableWidth)
        text: summary.content.blockedReason
        color: Theme.tertiaryText
        font.pixelSize: 14
        wrapMode: Text.WordWrap
        Accessible.name: text
    }
}
