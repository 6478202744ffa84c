import QtQuick.Controls.Basic

ApplicationWindow {
    id: window
    objectName: "main-window"
    width: 1100
    height: 720
    minimumWidth: 860
    minimumHeight: 600
    title: "Tavlin"

    RootContentView {
        objectName: "root-content"
        anchors.fill: parent
    }
}
