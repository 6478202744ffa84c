pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Scripts

// The notes above a version's beats on where its generation fell short: status lines, the reduced
// segment target with its reason, and titled warnings that each offer Regenerate.
ColumnLayout {
    id: bannersView
    required property AudioScriptsStageViewPresenter stage

    objectName: "audio-story-quality-banners"
    Accessible.role: Accessible.Grouping
    Accessible.name: objectName
    spacing: 8

    Repeater {
        model: bannersView.stage.qualityBanners
        delegate: Rectangle {
            id: banner
            required property var modelData
            readonly property bool titled: banner.modelData.style === "titled"
            readonly property color tint: bannersView.stage.bannerForeground

            objectName: banner.modelData.identifier
            Accessible.role: Accessible.StaticText
            Accessible.name: banner.modelData.identifier.length > 0 ? banner.modelData.identifier
                                                                    : banner.modelData.text
            Accessible.description: banner.titled ? "" : "status"
            Layout.fillWidth: true
            implicitHeight: content.implicitHeight + 22
            radius: 9
            color: bannersView.stage.bannerFill

            ColumnLayout {
                id: content
                anchors.fill: parent
                anchors.margins: 11
                spacing: banner.titled ? 6 : 4
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    AudioVersionsSymbol {
                        Layout.alignment: Qt.AlignTop
                        symbol: banner.titled ? "exclamationmark.triangle.fill" : "info.circle.fill"
                        tint: banner.tint
                        size: 14
                    }
                    Text {
                        Layout.fillWidth: true
                        text: banner.modelData.text
                        textFormat: Text.PlainText
                        color: banner.tint
                        font.pixelSize: 13
                        font.weight: banner.titled ? Font.DemiBold : Font.Normal
                        wrapMode: Text.Wrap
                    }
                }
                Text {
                    visible: banner.modelData.detail.length > 0
                    Layout.fillWidth: true
                    text: banner.modelData.detail
                    textFormat: Text.PlainText
                    color: banner.tint
                    font.pixelSize: 12
                    wrapMode: Text.Wrap
                }
                Button {
                    visible: banner.titled
                    text: banner.modelData.regenerateText
                    font.pixelSize: 12
                    onClicked: bannersView.stage.createScript()
                }
            }
        }
    }
}
