import QtQuick
import Tavlin.Ui

// Hosts whichever screen the session is on.
Item {
    id: root
    Accessible.name: root.objectName
    required property SessionAreaPresenter presenter
    required property TavlinPresentationSettings settings

    SessionArea {
        anchors.fill: parent
        presenter: root.presenter
        settings: root.settings
    }
}
