pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Common
import Tavlin.Ui.Generation

// The row that moves the timeline card's window: fit, zoom out and in, previous and next cut, with
// the zoom and range read-outs.
Item {
    id: controls
    required property ScenarioXMLTimelineCardPresenter presenter
    readonly property color accent: controls.presenter.colors.accent

    implicitHeight: Math.max(28, row.implicitHeight)

    WebsiteProjectLayoutFrameProbe {
        anchors.fill: parent
        identifier: "audio-studio-generation-xml-timeline-viewport-controls"
    }

    component SymbolButton: AbstractButton {
        id: symbolButton
        required property string identifier
        required property string label
        required property string symbol
        objectName: symbolButton.identifier
        focusPolicy: Qt.StrongFocus
        implicitWidth: 22
        implicitHeight: 22
        opacity: symbolButton.enabled ? 1 : 0.35
        Accessible.role: Accessible.Button
        Accessible.name: symbolButton.identifier
        Accessible.description: symbolButton.label
        hoverEnabled: true
        ToolTip.text: symbolButton.label
        ToolTip.visible: symbolButton.hovered
        ToolTip.delay: 600
        contentItem: Item {
            ScenarioGenerationSymbol {
                anchors.centerIn: parent
                symbol: symbolButton.symbol
                tint: controls.accent
                size: 13
                lineWidth: 2.2
            }
        }
        background: Rectangle {
            radius: 4
            color: "transparent"
            border.width: symbolButton.visualFocus ? 1 : 0
            border.color: controls.accent
        }
    }

    RowLayout {
        id: row
        anchors.fill: parent
        spacing: 5

        AbstractButton {
            id: fitButton
            objectName: "audio-studio-generation-xml-timeline-fit"
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: fitButton.objectName
            Accessible.description: controls.presenter.fitAccessibilityLabel
            contentItem: Text {
                text: controls.presenter.fitTitle
                color: controls.presenter.colors.accentInk
                font.pixelSize: 11
                font.weight: Font.DemiBold
            }
            background: Rectangle {
                color: "transparent"
                border.width: fitButton.visualFocus ? 1 : 0
                border.color: controls.accent
            }
            onClicked: controls.presenter.fit()
        }
        SymbolButton {
            identifier: "audio-studio-generation-xml-timeline-zoom-out"
            label: controls.presenter.zoomOutAccessibilityLabel
            symbol: "minus"
            enabled: controls.presenter.canZoomOut
            onClicked: controls.presenter.zoomOut()
        }
        Text {
            objectName: "audio-studio-generation-xml-timeline-zoom-value"
            Accessible.role: Accessible.StaticText
            Accessible.name: objectName
            Accessible.description: text
            Layout.minimumWidth: 42
            horizontalAlignment: Text.AlignHCenter
            text: controls.presenter.zoomLabel
            color: controls.presenter.colors.secondaryText
            font.family: "monospace"
            font.pixelSize: 10
            font.weight: Font.DemiBold
        }
        SymbolButton {
            identifier: "audio-studio-generation-xml-timeline-zoom-in"
            label: controls.presenter.zoomInAccessibilityLabel
            symbol: "plus"
            enabled: controls.presenter.canZoomIn
            onClicked: controls.presenter.zoomIn()
        }
        Rectangle {
            Accessible.ignored: true
            implicitWidth: 1
            implicitHeight: 14
            color: controls.presenter.colors.cardOutline
        }
        SymbolButton {
            identifier: "audio-studio-generation-xml-timeline-previous-cut"
            label: controls.presenter.previousCutAccessibilityLabel
            symbol: "chevron.left"
            enabled: controls.presenter.canStepToPreviousCut
            onClicked: controls.presenter.stepToPreviousCut()
        }
        SymbolButton {
            identifier: "audio-studio-generation-xml-timeline-next-cut"
            label: controls.presenter.nextCutAccessibilityLabel
            symbol: "chevron.right"
            enabled: controls.presenter.canStepToNextCut
            onClicked: controls.presenter.stepToNextCut()
        }
        Item {
            Layout.fillWidth: true
        }
        Text {
            objectName: "audio-studio-generation-xml-timeline-range"
            Accessible.role: Accessible.StaticText
            Accessible.name: objectName
            Accessible.description: text
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            Layout.maximumWidth: Math.ceil(implicitWidth)
            horizontalAlignment: Text.AlignRight
            text: controls.presenter.rangeLabel
            color: controls.presenter.colors.tertiaryText
            font.family: "monospace"
            font.pixelSize: 10
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 7
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
}
