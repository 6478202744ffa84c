import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Presentation
import Tavlin.Ui.Settings

// Shown while an installation waits for the user's work: why, and how to go on.
Rectangle {
    id: notice
    required property TavlinUpdaterPresentation updater
    required property TavlinPresentationSettings settings
    objectName: "updater-waiting-for-work"
    Accessible.name: objectName
    visible: notice.updater.isWaitingForRelaunch
    implicitWidth: content.implicitWidth + 24
    implicitHeight: notice.visible ? content.implicitHeight + 24 : 0
    radius: 10
    color: Qt.rgba(Theme.surface.r, Theme.surface.g, Theme.surface.b, 0.92)
    border.width: 1
    border.color: Theme.border

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8

        Text {
            objectName: "updater-waiting-title"
            Layout.fillWidth: true
            text: notice.updater.waitingTitle
            color: Theme.primaryText
            font.pixelSize: 13
            font.bold: true
        }
        Text {
            objectName: "updater-waiting-status"
            Layout.fillWidth: true
            text: notice.updater.statusText
            color: Theme.secondaryText
            font.pixelSize: 12
            wrapMode: Text.WordWrap
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            Button {
                id: discard
                objectName: "updater-discard-generator-draft"
                Accessible.name: objectName
                visible: notice.updater.hasPendingGeneratorDraft
                text: notice.updater.discardGeneratorDraftTitle
                onClicked: notice.updater.discardGeneratorDraft()
                contentItem: Text {
                    text: discard.text
                    color: Theme.primaryText
                    font.pixelSize: 12
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    implicitHeight: 28
                    radius: 7
                    color: discard.hovered ? Theme.hover : Theme.surface
                    border.width: 1
                    border.color: Theme.border
                }
            }
            Item {
                Layout.fillWidth: true
                Layout.minimumWidth: 8
            }
            Button {
                id: resume
                objectName: "updater-resume-installation"
                Accessible.name: objectName
                enabled: notice.updater.canContinueUpdate
                text: notice.updater.continueUpdateTitle
                onClicked: notice.updater.resumeInstallation()
                contentItem: Text {
                    text: resume.text
                    color: Theme.knockoutText
                    opacity: resume.enabled ? 1 : 0.55
                    font.pixelSize: 12
                    font.weight: Font.Medium
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    implicitHeight: 28
                    radius: 7
                    color: Theme.knockout
                    opacity: resume.enabled ? (resume.down ? 0.8 : 1) : 0.45
                }
            }
        }
    }
}
