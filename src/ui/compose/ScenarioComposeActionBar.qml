pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tavlin.Ui.Presentation
import Tavlin.Ui.Common
import Tavlin.Ui.Compose

// The sticky bar under the story settings stage: the chosen settings in one line, the plan and
// context notices, and the versions, generate or retry and cancel buttons. The buttons sit beside
// the information while everything fits on one row, under it otherwise.
Item {
    id: bar
    required property ScenarioComposeActionBarPresenter presenter
    readonly property bool fits: info.implicitWidth + 12 + buttons.implicitWidth + 48 <= bar.width
    // Whether the buttons sit beside the information. The information's width is known only while
    // the grid lays out, so the grid takes a change of it after that pass, not within it.
    property bool wide: fits
    onFitsChanged: afterLayout.restart()

    objectName: "audio-studio-sticky-generate"
    Accessible.name: objectName
    Accessible.role: Accessible.ToolBar
    Accessible.ignored: bar.presenter.isAccessibilityHidden
    implicitHeight: layout.implicitHeight + 24

    Timer {
        id: afterLayout
        interval: 0
        onTriggered: bar.wide = bar.fits
    }
    WebsiteProjectLayoutFrameProbe {
        anchors.fill: parent
        identifier: "audio-studio-sticky-generate-frame"
    }
    Rectangle {
        x: 0
        y: -4
        width: bar.width
        height: bar.height
        color: Qt.rgba(0, 0, 0, 0.05)
    }
    // The thin material under the tint: opaque, as nothing blurs the stage beneath it.
    Rectangle {
        objectName: "audio-studio-compose-action-bar-material"
        anchors.fill: parent
        color: bar.presenter.barMaterial
    }
    Rectangle {
        anchors.fill: parent
        color: bar.presenter.barBackground
    }
    Rectangle {
        width: bar.width
        height: 1
        color: bar.presenter.hairline
    }

    GridLayout {
        id: layout
        x: 24
        y: 12
        width: bar.width - 48
        columns: bar.wide ? 3 : 1
        rowSpacing: 10
        columnSpacing: 10

        ColumnLayout {
            id: info
            Layout.fillWidth: !bar.wide
            Layout.alignment: Qt.AlignVCenter
            spacing: 6

            Text {
                objectName: "generator-selection-summary"
                Accessible.name: objectName
                Accessible.description: text
                Layout.fillWidth: true
                text: bar.presenter.summary
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.secondaryText
                font.pixelSize: 13
            }
            Item {
                visible: bar.presenter.hasPlanNotice
                Layout.fillWidth: true
                implicitWidth: planNotice.implicitWidth
                implicitHeight: planNotice.implicitHeight
                WebsiteProjectLayoutFrameProbe {
                    anchors.fill: parent
                    identifier: "generator-plan-write-notice-frame"
                    accessibilityLabel: bar.presenter.planNotice
                }
                Text {
                    id: planNotice
                    objectName: "generator-plan-write-notice"
                    Accessible.name: objectName
                    Accessible.description: text
                    width: parent.width
                    text: bar.presenter.planNotice
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.primaryText
                    font.pixelSize: 13
                    font.weight: Font.Medium
                }
            }
            Repeater {
                model: bar.presenter.notices
                delegate: Item {
                    id: noticeSlot
                    required property var modelData
                    Layout.fillWidth: true
                    implicitWidth: noticeView.implicitWidth
                    implicitHeight: noticeView.implicitHeight
                    Repeater {
                        model: noticeSlot.modelData.probe.length > 0 ? 1 : 0
                        delegate: WebsiteProjectLayoutFrameProbe {
                            width: noticeSlot.width
                            height: noticeSlot.height
                            identifier: noticeSlot.modelData.probe
                        }
                    }
                    ScenarioNoticeProductView {
                        id: noticeView
                        width: noticeSlot.width
                        notice: noticeSlot.modelData
                    }
                }
            }
            Row {
                visible: bar.presenter.showsHint
                spacing: 4
                Text {
                    text: bar.presenter.generateNote
                    textFormat: Text.PlainText
                    color: Theme.primaryText
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                }
                Text {
                    text: bar.presenter.generateCancel
                    textFormat: Text.PlainText
                    color: Theme.secondaryText
                    font.pixelSize: 11
                }
            }
        }
        Item {
            visible: bar.wide
            Layout.fillWidth: true
            Layout.minimumWidth: 12
        }
        RowLayout {
            id: buttons
            Layout.alignment: bar.wide ? Qt.AlignVCenter : (Qt.AlignRight | Qt.AlignVCenter)
            spacing: 8

            GeneratorBorderedButton {
                objectName: "audio-studio-versions"
                visible: bar.presenter.showsVersions
                text: bar.presenter.versionsTitle
                onClicked: bar.presenter.showVersions()
            }
            TavlinClayMetalButton {
                visible: bar.presenter.showsRetry
                title: bar.presenter.retryTitle
                identifier: "audio-studio-retry"
                isEnabled: bar.presenter.retryEnabled
                helpText: bar.presenter.retryAccessibilityLabel
                isAccessibilityHidden: bar.presenter.isAccessibilityHidden
                onAction: bar.presenter.retry()
            }
            TavlinClayMetalButton {
                visible: !bar.presenter.showsRetry
                title: bar.presenter.generateTitle
                identifier: "audio-studio-generate"
                isEnabled: bar.presenter.generateEnabled
                keyEquivalent: "\r"
                keyModifiers: Qt.ControlModifier
                helpText: bar.presenter.generateAccessibilityLabel
                isAccessibilityHidden: bar.presenter.isAccessibilityHidden
                onAction: bar.presenter.generate()
            }
            Item {
                visible: bar.presenter.showsCancel
                implicitWidth: cancelText.implicitWidth + 28
                implicitHeight: Math.max(38, cancelText.implicitHeight + 12)
                Rectangle {
                    anchors.fill: parent
                    radius: 9
                    color: Theme.surface
                    border.width: 1
                    border.color: Theme.border
                    Accessible.ignored: true
                    Text {
                        id: cancelText
                        anchors.centerIn: parent
                        text: bar.presenter.cancelTitle
                        textFormat: Text.PlainText
                        color: Theme.primaryText
                        font.pixelSize: 12
                    }
                }
                AudioWorkspaceHitControl {
                    anchors.fill: parent
                    title: bar.presenter.cancelAccessibilityLabel
                    identifier: "audio-studio-cancel"
                    isAccessibilityHidden: bar.presenter.isAccessibilityHidden
                    onActivated: bar.presenter.cancel()
                }
            }
        }
    }
}
