import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Common
import Tavlin.Ui.Transcript
import Tavlin.Ui.Presentation

// One quote of the transcript reader: time and play button, speaker, text, and the selection
// checkbox and edit button as the stage allows.
Item {
    id: row
    required property AudioTranscriptSegmentListPresenter presenter
    required property int index
    required property string timeLabel
    required property string speakerName
    required property string quoteText
    required property color speakerColor
    required property color tintColor
    required property color speakerBadgeColor
    required property color speakerTextColor
    required property color dividerColor
    required property bool isActive
    required property bool isPlaying
    required property bool isAvailable
    required property bool canEdit
    required property bool canReassign
    required property bool isSelecting
    required property bool isChecked
    required property string playSymbol
    required property string playLabel
    required property string checkLabel
    required property string checkFrameLabel
    required property string editText
    required property string reassignToolTip
    required property string rowFrameIdentifier
    required property string checkIdentifier
    required property string checkFrameIdentifier
    required property string playIdentifier
    required property string playFrameIdentifier
    required property string reassignIdentifier
    required property string reassignFrameIdentifier
    required property string textFrameIdentifier
    required property string editIdentifier
    required property string editFrameIdentifier

    implicitHeight: columns.implicitHeight + 20

    WebsiteProjectLayoutFrameProbe {
        anchors.fill: parent
        identifier: row.rowFrameIdentifier
        parentIdentifier: row.presenter.feedIdentifier
    }

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: row.tintColor
    }

    Rectangle {
        visible: row.isActive
        width: 3
        height: parent.height
        radius: 2
        color: row.speakerColor
    }

    Rectangle {
        x: 70
        y: parent.height - 1
        width: Math.max(0, parent.width - 70)
        height: 1
        color: row.dividerColor
    }

    RowLayout {
        id: columns
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        anchors.topMargin: 10
        spacing: 10

        Item {
            visible: row.isSelecting
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: 26
            Layout.preferredHeight: 28

            WebsiteProjectLayoutFrameProbe {
                anchors.fill: parent
                identifier: row.checkFrameIdentifier
                accessibilityLabel: row.checkFrameLabel
            }
            CheckBox {
                id: checkBox
                objectName: row.checkIdentifier
                Accessible.name: objectName
                Accessible.description: row.checkLabel
                anchors.fill: parent
                padding: 0
                checked: row.isChecked
                // The stage decides the new check; the box only shows isChecked.
                nextCheckState: function () { return checkBox.checkState }
                onClicked: row.presenter.toggleSelection(row.index)
            }
        }

        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: 52
            Layout.maximumWidth: 52
            spacing: 4

            Text {
                Layout.alignment: Qt.AlignHCenter
                text: row.timeLabel
                color: Theme.secondaryText
                font.family: "monospace"
                font.pixelSize: 12
            }
            Item {
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 30
                Layout.preferredHeight: 26

                WebsiteProjectLayoutFrameProbe {
                    anchors.fill: parent
                    identifier: row.playFrameIdentifier
                }
                Button {
                    objectName: row.playIdentifier
                    Accessible.name: objectName
                    Accessible.description: row.playLabel
                    anchors.fill: parent
                    flat: true
                    padding: 0
                    enabled: row.isAvailable
                    contentItem: AudioTranscriptSymbol {
                        objectName: row.playIdentifier + "-symbol"
                        symbol: row.playSymbol
                        tint: Theme.primaryText
                        size: 12
                    }
                    background: Item {}
                    onClicked: row.presenter.play(row.index)
                }
            }
        }

        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            Layout.fillWidth: true
            spacing: 4

            Item {
                visible: row.canReassign
                Layout.preferredWidth: reassignButton.implicitWidth
                Layout.preferredHeight: reassignButton.implicitHeight
                Layout.maximumWidth: parent.width

                WebsiteProjectLayoutFrameProbe {
                    anchors.fill: parent
                    identifier: row.reassignFrameIdentifier
                }
                Button {
                    id: reassignButton
                    objectName: row.reassignIdentifier
                    Accessible.name: objectName
                    Accessible.description: row.speakerName
                    anchors.fill: parent
                    topPadding: 3
                    bottomPadding: 3
                    leftPadding: 6
                    rightPadding: 6
                    ToolTip.text: row.reassignToolTip
                    ToolTip.visible: hovered
                    contentItem: RowLayout {
                        spacing: 5
                        Text {
                            Layout.alignment: Qt.AlignVCenter
                            Layout.fillWidth: true
                            text: row.speakerName
                            color: row.speakerTextColor
                            font.pixelSize: 13
                            font.weight: Font.DemiBold
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                        }
                        AudioTranscriptSymbol {
                            Layout.alignment: Qt.AlignVCenter
                            symbol: "chevron.down"
                            tint: row.speakerColor
                            size: 10
                            strokeWidth: 2.6
                        }
                    }
                    background: Rectangle {
                        radius: 5
                        color: row.speakerBadgeColor
                    }
                    onClicked: row.presenter.reassign(row.index)
                }
            }

            Text {
                visible: !row.canReassign
                Layout.fillWidth: true
                text: row.speakerName
                color: row.speakerTextColor
                font.pixelSize: 13
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
            }

            Item {
                Layout.fillWidth: true
                Layout.preferredHeight: quote.implicitHeight

                WebsiteProjectLayoutFrameProbe {
                    anchors.fill: parent
                    identifier: row.textFrameIdentifier
                }
                TextEdit {
                    id: quote
                    anchors.left: parent.left
                    anchors.right: parent.right
                    text: row.quoteText
                    color: Theme.primaryText
                    font.pixelSize: 15
                    wrapMode: TextEdit.Wrap
                    readOnly: true
                    selectByMouse: true
                    textFormat: TextEdit.PlainText
                }
            }
        }

        Item {
            visible: row.canEdit
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: 32
            Layout.preferredHeight: 32

            WebsiteProjectLayoutFrameProbe {
                anchors.fill: parent
                identifier: row.editFrameIdentifier
            }
            Button {
                objectName: row.editIdentifier
                Accessible.name: objectName
                Accessible.description: row.editText
                anchors.fill: parent
                flat: true
                padding: 0
                ToolTip.text: row.editText
                ToolTip.visible: hovered
                contentItem: AudioTranscriptSymbol {
                    symbol: "pencil"
                    tint: Theme.secondaryText
                    size: 14
                }
                background: Item {}
                onClicked: row.presenter.edit(row.index)
            }
        }
    }
}
