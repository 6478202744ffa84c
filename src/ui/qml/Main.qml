import QtQuick.Controls.Basic
import Tavlin.Ui

ApplicationWindow {
    id: window
    objectName: "main-window"
    required property SessionAreaPresenter presenter
    required property TavlinPresentationSettings settings
    width: 1100
    height: 720
    minimumWidth: 860
    minimumHeight: 600
    title: "Tavlin"
    color: window.settings.colors.canvas

    RootContentView {
        objectName: "root-content"
        anchors.fill: parent
        presenter: window.presenter
        settings: window.settings
    }
}
