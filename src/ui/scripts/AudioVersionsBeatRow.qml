pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tavlin.Ui.Presentation
import Tavlin.Ui.Common
import Tavlin.Ui.Scripts

// One beat of the shown version: its number (which selects it on the arc), the metadata chips, the
// quote, the tags and the actions line, with the reason for the beat unfolded on request. A card in
// cards mode, a flat row over a divider on the timeline. Every value comes from the row model.
Item {
    id: row
    required property AudioScriptsStageViewPresenter stage
    required property string beatID
    required property string positionLabel
    required property string beatIdentifier
    required property string selectIdentifier
    required property string rationaleIdentifier
    required property string metadataIdentifier
    required property string tagsIdentifier
    required property string planIdentifier
    required property string replaceIdentifier
    required property string arcLabel
    required property string speaker
    required property string quote
    required property string start
    required property string range
    required property string emotionLabel
    required property color emotionColor
    required property string roleTitle
    required property var warnings
    required property var tags
    required property string planTitle
    required property string rationale
    required property string whyTitle
    required property string findTitle
    required property string findLabel
    required property bool isCardsMode
    required property bool isSelected
    required property bool isRationaleExpanded
    required property bool writeControlsEnabled
    required property bool requestsReplaceFocus
    required property string nextKeyView
    required property color surfaceColor
    required property color borderColor
    required property color primaryTextColor
    required property color secondaryTextColor

    readonly property color ink: row.stage.inkColor
    readonly property real inset: row.isCardsMode ? 12 : 10

    objectName: row.beatIdentifier
    Accessible.role: Accessible.Grouping
    Accessible.name: row.beatIdentifier
    implicitHeight: Math.max(row.isCardsMode ? 96 : 44, body.implicitHeight + 2 * row.inset)

    AudioWorkspaceSelectionRevealAnchor {
        anchors.fill: parent
        isSelected: row.isSelected && row.stage.revealsSelectedBeat
    }
    HoverHandler {
        onHoveredChanged: row.stage.reportRowHover(row.beatID, hovered)
    }
    Rectangle {
        anchors.fill: parent
        visible: row.isCardsMode
        radius: 10
        color: row.surfaceColor
        border.width: row.isSelected ? 1.5 : 1
        border.color: row.borderColor
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        visible: !row.isCardsMode
        color: Theme.border
    }

    ColumnLayout {
        id: body
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: row.inset
        spacing: 9

        RowLayout {
            Layout.fillWidth: true
            spacing: 12

            // The number: selects the beat on the arc chart.
            Item {
                Layout.preferredWidth: 32
                Layout.alignment: Qt.AlignTop
                implicitHeight: 22
                Rectangle {
                    width: 22
                    height: 22
                    radius: 11
                    anchors.horizontalCenter: parent.horizontalCenter
                    color: row.isSelected ? Qt.rgba(row.ink.r, row.ink.g, row.ink.b, 0.12) : "transparent"
                }
                Text {
                    anchors.centerIn: parent
                    text: row.positionLabel
                    color: row.primaryTextColor
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    Accessible.ignored: true
                }
                AudioWorkspaceHitControl {
                    anchors.centerIn: parent
                    width: 28
                    height: 22
                    title: row.arcLabel
                    identifier: row.selectIdentifier
                    isSelected: row.isSelected
                    intrinsicSize: Qt.size(28, 22)
                    nextKeyViewIdentifier: row.nextKeyView
                    tracksHover: true
                    onHoverReported: (hovering) => row.stage.reportRowControlHover(row.beatID, hovering)
                    onFocusReported: (focused) => row.stage.reportRowControlFocus(row.beatID, focused)
                    onActivated: row.stage.selectBeat(row.beatID)
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 6

                AudioBeatMetadataFlow {
                    objectName: row.metadataIdentifier
                    Layout.fillWidth: true
                    spacing: 7
                    Text {
                        visible: row.speaker.length > 0
                        text: row.speaker
                        textFormat: Text.PlainText
                        color: row.primaryTextColor
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                    }
                    Text {
                        text: row.start
                        color: row.secondaryTextColor
                        font.pixelSize: 12
                        font.weight: Font.Medium
                    }
                    Text {
                        visible: row.emotionLabel.length > 0
                        text: row.emotionLabel
                        color: row.emotionColor
                        font.pixelSize: 12
                        font.weight: Font.Medium
                    }
                    Text {
                        visible: row.roleTitle.length > 0
                        text: row.roleTitle
                        textFormat: Text.PlainText
                        color: row.secondaryTextColor
                        font.pixelSize: 12
                        font.weight: Font.Medium
                    }
                    Repeater {
                        model: row.warnings
                        delegate: Rectangle {
                            id: warning
                            required property string modelData
                            implicitWidth: warningRow.implicitWidth + 14
                            implicitHeight: warningRow.implicitHeight + 4
                            radius: height / 2
                            color: Qt.rgba(row.stage.bannerForeground.r, row.stage.bannerForeground.g,
                                           row.stage.bannerForeground.b, 0.08)
                            Row {
                                id: warningRow
                                anchors.centerIn: parent
                                spacing: 4
                                AudioVersionsSymbol {
                                    anchors.verticalCenter: parent.verticalCenter
                                    symbol: "exclamationmark.triangle"
                                    tint: row.stage.bannerForeground
                                    size: 11
                                }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: warning.modelData
                                    color: row.stage.bannerForeground
                                    font.pixelSize: 12
                                    font.weight: Font.Medium
                                }
                            }
                        }
                    }
                }

                Text {
                    Layout.fillWidth: true
                    text: row.quote
                    textFormat: Text.PlainText
                    color: row.primaryTextColor
                    font.pixelSize: 15
                    lineHeight: 1.2
                    wrapMode: Text.Wrap
                    Accessible.ignored: true
                }

                AudioBeatMetadataFlow {
                    objectName: row.tagsIdentifier
                    visible: row.tags.length > 0
                    Layout.fillWidth: true
                    spacing: 6
                    Repeater {
                        model: row.tags
                        delegate: Rectangle {
                            id: tag
                            required property string modelData
                            implicitWidth: tagText.implicitWidth + 16
                            implicitHeight: tagText.implicitHeight + 6
                            radius: height / 2
                            color: "transparent"
                            border.width: 1
                            border.color: row.borderColor
                            Text {
                                id: tagText
                                anchors.centerIn: parent
                                text: tag.modelData
                                textFormat: Text.PlainText
                                color: row.secondaryTextColor
                                font.pixelSize: 12
                                font.weight: Font.Medium
                            }
                        }
                    }
                }

                AudioBeatMetadataFlow {
                    Layout.fillWidth: true
                    spacing: 10

                    Item {
                        visible: row.rationale.length > 0
                        implicitWidth: why.implicitWidth
                        implicitHeight: why.implicitHeight
                        Row {
                            id: why
                            spacing: 5
                            TavlinWebsiteGlyph {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 12
                                height: 12
                                role: "sparkles"
                                size: 12
                                rendering: "outline"
                                color: row.ink
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: row.whyTitle
                                color: row.ink
                                font.pixelSize: 12
                                font.weight: Font.Medium
                                Accessible.ignored: true
                            }
                        }
                        AudioWorkspaceHitControl {
                            anchors.fill: parent
                            title: row.whyTitle
                            identifier: row.rationaleIdentifier
                            isSelected: row.isRationaleExpanded
                            onActivated: row.stage.toggleRationale(row.beatID)
                        }
                    }
                    Text {
                        text: row.range
                        color: row.secondaryTextColor
                        font.pixelSize: 12
                        font.weight: Font.Medium
                    }
                    Rectangle {
                        id: planMark
                        objectName: row.planIdentifier
                        Accessible.name: row.planIdentifier
                        visible: row.planTitle.length > 0
                        implicitWidth: planRow.implicitWidth + 16
                        implicitHeight: planRow.implicitHeight + 6
                        radius: height / 2
                        color: Qt.rgba(0.2, 0.78, 0.35, 0.1)
                        readonly property color tint: row.stage.theme === "dark" ? "#A8CF81" : "#43682F"
                        Row {
                            id: planRow
                            anchors.centerIn: parent
                            spacing: 4
                            AudioVersionsSymbol {
                                anchors.verticalCenter: parent.verticalCenter
                                symbol: "checkmark"
                                tint: planMark.tint
                                size: 11
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: row.planTitle
                                color: planMark.tint
                                font.pixelSize: 12
                                font.weight: Font.Medium
                            }
                        }
                    }
                    Item {
                        implicitWidth: find.implicitWidth + 18
                        implicitHeight: find.implicitHeight + 10
                        Rectangle {
                            anchors.fill: parent
                            radius: 7
                            color: Qt.rgba(row.ink.r, row.ink.g, row.ink.b, row.writeControlsEnabled ? 0.08 : 0.03)
                        }
                        Text {
                            id: find
                            anchors.centerIn: parent
                            text: row.findTitle
                            color: row.writeControlsEnabled ? row.ink : Theme.secondaryText
                            font.pixelSize: 12
                            font.weight: Font.Medium
                            Accessible.ignored: true
                        }
                        AudioWorkspaceHitControl {
                            anchors.fill: parent
                            title: row.findLabel
                            identifier: row.replaceIdentifier
                            isEnabled: row.writeControlsEnabled
                            requestsFocus: row.requestsReplaceFocus
                            onFocusReported: (focused) => {
                                if (focused)
                                    row.stage.clearReplaceFocusRequest(row.beatID)
                            }
                            onActivated: row.stage.beginBeatReplacement(row.beatID)
                        }
                    }
                }
            }
        }

        Rectangle {
            visible: row.rationale.length > 0 && row.isRationaleExpanded
            Layout.fillWidth: true
            implicitHeight: rationaleText.implicitHeight + 20
            radius: 8
            color: Qt.rgba(Theme.secondaryText.r, Theme.secondaryText.g,
                           Theme.secondaryText.b, 0.06)
            Text {
                id: rationaleText
                anchors.fill: parent
                anchors.margins: 10
                text: row.rationale
                textFormat: Text.PlainText
                color: row.secondaryTextColor
                font.pixelSize: 15
                wrapMode: Text.Wrap
            }
        }
    }
}
