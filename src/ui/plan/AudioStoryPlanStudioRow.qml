import QtQuick
import QtQuick.Layouts
import Tavlin.Ui.Plan
import Tavlin.Ui.Presentation

// One row of the plan studio: the row proper with its "Move here" slots and the transparent
// input item laid over it, the inclusion badge beside it for an item with a segment, and the
// expanded detail under both. Every value comes from the studio's rows model; every action goes
// to the studio presenter, directly or through the input item's and the badge's configurations.
Item {
    id: row
    required property AudioStoryPlanStudioViewPresenter presenter
    required property string itemId
    required property string identifier
    required property string numberText
    required property string title
    required property string quote
    required property string quotedQuote
    required property bool hasTitle
    required property string speaker
    required property string countText
    required property bool showsBareQuote
    required property string roleTitle
    required property bool isDestination
    required property bool narrow
    required property bool removed
    required property bool hasSegment
    required property bool expanded
    required property bool slotBefore
    required property bool slotAfter
    required property bool canMoveUp
    required property bool canMoveDown
    required property string badgeText
    required property string badgeSymbol
    required property real rowOpacity
    required property real badgeOpacity
    required property bool showsWindow
    required property var windowRows
    required property var nativeRow
    required property var inclusionButton

    readonly property color secondary: Theme.secondaryText

    implicitHeight: body.implicitHeight

    Rectangle {
        anchors.fill: parent
        radius: 7
        color: row.removed ? Theme.hover : Theme.surface
        border.width: 1
        border.color: row.removed ? Qt.rgba(Theme.border.r, Theme.border.g, Theme.border.b, 0.5)
                                  : Theme.strongBorder
    }

    ColumnLayout {
        id: body
        width: row.width
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            spacing: 0

            Item {
                id: proper
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                implicitHeight: stack.implicitHeight
                opacity: row.rowOpacity

                ColumnLayout {
                    id: stack
                    width: proper.width
                    spacing: 4

                    AudioStoryPlanStudioInsertionSlot {
                        objectName: row.identifier + "-slot-before"
                        visible: row.slotBefore
                        Layout.fillWidth: true
                        text: row.presenter.moveHereText
                        accent: row.presenter.accentColor
                    }

                    RowLayout {
                        Layout.fillWidth: true
                        Layout.leftMargin: 10
                        Layout.rightMargin: 10
                        Layout.topMargin: 6
                        Layout.bottomMargin: 6
                        Layout.minimumHeight: 46 - 12
                        spacing: 8

                        AudioStoryPlanStudioSymbol {
                            objectName: row.identifier + "-chevron"
                            Layout.alignment: Qt.AlignTop
                            Layout.topMargin: 4
                            Layout.preferredWidth: 10
                            symbol: row.expanded ? "chevron.down" : "chevron.right"
                            tint: row.secondary
                            size: 10
                            strokeWidth: 2.6
                            Accessible.ignored: true
                        }
                        Text {
                            objectName: row.identifier + "-number"
                            Layout.alignment: Qt.AlignTop
                            Layout.topMargin: 2
                            Layout.preferredWidth: 22
                            text: row.numberText
                            textFormat: Text.PlainText
                            color: row.secondary
                            font.pixelSize: 11
                            font.family: "monospace"
                        }
                        ColumnLayout {
                            Layout.alignment: Qt.AlignTop
                            Layout.fillWidth: true
                            spacing: 2

                            Text {
                                objectName: row.identifier + "-title"
                                Layout.fillWidth: true
                                text: row.title
                                textFormat: Text.PlainText
                                color: Theme.primaryText
                                font.pixelSize: 14
                                font.weight: Font.DemiBold
                                font.strikeout: row.removed
                                wrapMode: Text.Wrap
                                maximumLineCount: row.narrow ? 2 : 1
                                elide: Text.ElideRight
                            }

                            // Wide: the parts that apply on one line.
                            RowLayout {
                                objectName: row.identifier + "-secondary-wide"
                                visible: !row.narrow
                                Layout.fillWidth: true
                                spacing: 6

                                // Each part takes its own width and gives way, the count last.
                                Text {
                                    id: widePrefix
                                    visible: row.hasTitle
                                    Layout.fillWidth: true
                                    Layout.maximumWidth: widePrefix.implicitWidth
                                    text: row.quotedQuote
                                    textFormat: Text.PlainText
                                    color: row.secondary
                                    font.pixelSize: 12
                                    maximumLineCount: 1
                                    elide: Text.ElideRight
                                }
                                Text {
                                    id: wideSpeaker
                                    visible: row.speaker.length > 0
                                    Layout.fillWidth: true
                                    Layout.maximumWidth: Math.min(220, wideSpeaker.implicitWidth)
                                    text: row.speaker
                                    textFormat: Text.PlainText
                                    color: row.secondary
                                    font.pixelSize: 12
                                    maximumLineCount: 1
                                    elide: Text.ElideRight
                                }
                                Text {
                                    visible: row.countText.length > 0
                                    text: row.countText
                                    textFormat: Text.PlainText
                                    color: row.secondary
                                    font.pixelSize: 12
                                }
                                Text {
                                    id: wideQuote
                                    visible: row.showsBareQuote
                                    Layout.fillWidth: true
                                    Layout.maximumWidth: wideQuote.implicitWidth
                                    text: row.quote
                                    textFormat: Text.PlainText
                                    color: row.secondary
                                    font.pixelSize: 12
                                    maximumLineCount: 1
                                    elide: Text.ElideRight
                                }
                                Item {
                                    Layout.fillWidth: true
                                }
                            }

                            // Narrow: the quote, then the speaker and the count.
                            ColumnLayout {
                                objectName: row.identifier + "-secondary-narrow"
                                visible: row.narrow
                                Layout.fillWidth: true
                                spacing: 3

                                Text {
                                    Layout.fillWidth: true
                                    text: row.quotedQuote
                                    textFormat: Text.PlainText
                                    color: row.secondary
                                    font.pixelSize: 12
                                    wrapMode: Text.Wrap
                                    maximumLineCount: 2
                                    elide: Text.ElideRight
                                }
                                RowLayout {
                                    Layout.fillWidth: true
                                    spacing: 6
                                    Text {
                                        Layout.alignment: Qt.AlignTop
                                        Layout.fillWidth: true
                                        text: row.speaker
                                        textFormat: Text.PlainText
                                        color: row.secondary
                                        font.pixelSize: 12
                                        wrapMode: Text.Wrap
                                        maximumLineCount: 2
                                        elide: Text.ElideRight
                                    }
                                    Text {
                                        Layout.alignment: Qt.AlignTop
                                        visible: row.countText.length > 0
                                        text: row.countText
                                        textFormat: Text.PlainText
                                        color: row.secondary
                                        font.pixelSize: 12
                                    }
                                }
                            }
                        }
                        Item {
                            Layout.preferredWidth: 8
                        }
                        Rectangle {
                            objectName: row.identifier + "-role"
                            visible: row.roleTitle.length > 0
                            Layout.alignment: Qt.AlignTop
                            implicitWidth: roleText.implicitWidth + 14
                            implicitHeight: roleText.implicitHeight + 6
                            radius: height / 2
                            color: Qt.rgba(row.secondary.r, row.secondary.g, row.secondary.b, 0.06)
                            Text {
                                id: roleText
                                anchors.centerIn: parent
                                text: row.roleTitle
                                textFormat: Text.PlainText
                                color: row.isDestination ? row.presenter.destinationColor : row.secondary
                                font.pixelSize: 10
                                font.weight: Font.Medium
                            }
                        }
                    }

                    AudioStoryPlanStudioInsertionSlot {
                        objectName: row.identifier + "-slot-after"
                        visible: row.slotAfter
                        Layout.fillWidth: true
                        text: row.presenter.moveHereText
                        accent: row.presenter.accentColor
                    }
                }

                AudioStoryPlanNativeRow {
                    anchors.fill: parent
                    configuration: row.nativeRow
                }
            }

            Item {
                id: badge
                visible: row.hasSegment
                Layout.alignment: Qt.AlignVCenter
                Layout.preferredWidth: 104 + 10
                Layout.preferredHeight: 28

                Rectangle {
                    id: badgeFace
                    width: 104
                    height: 28
                    radius: 6
                    opacity: row.badgeOpacity
                    color: row.removed ? Theme.surface : row.presenter.infoBackground
                    border.width: 1
                    border.color: {
                        const stroke = row.removed ? Theme.strongBorder : row.presenter.infoForeground;
                        return Qt.rgba(stroke.r, stroke.g, stroke.b, 0.65);
                    }
                    Accessible.ignored: true

                    Row {
                        anchors.centerIn: parent
                        spacing: 5
                        AudioStoryPlanStudioSymbol {
                            anchors.verticalCenter: parent.verticalCenter
                            symbol: row.badgeSymbol
                            tint: row.presenter.infoForeground
                            knockout: row.presenter.infoBackground
                            size: 12
                        }
                        Text {
                            objectName: row.identifier + "-badge"
                            anchors.verticalCenter: parent.verticalCenter
                            text: row.badgeText
                            textFormat: Text.PlainText
                            color: row.presenter.infoForeground
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                        }
                    }
                }

                AudioStoryPlanInclusionButton {
                    anchors.fill: badgeFace
                    configuration: row.inclusionButton
                }
            }
        }

        ColumnLayout {
            objectName: row.identifier + "-detail"
            visible: row.expanded
            Layout.fillWidth: true
            Layout.leftMargin: 40
            Layout.rightMargin: 40
            Layout.bottomMargin: 10
            spacing: 8

            AudioStoryPlanWindowView {
                objectName: row.identifier + "-window"
                visible: row.showsWindow
                Layout.fillWidth: true
                rows: row.windowRows
                textColor: Theme.primaryText
            }
            TextEdit {
                objectName: row.identifier + "-quote"
                visible: !row.showsWindow
                Layout.fillWidth: true
                text: row.quote
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                color: Theme.primaryText
                font.pixelSize: 14
            }
            RowLayout {
                visible: row.hasSegment
                Layout.fillWidth: true
                spacing: 10

                AudioStoryPlanStudioButton {
                    objectName: row.identifier + "-move-up"
                    presenter: row.presenter
                    text: row.presenter.moveUpText
                    enabled: row.canMoveUp
                    onClicked: row.presenter.moveItem(row.itemId, -1)
                }
                AudioStoryPlanStudioButton {
                    objectName: row.identifier + "-move-down"
                    presenter: row.presenter
                    text: row.presenter.moveDownText
                    enabled: row.canMoveDown
                    onClicked: row.presenter.moveItem(row.itemId, 1)
                }
                Item {
                    Layout.fillWidth: true
                }
            }
        }
    }
}
