pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Common
import Tavlin.Ui.Scripts
import Tavlin.Ui.Presentation

// The quotes of the received beats, as they arrive: a searching row until a beat with a time range
// arrives, an empty row while no quote can be shown, else the list, which scrolls to its newest row.
// A stopped generation keeps only the list.
Item {
    id: surface
    required property ScenarioReceivedFragmentsSurfacePresenter presenter
    // Whether the surface is as high as its list from the start, the searching and empty rows in the
    // middle of that place, so that what follows it stays where it is when the first quote comes.
    property bool holdsListPlace: false

    objectName: "audio-versions-received-fragments-surface"
    Accessible.role: Accessible.Grouping
    Accessible.name: objectName
    visible: surface.presenter.content !== "none"
    implicitHeight: surface.holdsListPlace ? Math.max(content.implicitHeight, card.implicitHeight + 24)
                                           : content.implicitHeight

    WebsiteProjectLayoutFrameProbe {
        anchors.fill: parent
        identifier: "audio-versions-received-fragments-surface-frame"
    }

    ColumnLayout {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter

        RowLayout {
            objectName: "audio-versions-live-quote-searching"
            Accessible.name: objectName
            visible: surface.presenter.content === "noTimedBeats"
            Layout.fillWidth: true
            Layout.minimumHeight: 50
            Layout.leftMargin: 14
            Layout.rightMargin: 14
            spacing: 10
            AudioVersionsSymbol {
                visible: surface.presenter.reduceMotion
                symbol: "waveform"
                tint: surface.presenter.accentColor
                size: 14
            }
            BusyIndicator {
                visible: !surface.presenter.reduceMotion
                running: visible && parent.visible
                implicitWidth: 16
                implicitHeight: 16
            }
            Text {
                Layout.fillWidth: true
                text: surface.presenter.searchingText
                textFormat: Text.PlainText
                color: Theme.secondaryText
                font.pixelSize: 13
                wrapMode: Text.Wrap
            }
        }
        RowLayout {
            objectName: "audio-versions-received-fragments-empty"
            Accessible.name: objectName
            visible: surface.presenter.content === "noQuotes"
            Layout.fillWidth: true
            Layout.minimumHeight: 50
            Layout.margins: 12
            spacing: 10
            AudioVersionsSymbol {
                symbol: "text.quote"
                tint: surface.presenter.accentColor
                size: 14
            }
            Text {
                Layout.fillWidth: true
                text: surface.presenter.searchingText
                textFormat: Text.PlainText
                color: Theme.secondaryText
                font.pixelSize: 13
                wrapMode: Text.Wrap
            }
        }
        Rectangle {
            visible: surface.presenter.content === "selections"
            Layout.fillWidth: true
            implicitHeight: visible ? card.implicitHeight + 24 : 0
            radius: 12
            color: Theme.surface
            border.width: 1
            border.color: Theme.border

            ColumnLayout {
                id: card
                anchors.fill: parent
                anchors.margins: 12
                spacing: 8

                RowLayout {
                    objectName: "audio-versions-received-fragments-header"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: objectName
                    Accessible.description: surface.presenter.headerText + ", " + surface.presenter.count
                    Layout.fillWidth: true
                    spacing: 8
                    AudioVersionsSymbol {
                        symbol: "text.quote"
                        tint: surface.presenter.accentColor
                        size: 13
                    }
                    Text {
                        text: surface.presenter.headerText
                        textFormat: Text.PlainText
                        color: Theme.secondaryText
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        Accessible.ignored: true
                    }
                    Text {
                        text: surface.presenter.count
                        color: Theme.tertiaryText
                        font.pixelSize: 11
                        Accessible.ignored: true
                    }
                    Item {
                        Layout.fillWidth: true
                        Layout.minimumWidth: 8
                    }
                }
                ListView {
                    id: list
                    objectName: "audio-versions-received-fragments-viewport"
                    Accessible.name: objectName
                    Layout.fillWidth: true
                    Layout.preferredHeight: 184
                    clip: true
                    spacing: 6
                    topMargin: 2
                    bottomMargin: 2
                    model: surface.presenter.rows
                    ScrollBar.vertical: ScrollBar {
                        policy: ScrollBar.AlwaysOn
                    }
                    Component.onCompleted: surface.presenter.listShown()

                    Connections {
                        target: surface.presenter
                        function onScrollToRowRequested(row: int, animated: bool) {
                            if (!animated) {
                                list.positionViewAtIndex(row, ListView.End)
                                return
                            }
                            const from = list.contentY
                            list.positionViewAtIndex(row, ListView.End)
                            const to = list.contentY
                            list.contentY = from
                            scrollAnimation.to = to
                            scrollAnimation.restart()
                        }
                    }
                    NumberAnimation {
                        id: scrollAnimation
                        target: list
                        property: "contentY"
                        duration: 200
                        easing.type: Easing.OutCubic
                    }

                    delegate: Item {
                        id: row
                        required property string number
                        required property string identifier
                        required property string frameIdentifier
                        required property string speaker
                        required property string timeRange
                        required property string quote
                        required property string accessibilityLabel
                        property bool hasAppeared: surface.presenter.reduceMotion

                        width: list.width
                        implicitHeight: Math.max(54, rowCard.implicitHeight)
                        opacity: row.hasAppeared ? 1 : 0
                        Component.onCompleted: row.hasAppeared = true
                        Behavior on opacity {
                            enabled: !surface.presenter.reduceMotion
                            NumberAnimation {
                                duration: 180
                                easing.type: Easing.OutCubic
                            }
                        }

                        WebsiteProjectLayoutFrameProbe {
                            anchors.fill: parent
                            identifier: row.frameIdentifier
                        }
                        Item {
                            anchors.centerIn: parent
                            width: parent.width
                            height: parent.height
                            objectName: row.identifier
                            Accessible.role: Accessible.StaticText
                            Accessible.name: row.identifier
                            Accessible.description: row.accessibilityLabel
                        }
                        Rectangle {
                            id: rowCard
                            width: parent.width
                            implicitHeight: rowContent.implicitHeight + 16
                            radius: 10
                            color: Theme.surface
                            border.width: 1
                            border.color: Qt.rgba(Theme.secondaryText.r,
                                                  Theme.secondaryText.g,
                                                  Theme.secondaryText.b, 0.25)
                            transform: Translate {
                                y: row.hasAppeared ? 0 : 5
                            }

                            RowLayout {
                                id: rowContent
                                anchors.left: parent.left
                                anchors.right: parent.right
                                anchors.top: parent.top
                                anchors.margins: 8
                                anchors.leftMargin: 10
                                anchors.rightMargin: 10
                                spacing: 9
                                Text {
                                    Layout.preferredWidth: 20
                                    Layout.alignment: Qt.AlignTop
                                    text: row.number
                                    color: surface.presenter.accentColor
                                    font.pixelSize: 11
                                    font.weight: Font.DemiBold
                                    Accessible.ignored: true
                                }
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 5
                                    RowLayout {
                                        Layout.fillWidth: true
                                        spacing: 6
                                        Text {
                                            visible: row.speaker.length > 0
                                            text: row.speaker
                                            textFormat: Text.PlainText
                                            color: Theme.primaryText
                                            font.pixelSize: 12
                                            font.weight: Font.DemiBold
                                            maximumLineCount: 1
                                            elide: Text.ElideRight
                                            Accessible.ignored: true
                                        }
                                        Item {
                                            Layout.fillWidth: true
                                            Layout.minimumWidth: 4
                                        }
                                        Text {
                                            text: row.timeRange
                                            color: Theme.secondaryText
                                            font.pixelSize: 12
                                            Accessible.ignored: true
                                        }
                                    }
                                    Text {
                                        id: quoteText
                                        Layout.fillWidth: true
                                        text: row.quote
                                        textFormat: Text.PlainText
                                        color: Theme.primaryText
                                        font.pixelSize: 13
                                        wrapMode: Text.Wrap
                                        maximumLineCount: 2
                                        elide: Text.ElideRight
                                        Accessible.ignored: true
                                        HoverHandler {
                                            id: quoteHover
                                        }
                                        ToolTip.text: row.quote
                                        ToolTip.visible: quoteHover.hovered && quoteText.truncated
                                        ToolTip.delay: 600
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
