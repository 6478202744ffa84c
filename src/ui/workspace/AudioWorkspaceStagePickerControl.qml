pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tavlin.Ui.Workspace

// The stage strip of an open project: one button per stage, together at the leading edge, spare
// width after them. The buttons stay the same items across updates, so hover and focus survive.
RowLayout {
    id: picker
    required property AudioWorkspaceStagePickerPresenter presenter

    spacing: 8

    Repeater {
        model: 5
        AudioWorkspaceStageButton {
            required property int index
            Layout.alignment: Qt.AlignVCenter
            button: picker.presenter.buttons[index]
            onSelected: tag => picker.presenter.selectStage(tag)
        }
    }
    Item {
        Layout.fillWidth: true
    }
}
