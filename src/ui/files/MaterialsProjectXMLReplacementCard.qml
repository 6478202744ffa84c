import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Presentation
import Tavlin.Ui.Common
import Tavlin.Ui.Files

// The question whether a newly attached timeline replaces the project's current XML.
Rectangle {
    id: card
    required property MaterialsStagePresenter presenter
    readonly property var replacement: card.presenter.replacement
    readonly property var tints: card.presenter.tints

    objectName: "audio-materials-xml-replacement-required"
    Accessible.role: Accessible.Grouping
    Accessible.name: card.objectName
    Accessible.description: card.replacement.accessibilityLabel ?? ""
    Layout.fillWidth: true
    implicitHeight: content.implicitHeight + 24
    radius: 10
    color: card.tints.elevated
    border.color: Theme.border
    border.width: 1

    WebsiteProjectLayoutFrameProbe {
        anchors.fill: parent
        identifier: "audio-materials-xml-replacement-copy"
        accessibilityLabel: card.replacement.accessibilityLabel ?? ""
    }

    ColumnLayout {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 12
        spacing: 8

        Text {
            textFormat: Text.PlainText
            text: card.replacement.title ?? ""
            color: Theme.primaryText
            font.pixelSize: 15
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        Text {
            textFormat: Text.PlainText
            text: card.replacement.message ?? ""
            color: Theme.secondaryText
            font.pixelSize: 14
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        RowLayout {
            spacing: 8
            MaterialsPrimaryActionButton {
                coordinator: card.presenter.replacementConfirm
            }
            Button {
                objectName: "audio-materials-xml-replacement-cancel"
                Accessible.name: objectName
                text: card.replacement.keepTitle ?? ""
                flat: true
                onClicked: card.presenter.keepCurrentProjectXML()
            }
        }
    }
}
