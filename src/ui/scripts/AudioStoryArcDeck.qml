pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tavlin.Ui.Common
import Tavlin.Ui.Scripts
import Tavlin.Ui.Presentation

// The story arc deck: the beats of the shown version on an emotional curve over the running order,
// with acts, speaker bands, legends and a callout for the highlighted beat.
Rectangle {
    id: deck
    required property AudioStoryArcDeckPresenter presenter
    // Progress of the reveal; the chart shows presenter.animatesReveal ? this : 1.
    property real terminalRevealFraction: 0
    readonly property real revealFraction: deck.presenter.animatesReveal ? deck.terminalRevealFraction : 1
    readonly property var beats: deck.presenter.beats
    readonly property int selectionDuration: deck.presenter.reduceMotion ? 0 : 200

    function startReveal() {
        if (!deck.presenter.animatesReveal)
            return
        reveal.stop()
        deck.terminalRevealFraction = 0
        reveal.start()
    }

    implicitHeight: stack.implicitHeight + 24
    radius: 12
    color: Theme.surface
    border.width: 1
    border.color: Theme.border

    Component.onCompleted: deck.startReveal()
    onVisibleChanged: if (deck.visible) deck.startReveal()

    Connections {
        target: deck.presenter
        function onPointIDsChanged() { deck.startReveal() }
    }

    NumberAnimation {
        id: reveal
        target: deck
        property: "terminalRevealFraction"
        from: 0
        to: 1
        duration: 420
        easing.type: Easing.OutCubic
    }

    ColumnLayout {
        id: stack
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Text {
                Layout.alignment: Qt.AlignBaseline
                text: deck.presenter.titleText
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: deck.presenter.titleColor
            }
            Text {
                Layout.alignment: Qt.AlignBaseline
                text: deck.presenter.countText
                font.pixelSize: 12
                color: deck.presenter.mutedColor
            }
            Item {
                Layout.fillWidth: true
                Layout.minimumWidth: 8
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            Item {
                Layout.preferredWidth: 66
                Layout.preferredHeight: 178
                Layout.alignment: Qt.AlignTop
                Text {
                    anchors.top: parent.top
                    anchors.right: parent.right
                    text: deck.presenter.peakText
                    font.pixelSize: 12
                    color: deck.presenter.mutedColor
                }
                Text {
                    anchors.bottom: parent.bottom
                    anchors.right: parent.right
                    text: deck.presenter.calmText
                    font.pixelSize: 12
                    color: deck.presenter.mutedColor
                }
            }

            Rectangle {
                id: chartArea
                Layout.fillWidth: true
                Layout.preferredHeight: 178
                Layout.alignment: Qt.AlignTop
                radius: 10
                clip: true
                color: Qt.rgba(Theme.canvas.r, Theme.canvas.g,
                               Theme.canvas.b, 0.45)
                border.width: 1
                border.color: Theme.border

                Binding {
                    target: deck.presenter
                    property: "chartWidth"
                    value: chartArea.width
                }

                Item {
                    id: layers
                    width: chartArea.width
                    height: chartArea.height
                    opacity: deck.revealFraction
                    y: (1 - Math.max(0, Math.min(1, deck.revealFraction))) * 8

                    AudioStoryArcCurveView {
                        anchors.fill: parent
                        presenter: deck.presenter
                    }

                    Repeater {
                        model: deck.presenter.bands
                        delegate: Rectangle {
                            id: band
                            required property var modelData
                            x: band.modelData.x
                            y: deck.presenter.baselineY + 2
                            width: band.modelData.width
                            height: 2
                            radius: 1
                            color: band.modelData.color
                            opacity: 0.55
                        }
                    }

                    Repeater {
                        model: deck.beats.length
                        delegate: Item {
                            id: glyph
                            required property int index
                            readonly property var beat: deck.beats[index] ?? ({})
                            readonly property bool marked: glyph.beat.emphasised === true
                                                            || glyph.beat.labelCandidate === true
                            x: (glyph.beat.x ?? 0) - 8
                            y: (glyph.beat.y ?? 0) - 8
                            width: 16
                            height: 16
                            Accessible.ignored: true

                            Rectangle {
                                anchors.fill: parent
                                radius: 8
                                color: glyph.beat.markerColor ?? "transparent"
                                opacity: glyph.marked ? 0.14 : 0
                                Behavior on opacity {
                                    NumberAnimation { duration: deck.selectionDuration; easing.type: Easing.OutCubic }
                                }
                            }
                            Rectangle {
                                anchors.centerIn: parent
                                width: glyph.marked ? 7 : 5
                                height: width
                                radius: width / 2
                                color: glyph.beat.markerColor ?? "transparent"
                                Behavior on width {
                                    NumberAnimation { duration: deck.selectionDuration; easing.type: Easing.OutCubic }
                                }
                            }
                            Rectangle {
                                anchors.centerIn: parent
                                width: 13
                                height: 13
                                radius: 6.5
                                color: "transparent"
                                border.width: 1
                                border.color: glyph.beat.markerColor ?? "transparent"
                                opacity: glyph.beat.selected === true ? 0.75 : 0
                                Behavior on opacity {
                                    NumberAnimation { duration: deck.selectionDuration; easing.type: Easing.OutCubic }
                                }
                            }
                            Text {
                                anchors.horizontalCenter: parent.horizontalCenter
                                anchors.verticalCenter: parent.verticalCenter
                                anchors.verticalCenterOffset: -8
                                visible: glyph.beat.labelCandidate === true
                                text: glyph.beat.roleTitle ?? ""
                                font.pixelSize: 9
                                color: glyph.beat.labelColor ?? "transparent"
                            }
                        }
                    }

                    Repeater {
                        id: hits
                        model: deck.beats.length
                        delegate: AudioWorkspaceHitControl {
                            id: hit
                            required property int index
                            readonly property var beat: deck.beats[index] ?? ({})
                            // The control that Tab moves to; empty after the last beat.
                            readonly property string nextKeyViewIdentifier: hit.beat.nextIdentifier ?? ""
                            x: hit.beat.zoneLeft ?? 0
                            y: 0
                            width: hit.beat.zoneWidth ?? 0
                            height: deck.presenter.baselineY
                            title: hit.beat.title ?? ""
                            identifier: hit.beat.identifier ?? ""
                            isSelected: hit.beat.selected === true
                            accessibilityValueDescription: hit.beat.accessibilityValue ?? ""
                            hoverEnabled: true
                            onHoveredChanged: deck.presenter.reportHover(hit.beat.beatID ?? "", hit.hovered)
                            onActiveFocusChanged: deck.presenter.reportFocus(hit.beat.beatID ?? "", hit.activeFocus)
                            onActivated: deck.presenter.select(hit.beat.beatID ?? "")
                            Keys.onTabPressed: function (event) {
                                const next = hit.nextKeyViewIdentifier.length > 0 ? hits.itemAt(hit.index + 1) : null
                                if (next)
                                    next.forceActiveFocus(Qt.TabFocusReason)
                                event.accepted = next !== null
                            }
                        }
                    }

                    Repeater {
                        model: deck.presenter.acts
                        delegate: Column {
                            id: act
                            required property var modelData
                            objectName: act.modelData.identifier
                            Accessible.name: act.modelData.identifier
                            Accessible.role: Accessible.StaticText
                            x: act.modelData.x - width / 2
                            y: deck.presenter.baselineY + 26 - height / 2
                            spacing: 1
                            Text {
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: act.modelData.title
                                font.pixelSize: 12
                                font.weight: Font.Medium
                                color: deck.presenter.titleColor
                            }
                            Text {
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: act.modelData.description
                                font.pixelSize: 12
                                color: deck.presenter.titleColor
                            }
                        }
                    }

                    WebsiteProjectLayoutFrameProbe {
                        identifier: "audio-story-arc-baseline-frame"
                        width: Math.max(deck.presenter.plotWidth, 1)
                        height: 1
                        x: (layers.width - width) / 2
                        y: deck.presenter.baselineY - 0.5
                    }

                    Rectangle {
                        id: callout
                        objectName: "audio-story-arc-callout"
                        readonly property var content: deck.presenter.callout
                        visible: callout.content.x !== undefined
                        width: 210
                        height: calloutStack.implicitHeight + 16
                        x: (callout.content.x ?? 110) - 105
                        y: 28 - height / 2
                        radius: 7
                        color: Qt.rgba(Theme.surface.r, Theme.surface.g,
                                       Theme.surface.b, 0.92)
                        border.width: 1
                        border.color: Theme.border

                        ColumnLayout {
                            id: calloutStack
                            anchors.fill: parent
                            anchors.margins: 8
                            spacing: 3
                            RowLayout {
                                Layout.fillWidth: true
                                spacing: 6
                                Text {
                                    text: callout.content.number ?? ""
                                    font.pixelSize: 10
                                    font.weight: Font.DemiBold
                                    color: deck.presenter.titleColor
                                }
                                Text {
                                    visible: text.length > 0
                                    text: callout.content.speaker ?? ""
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    Layout.fillWidth: true
                                    Layout.preferredWidth: Math.ceil(implicitWidth)
                                    font.pixelSize: 10
                                    color: deck.presenter.mutedColor
                                }
                                Item {
                                    Layout.fillWidth: true
                                    Layout.minimumWidth: 4
                                }
                                Text {
                                    visible: text.length > 0
                                    text: callout.content.role ?? ""
                                    font.pixelSize: 10
                                    color: callout.content.roleColor ?? "transparent"
                                }
                            }
                            Text {
                                Layout.fillWidth: true
                                text: callout.content.text ?? ""
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                font.pixelSize: 10
                                color: deck.presenter.titleColor
                            }
                            Text {
                                visible: text.length > 0
                                text: callout.content.score ?? ""
                                font.pixelSize: 10
                                font.weight: Font.DemiBold
                                color: deck.presenter.titleColor
                            }
                        }
                    }
                }
            }
        }

        Text {
            objectName: "audio-story-arc-neutral-label"
            Accessible.name: "audio-story-arc-neutral-label"
            visible: deck.presenter.isNeutral
            Layout.fillWidth: true
            Layout.leftMargin: 74
            text: deck.presenter.neutralText
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: deck.presenter.titleColor
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: Theme.border
        }

        GridLayout {
            id: footer
            readonly property bool fitsOneRow: roleLegend.implicitWidth + 8 + speakerLegend.implicitWidth
                                                + 2 * columnSpacing <= stack.width
            Layout.fillWidth: true
            columns: footer.fitsOneRow ? 3 : 1
            columnSpacing: 12
            rowSpacing: 8

            Row {
                id: roleLegend
                Layout.alignment: Qt.AlignVCenter
                spacing: 10
                Repeater {
                    model: deck.presenter.roleLegend
                    delegate: Row {
                        id: role
                        required property var modelData
                        spacing: 4
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 5
                            height: 5
                            radius: 2.5
                            color: role.modelData.color
                        }
                        Text {
                            text: role.modelData.title
                            font.pixelSize: 12
                            color: deck.presenter.mutedColor
                        }
                    }
                }
            }
            Item {
                visible: footer.fitsOneRow
                Layout.fillWidth: true
                Layout.minimumWidth: 8
            }
            Row {
                id: speakerLegend
                Layout.alignment: Qt.AlignVCenter
                spacing: 10
                Repeater {
                    model: deck.presenter.speakerLegend
                    delegate: Row {
                        id: speaker
                        required property var modelData
                        spacing: 4
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 12
                            height: 2
                            radius: 1
                            color: speaker.modelData.color
                        }
                        Text {
                            text: speaker.modelData.name
                            maximumLineCount: 1
                            font.pixelSize: 12
                            color: deck.presenter.mutedColor
                        }
                    }
                }
                Text {
                    objectName: "audio-story-arc-omitted-speakers"
                    visible: text.length > 0
                    text: deck.presenter.omittedSpeakersText
                    font.pixelSize: 12
                    color: deck.presenter.mutedColor
                }
            }
        }
    }
}
