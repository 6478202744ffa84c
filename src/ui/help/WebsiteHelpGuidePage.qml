pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tavlin.Ui.Common
import Tavlin.Ui.Help

// One guide as a long page: header, introduction, sections, conclusion and the next guide.
Item {
    id: page
    required property WebsiteHelpScreenPresenter screen
    // The presenter's selectedGuidePage.
    required property var guide
    property string theme: "light"
    readonly property var colors: WebsiteHelpControlStyle.colors(page.theme)

    // Section id to the top of that section in `space`.
    function sectionOffsets(space: Item) {
        const offsets = {}
        for (let i = 0; i < sections.count; ++i) {
            const section = sections.itemAt(i) as WebsiteHelpGuideSection
            if (section)
                offsets[section.sectionID] = section.mapToItem(space, 0, 0).y
        }
        return offsets
    }
    // The section whose scroll id is `target`; null when none.
    function sectionItem(target: string) {
        for (let i = 0; i < sections.count; ++i) {
            const section = sections.itemAt(i)
            if (section && section.objectName === target)
                return section
        }
        return null
    }

    objectName: page.guide.identifier
    Accessible.role: Accessible.Grouping
    Accessible.name: page.guide.identifier
    implicitHeight: column.implicitHeight
    implicitWidth: column.implicitWidth

    WebsiteProjectLayoutFrameProbe {
        anchors.fill: parent
        z: -1
        identifier: page.guide.identifier
        accessibilityLabel: page.guide.title
    }

    ColumnLayout {
        id: column
        width: page.width
        spacing: 28

        ColumnLayout {
            Layout.fillWidth: true
            Layout.bottomMargin: 4
            spacing: 10
            Text {
                Layout.fillWidth: true
                text: page.guide.title
                color: page.colors.primaryText
                font.pixelSize: 26
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
            Text {
                Layout.fillWidth: true
                text: page.guide.summary
                color: page.colors.secondaryText
                font.pixelSize: 17
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
        }

        Repeater {
            model: page.guide.introduction !== undefined ? 1 : 0
            WebsiteHelpGuideBlockView {
                Layout.fillWidth: true
                objectName: "help-guide-introduction"
                block: page.guide.introduction
                theme: page.theme
            }
        }

        Repeater {
            id: sections
            model: page.guide.sections
            WebsiteHelpGuideSection {
                Layout.fillWidth: true
                theme: page.theme
            }
        }

        Repeater {
            model: page.guide.conclusion !== undefined ? 1 : 0
            WebsiteHelpGuideBlockView {
                Layout.fillWidth: true
                objectName: "help-guide-conclusion"
                block: page.guide.conclusion
                theme: page.theme
            }
        }

        Repeater {
            model: page.screen.nextGuide.id !== undefined ? 1 : 0
            WebsiteHelpActionControl {
                Layout.fillWidth: true
                Layout.preferredHeight: 48
                title: page.screen.nextGuide.title ?? ""
                identifier: "help-next-guide"
                theme: page.theme
                onTriggered: page.screen.openGuide(page.screen.nextGuide.id)
            }
        }
    }
}
