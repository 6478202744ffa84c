import QtQuick
import Tavlin.Ui.Presentation
import Tavlin.Ui.Home

// The inline folder name editor: its icon, the name field, save and cancel. Saving closes the editor at
// once; the controller reports refusals and failures itself. Return and Escape do nothing here.
Rectangle {
    id: editor
    required property WebsiteHomeViewPresenter presenter

    implicitHeight: 34
    radius: 7
    color: Theme.canvas
    border.width: 1
    border.color: Theme.border

    Row {
        x: 10
        width: parent.width - 20
        height: parent.height
        spacing: 6
        TavlinWebsiteGlyph {
            anchors.verticalCenter: parent.verticalCenter
            width: 12
            height: 12
            role: editor.presenter.folderEditorIcon
            size: 12
            color: Theme.secondaryText
        }
        WebsiteHomeTextFieldControl {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 12 - 44 - 18
            height: 24
            identifier: "home-folder-name"
            placeholder: editor.presenter.texts.folderName
            accessibilityLabel: editor.presenter.texts.folderName
            color: Theme.primaryText
            placeholderTextColor: Theme.placeholderText
            value: editor.presenter.folderName
            onEdited: text => editor.presenter.folderName = text
            Component.onCompleted: forceActiveFocus()
        }
        WebsiteHomeActionButton {
            anchors.verticalCenter: parent.verticalCenter
            width: 22
            height: 22
            title: editor.presenter.folderEditorSaveTitle
            identifier: "home-folder-save"
            isEnabled: editor.presenter.canSaveFolderName
            onActivated: editor.presenter.saveFolderName()
            TavlinWebsiteGlyph {
                anchors.centerIn: parent
                width: 14
                height: 14
                role: "check"
                size: 14
                color: Theme.primaryText
            }
        }
        WebsiteHomeActionButton {
            anchors.verticalCenter: parent.verticalCenter
            width: 22
            height: 22
            title: editor.presenter.texts.cancel
            identifier: "home-folder-cancel"
            onActivated: editor.presenter.cancelFolderEditing()
            TavlinWebsiteGlyph {
                anchors.centerIn: parent
                width: 14
                height: 14
                role: "x"
                size: 14
                color: Theme.tertiaryText
            }
        }
    }
}
