import QtQuick
import QtQuick.Controls.Basic
import Tavlin.Ui.Presentation
import Tavlin.Ui.Common
import Tavlin.Ui.Transcript

// The review toggle of one field of a speaker row: a capsule mark that says whether the field is
// selected for saving or already confirmed, filled while the field waits to be confirmed. Pressing it
// flips the selection only.
Button {
    id: toggle
    required property speakerIdentityReviewToggle control
    signal flipped

    objectName: toggle.control.identifier
    Accessible.role: Accessible.CheckBox
    Accessible.name: toggle.control.identifier
    Accessible.description: toggle.control.accessibilityLabel + ": " + toggle.control.accessibilityValue
    Accessible.checked: toggle.control.selected
    enabled: toggle.control.isEnabled
    hoverEnabled: true
    padding: 0
    ToolTip.text: toggle.control.helpText
    ToolTip.visible: hovered
    ToolTip.delay: 600
    onClicked: toggle.flipped()

    contentItem: Row {
        spacing: 4
        leftPadding: 7
        rightPadding: 7
        topPadding: 4
        bottomPadding: 4

        AudioSpeakerIdentitySymbol {
            anchors.verticalCenter: parent.verticalCenter
            visible: toggle.control.markSymbol.length > 0
            symbol: toggle.control.markSymbol
            tint: Theme.primaryText
            size: 12
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: toggle.control.markText
            color: toggle.control.pending ? Theme.knockoutText : Theme.primaryText
            font.pixelSize: 12
            font.weight: Font.Medium
        }
    }
    background: Rectangle {
        radius: height / 2
        // A field changed by hand and not confirmed asks for this press.
        color: toggle.control.pending ? Theme.knockout : toggle.control.selected ? Theme.hover : Theme.surface
        border.width: 1
        border.color: toggle.control.pending ? Theme.knockout : Theme.border
        opacity: toggle.enabled ? 1 : 0.5

        WebsiteProjectLayoutFrameProbe {
            anchors.fill: parent
            identifier: toggle.control.probeIdentifier
            accessibilityLabel: toggle.control.probeLabel
        }
    }
}
