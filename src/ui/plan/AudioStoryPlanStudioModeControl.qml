pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Plan
import Tavlin.Ui.Presentation

// The plan mode as three segments: off, guide, strict. A mode outside the three selects none.
Item {
    id: control
    required property AudioStoryPlanStudioViewPresenter presenter

    objectName: "audio-story-plan-mode"
    Accessible.name: objectName
    Accessible.description: control.presenter.modeLabel
    Accessible.role: Accessible.PageTabList
    enabled: control.presenter.editable
    // Three equal segments, each as wide as the widest title set in the selected weight needs.
    readonly property real widestTitle: Math.max(offMetrics.advanceWidth, guideMetrics.advanceWidth,
                                                 strictMetrics.advanceWidth)
    implicitWidth: Math.min(320, Math.max(240, 3 * (Math.ceil(control.widestTitle) + 21) + 8))
    implicitHeight: 26
    opacity: control.enabled ? 1 : 0.5

    TextMetrics {
        id: offMetrics
        font.pixelSize: 12
        font.weight: Font.DemiBold
        text: control.presenter.modeOffText
    }
    TextMetrics {
        id: guideMetrics
        font.pixelSize: 12
        font.weight: Font.DemiBold
        text: control.presenter.modeGuideText
    }
    TextMetrics {
        id: strictMetrics
        font.pixelSize: 12
        font.weight: Font.DemiBold
        text: control.presenter.modeStrictText
    }

    HoverHandler {
        id: hover
    }
    ToolTip.visible: hover.hovered
    ToolTip.text: control.presenter.modeHelp
    ToolTip.delay: 600

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: Theme.hover
        border.width: 1
        border.color: Theme.strongBorder
    }

    RowLayout {
        id: segments
        anchors.fill: parent
        anchors.margins: 2
        spacing: 2

        Repeater {
            model: [
                {"value": "off", "title": control.presenter.modeOffText},
                {"value": "guide", "title": control.presenter.modeGuideText},
                {"value": "strict", "title": control.presenter.modeStrictText}
            ]
            delegate: AbstractButton {
                id: segment
                required property var modelData
                readonly property bool selected: control.presenter.mode === segment.modelData.value

                objectName: "audio-story-plan-mode-" + segment.modelData.value
                Accessible.name: objectName
                Accessible.description: segment.modelData.title
                Accessible.role: Accessible.PageTab
                Accessible.selected: segment.selected
                // Equal shares of the control's width.
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.fillHeight: true
                focusPolicy: Qt.StrongFocus
                leftPadding: 10
                rightPadding: 10
                onClicked: control.presenter.setMode(segment.modelData.value)
                background: Rectangle {
                    radius: 5
                    color: segment.selected ? Theme.surface : "transparent"
                    border.width: segment.visualFocus ? 1 : 0
                    border.color: control.presenter.accentColor
                }
                contentItem: Text {
                    text: segment.modelData.title
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    font.pixelSize: 12
                    font.weight: segment.selected ? Font.DemiBold : Font.Normal
                    color: Theme.primaryText
                }
            }
        }
    }
}
