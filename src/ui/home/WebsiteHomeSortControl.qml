import QtQuick
import QtQuick.Controls.Basic
import Tavlin.Ui.Presentation

// The projects' sort pop-up with its two orders, created first; its accessibility label is the chosen
// order's title.
ComboBox {
    id: control
    // "created" or "name".
    property string selection: "created"
    required property string createdTitle
    required property string nameTitle
    property color textColor: "black"
    signal chosen(string selection)

    objectName: "home-sort"
    model: [control.createdTitle, control.nameTitle]
    currentIndex: control.selection === "name" ? 1 : 0
    flat: true
    leftPadding: 26
    font.pixelSize: 13
    background: Item {}
    Accessible.name: "home-sort"
    Accessible.description: control.currentIndex === 1 ? control.nameTitle : control.createdTitle
    onActivated: index => {
        if (index === 0 || index === 1)
            control.chosen(index === 1 ? "name" : "created")
    }

    TavlinWebsiteGlyph {
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        width: 14
        height: 14
        role: "arrowUpDown"
        size: 14
        color: control.textColor
    }
}
