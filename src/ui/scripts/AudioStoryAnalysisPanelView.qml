import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Scripts
import Tavlin.Ui.Presentation

// The service's written review of one version: inline as a card with its own header and toggle,
// or separately as the plain content of a sheet.
Rectangle {
    id: panel
    required property AudioStoryAnalysisPanelPresenter presenter

    readonly property bool separate: panel.presenter.isPresentedSeparately
    readonly property string content: panel.presenter.content

    objectName: "audio-story-analysis"
    Accessible.role: Accessible.Grouping
    Accessible.name: objectName
    implicitHeight: column.implicitHeight + (panel.separate ? 0 : 28)
    radius: 12
    color: panel.separate ? "transparent" : Theme.surface
    border.width: panel.separate ? 0 : 1
    border.color: Theme.border

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: panel.separate ? 0 : 14
        spacing: 10

        RowLayout {
            visible: !panel.separate
            Layout.fillWidth: true
            spacing: 8
            AudioVersionsSymbol {
                symbol: "sparkles"
                tint: panel.presenter.accentColor
                size: 14
            }
            Text {
                text: panel.presenter.titleText
                textFormat: Text.PlainText
                color: Theme.primaryText
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }
            Item {
                Layout.fillWidth: true
                Layout.minimumWidth: 8
            }
            Button {
                visible: panel.presenter.showsToggle
                flat: true
                text: panel.presenter.toggleText
                font.pixelSize: 12
                onClicked: panel.presenter.toggleExpanded()
            }
        }

        RowLayout {
            visible: panel.content === "loading" || panel.content === "unavailable"
                     || panel.content === "unknown" || panel.content === "notLoaded"
            Layout.fillWidth: true
            spacing: 8
            BusyIndicator {
                visible: panel.content === "loading"
                running: visible
                implicitWidth: 16
                implicitHeight: 16
            }
            Text {
                Layout.fillWidth: true
                text: panel.presenter.statusText
                textFormat: Text.PlainText
                color: Theme.secondaryText
                font.pixelSize: 12
                wrapMode: Text.Wrap
            }
            Button {
                visible: panel.content === "unavailable" || panel.content === "notLoaded"
                text: panel.presenter.retryText
                font.pixelSize: 12
                onClicked: panel.presenter.retry()
            }
        }

        ColumnLayout {
            visible: panel.content === "ready"
            Layout.fillWidth: true
            spacing: 10
            Text {
                Layout.fillWidth: true
                text: panel.presenter.summaryText
                textFormat: Text.PlainText
                color: Theme.primaryText
                font.pixelSize: 15
                wrapMode: Text.Wrap
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: Theme.border
            }
            Text {
                text: panel.presenter.strengthsTitle
                textFormat: Text.PlainText
                color: Theme.primaryText
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }
            Text {
                Layout.fillWidth: true
                text: panel.presenter.strengthsText
                textFormat: Text.PlainText
                color: Theme.primaryText
                font.pixelSize: 15
                wrapMode: Text.Wrap
            }
            Rectangle {
                visible: panel.presenter.hasSuggestions
                Layout.fillWidth: true
                implicitHeight: 1
                color: Theme.border
            }
            Text {
                visible: panel.presenter.hasSuggestions
                text: panel.presenter.suggestionsTitle
                textFormat: Text.PlainText
                color: Theme.primaryText
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }
            Text {
                visible: panel.presenter.hasSuggestions
                Layout.fillWidth: true
                text: panel.presenter.suggestionsText
                textFormat: Text.PlainText
                color: Theme.primaryText
                font.pixelSize: 15
                wrapMode: Text.Wrap
            }
            Text {
                visible: !panel.presenter.hasSuggestions
                Layout.fillWidth: true
                text: panel.presenter.noImprovementsText
                textFormat: Text.PlainText
                color: Theme.secondaryText
                font.pixelSize: 12
                wrapMode: Text.Wrap
            }
        }
    }
}
