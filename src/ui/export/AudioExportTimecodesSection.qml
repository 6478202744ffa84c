pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Presentation
import Tavlin.Ui.Common
import Tavlin.Ui.Export

// The timecodes mode: the copy-all button, then the table of the story's beats with their IN and
// OUT timecodes, each row with its own copy button. Empty while no story detail is loaded.
ColumnLayout {
    id: block
    required property ExportHost presenter
    readonly property audioExportTimecodes timecodes: block.presenter.timecodes

    objectName: block.timecodes.isShown ? "audio-export-timecodes" : ""
    Accessible.name: objectName
    spacing: 20

    Repeater {
        model: block.timecodes.isShown ? 1 : 0
        Item {
            Layout.fillWidth: true
            implicitHeight: copyAll.implicitHeight

            WebsiteProjectLayoutFrameProbe {
                anchors.fill: parent
                identifier: "audio-export-timecodes"
            }
            AudioExportButton {
                id: copyAll
                anchors.right: parent.right
                buttonStyle: "borderedProminent"
                symbol: block.timecodes.copyAllCopied ? "checkmark" : "doc.on.doc"
                text: block.timecodes.copyAllTitle
                enabled: block.timecodes.copyAllEnabled
                onClicked: block.presenter.copyAllTimecodes()
            }
        }
    }

    Repeater {
        model: block.timecodes.isShown ? 1 : 0
        Rectangle {
            objectName: "audio-export-timecodes-table"
            Accessible.name: objectName
            Layout.fillWidth: true
            Layout.preferredHeight: block.timecodes.tableHeight
            radius: 12
            color: Theme.surface
            border.width: 1
            border.color: Theme.border

            WebsiteProjectLayoutFrameProbe {
                anchors.fill: parent
                identifier: "audio-export-timecodes-table"
            }
            WebsiteProjectLayoutFrameProbe {
                visible: block.timecodes.isEmpty
                anchors.fill: parent
                anchors.margins: 14
                identifier: block.timecodes.isEmpty ? "audio-export-timecodes-empty" : ""
                accessibilityLabel: block.timecodes.noSegments
            }
            Text {
                visible: block.timecodes.isEmpty
                anchors.fill: parent
                anchors.margins: 14
                text: block.timecodes.noSegments
                textFormat: Text.PlainText
                color: Theme.secondaryText
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            ListView {
                id: rows
                anchors.fill: parent
                anchors.margins: 14
                clip: true
                visible: !block.timecodes.isEmpty
                model: block.presenter.timecodeRows
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {
                    policy: ScrollBar.AlwaysOn
                }
                delegate: Item {
                    id: row
                    required property int index
                    required property string number
                    required property string speaker
                    required property string text
                    required property string inLine
                    required property string outLine
                    required property bool copied

                    width: ListView.view.width
                    implicitHeight: rowContent.implicitHeight + 24 + 1

                    RowLayout {
                        id: rowContent
                        x: 0
                        y: 12
                        width: parent.width
                        spacing: 14

                        Text {
                            Layout.preferredWidth: 24
                            Layout.alignment: Qt.AlignTop
                            horizontalAlignment: Text.AlignHCenter
                            text: row.number
                            textFormat: Text.PlainText
                            color: Theme.secondaryText
                            font.pixelSize: 12
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            Layout.alignment: Qt.AlignTop
                            spacing: 5
                            Text {
                                visible: row.speaker.length > 0
                                text: row.speaker
                                textFormat: Text.PlainText
                                color: Theme.secondaryText
                                font.pixelSize: 12
                                font.weight: Font.DemiBold
                            }
                            Text {
                                Layout.fillWidth: true
                                text: row.text
                                textFormat: Text.PlainText
                                color: Theme.primaryText
                                font.pixelSize: 15
                                wrapMode: Text.Wrap
                                maximumLineCount: 3
                                elide: Text.ElideRight
                            }
                        }
                        ColumnLayout {
                            Layout.alignment: Qt.AlignTop
                            spacing: 4
                            Repeater {
                                model: [row.inLine, row.outLine]
                                Text {
                                    required property string modelData
                                    Layout.alignment: Qt.AlignRight
                                    text: modelData
                                    textFormat: Text.PlainText
                                    color: Theme.secondaryText
                                    font.pixelSize: 12
                                    font.family: "monospace"
                                }
                            }
                        }
                        AudioExportButton {
                            Layout.alignment: Qt.AlignTop
                            buttonStyle: "plain"
                            symbol: row.copied ? "checkmark" : "doc.on.doc"
                            helpText: block.timecodes.copyTimecodeHelp
                            Accessible.description: block.timecodes.copyTimecodeHelp
                            onClicked: block.presenter.copyBeatTimecode(row.index)
                        }
                    }
                    Rectangle {
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: 1
                        color: Theme.border
                    }
                }
            }
        }
    }
}
