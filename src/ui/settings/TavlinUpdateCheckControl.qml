import QtQuick
import QtQuick.Controls.Basic
import Tavlin.Ui.Presentation
import Tavlin.Ui.Settings

// The settings screen's "Check for updates" control.
Button {
    id: control
    required property TavlinUpdaterPresentation updater
    required property TavlinPresentationSettings settings
    objectName: "settings-check-updates"
    Accessible.name: objectName
    implicitWidth: 208
    text: control.updater.checkForUpdatesTitle
    enabled: control.updater.canCheckForUpdates
    onClicked: control.updater.checkForUpdates()
    contentItem: Text {
        text: control.text
        color: Theme.primaryText
        opacity: control.enabled ? 1 : 0.45
        font.pixelSize: 13
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Rectangle {
        implicitHeight: 32
        radius: 8
        color: control.hovered && control.enabled ? Theme.hover : Theme.surface
        border.width: 1
        border.color: Theme.border
        opacity: control.down ? 0.8 : 1
    }
}
