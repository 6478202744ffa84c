pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Common
import Tavlin.Ui.Compose
import Tavlin.Ui.Presentation

// The Short sheet: the chosen moment, the target duration, speakers to leave out, an optional
// direction, and the status of the generation. Everything shown follows the Shorts store
// through the presenter; the settings are read-only while locked. Escape cancels, after asking
// when a direction is typed that would be lost.
Item {
    id: root
    required property AudioShortGenerationSheetPresenter sheet

    objectName: "audio-short-sheet"
    implicitWidth: 480
    implicitHeight: 530

    Shortcut {
        sequence: "Escape"
        // The question takes Escape itself while it is up.
        enabled: root.visible && !discardPrompt.visible
        onActivated: discardPrompt.ask(root.sheet.hasTypedDirection, function() { root.sheet.close() })
    }
    DiscardChangesPrompt {
        id: discardPrompt
        language: root.sheet.locale
        theme: Theme.theme
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 16

        Text {
            Layout.fillWidth: true
            text: root.sheet.titleText
            textFormat: Text.PlainText
            color: Theme.primaryText
            font.pixelSize: 20
            font.weight: Font.DemiBold
            elide: Text.ElideRight
        }

        ScrollView {
            id: scroll
            objectName: "audio-short-scroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            // The scroll bar stands in a margin of its own, beside the content rather than over
            // its right edge (the duration, the slider's end, the direction field).
            rightPadding: scroll.ScrollBar.vertical.width + 8
            contentWidth: availableWidth
            clip: true
            ScrollBar.vertical.policy: ScrollBar.AlwaysOn

            ColumnLayout {
                width: scroll.availableWidth
                spacing: 16

                ColumnLayout {
                    objectName: "audio-short-selection"
                    Layout.fillWidth: true
                    visible: root.sheet.showsSelection
                    spacing: 16

                    Rectangle {
                        objectName: "audio-short-moment"
                        Layout.fillWidth: true
                        implicitHeight: moment.implicitHeight + 24
                        radius: 10
                        color: Qt.rgba(Theme.primaryText.r, Theme.primaryText.g,
                                       Theme.primaryText.b, 0.04)

                        ColumnLayout {
                            id: moment
                            anchors.fill: parent
                            anchors.margins: 12
                            spacing: 6

                            Text {
                                Layout.fillWidth: true
                                visible: root.sheet.hasMomentSpeaker
                                text: root.sheet.momentSpeaker
                                textFormat: Text.PlainText
                                color: Theme.primaryText
                                font.pixelSize: 15
                                font.weight: Font.DemiBold
                                elide: Text.ElideRight
                            }
                            Text {
                                Layout.fillWidth: true
                                text: root.sheet.momentText
                                textFormat: Text.PlainText
                                color: Theme.primaryText
                                font.pixelSize: 15
                                wrapMode: Text.Wrap
                                maximumLineCount: 5
                                elide: Text.ElideRight
                            }
                        }
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4

                        RowLayout {
                            Layout.fillWidth: true
                            Text {
                                text: root.sheet.durationLabel
                                textFormat: Text.PlainText
                                color: Theme.primaryText
                                font.pixelSize: 15
                            }
                            Item {
                                Layout.fillWidth: true
                            }
                            Text {
                                objectName: "audio-short-duration-value"
                                text: root.sheet.durationValueText
                                textFormat: Text.PlainText
                                color: Theme.primaryText
                                font.pixelSize: 15
                            }
                        }
                        Slider {
                            objectName: "audio-short-duration"
                            Accessible.name: objectName
                            Accessible.description: root.sheet.durationAccessibilityLabel
                            Layout.fillWidth: true
                            from: 10
                            to: 60
                            stepSize: 1
                            snapMode: Slider.SnapAlways
                            value: root.sheet.durationPosition
                            enabled: !root.sheet.locked
                            palette.window: Theme.controlHandle
                            onMoved: root.sheet.moveDuration(value)
                        }
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        visible: root.sheet.showsSpeakers
                        spacing: 6

                        Text {
                            Layout.fillWidth: true
                            text: root.sheet.excludeHeading
                            textFormat: Text.PlainText
                            color: Theme.primaryText
                            font.pixelSize: 15
                            font.weight: Font.DemiBold
                        }
                        Repeater {
                            model: root.sheet.speakers
                            delegate: Switch {
                                id: toggle
                                required property var modelData
                                required property int index

                                objectName: "audio-short-exclude-speaker-" + toggle.index
                                Accessible.name: toggle.modelData.name
                                Layout.fillWidth: true
                                checked: toggle.modelData.isOn
                                enabled: !root.sheet.locked
                                palette.window: Theme.controlHandle
                                text: toggle.modelData.name
                                contentItem: Text {
                                    leftPadding: toggle.indicator.width + toggle.spacing
                                    text: toggle.text
                                    textFormat: Text.PlainText
                                    color: Theme.primaryText
                                    opacity: toggle.enabled ? 1 : 0.45
                                    font.pixelSize: 14
                                    verticalAlignment: Text.AlignVCenter
                                    elide: Text.ElideRight
                                }
                                onToggled: root.sheet.setSpeakerExcluded(toggle.modelData.label, toggle.checked)
                            }
                        }
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 6

                        Text {
                            Layout.fillWidth: true
                            text: root.sheet.directionHeading
                            textFormat: Text.PlainText
                            color: Theme.primaryText
                            font.pixelSize: 15
                            font.weight: Font.DemiBold
                        }
                        TextField {
                            objectName: "audio-short-direction"
                            Accessible.name: objectName
                            Layout.fillWidth: true
                            placeholderText: root.sheet.directionPlaceholder
                            text: root.sheet.direction
                            enabled: !root.sheet.locked
                            font.pixelSize: 14
                            onTextEdited: root.sheet.direction = text
                        }
                    }
                }

                ColumnLayout {
                    objectName: "audio-short-status"
                    Layout.fillWidth: true
                    spacing: 6

                    RowLayout {
                        objectName: "audio-short-progress"
                        Accessible.name: objectName
                        Accessible.role: Accessible.StatusBar
                        visible: root.sheet.showsProgress
                        spacing: 10
                        BusyIndicator {
                            running: root.sheet.showsProgress
                            implicitWidth: 16
                            implicitHeight: 16
                        }
                        Text {
                            text: root.sheet.progressText
                            textFormat: Text.PlainText
                            color: Theme.primaryText
                            font.pixelSize: 14
                        }
                    }
                    Text {
                        objectName: "audio-short-fragments"
                        Layout.fillWidth: true
                        visible: text.length > 0
                        text: root.sheet.fragmentsText
                        textFormat: Text.PlainText
                        color: Theme.secondaryText
                        font.pixelSize: 12
                    }
                    Text {
                        Layout.fillWidth: true
                        visible: root.sheet.showsProgress
                        text: root.sheet.cancelNote
                        textFormat: Text.PlainText
                        color: Theme.secondaryText
                        font.pixelSize: 12
                        wrapMode: Text.Wrap
                    }
                    Text {
                        objectName: "audio-short-note"
                        Layout.fillWidth: true
                        visible: text.length > 0
                        text: root.sheet.noteText
                        textFormat: Text.PlainText
                        color: Theme.secondaryText
                        font.pixelSize: 14
                        wrapMode: Text.Wrap
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true

            AudioShortGenerationButton {
                objectName: "audio-short-cancel"
                text: root.sheet.cancelText
                textColor: Theme.primaryText
                borderColor: Theme.strongBorder
                onClicked: root.sheet.close()
            }
            Item {
                Layout.fillWidth: true
            }
            TavlinClayMetalButton {
                title: root.sheet.primaryTitle
                identifier: "audio-short-generate"
                isEnabled: root.sheet.primaryEnabled
                showsArrow: false
                metricsTextSize: 14
                metricsHorizontalPadding: 20
                metricsHeight: 40
                metricsCornerRadius: 8
                onAction: root.sheet.generate()
            }
        }
    }
}
