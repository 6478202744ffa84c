pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tavlin.Ui.Common
import Tavlin.Ui.Help

// One section of a guide page; its object name is its scroll id.
Item {
    id: section
    // id, title, target and blocks of the section.
    required property var modelData
    property string theme: "light"
    readonly property var colors: WebsiteHelpControlStyle.colors(section.theme)
    readonly property string sectionID: section.modelData.id

    objectName: section.modelData.target
    implicitHeight: sectionColumn.implicitHeight

    WebsiteHelpAccessibilityMarker {
        anchors.centerIn: parent
        identifier: section.modelData.target
        label: section.modelData.title
    }
    ColumnLayout {
        id: sectionColumn
        width: section.width
        spacing: 18
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: section.colors.border
        }
        Text {
            Layout.fillWidth: true
            text: section.modelData.title
            color: section.colors.primaryText
            font.pixelSize: 20
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        Repeater {
            model: section.modelData.blocks
            WebsiteHelpGuideBlockView {
                required property var modelData
                Layout.fillWidth: true
                block: modelData
                theme: section.theme
            }
        }
    }
}
