import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Common
import Tavlin.Ui.Shell
import Tavlin.Ui.Presentation

// The home route of a model without a home dashboard: one entry per project of the session's list, or the
// empty state with the way to a first project.
Item {
    id: fallback
    required property ContentView rootView
    readonly property var projects: fallback.rootView.homeFallbackProjects
    // Columns of at least 260 points, 16 apart.
    readonly property int columns: Math.max(1, Math.floor((fallback.width - 16 + 16) / (260 + 16)))

    objectName: "home-fallback"

    Flickable {
        anchors.fill: parent
        visible: fallback.projects.length > 0
        contentWidth: width
        contentHeight: grid.implicitHeight + 16
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AsNeeded
        }

        GridLayout {
            id: grid
            x: 8
            y: 8
            width: parent.width - 16
            columns: fallback.columns
            columnSpacing: 16
            rowSpacing: 16

            Repeater {
                model: fallback.projects
                delegate: WebsiteRouteButton {
                    required property var modelData
                    title: modelData.title
                    identifier: modelData.identifier
                    Layout.fillWidth: true
                    Layout.minimumHeight: 88
                    onClicked: fallback.rootView.openWebsiteProject(modelData.projectID) // qmllint disable unqualified
                }
            }
        }
    }

    ColumnLayout {
        visible: fallback.projects.length === 0
        anchors.centerIn: parent
        spacing: 18

        WebsiteEmptyStateMessage {
            Layout.alignment: Qt.AlignHCenter
            Layout.margins: 24
            role: "fileAudio"
            title: fallback.rootView.homeEmptyTitle
            message: fallback.rootView.homeEmptyMessage
            color: Theme.secondaryText
        }
        WebsiteRouteButton {
            Layout.alignment: Qt.AlignHCenter
            title: fallback.rootView.homeNewProjectTitle
            identifier: "home-empty-create-project"
            enabled: fallback.rootView.canCreateProject
            onClicked: fallback.rootView.presentProjectCreation()
        }
    }
}
