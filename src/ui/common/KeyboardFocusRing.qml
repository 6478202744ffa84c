import QtQuick
import Tavlin.Ui.Common

// The ring around the control that holds keyboard focus, laid over the whole window (dialogs too) and cut to
// the part of the window the control is seen in. It draws nothing while focus came from the pointer.
Item {
    id: layer
    required property KeyboardFocusController controller

    objectName: "keyboard-focus-ring-layer"
    x: layer.controller.clipRect.x
    y: layer.controller.clipRect.y
    width: layer.controller.clipRect.width
    height: layer.controller.clipRect.height
    visible: layer.controller.ringVisible
    clip: true
    enabled: false
    Accessible.ignored: true

    Rectangle {
        objectName: "keyboard-focus-ring"
        x: layer.controller.ringRect.x - layer.controller.clipRect.x
        y: layer.controller.ringRect.y - layer.controller.clipRect.y
        width: layer.controller.ringRect.width
        height: layer.controller.ringRect.height
        radius: layer.controller.ringRadius
        color: "transparent"
        border.width: 2
        border.color: layer.controller.ringColor
    }
}
