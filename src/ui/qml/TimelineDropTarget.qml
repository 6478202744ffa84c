import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui

// Takes timeline drops over its whole area, offers the import button and shows the import's message.
Item {
    id: target
    objectName: "timeline-import-drop-target"
    Accessible.name: objectName
    required property TimelineImportPresenter presenter
    required property TavlinPresentationSettings settings
    property bool isTimelineDropTargeted: false

    DropArea {
        id: dropArea
        objectName: "timeline-import-drop-area"
        anchors.fill: parent
        onEntered: (drag) => {
            drag.accepted = target.presenter.offersURLs(drag.formats)
            target.isTimelineDropTargeted = drag.accepted
        }
        onExited: target.isTimelineDropTargeted = false
        onDropped: (drop) => {
            target.isTimelineDropTargeted = false
            drop.accepted = target.presenter.handleTimelineDrop(drop.urls)
        }
    }

    Rectangle {
        objectName: "timeline-import-drop-highlight"
        anchors.fill: parent
        visible: target.isTimelineDropTargeted
        color: "transparent"
        radius: 8
        border.width: 2
        border.color: target.settings.colors.strongBorder
    }

    ColumnLayout {
        anchors.centerIn: parent
        spacing: 12

        TimelineImportButton {
            id: importButton
            Layout.alignment: Qt.AlignHCenter
            control: target.presenter.importButton
            settings: target.settings
            enabled: target.presenter.canStartTimelineImport && !target.presenter.isSubmissionPending
            onTriggered: target.presenter.chooseTimeline()
        }

        Rectangle {
            objectName: "timeline-import-message"
            Accessible.name: objectName
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: 480
            visible: target.presenter.messageText.length > 0
            implicitWidth: messageRow.implicitWidth + 24
            implicitHeight: messageRow.implicitHeight + 16
            radius: 8
            color: target.settings.colors.errorBackground

            RowLayout {
                id: messageRow
                anchors.centerIn: parent
                spacing: 12

                Text {
                    objectName: "timeline-import-message-text"
                    Layout.maximumWidth: 380
                    text: target.presenter.messageText
                    color: target.settings.colors.errorForeground
                    wrapMode: Text.Wrap
                    font.pixelSize: 13
                }
                Button {
                    objectName: "timeline-import-message-dismiss"
                    Accessible.name: objectName
                    text: target.presenter.dismissMessageTitle
                    onClicked: target.presenter.dismissMessage()
                }
            }
        }
    }
}
