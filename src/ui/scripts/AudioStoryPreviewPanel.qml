import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Scripts
import Tavlin.Ui.Presentation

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
    color: Theme.surface
    border.width: 1
    border.color: Qt.rgba(panel.presenter.accentColor.r, panel.presenter.accentColor.g,
                          panel.presenter.accentColor.b, 0.35)
    Component.onDestruction: if (panel.presenter) panel.presenter.disappear()

    // A bordered button of the small control size, as narrow as its content allows, so that the
    // transport fits the card in the narrowest detail column.
    component TransportButton: Button {
        id: transportButton
        required property AudioStoryPreviewPanelPresenter presenter
        property string symbol: ""
        implicitWidth: Math.max(32, implicitContentWidth + leftPadding + rightPadding)
        implicitHeight: 26
        padding: 0
        leftPadding: 8
        rightPadding: 8
        font.pixelSize: 12
        TextMetrics {
            id: labelMetrics
            font: transportButton.font
            text: transportButton.text
        }
        contentItem: Item {
            implicitWidth: transportButton.symbol.length > 0 ? 14 : labelMetrics.advanceWidth
            implicitHeight: 14
            AudioVersionsSymbol {
                anchors.centerIn: parent
                visible: transportButton.symbol.length > 0
                symbol: transportButton.symbol
                tint: Theme.primaryText
                size: 14
            }
            Text {
                anchors.centerIn: parent
                visible: transportButton.symbol.length === 0
                text: transportButton.text
                textFormat: Text.PlainText
                color: Theme.primaryText
                font: transportButton.font
            }
        }
        background: Rectangle {
            radius: 6
            color: transportButton.down ? Theme.hover
                                        : Theme.surface
            border.width: 1
            border.color: transportButton.visualFocus ? Theme.strongBorder
                                                      : Theme.border
        }
    }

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
                tint: Theme.primaryText
                size: 14
            }
            Text {
                text: panel.presenter.titleText
                textFormat: Text.PlainText
                color: Theme.primaryText
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }
            Item {
                Layout.fillWidth: true
            }
            Button {
                id: closeButton
                flat: true
                text: panel.presenter.closeText
                font.pixelSize: 12
                implicitHeight: 26
                padding: 4
                contentItem: Text {
                    text: closeButton.text
                    textFormat: Text.PlainText
                    color: Theme.primaryText
                    font: closeButton.font
                }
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
                color: Theme.primaryText
                font.pixelSize: 12
            }
        }
        Text {
            visible: panel.presenter.body === "unavailable"
            Layout.fillWidth: true
            text: panel.presenter.unavailableText
            textFormat: Text.PlainText
            color: Theme.secondaryText
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }
        Text {
            visible: panel.presenter.body === "transport"
            Layout.fillWidth: true
            text: panel.presenter.beatText
            textFormat: Text.PlainText
            color: Theme.primaryText
            font.pixelSize: 15
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        RowLayout {
            visible: panel.presenter.body === "transport"
            Layout.fillWidth: true
            spacing: 8
            TransportButton {
                presenter: panel.presenter
                symbol: "backward.end.fill"
                onClicked: panel.presenter.stepBeat(-1)
            }
            TransportButton {
                presenter: panel.presenter
                symbol: "gobackward.10"
                onClicked: panel.presenter.skip(-10)
            }
            TransportButton {
                presenter: panel.presenter
                objectName: "audio-story-preview-play"
                symbol: panel.presenter.playSymbol
                onClicked: panel.presenter.playPause()
            }
            TransportButton {
                presenter: panel.presenter
                symbol: "goforward.10"
                onClicked: panel.presenter.skip(10)
            }
            TransportButton {
                presenter: panel.presenter
                symbol: "forward.end.fill"
                onClicked: panel.presenter.stepBeat(1)
            }
            TransportButton {
                presenter: panel.presenter
                text: panel.presenter.speedText
                onClicked: panel.presenter.cycleSpeed()
            }
            Item {
                Layout.fillWidth: true
            }
            Text {
                objectName: "audio-story-preview-position"
                Layout.minimumWidth: 0
                Layout.maximumWidth: Math.ceil(implicitWidth)
                Layout.fillWidth: true
                text: panel.presenter.positionText
                textFormat: Text.PlainText
                color: Theme.secondaryText
                font.pixelSize: 12
                elide: Text.ElideLeft
            }
            Shortcut {
                sequence: "Space"
                enabled: panel.visible && panel.presenter.body === "transport"
                onActivated: panel.presenter.playPause()
            }
        }
    }
}
