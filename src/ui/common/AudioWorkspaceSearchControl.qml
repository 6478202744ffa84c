import QtQuick
import QtQuick.Controls.Basic

// A search field bound to a text of its caller, the way AudioWorkspaceTextFieldControl is; it is
// never disabled or blocked by whatever surrounds it.
TextField {
    id: field
    required property string identifier
    property string placeholder: ""
    // The bound text.
    property string value: ""
    signal edited(string value)

    objectName: field.identifier
    placeholderText: field.placeholder
    selectByMouse: true
    inputMethodHints: Qt.ImhNoPredictiveText
    leftPadding: 26
    Accessible.role: Accessible.EditableText
    Accessible.name: field.identifier
    Accessible.description: field.placeholder

    Component.onCompleted: field.text = field.value
    onValueChanged: {
        if (field.text !== field.value)
            field.text = field.value
    }
    onTextEdited: field.edited(field.text)

    // The magnifier.
    Canvas {
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        width: 12
        height: 12
        Accessible.ignored: true
        onPaint: {
            const context = getContext("2d")
            context.reset()
            context.strokeStyle = field.placeholderTextColor
            context.lineWidth = 1.5
            context.beginPath()
            context.arc(5, 5, 4, 0, 2 * Math.PI)
            context.moveTo(8, 8)
            context.lineTo(11.5, 11.5)
            context.stroke()
        }
    }
}
