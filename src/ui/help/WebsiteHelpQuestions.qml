pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tavlin.Ui.Common
import Tavlin.Ui.Help

// The questions that match the help screen's filter, one open at a time.
ColumnLayout {
    id: section
    required property WebsiteHelpScreenPresenter screen
    property string theme: "light"
    readonly property var colors: WebsiteHelpControlStyle.colors(section.theme)

    spacing: 16
    WebsiteHelpAccessibilityMarker {
        identifier: "help-section-faq"
        label: section.screen.faqTitle
    }
    Text {
        Layout.fillWidth: true
        text: section.screen.faqTitle
        color: section.colors.primaryText
        font.pixelSize: 22
        font.weight: Font.DemiBold
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: rows.implicitHeight
        radius: 16
        color: section.colors.surface
        clip: true
        ColumnLayout {
            id: rows
            width: parent.width
            spacing: 0
            Repeater {
                model: section.screen.filteredFAQs
                ColumnLayout {
                    id: row
                    required property var modelData
                    readonly property bool open: section.screen.expandedFAQID === row.modelData.id
                    Layout.fillWidth: true
                    spacing: 0
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        WebsiteHelpAccordionControl {
                            Layout.fillWidth: true
                            Layout.leftMargin: 20
                            Layout.rightMargin: 20
                            Layout.minimumHeight: 52
                            title: row.modelData.question
                            identifier: row.modelData.identifier
                            expanded: row.open
                            theme: section.theme
                            onTriggered: section.screen.toggleQuestion(row.modelData.id)
                        }
                        Repeater {
                            model: row.open ? 1 : 0
                            Text {
                                Layout.fillWidth: true
                                Layout.leftMargin: 20
                                Layout.rightMargin: 20
                                Layout.bottomMargin: 16
                                objectName: row.modelData.answerIdentifier
                                Accessible.role: Accessible.StaticText
                                Accessible.name: row.modelData.answerIdentifier
                                Accessible.description: row.modelData.answer
                                text: row.modelData.answerText
                                textFormat: Text.RichText
                                color: section.colors.secondaryText
                                font.pixelSize: 15
                                lineHeightMode: Text.FixedHeight
                                lineHeight: Math.ceil(answerMetrics.lineSpacing) + 4
                                wrapMode: Text.Wrap
                                onLinkActivated: link => section.screen.handleHelpLink(link)
                                FontMetrics {
                                    id: answerMetrics
                                    font.pixelSize: 15
                                }
                                WebsiteHelpAccessibilityMarker {
                                    anchors.centerIn: parent
                                    identifier: row.modelData.answerIdentifier
                                    label: row.modelData.answer
                                }
                            }
                        }
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        Layout.preferredHeight: 1
                        color: section.colors.border
                    }
                }
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: 16
            color: "transparent"
            border.width: 1
            border.color: section.colors.border
        }
    }
}
