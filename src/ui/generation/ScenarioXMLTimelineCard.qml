pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Common
import Tavlin.Ui.Generation

// The live XML timeline of a running generation: the editor timeline with the beats received so far
// cut into its clips, the viewport controls, the ruler, the counts and a footer with the timeline's
// dialect, duration and the generation's stage.
Item {
    id: card
    required property ScenarioXMLTimelineCardPresenter presenter
    readonly property generationColors colors: card.presenter.colors

    objectName: "audio-studio-generation-xml-timeline"
    Accessible.role: Accessible.Grouping
    Accessible.name: card.objectName
    Accessible.description: card.presenter.accessibilitySummary
    implicitHeight: stack.implicitHeight + 32

    Component.onCompleted: card.presenter.appear()

    component FooterText: Text {
        textFormat: Text.PlainText
        color: card.colors.tertiaryText
        font.family: "monospace"
        font.pixelSize: 10
        font.weight: Font.Medium
    }

    ScenarioGenerationCardBackground {
        anchors.fill: parent
        colors: card.colors
        shadowOpacity: card.colors.dark ? 0.28 : 0.1
        shadowRadius: 18
        shadowOffset: 8
    }
    WebsiteProjectLayoutFrameProbe {
        anchors.fill: parent
        identifier: "audio-studio-generation-xml-timeline-frame"
    }

    ColumnLayout {
        id: stack
        x: 16
        y: 16
        width: card.width - 32
        spacing: 12

        Item {
            Layout.fillWidth: true
            implicitHeight: header.implicitHeight

            WebsiteProjectLayoutFrameProbe {
                anchors.fill: parent
                identifier: "audio-studio-generation-xml-timeline-header-frame"
            }
            RowLayout {
                id: header
                anchors.fill: parent
                spacing: 10

                ScenarioGenerationSymbol {
                    symbol: "timeline.selection"
                    tint: card.colors.accent
                    size: 15
                }
                Text {
                    Layout.fillWidth: true
                    Layout.minimumWidth: 0
                    text: card.presenter.titleText
                    color: card.colors.primaryText
                    font.family: "monospace"
                    font.pixelSize: 11
                    font.bold: true
                    font.letterSpacing: 1.2
                    elide: Text.ElideRight
                }
                AbstractButton {
                    id: toggle
                    objectName: "audio-studio-generation-xml-timeline-toggle"
                    Accessible.role: Accessible.Button
                    Accessible.name: toggle.objectName
                    Accessible.description: card.presenter.toggleText
                    focusPolicy: Qt.StrongFocus
                    implicitHeight: Math.max(32, toggle.implicitContentHeight)
                    implicitWidth: toggle.implicitContentWidth + 20
                    contentItem: Text {
                        text: card.presenter.toggleText
                        color: card.colors.accentInk
                        font.pixelSize: 11
                        font.weight: Font.DemiBold
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    background: Rectangle {
                        color: "transparent"
                        radius: 6
                        border.width: toggle.visualFocus ? 1 : 0
                        border.color: card.colors.accent
                        WebsiteProjectLayoutFrameProbe {
                            anchors.fill: parent
                            identifier: "audio-studio-generation-xml-timeline-toggle-frame"
                        }
                    }
                    onClicked: card.presenter.toggleExpanded()
                }
            }
        }

        ScenarioXMLTimelineViewportControls {
            Layout.fillWidth: true
            presenter: card.presenter
        }

        ScenarioXMLTimelineRuler {
            objectName: "audio-studio-generation-xml-timeline-ruler"
            Layout.fillWidth: true
            Layout.preferredHeight: 20
            card: card.presenter
            Accessible.role: Accessible.StaticText
            Accessible.name: card.presenter.rulerAccessibilityLabel
            Accessible.description: card.presenter.rulerAccessibilityValue

            WebsiteProjectLayoutFrameProbe {
                anchors.fill: parent
                identifier: "audio-studio-generation-xml-timeline-ruler-frame"
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 3

            Text {
                Layout.fillWidth: true
                text: card.presenter.clipsText
                color: card.colors.secondaryText
                font.pixelSize: 11
                wrapMode: Text.WordWrap
                WebsiteProjectLayoutFrameProbe {
                    anchors.fill: parent
                    identifier: "audio-studio-generation-timeline-clips"
                    accessibilityLabel: card.presenter.clipsText
                }
            }
            Text {
                visible: card.presenter.showsBeatCounts
                Layout.fillWidth: true
                text: card.presenter.highlightedText
                color: card.colors.accentInk
                font.pixelSize: 11
                wrapMode: Text.WordWrap
                WebsiteProjectLayoutFrameProbe {
                    anchors.fill: parent
                    identifier: "audio-studio-generation-highlighted-clips"
                    accessibilityLabel: card.presenter.highlightedText
                }
            }
            Text {
                visible: card.presenter.showsBeatCounts
                Layout.fillWidth: true
                text: card.presenter.evidenceText
                color: card.colors.accentInk
                font.pixelSize: 10
                wrapMode: Text.WordWrap
                WebsiteProjectLayoutFrameProbe {
                    anchors.fill: parent
                    identifier: "audio-studio-generation-timeline-evidence"
                    accessibilityLabel: card.presenter.evidenceText
                }
            }
        }

        Flickable {
            id: canvasArea
            objectName: "audio-studio-generation-xml-timeline-canvas-area"
            Layout.fillWidth: true
            Layout.preferredHeight: card.presenter.canvasAreaHeight
            contentWidth: width
            contentHeight: card.presenter.contentHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {
                policy: card.presenter.showsScrollIndicators ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
            }
            Behavior on Layout.preferredHeight {
                enabled: card.presenter.animatesChanges
                NumberAnimation {
                    duration: 250
                    easing.type: Easing.InOutQuad
                }
            }

            WebsiteProjectLayoutFrameProbe {
                parent: canvasArea
                anchors.fill: parent
                identifier: "audio-studio-generation-xml-timeline-canvas-frame"
            }
            ScenarioXMLTimelineCanvas {
                objectName: "audio-studio-generation-xml-timeline-canvas"
                width: canvasArea.width
                height: card.presenter.contentHeight
                card: card.presenter
                Accessible.role: Accessible.Graphic
                Accessible.name: card.presenter.accessibilitySummary
                Accessible.description: card.presenter.canvasAccessibilityValue
            }
        }

        Item {
            Layout.fillWidth: true
            implicitHeight: footer.implicitHeight

            WebsiteProjectLayoutFrameProbe {
                anchors.fill: parent
                identifier: "audio-studio-generation-xml-timeline-footer-frame"
            }
            RowLayout {
                id: footer
                anchors.fill: parent
                spacing: 8

                FooterText {
                    objectName: "audio-studio-generation-xml-timeline-dialect"
                    text: card.presenter.dialectText
                }
                FooterText {
                    text: "·"
                }
                FooterText {
                    objectName: "audio-studio-generation-xml-timeline-duration"
                    text: card.presenter.durationText
                }
                Item {
                    Layout.fillWidth: true
                }
                FooterText {
                    Layout.minimumWidth: 0
                    Layout.maximumWidth: Math.ceil(implicitWidth)
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignRight
                    text: card.presenter.statusText
                    elide: Text.ElideRight
                }
            }
        }
    }
}
