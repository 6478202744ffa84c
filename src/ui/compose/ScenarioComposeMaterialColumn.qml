pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tavlin.Ui.Presentation
import Tavlin.Ui.Common
import Tavlin.Ui.Compose

// The material column: the Moments, Accents and Speakers tabs with their counters, and the open
// tab's content.
ColumnLayout {
    id: column
    required property ScenarioComposeStageViewPresenter presenter
    readonly property var moments: column.presenter.moments

    spacing: 12

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 34 + 8
        radius: 10
        color: Theme.hover
        border.width: 1
        border.color: Theme.strongBorder

        RowLayout {
            anchors.fill: parent
            anchors.margins: 4
            spacing: 4
            Repeater {
                model: column.presenter.tabs
                delegate: Item {
                    id: tab
                    required property var modelData
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.preferredHeight: 34

                    Rectangle {
                        anchors.fill: parent
                        radius: 6
                        color: tab.modelData.isSelected ? Theme.knockout : Theme.surface
                        border.width: 1
                        border.color: tab.modelData.isSelected ? Theme.knockout : Theme.strongBorder
                        Accessible.ignored: true
                        Text {
                            anchors.centerIn: parent
                            width: parent.width - 8
                            horizontalAlignment: Text.AlignHCenter
                            text: tab.modelData.title
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: tab.modelData.isSelected ? Theme.knockoutText : Theme.primaryText
                            font.pixelSize: 13
                            font.weight: Font.DemiBold
                        }
                    }
                    AudioWorkspaceHitControl {
                        anchors.fill: parent
                        title: tab.modelData.title
                        identifier: tab.modelData.identifier
                        isEnabled: tab.modelData.isEnabled
                        isSelected: tab.modelData.isSelected
                        isAccessibilityHidden: column.presenter.isAccessibilityHidden
                        requestsFocus: tab.modelData.requestsFocus
                        accessibilityValueDescription: tab.modelData.toolTip
                        onActivated: column.presenter.selectMaterialTab(tab.modelData.tab)
                        onFocusReported: (focused) => column.presenter.tabFocusChanged(tab.modelData.tab, focused)
                    }
                }
            }
        }
    }

    Repeater {
        model: column.presenter.materialTab === "moments" && column.presenter.hasMoments ? 1 : 0
        delegate: ScenarioComposeMomentsSection {
            Layout.fillWidth: true
            presenter: column.presenter
        }
    }
    Text {
        objectName: "audio-studio-standout-empty"
        visible: column.presenter.materialTab === "moments" && !column.presenter.hasMoments
        Layout.fillWidth: true
        Layout.margins: 12
        text: column.moments.emptyText
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.secondaryText
        font.pixelSize: 13
    }
    Repeater {
        model: column.presenter.materialTab === "accents" ? 1 : 0
        delegate: ColumnLayout {
            Layout.fillWidth: true
            spacing: 12
            ScenarioComposeThemesSection {
                Layout.fillWidth: true
                presenter: column.presenter
            }
            ScenarioComposeMotifsSection {
                Layout.fillWidth: true
                presenter: column.presenter
            }
        }
    }
    Repeater {
        model: column.presenter.materialTab === "speakers" ? 1 : 0
        delegate: ScenarioComposeSpeakersSection {
            Layout.fillWidth: true
            presenter: column.presenter
        }
    }
}
