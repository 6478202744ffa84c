import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Plan
import Tavlin.Ui.Presentation

// The outcome of the section's writes: "Saving…" while one runs, then a conflict or a failure.
RowLayout {
    id: line
    required property AudioStoryPlanVersionViewPresenter presenter
    required property string identifier

    objectName: line.identifier
    Accessible.name: line.identifier
    Accessible.role: Accessible.StatusBar
    spacing: 6

    BusyIndicator {
        visible: line.presenter.store.isWriting
        running: line.presenter.store.isWriting
        implicitWidth: 14
        implicitHeight: 14
    }
    Text {
        visible: line.presenter.store.isWriting
        text: line.presenter.savingText
        textFormat: Text.PlainText
        color: Theme.secondaryText
        font.pixelSize: 12
    }
    Text {
        objectName: line.identifier + "-text"
        Layout.fillWidth: true
        visible: text.length > 0
        text: line.presenter.statusText
        textFormat: Text.PlainText
        color: line.presenter.problemColor
        font.pixelSize: 12
        wrapMode: Text.Wrap
    }
}
