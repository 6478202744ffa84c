import QtQuick
import QtQuick.Layouts
import Tavlin.Ui.Presentation
import Tavlin.Ui.Common
import Tavlin.Ui.Workspace
import Tavlin.Ui.Shell

// The bar at the bottom of the stage canvas: the previous stage, what is ready (or what holds the next
// stage back) and the call to action that opens the next stage. It reports its height so that the stage
// content scrolls clear of it.
Item {
    id: bar
    required property AudioWorkspaceShellPresenter workspace
    readonly property nextStepBarContent content: bar.workspace.nextStepBar
    // The arrangement that fits: everything in one row, else the call to action under the summary.
    readonly property real contentWidth: Math.min(bar.width, 1600) - 64
    readonly property bool isWide: wideRow.implicitWidth <= bar.contentWidth

    objectName: bar.content.identifier
    Accessible.role: Accessible.Grouping
    Accessible.name: bar.content.accessibilityLabel
    implicitHeight: (bar.isWide ? wideRow.implicitHeight : compactColumn.implicitHeight) + 32
    height: implicitHeight

    onHeightChanged: bar.workspace.acceptNextStepBarHeight(bar.height)
    Component.onCompleted: bar.workspace.acceptNextStepBarHeight(bar.height)

    WebsiteProjectLayoutFrameProbe {
        anchors.fill: parent
        identifier: bar.content.identifier + "-frame"
    }

    // The shadow cast upwards onto the stage content.
    Rectangle {
        y: -8
        width: parent.width
        height: 8
        gradient: Gradient {
            GradientStop { position: 0; color: "#00000000" }
            GradientStop { position: 1; color: "#0a000000" }
        }
    }
    // The thin material under the canvas tint: with no blur of what lies beneath, it is opaque, so the
    // stage's text never shows through the bar.
    Rectangle {
        objectName: "audio-workspace-next-step-material"
        anchors.fill: parent
        color: Theme.canvas
    }
    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(Theme.canvas.r, Theme.canvas.g, Theme.canvas.b, 0.94)
    }
    Rectangle {
        width: parent.width
        height: 1
        color: Theme.border

        WebsiteProjectLayoutFrameProbe {
            anchors.fill: parent
            identifier: "audio-workspace-next-step-top-rule-frame"
        }
    }

    Item {
        id: content
        anchors.horizontalCenter: parent.horizontalCenter
        y: 16
        width: bar.contentWidth
        height: bar.height - 32

        RowLayout {
            id: wideRow
            visible: bar.isWide
            width: parent.width
            anchors.verticalCenter: parent.verticalCenter
            spacing: 16

            Repeater {
                model: bar.content.hasPreviousStage ? 1 : 0
                delegate: AudioWorkspacePreviousStageButton {
                    content: bar.content // qmllint disable unqualified
                    Layout.alignment: Qt.AlignVCenter
                    onSelected: stage => bar.workspace.selectStage(stage) // qmllint disable unqualified
                }
            }
            AudioWorkspaceNextStepSummary {
                content: bar.content
                Layout.alignment: Qt.AlignVCenter
            }
            Item {
                Layout.fillWidth: true
                Layout.minimumWidth: 16
            }
            Repeater {
                model: bar.content.hasCallToAction ? 1 : 0
                delegate: WorkspaceNextStepMetalCTA {
                    title: bar.content.actionTitle // qmllint disable unqualified
                    identifier: bar.content.actionIdentifier // qmllint disable unqualified
                    helpText: bar.content.actionHelp // qmllint disable unqualified
                    isEnabled: bar.content.isActionEnabled // qmllint disable unqualified
                    Layout.preferredWidth: Math.ceil(implicitWidth)
                    Layout.preferredHeight: 42
                    onAction: bar.workspace.selectStage(bar.content.nextStage) // qmllint disable unqualified
                }
            }
        }

        ColumnLayout {
            id: compactColumn
            visible: !bar.isWide
            width: parent.width
            spacing: 12

            RowLayout {
                spacing: 12
                Layout.fillWidth: true
                Repeater {
                    model: bar.content.hasPreviousStage ? 1 : 0
                    delegate: AudioWorkspacePreviousStageButton {
                        content: bar.content // qmllint disable unqualified
                        Layout.alignment: Qt.AlignVCenter
                        onSelected: stage => bar.workspace.selectStage(stage) // qmllint disable unqualified
                    }
                }
                AudioWorkspaceNextStepSummary {
                    id: compactSummary
                    content: bar.content
                    availableWidth: Math.min(720, compactSummary.width)
                    // The row's remaining width, not the texts' own: they wrap into it.
                    Layout.fillWidth: true
                    Layout.minimumWidth: 0
                    Layout.preferredWidth: 0
                }
            }
            Repeater {
                model: bar.content.hasCallToAction ? 1 : 0
                delegate: WorkspaceNextStepMetalCTA {
                    title: bar.content.actionTitle // qmllint disable unqualified
                    identifier: bar.content.actionIdentifier // qmllint disable unqualified
                    helpText: bar.content.actionHelp // qmllint disable unqualified
                    isEnabled: bar.content.isActionEnabled // qmllint disable unqualified
                    fullWidth: true
                    Layout.fillWidth: true
                    Layout.preferredHeight: 42
                    onAction: bar.workspace.selectStage(bar.content.nextStage) // qmllint disable unqualified
                }
            }
        }
    }

}
