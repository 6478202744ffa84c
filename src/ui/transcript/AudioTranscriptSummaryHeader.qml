import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Common
import Tavlin.Ui.Transcript
import Tavlin.Ui.Presentation

// The transcript's title and counts, with the partial-transcript or approval badge at the trailing end.
Item {
    id: header
    required property AudioTranscriptStudioStagePresenter stage

    implicitHeight: row.implicitHeight

    WebsiteProjectLayoutFrameProbe {
        anchors.fill: parent
        identifier: "audio-transcript-summary"
    }

    RowLayout {
        id: row
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 12

        Text {
            Layout.alignment: Qt.AlignBaseline
            text: header.stage.summaryTitle
            color: Theme.primaryText
            font.pixelSize: 20
            font.weight: Font.DemiBold
        }
        Text {
            Layout.alignment: Qt.AlignBaseline
            Layout.fillWidth: true
            text: header.stage.summaryCounts
            color: Theme.secondaryText
            font.pixelSize: 12
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        AudioTranscriptSymbolLabel {
            objectName: header.stage.badgeKind === "partial" ? "audio-transcript-partial"
                                                              : "legacy-audio-approval-approved"
            Accessible.role: Accessible.StaticText
            Accessible.name: objectName
            Accessible.description: header.stage.badgeText
            visible: header.stage.badgeKind.length > 0
            symbol: header.stage.badgeKind === "partial" ? "exclamationmark.circle" : "checkmark"
            text: header.stage.badgeText
            tint: header.stage.badgeKind === "partial" ? header.stage.cautionColor
                                                       : Theme.secondaryText
            pixelSize: 12
            ToolTip.visible: badgeHover.hovered && header.stage.badgeToolTip.length > 0
            ToolTip.text: header.stage.badgeToolTip

            HoverHandler {
                id: badgeHover
            }
        }
    }
}
