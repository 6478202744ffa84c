import QtQuick
import QtQuick.Controls.Basic
import Tavlin.Ui.Presentation
import Tavlin.Ui.Common
import Tavlin.Ui.Workspace

// One button of the stage strip: the face is drawn from `button`, the hit control over it is the real
// control. The current stage is marked by a bar along the top edge and a filled holder.
Item {
    id: stageButton
    property stageButtonState button
    signal selected(int tag)

    readonly property navigationPresentation metrics: stageButton.button.navigationPresentation
    readonly property bool hovered: hit.hovered

    implicitWidth: stageButton.button.intrinsicWidth
    implicitHeight: stageButton.button.intrinsicHeight

    Rectangle {
        width: parent.width
        height: 2
        visible: stageButton.button.isCurrentStage
        color: stageButton.button.barColor
    }

    Rectangle {
        x: stageButton.metrics.horizontalPadding
        y: (parent.height - stageButton.metrics.holderSize) / 2 + 1
        width: stageButton.metrics.holderSize
        height: stageButton.metrics.holderSize
        radius: width / 2
        antialiasing: true
        color: stageButton.button.holderFill
        border.width: stageButton.button.isCurrentStage ? 0 : 1
        border.color: stageButton.button.holderStroke

        TavlinWebsiteGlyph {
            anchors.centerIn: parent
            width: stageButton.metrics.iconSize
            height: stageButton.metrics.iconSize
            role: stageButton.button.stageIcon
            size: stageButton.metrics.iconSize
            color: stageButton.button.iconColor
        }
    }

    Text {
        x: stageButton.button.titleX
        y: (parent.height - implicitHeight) / 2 + 1
        text: stageButton.button.title
        color: hit.hovered ? stageButton.button.hoveredLabelColor : stageButton.button.labelColor
        font.pixelSize: stageButton.metrics.labelSize
        font.weight: Font.Medium
        Accessible.ignored: true
    }

    TavlinWebsiteGlyph {
        visible: stageButton.button.isComplete
        x: stageButton.button.completionX
        y: (parent.height - stageButton.metrics.completionSize) / 2 + 1
        width: stageButton.metrics.completionSize
        height: stageButton.metrics.completionSize
        role: "check"
        size: stageButton.metrics.completionSize
        color: stageButton.button.completionColor
    }

    // The focus indicator.
    Rectangle {
        anchors.fill: parent
        anchors.leftMargin: 3
        anchors.rightMargin: 3
        anchors.topMargin: 4
        anchors.bottomMargin: 4
        visible: hit.activeFocus
        radius: 7
        color: "transparent"
        border.width: 1
        border.color: stageButton.button.focusRingColor
    }

    AudioWorkspaceHitControl {
        id: hit
        anchors.fill: parent
        title: stageButton.button.title
        identifier: stageButton.button.identifier
        isSelected: stageButton.button.isCurrentStage
        accessibilityValueDescription: stageButton.button.completionDescription
        isAccessibilityHidden: stageButton.button.isModalInteractionBlocked
        tracksHover: true
        ToolTip.text: stageButton.button.title
        ToolTip.visible: hit.hovered
        ToolTip.delay: 600
        onActivated: stageButton.selected(stageButton.button.tag)
    }
}
