import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Presentation
import Tavlin.Ui.Common
import Tavlin.Ui.Files

// The local audio's transport: play or pause, the elapsed and total time, and what keeps it from
// playing when it cannot.
ColumnLayout {
    id: player
    required property MaterialsStagePresenter presenter
    readonly property var view: player.presenter.player

    objectName: "audio-materials-player"
    Accessible.role: Accessible.Grouping
    Accessible.name: objectName
    Layout.fillWidth: true
    spacing: 8

    Component.onDestruction: player.presenter.resetPlayButtonInteraction()

    WebsiteProjectLayoutFrameProbe {
        Layout.preferredWidth: 0
        Layout.preferredHeight: 0
        identifier: "audio-materials-player-frame"
    }

    RowLayout {
        spacing: 10
        Layout.fillWidth: true

        Item {
            Layout.preferredWidth: 132
            Layout.preferredHeight: 40

            // The hover shadow, without blur (Qt Quick here has no shadow effect).
            Rectangle {
                anchors.fill: parent
                anchors.topMargin: 2
                anchors.bottomMargin: -2
                radius: 8
                color: Theme.knockout
                opacity: player.view.shadowOpacity
                Behavior on opacity {
                    NumberAnimation {
                        duration: 150
                        easing.type: Easing.OutQuad
                    }
                }
            }
            Rectangle {
                anchors.fill: parent
                radius: 8
                color: player.view.fill
                border.color: player.view.outline
                border.width: player.view.outlineWidth
                opacity: player.view.opacity
                scale: player.view.scale
                Behavior on scale {
                    NumberAnimation {
                        duration: 120
                        easing.type: Easing.OutQuad
                    }
                }

                WebsiteProjectLayoutFrameProbe {
                    anchors.fill: parent
                    identifier: "audio-materials-play-pause-visible-label"
                    accessibilityLabel: player.view.buttonTitle
                }
                Row {
                    anchors.centerIn: parent
                    spacing: 6
                    SymbolGlyph {
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: player.view.buttonIcon
                        size: 14
                        tint: Theme.primaryText
                    }
                    Text {
                        textFormat: Text.PlainText
                        anchors.verticalCenter: parent.verticalCenter
                        text: player.view.buttonTitle
                        color: Theme.primaryText
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                    }
                }
            }
            AudioWorkspaceHitControl {
                anchors.fill: parent
                title: player.view.buttonTitle
                identifier: "audio-materials-play-pause"
                isEnabled: player.view.canPlay
                isSelected: player.view.isPlaying
                intrinsicSize: Qt.size(132, 40)
                nextKeyViewIdentifier: "audio-materials-waveform"
                tracksHover: true
                onActivated: player.presenter.toggleMaterialsAudioPlayback()
                onHoverReported: hovering => player.presenter.setPlayButtonHovered(hovering)
                onFocusReported: focused => player.presenter.setPlayButtonFocused(focused)
                onPressReported: pressing => player.presenter.setPlayButtonPressed(pressing)
            }
        }
        Text {
            textFormat: Text.PlainText
            text: player.view.timeText
            color: Theme.secondaryText
            font.pixelSize: 13
            font.family: "monospace"
        }
        Item {
            Layout.fillWidth: true
            Layout.minimumWidth: 8
        }
    }

    RowLayout {
        id: stateRow
        objectName: player.view.stateRowIdentifier
        Accessible.name: objectName
        Accessible.description: player.view.stateRowText
        visible: player.view.showsStateRow === true
        spacing: 8
        Layout.fillWidth: true

        WebsiteProjectLayoutFrameProbe {
            Layout.preferredWidth: 0
            Layout.preferredHeight: 0
            identifier: player.view.stateRowIdentifier
            accessibilityLabel: player.view.stateRowText
            parentIdentifier: player.view.stateRowParent
        }
        BusyIndicator {
            visible: player.view.displayedState === "loading"
            running: visible
            Layout.preferredWidth: 14
            Layout.preferredHeight: 14
        }
        SymbolGlyph {
            visible: player.view.stateRowIcon.length > 0
            symbol: player.view.stateRowIcon
            size: 12
            tint: Theme.tertiaryText
        }
        Text {
            textFormat: Text.PlainText
            text: player.view.stateRowText
            color: player.view.displayedState === "loading" ? Theme.secondaryText
                                                             : Theme.tertiaryText
            font.pixelSize: 11
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }
}
