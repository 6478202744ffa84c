pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Presentation
import Tavlin.Ui.Common
import Tavlin.Ui.Compose

// What the service heard in the material: the overview, which can be expanded, and numbered
// insights, side by side when they fit on one line each, stacked otherwise.
ColumnLayout {
    id: card
    required property ScenarioComposeStageViewPresenter presenter
    readonly property var value: card.presenter.recommendation

    objectName: "audio-studio-recommendation"
    Accessible.name: objectName
    Accessible.role: Accessible.Grouping
    visible: card.presenter.showsRecommendation
    spacing: 10

    GeneratorSectionTitleRow {
        symbol: "sparkles"
        title: card.value.title ?? ""
        subtitle: card.value.subtitle ?? ""
    }
    Item {
        Layout.fillWidth: true
        implicitHeight: body.implicitHeight + 28

        WebsiteProjectLayoutFrameProbe {
            anchors.fill: parent
            identifier: "audio-studio-recommendation-frame"
        }
        GeneratorCard {
            anchors.fill: parent
        }
        ColumnLayout {
            id: body
            x: 14
            y: 14
            width: parent.width - 28
            spacing: 8

            Text {
                objectName: "audio-studio-heard-headline"
                visible: card.value.overview !== undefined
                Layout.fillWidth: true
                text: card.value.overview ?? ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: card.value.expanded ? 100000 : 3
                elide: Text.ElideRight
                lineHeight: 1.2
                color: Theme.primaryText
                font.pixelSize: 14
            }
            Button {
                id: toggle
                objectName: "audio-studio-heard-toggle"
                Accessible.name: objectName
                Accessible.description: toggle.text
                text: card.value.toggleTitle ?? ""
                flat: true
                padding: 0
                font.pixelSize: 12
                background: Item {}
                contentItem: Text {
                    text: toggle.text
                    textFormat: Text.PlainText
                    font: toggle.font
                    color: Theme.secondaryText
                }
                onClicked: card.presenter.toggleOverview()
            }
            Rectangle {
                visible: card.value.showsInsights ?? false
                Layout.fillWidth: true
                implicitHeight: 1
                color: Theme.border
            }
            // The insights side by side while each fits on one line, stacked otherwise.
            Item {
                id: insights
                visible: card.value.showsInsights ?? false
                Layout.fillWidth: true
                readonly property bool sideBySide: measure.implicitWidth <= insights.width
                implicitHeight: insights.sideBySide ? wide.implicitHeight : narrow.implicitHeight

                Row {
                    id: measure
                    visible: false
                    spacing: 24
                    Repeater {
                        model: card.value.insights ?? []
                        delegate: ScenarioComposeInsightRow {
                        }
                    }
                }
                RowLayout {
                    id: wide
                    visible: insights.sideBySide
                    width: insights.width
                    spacing: 24
                    Repeater {
                        model: insights.sideBySide ? (card.value.insights ?? []) : []
                        delegate: ScenarioComposeInsightRow {
                            Layout.fillWidth: true
                            Layout.alignment: Qt.AlignTop
                        }
                    }
                }
                ColumnLayout {
                    id: narrow
                    visible: !insights.sideBySide
                    width: insights.width
                    spacing: 14
                    Repeater {
                        model: insights.sideBySide ? [] : (card.value.insights ?? [])
                        delegate: ScenarioComposeInsightRow {
                            Layout.fillWidth: true
                        }
                    }
                }
            }
        }
    }
}
