import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Presentation
import Tavlin.Ui.Session

// The gate while the session starts.
Item {
    id: connecting
    objectName: "session-connecting"
    Accessible.name: objectName
    required property SessionAreaPresenter presenter
    required property TavlinPresentationSettings settings

    ColumnLayout {
        anchors.centerIn: parent
        spacing: 12
        BusyIndicator {
            running: true
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 48
            Layout.preferredHeight: 48
        }
        Text {
            objectName: "session-connecting-text"
            Layout.alignment: Qt.AlignHCenter
            text: connecting.presenter.connectingText
            color: Theme.secondaryText
            font.pixelSize: 14
        }
    }
}
