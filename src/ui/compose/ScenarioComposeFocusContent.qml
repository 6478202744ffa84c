pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Presentation
import Tavlin.Ui.Compose

// The story focus: the narrative layers of the project type to emphasise, and how strongly.
ColumnLayout {
    id: focus
    required property ScenarioComposeStageViewPresenter presenter
    readonly property var value: focus.presenter.fineTuning

    spacing: 10

    Text {
        Layout.fillWidth: true
        text: focus.value.focusHelp
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.secondaryText
        font.pixelSize: 11
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 6
        Repeater {
            model: focus.value.focusOptions
            delegate: Button {
                id: option
                required property var modelData
                objectName: option.modelData.identifier
                Accessible.name: objectName
                Accessible.description: option.modelData.title
                Accessible.checkable: true
                Accessible.checked: option.modelData.isSelected
                Layout.fillWidth: true
                enabled: option.modelData.isEnabled
                padding: 10
                contentItem: RowLayout {
                    spacing: 9
                    ScenarioComposeSymbol {
                        Layout.alignment: Qt.AlignTop
                        symbol: option.modelData.isSelected ? "checkmark.square.fill" : "square"
                        tint: option.modelData.isSelected ? Theme.knockout : Theme.tertiaryText
                        knockout: Theme.knockoutText
                        size: 13
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Text {
                            Layout.fillWidth: true
                            text: option.modelData.title
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            color: Theme.primaryText
                            font.pixelSize: 11
                            font.weight: Font.Medium
                        }
                        Text {
                            Layout.fillWidth: true
                            text: option.modelData.description
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            color: Theme.secondaryText
                            font.pixelSize: 10
                        }
                    }
                }
                background: Rectangle {
                    radius: 8
                    color: option.modelData.isSelected ? Theme.hover : Theme.canvas
                    border.width: 1
                    border.color: option.modelData.isSelected ? Theme.knockout : Theme.border
                }
                onClicked: focus.presenter.toggleFocusArea(option.modelData.id)
            }
        }
    }
    RowLayout {
        visible: focus.value.showsFocusStrength
        spacing: 8
        Text {
            text: focus.value.focusStrengthLabel
            textFormat: Text.PlainText
            color: Theme.secondaryText
            font.pixelSize: 11
        }
        ScenarioComposeSegmentedPicker {
            objectName: "audio-studio-focus-strength"
            titles: focus.value.focusStrengthTitles
            selectedIndex: focus.value.focusStrengthIndex
            enabled: focus.value.focusStrengthEnabled
            onPicked: (index) => focus.presenter.setFocusStrength(index)
        }
    }
}
