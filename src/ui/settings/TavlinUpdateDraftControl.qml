import QtQuick
import QtQuick.Controls.Basic
import Tavlin.Ui.Presentation
import Tavlin.Ui.Settings

// Discards generator settings that were changed and not yet used; shown only while there are some.
Item {
    id: holder
    required property TavlinUpdaterPresentation updater
    required property TavlinPresentationSettings settings
    visible: holder.updater.hasPendingGeneratorDraft
    implicitWidth: holder.visible ? discard.implicitWidth : 0
    implicitHeight: holder.visible ? discard.implicitHeight : 0

    Button {
        id: discard
        objectName: "settings-discard-generator-draft"
        Accessible.name: objectName
        text: holder.updater.discardGeneratorDraftTitle
        onClicked: holder.updater.discardGeneratorDraft()
        contentItem: Text {
            text: discard.text
            color: Theme.primaryText
            font.pixelSize: 13
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            implicitHeight: 32
            radius: 8
            color: discard.hovered ? Theme.hover : Theme.surface
            border.width: 1
            border.color: Theme.border
        }
    }
}
