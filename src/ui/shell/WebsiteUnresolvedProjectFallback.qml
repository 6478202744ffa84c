import QtQuick
import QtQuick.Layouts
import Tavlin.Ui.Common
import Tavlin.Ui.Shell
import Tavlin.Ui.Presentation

// A project route whose project cannot be found: the no-match message and the way back home.
Item {
    id: fallback
    required property ContentView rootView

    objectName: "website-route-unresolved-project"

    ColumnLayout {
        anchors.centerIn: parent
        spacing: 16

        WebsiteEmptyStateMessage {
            Layout.alignment: Qt.AlignHCenter
            Layout.margins: 24
            role: "folder"
            title: fallback.rootView.unresolvedProjectTitle
            message: fallback.rootView.unresolvedProjectMessage
            color: Theme.secondaryText
        }
        WebsiteRouteButton {
            Layout.alignment: Qt.AlignHCenter
            title: fallback.rootView.backHomeTitle
            identifier: "website-route-back-home"
            onClicked: fallback.rootView.setWebsiteRoute("home")
        }
    }
}
