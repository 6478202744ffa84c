import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Scripts

// The audio preview of a version: the beats played in story order on the shared playback, with
// beat steps, ten-second skips, play or pause (the space bar) and the speed.
Rectangle {
    id: panel
    required property AudioStoryPreviewPanelPresenter presenter

    objectName: "audio-story-preview-panel"
    Accessible.role: Accessible.Grouping
    Accessible.name: objectName
    implicitHeight: column.implicitHeight + 24
    radius: 10
    color: panel.presenter.colors.surface
    border.width: 1
    border.color: Qt.rgba(panel.presenter.accentColor.r, panel.presenter.accentColor.g,
                          panel.presenter.accentColor.b, 0.35)
    Component.onDestruction: if (panel.presenter) panel.presenter.disappear()

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 12
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            AudioVersionsSymbol {
                symbol: "waveform"
                tint: panel.presenter.colors.primaryText
                size: 14
            }
            Text {
                text: panel.presenter.titleText
                textFormat: Text.PlainText
                color: panel.presenter.colors.primaryText
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }
            Item {
                Layout.fillWidth: true
            }
            Button {
                flat: true
                text: panel.presenter.closeText
                font.pixelSize: 12
                onClicked: panel.presenter.close()
            }
        }
        RowLayout {
            visible: panel.presenter.body === "loading"
            spacing: 8
            BusyIndicator {
                running: parent.visible
                implicitWidth: 16
                implicitHeight: 16
            }
            Text {
                text: panel.presenter.loadingText
                textFormat: Text.PlainText
                color: panel.presenter.colors.primaryText
                font.pixelSize: 12
            }
        }
        Text {
            visible: panel.presenter.body === "unavailable"
            Layout.fillWidth: true
            text: panel.presenter.unavailableText
            textFormat: Text.PlainText
            color: panel.presenter.colors.secondaryText
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }
        Text {
            visible: panel.presenter.body === "transport"
            Layout.fillWidth: true
            text: panel.presenter.beatText
            textFormat: Text.PlainText
            color: panel.presenter.colors.primaryText
            font.pixelSize: 15
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        RowLayout {
            visible: panel.presenter.body === "transport"
            Layout.fillWidth: true
            spacing: 8
            Button {
                contentItem: AudioVersionsSymbol { symbol: "backward.end.fill"; tint: panel.presenter.colors.primaryText; size: 14 }
                onClicked: panel.presenter.stepBeat(-1)
            }
            Button {
                contentItem: AudioVersionsSymbol { symbol: "gobackward.10"; tint: panel.presenter.colors.primaryText; size: 14 }
                onClicked: panel.presenter.skip(-10)
            }
            Button {
                contentItem: AudioVersionsSymbol { symbol: panel.presenter.playSymbol; tint: panel.presenter.colors.primaryText; size: 14 }
                onClicked: panel.presenter.playPause()
            }
            Button {
                contentItem: AudioVersionsSymbol { symbol: "goforward.10"; tint: panel.presenter.colors.primaryText; size: 14 }
                onClicked: panel.presenter.skip(10)
            }
            Button {
                contentItem: AudioVersionsSymbol { symbol: "forward.end.fill"; tint: panel.presenter.colors.primaryText; size: 14 }
                onClicked: panel.presenter.stepBeat(1)
            }
            Button {
                text: panel.presenter.speedText
                font.pixelSize: 12
                onClicked: panel.presenter.cycleSpeed()
            }
            Item {
                Layout.fillWidth: true
            }
            Text {
                text: panel.presenter.positionText
                color: panel.presenter.colors.secondaryText
                font.pixelSize: 12
            }
            Shortcut {
                sequence: "Space"
                enabled: panel.visible && panel.presenter.body === "transport"
                onActivated: panel.presenter.playPause()
            }
        }
    }
}
