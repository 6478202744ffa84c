pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tavlin.Ui.Presentation
import Tavlin.Ui.Common
import Tavlin.Ui.Compose

// One standout moment: its speaker, summary and quote, the plan button and the pills, and, when
// opened, the transcript segments that carry its quote.
Rectangle {
    id: row
    required property ScenarioComposeStageViewPresenter presenter
    // A moment row map of the presenter.
    required property var modelData

    objectName: "generator-moment-" + row.modelData.position
    Accessible.name: objectName
    Accessible.role: Accessible.Grouping
    implicitHeight: content.implicitHeight + 24
    radius: 9
    color: Theme.hover
    border.width: 1
    border.color: row.modelData.outline
    opacity: row.modelData.opacity

    Rectangle {
        x: 0
        y: 5
        width: 3
        height: row.height - 10
        radius: 2
        color: row.modelData.accent
    }
    ColumnLayout {
        id: content
        x: 12
        y: 12
        width: row.width - 24
        spacing: 8

        Text {
            visible: row.modelData.speaker !== undefined
            Layout.fillWidth: true
            text: row.modelData.speaker ?? ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.secondaryText
            font.pixelSize: 13
            font.weight: Font.DemiBold
        }
        Text {
            visible: row.modelData.secondarySummary !== undefined
            Layout.fillWidth: true
            text: row.modelData.secondarySummary ?? ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.tertiaryText
            font.pixelSize: 12
        }
        Text {
            Layout.fillWidth: true
            text: row.modelData.quote
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: row.modelData.detailsOpen ? 100000 : 3
            elide: Text.ElideRight
            lineHeight: 1.2
            color: Theme.primaryText
            font.pixelSize: 15
        }
        AudioStudioFlowLayout {
            Layout.fillWidth: true
            spacing: 6
            GeneratorBorderedButton {
                objectName: row.modelData.planIdentifier
                text: row.modelData.planTitle
                toolTip: row.modelData.planToolTip
                enabled: row.modelData.planEnabled
                onClicked: row.presenter.planMoment(row.modelData.pinValue)
            }
            GeneratorSelectionPill {
                objectName: "generator-moment-opening-" + row.modelData.position
                visible: row.modelData.showsPinPills
                pillValue: row.modelData.opening
                onClicked: row.presenter.toggleOpening(row.modelData.pinValue)
            }
            GeneratorSelectionPill {
                objectName: "generator-moment-closing-" + row.modelData.position
                visible: row.modelData.showsPinPills
                pillValue: row.modelData.closing
                onClicked: row.presenter.toggleClosing(row.modelData.pinValue)
            }
            GeneratorSelectionPill {
                objectName: "generator-moment-priority-" + row.modelData.position
                pillValue: row.modelData.priority
                onClicked: row.presenter.togglePriority(row.modelData.pinValue)
            }
            GeneratorSelectionPill {
                objectName: "generator-moment-hide-" + row.modelData.position
                pillValue: row.modelData.hide
                onClicked: row.presenter.toggleHidden(row.modelData.pinValue)
            }
            GeneratorBorderedButton {
                objectName: row.modelData.detailsIdentifier
                text: row.modelData.detailsTitle
                onClicked: row.presenter.toggleDetails(row.modelData.pinValue)
            }
        }
        Repeater {
            model: row.modelData.detailsOpen ? row.modelData.detailLines : []
            delegate: TextEdit {
                id: line
                required property string modelData
                Layout.fillWidth: true
                text: line.modelData
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.Wrap
                readOnly: true
                selectByMouse: true
                color: Theme.primaryText
                font.pixelSize: 13
            }
        }
        Text {
            visible: row.modelData.detailsOpen && row.modelData.detailsEmpty !== undefined
            Layout.fillWidth: true
            text: row.modelData.detailsEmpty ?? ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.secondaryText
            font.pixelSize: 13
        }
        Text {
            visible: row.modelData.manualNotice !== undefined
            Layout.fillWidth: true
            text: row.modelData.manualNotice ?? ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.secondaryText
            font.pixelSize: 13
        }
        Text {
            visible: row.modelData.planOffNotice !== undefined
            Layout.fillWidth: true
            text: row.modelData.planOffNotice ?? ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.secondaryText
            font.pixelSize: 12
        }
        Text {
            visible: row.modelData.exclusionNotice !== undefined
            Layout.fillWidth: true
            text: row.modelData.exclusionNotice ?? ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.secondaryText
            font.pixelSize: 12
        }
    }
}
