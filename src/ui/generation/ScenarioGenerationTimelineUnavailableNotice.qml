import QtQuick
import QtQuick.Layouts
import Tavlin.Ui.Common
import Tavlin.Ui.Generation

// Shown in the timeline card's place when the project's editor timeline is not known on this computer.
Item {
    id: notice
    required property ScenarioGenerationOverlayPresenter presenter
    readonly property generationColors colors: notice.presenter.colors

    objectName: "audio-studio-generation-timeline-unavailable"
    Accessible.role: Accessible.StaticText
    Accessible.name: notice.objectName
    Accessible.description: notice.presenter.unavailableTitle + ". " + notice.presenter.unavailableExplanation
    implicitHeight: row.implicitHeight + 32

    ScenarioGenerationCardBackground {
        anchors.fill: parent
        colors: notice.colors
    }
    WebsiteProjectLayoutFrameProbe {
        anchors.fill: parent
        identifier: "audio-studio-generation-timeline-unavailable-frame"
    }

    RowLayout {
        id: row
        x: 16
        y: 16
        width: notice.width - 32
        spacing: 12

        ScenarioGenerationSymbol {
            Layout.alignment: Qt.AlignTop
            symbol: "doc.text.magnifyingglass"
            tint: notice.colors.accent
            size: 18
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4

            Text {
                Layout.fillWidth: true
                text: notice.presenter.unavailableTitle
                color: notice.colors.primaryText
                font.pixelSize: 13
                font.weight: Font.DemiBold
                wrapMode: Text.WordWrap
                Accessible.ignored: true
            }
            Text {
                Layout.fillWidth: true
                text: notice.presenter.unavailableExplanation
                color: notice.colors.secondaryText
                font.pixelSize: 12
                wrapMode: Text.WordWrap
                Accessible.ignored: true
            }
        }
    }
}
