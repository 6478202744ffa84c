import QtQuick
import QtQuick.Controls.Basic
import Tavlin.Ui.Common
import Tavlin.Ui.Transcript
import Tavlin.Ui.Presentation

// The wide stage's speaker column: all speakers and one row per speaker with its number of quotes;
// a row narrows the feed to that speaker, a second click widens it again. Rows are built as they
// scroll into view. The title and the hint are the list's header and footer, which cannot be bound
// components in this version of Qt, so the list's parts reach the root by id.
Rectangle {
    id: column
    required property AudioTranscriptStudioStagePresenter stage

    implicitWidth: 200
    radius: 12
    color: Theme.surface
    border.width: 1
    border.color: Theme.border

    WebsiteProjectLayoutFrameProbe {
        anchors.fill: parent
        identifier: "audio-transcript-speaker-filters-frame"
    }

    ListView {
        id: list
        objectName: "audio-transcript-speaker-filters"
        Accessible.role: Accessible.Grouping
        Accessible.name: objectName
        anchors.fill: parent
        anchors.margins: 1
        clip: true
        topMargin: 12
        bottomMargin: 12
        leftMargin: 11
        rightMargin: 11
        spacing: 6
        boundsBehavior: Flickable.StopAtBounds
        model: column.stage.speakerFilters
        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AlwaysOn
        }
        header: Text {
            width: 176
            height: implicitHeight + 8
            text: column.stage.speakersTitle // qmllint disable unqualified
            color: Theme.primaryText // qmllint disable unqualified
            font.pixelSize: 13
            font.weight: Font.DemiBold
        }
        footer: Text {
            width: 176
            topPadding: 8
            text: column.stage.speakerFiltersHint // qmllint disable unqualified
            color: Theme.tertiaryText // qmllint disable unqualified
            font.pixelSize: 11
            wrapMode: Text.Wrap
        }
        delegate: Item {
            id: row
            required property int index
            required property string title
            required property string count
            required property bool isSpeaker
            required property color dotColor
            required property bool isSelected
            required property string buttonIdentifier
            required property string rowFrameIdentifier
            required property string nameFrameIdentifier
            required property string countFrameIdentifier

            width: 176
            // The all-speakers row stands a little apart from the speakers.
            implicitHeight: 36 + (row.index === 0 ? 2 : 0)
            ToolTip.visible: rowHover.hovered
            ToolTip.text: row.title

            HoverHandler {
                id: rowHover
            }

            Item {
                y: 4
                width: 176
                height: 28

                WebsiteProjectLayoutFrameProbe {
                    anchors.fill: parent
                    identifier: row.rowFrameIdentifier
                }
                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8

                    Rectangle {
                        visible: row.isSpeaker
                        anchors.verticalCenter: parent.verticalCenter
                        width: 8
                        height: 8
                        radius: 4
                        color: row.dotColor
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 176 - 8 - countText.width - 8 - (row.isSpeaker ? 16 : 0)
                        text: row.title
                        color: Theme.primaryText // qmllint disable unqualified
                        font.pixelSize: 13
                        font.weight: row.isSelected ? Font.DemiBold : Font.Normal
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        Accessible.ignored: true

                        WebsiteProjectLayoutFrameProbe {
                            anchors.fill: parent
                            identifier: row.nameFrameIdentifier
                        }
                    }
                    Text {
                        id: countText
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.max(32, implicitWidth)
                        horizontalAlignment: Text.AlignRight
                        text: row.count
                        color: Theme.secondaryText // qmllint disable unqualified
                        font.pixelSize: 12
                        font.family: "monospace"
                        Accessible.ignored: true

                        WebsiteProjectLayoutFrameProbe {
                            anchors.fill: parent
                            identifier: row.countFrameIdentifier
                        }
                    }
                }
                AudioWorkspaceHitControl {
                    anchors.fill: parent
                    title: row.title
                    identifier: row.buttonIdentifier
                    isSelected: row.isSelected
                    intrinsicSize: Qt.size(176, 28)
                    onActivated: column.stage.chooseSpeakerFilterRow(row.index) // qmllint disable unqualified
                }
            }
        }
    }
}
