pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tavlin.Ui.Presentation
import Tavlin.Ui.Common
import Tavlin.Ui.Compose

// The recurring motifs the service found, each a chip to weave through the script.
ColumnLayout {
    id: section
    required property ScenarioComposeStageViewPresenter presenter
    readonly property var value: section.presenter.motifs

    spacing: 10

    GeneratorSectionTitleRow {
        symbol: "repeat"
        title: section.value.title
        subtitle: section.value.hint
    }
    Item {
        Layout.fillWidth: true
        implicitHeight: content.implicitHeight + 24
        GeneratorCard {
            anchors.fill: parent
        }
        ColumnLayout {
            id: content
            x: 12
            y: 12
            width: parent.width - 24
            spacing: 10
            Text {
                Layout.fillWidth: true
                text: section.value.chips.length === 0 ? section.value.emptyText : section.value.help
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.secondaryText
                font.pixelSize: 11
            }
            AudioStudioFlowLayout {
                visible: section.value.chips.length > 0
                Layout.fillWidth: true
                spacing: 8
                Repeater {
                    model: section.value.chips
                    delegate: GeneratorCheckboxChip {
                        id: motif
                        required property var modelData
                        objectName: motif.modelData.identifier
                        chipTitle: motif.modelData.title
                        isSelected: motif.modelData.isSelected
                        enabled: motif.modelData.isEnabled
                        onClicked: section.presenter.toggleMotif(motif.modelData.value)
                    }
                }
            }
        }
    }
}
