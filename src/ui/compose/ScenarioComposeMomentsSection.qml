pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tavlin.Ui.Presentation
import Tavlin.Ui.Common
import Tavlin.Ui.Compose

// The standout moments of the material: what to prioritise, pin, hide or add to the plan, and
// the switch that keeps the script to the prioritised moments.
ColumnLayout {
    id: section
    required property ScenarioComposeStageViewPresenter presenter
    readonly property var value: section.presenter.moments

    objectName: "audio-studio-standout"
    Accessible.name: objectName
    Accessible.role: Accessible.Grouping
    spacing: 10

    WebsiteProjectLayoutFrameProbe {
        Layout.fillWidth: true
        Layout.preferredHeight: 0
        identifier: "generator-moments-section-frame"
    }
    GeneratorSectionTitleRow {
        symbol: "sparkles"
        title: section.value.title
    }
    Item {
        Layout.fillWidth: true
        implicitHeight: content.implicitHeight + 32
        GeneratorCard {
            anchors.fill: parent
        }
        ColumnLayout {
            id: content
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 10

            Text {
                Layout.fillWidth: true
                text: section.value.hint
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.secondaryText
                font.pixelSize: 13
            }
            Text {
                objectName: "audio-studio-standout-counter"
                text: section.value.counter
                textFormat: Text.PlainText
                color: Theme.tertiaryText
                font.pixelSize: 11
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 12
                Repeater {
                    model: section.value.rows
                    delegate: ScenarioComposeMomentRow {
                        Layout.fillWidth: true
                        presenter: section.presenter
                    }
                }
            }
            GeneratorBorderedButton {
                objectName: "audio-studio-standout-expand"
                visible: section.value.showsExpandButton
                Layout.fillWidth: true
                text: section.value.expandTitle
                onClicked: section.presenter.toggleShowsAllMoments()
            }
            GeneratorSettingToggleRow {
                objectName: "audio-studio-manual-only"
                visible: section.value.showsManualOnly
                isOn: section.value.useOnlyManualSelection
                rowTitle: section.value.manualOnlyTitle
                rowSubtitle: section.value.manualOnlySubtitle
                enabled: section.value.manualOnlyEnabled
                onClicked: section.presenter.toggleManualOnly()
            }
        }
    }
}
