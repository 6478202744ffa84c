import QtQuick
import QtQuick.Controls.Basic
import Tavlin.Ui.Plan
import Tavlin.Ui.Presentation

// A plain push button of the plan studio in the current palette.
Button {
    id: button
    required property AudioStoryPlanStudioViewPresenter presenter

    Accessible.name: button.objectName
    Accessible.description: button.text
    font.pixelSize: 13
    leftPadding: 12
    rightPadding: 12
    topPadding: 5
    bottomPadding: 5
    opacity: button.enabled ? 1 : 0.5
    contentItem: Text {
        text: button.text
        textFormat: Text.PlainText
        font: button.font
        color: Theme.primaryText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Rectangle {
        implicitHeight: 26
        radius: 6
        color: button.down ? Theme.border : Theme.hover
        border.width: 1
        border.color: button.visualFocus ? button.presenter.accentColor : Theme.strongBorder
    }
}
