import QtQuick
import QtQuick.Layouts
import Tavlin.Ui.Presentation
import Tavlin.Ui.Common
import Tavlin.Ui.Help

// The kinds are components of this Loader that read its block and colours; the bound-component
// form cannot be loaded by the Loader itself here.
// qmllint disable unqualified

// One block of a guide section, drawn by the delegate of its kind in the help screen's colours.
Loader {
    id: view
    required property websiteHelpGuideBlock block
    property string theme: "light"
    readonly property var colors: WebsiteHelpControlStyle.colors(view.theme)

    sourceComponent: {
        switch (view.block.kind) {
        case "image": return illustration
        case "paragraph": return paragraph
        case "bullets": return bulletList
        case "steps": return stepList
        case "table": return table
        case "aside": return aside
        }
        return null
    }

    component BodyText: Text {
        color: view.colors.secondaryText
        font.pixelSize: 16
        lineHeightMode: Text.FixedHeight
        lineHeight: Math.ceil(fontMetrics.lineSpacing) + 5
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        FontMetrics {
            id: fontMetrics
            font.pixelSize: 16
        }
    }

    Component {
        id: paragraph
        BodyText {
            objectName: "help-guide-paragraph"
            text: view.block.text
        }
    }

    Component {
        id: bulletList
        ColumnLayout {
            objectName: "help-guide-bullets"
            spacing: 9
            Repeater {
                model: view.block.items
                RowLayout {
                    id: bulletRow
                    required property string modelData
                    required property int index
                    objectName: "help-guide-bullet-" + index
                    Layout.fillWidth: true
                    spacing: 10
                    Text {
                        Layout.alignment: Qt.AlignBaseline
                        text: "\u25b8"
                        color: view.colors.accentText
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        font.family: "monospace"
                    }
                    BodyText {
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignBaseline
                        text: bulletRow.modelData
                    }
                }
            }
        }
    }

    Component {
        id: stepList
        ColumnLayout {
            objectName: "help-guide-steps"
            spacing: 0
            Repeater {
                id: steps
                model: view.block.items
                ColumnLayout {
                    id: step
                    required property string modelData
                    required property int index
                    objectName: "help-guide-step-" + index
                    Layout.fillWidth: true
                    spacing: 0
                    RowLayout {
                        Layout.fillWidth: true
                        Layout.topMargin: 11
                        Layout.bottomMargin: 11
                        spacing: 12
                        Text {
                            objectName: "help-guide-step-number-" + step.index
                            Layout.alignment: Qt.AlignTop
                            Layout.preferredWidth: 28
                            Layout.minimumWidth: 28
                            text: view.block.stepNumbers[step.index] ?? ""
                            color: view.colors.accentText
                            font.pixelSize: 11
                            font.weight: Font.Medium
                            font.family: "monospace"
                            horizontalAlignment: Text.AlignLeft
                        }
                        BodyText {
                            Layout.fillWidth: true
                            Layout.alignment: Qt.AlignTop
                            text: step.modelData
                        }
                    }
                    Rectangle {
                        objectName: "help-guide-step-divider-" + step.index
                        visible: step.index < steps.count - 1
                        Layout.fillWidth: true
                        Layout.preferredHeight: 1
                        color: view.colors.border
                    }
                }
            }
        }
    }

    component TableCell: Text {
        property bool isHeader: false
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        Layout.alignment: Qt.AlignTop
        color: isHeader ? view.colors.primaryText : view.colors.secondaryText
        font.pixelSize: 13
        font.weight: isHeader ? Font.DemiBold : Font.Normal
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
    }

    Component {
        id: table
        Rectangle {
            objectName: "help-guide-table"
            radius: 10
            color: view.colors.canvas
            border.width: 1
            border.color: view.colors.border
            implicitHeight: tableColumn.implicitHeight + 24
            implicitWidth: tableColumn.implicitWidth + 24
            ColumnLayout {
                id: tableColumn
                anchors.fill: parent
                anchors.margins: 12
                spacing: 0
                RowLayout {
                    objectName: "help-guide-table-header"
                    visible: view.block.headers.length > 0
                    Layout.fillWidth: true
                    Layout.topMargin: 9
                    Layout.bottomMargin: 9
                    spacing: 12
                    Repeater {
                        model: view.block.headers
                        TableCell {
                            required property string modelData
                            isHeader: true
                            text: modelData
                        }
                    }
                }
                Repeater {
                    model: view.block.rows
                    ColumnLayout {
                        id: tableRow
                        required property var modelData
                        required property int index
                        objectName: "help-guide-table-row-" + index
                        Layout.fillWidth: true
                        spacing: 0
                        Rectangle {
                            Layout.fillWidth: true
                            Layout.preferredHeight: 1
                            color: view.colors.border
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            Layout.topMargin: 9
                            Layout.bottomMargin: 9
                            spacing: 12
                            Repeater {
                                model: tableRow.modelData
                                TableCell {
                                    required property string modelData
                                    text: modelData
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: aside
        Rectangle {
            objectName: "help-guide-aside"
            radius: 12
            color: view.colors.accentTint
            implicitHeight: asideRow.implicitHeight + 28
            implicitWidth: asideRow.implicitWidth + 28
            RowLayout {
                id: asideRow
                anchors.fill: parent
                anchors.margins: 14
                spacing: 10
                TavlinWebsiteGlyph {
                    Layout.alignment: Qt.AlignTop
                    Layout.topMargin: 2
                    implicitWidth: 16
                    implicitHeight: 16
                    role: "help"
                    size: 16
                    rendering: "outline"
                    color: view.colors.accent
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    spacing: 4
                    Text {
                        objectName: "help-guide-aside-title"
                        visible: view.block.title.length > 0
                        Layout.fillWidth: true
                        text: view.block.title
                        color: view.colors.primaryText
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                    }
                    Text {
                        objectName: "help-guide-aside-body"
                        Layout.fillWidth: true
                        text: view.block.body
                        color: view.colors.secondaryText
                        font.pixelSize: 14
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                    }
                }
            }
        }
    }

    Component {
        id: illustration
        Item {
            objectName: "help-guide-illustration"
            implicitHeight: illustrationColumn.implicitHeight + 8
            implicitWidth: illustrationColumn.implicitWidth
            ColumnLayout {
                id: illustrationColumn
                y: 4
                width: parent.width
                spacing: 9
                Loader {
                    active: view.block.hasImage
                    visible: active
                    Layout.fillWidth: true
                    Layout.preferredHeight: item ? (item as Image).height : 0
                    sourceComponent: Image {
                        id: image
                        width: parent ? parent.width : 0
                        height: image.implicitWidth > 0 ? width * image.implicitHeight / image.implicitWidth : 0
                        source: view.block.imageSource
                        fillMode: Image.PreserveAspectFit
                        Accessible.role: Accessible.Graphic
                        Accessible.name: view.block.alt
                        WebsiteProjectLayoutFrameProbe {
                            anchors.fill: parent
                            z: -1
                            identifier: view.block.illustrationIdentifier
                            accessibilityLabel: view.block.alt
                        }
                    }
                }
                Text {
                    objectName: "help-guide-illustration-caption"
                    Layout.fillWidth: true
                    text: view.block.caption
                    color: view.colors.tertiaryText
                    font.pixelSize: 13
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }
            }
        }
    }
}
