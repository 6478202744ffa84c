import QtQuick
import QtQuick.Controls.Basic
import Tavlin.Ui.Plan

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
        color: button.presenter.colors.primaryText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Rectangle {
        implicitHeight: 26
        radius: 6
        color: button.down ? button.presenter.colors.border : button.presenter.colors.hover
        border.width: 1
        border.color: button.visualFocus ? button.presenter.accentColor : button.presenter.colors.strongBorder
    }
}
