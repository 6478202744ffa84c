pragma ComponentBehavior: Bound

import QtQuick
import Tavlin.Ui.Presentation
import Tavlin.Ui.Common
import Tavlin.Ui.Home

// The top of the home: the greeting by time of day (two placeholder bars until the summary has loaded
// or failed) and the new-project button.
Item {
    id: header
    required property WebsiteHomeViewPresenter presenter

    implicitHeight: Math.max(greeting.implicitHeight, newProject.implicitHeight)

    WebsiteHomeLayoutMarker {
        anchors.fill: parent
        identifier: "home-layout-header"
    }

    Column {
        id: greeting
        width: parent.width - newProject.width - 16
        spacing: 4
        Repeater {
            model: header.presenter.showsGreeting ? 1 : 0
            Column {
                width: greeting.width
                spacing: 4
                Text {
                    textFormat: Text.PlainText
                    objectName: "home-greeting"
                    width: parent.width
                    text: header.presenter.greetingText
                    font.pixelSize: 22
                    font.weight: Font.DemiBold
                    color: Theme.primaryText
                    elide: Text.ElideRight
                }
                Text {
                    textFormat: Text.PlainText
                    width: parent.width
                    text: header.presenter.texts.subtitle
                    font.pixelSize: 13
                    color: Theme.tertiaryText
                    wrapMode: Text.WordWrap
                }
            }
        }
        Repeater {
            model: header.presenter.showsGreeting ? 0 : 1
            Column {
                spacing: 4
                WebsiteHomeSkeletonBar { fill: Theme.hover; width: 192; height: 24; radius: 6 }
                WebsiteHomeSkeletonBar { fill: Theme.hover; width: 256; height: 16; radius: 4 }
            }
        }
    }

    TavlinClayMetalButton {
        id: newProject
        anchors.right: parent.right
        title: header.presenter.texts.newProject
        identifier: "home-new-project"
        leadingGlyph: "plus"
        showsArrow: false
        isEnabled: header.presenter.canCreateProject
        metricsTextSize: 14
        metricsHorizontalPadding: 14
        metricsHeight: 36
        metricsCornerRadius: 8
        onAction: header.presenter.createProject()
    }
}
