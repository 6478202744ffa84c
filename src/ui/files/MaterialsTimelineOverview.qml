import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Files
import Tavlin.Ui.Presentation

// The read-only overview card of an attached editor timeline.
Rectangle {
    id: card
    objectName: "materials-timeline-overview"
    Accessible.name: objectName
    required property timelineOverviewResponse response
    required property string locale
    required property string theme
    property bool sourcesFound: false

    readonly property MaterialsTimelineOverviewCard overviewState: overview

    implicitWidth: content.implicitWidth + 36
    implicitHeight: content.implicitHeight + 36
    radius: 12
    color: Theme.surface
    border.width: 1
    border.color: Theme.border

    MaterialsTimelineOverviewCard {
        id: overview
        response: card.response
        locale: card.locale
        theme: card.theme
        sourcesFound: card.sourcesFound
    }

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 18
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 12

            MaterialsTimelineSymbol {
                symbol: "rectangle.split.3x1"
                tint: Theme.primaryText
                size: 18
            }
            Text {
                objectName: "materials-timeline-title"
                text: overview.titleText
                color: Theme.primaryText
                font.pixelSize: 17
                font.weight: Font.DemiBold
            }
            Item {
                Layout.fillWidth: true
                Layout.minimumWidth: 8
            }
            ComboBox {
                objectName: "materials-timeline-zoom"
                Accessible.name: objectName
                Accessible.description: overview.zoomTitle
                visible: overview.hasModel
                Layout.preferredWidth: 180
                displayText: overview.zoomTitle + ": " + currentText
                model: overview.zoomOptions
                currentIndex: overview.zoomIndex
                onActivated: (index) => overview.zoomIndex = index
            }
        }

        Text {
            objectName: "materials-timeline-summary"
            visible: overview.hasModel
            Layout.fillWidth: true
            text: overview.summaryText
            color: Theme.secondaryText
            font.pixelSize: 12
            elide: Text.ElideRight
            maximumLineCount: 1
        }

        Text {
            objectName: "materials-timeline-tracks"
            Accessible.name: text
            visible: overview.hasModel
            Layout.fillWidth: true
            text: overview.tracksText
            color: Theme.secondaryText
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }

        Rectangle {
            visible: overview.hasModel
            Layout.fillWidth: true
            Layout.preferredHeight: overview.canvasHeight
            radius: 8
            color: "transparent"
            border.width: 1
            border.color: Theme.border
            clip: true

            MaterialsTimelineCanvas {
                objectName: "materials-timeline-scroll"
                anchors.fill: parent
                anchors.margins: 1
                model: overview.model
                zoom: overview.zoom
                theme: overview.theme
                ru: overview.ru
                selectedID: overview.selectedID
                onSelect: (clipID) => overview.select(clipID)
            }
        }

        RowLayout {
            objectName: "materials-timeline-selection"
            Accessible.name: objectName
            visible: overview.hasModel && overview.hasSelection
            Layout.fillWidth: true
            spacing: 10

            Text {
                objectName: "materials-timeline-selection-name"
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                Layout.alignment: Qt.AlignBaseline
                text: overview.selectionName
                color: Theme.primaryText
                font.pixelSize: 13
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Text {
                objectName: "materials-timeline-selection-range"
                Layout.alignment: Qt.AlignBaseline
                text: overview.selectionRange
                color: Theme.primaryText
                font.pixelSize: 12
                font.family: "monospace"
            }
        }

        Text {
            objectName: "materials-timeline-hint"
            visible: overview.hasModel && !overview.hasSelection
            Layout.fillWidth: true
            text: overview.hintText
            color: Theme.secondaryText
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }

        Text {
            objectName: "materials-timeline-note"
            visible: overview.hasModel
            Layout.fillWidth: true
            text: overview.noteText
            color: Theme.secondaryText
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }

        Text {
            objectName: "materials-timeline-omitted"
            visible: overview.hasModel && overview.omittedText.length > 0
            Layout.fillWidth: true
            text: overview.omittedText
            color: overview.noticeColor
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }

        Text {
            objectName: "materials-timeline-unavailable"
            Accessible.name: objectName
            visible: !overview.hasModel
            Layout.fillWidth: true
            Layout.topMargin: 18
            Layout.bottomMargin: 18
            text: overview.unavailableText
            color: Theme.secondaryText
            font.pixelSize: 14
            wrapMode: Text.Wrap
        }
    }
}
