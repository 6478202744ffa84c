import QtQuick
import Tavlin.Ui

// The window's content: the website shell around the session gate while signed in, the gate alone
// otherwise. The one session area moves between the two places, so its screens are not rebuilt.
Item {
    id: root
    Accessible.name: root.objectName
    required property ContentView rootView
    readonly property bool signedIn: root.rootView.isSignedIn

    Rectangle {
        anchors.fill: parent
        color: root.rootView.colors.canvas
    }

    TavlinWebsiteShell {
        id: shell
        anchors.fill: parent
        visible: root.signedIn
        settings: root.rootView.presentationSettings
        desktopSettings: root.rootView.desktopSettings
        signOut: function() { root.rootView.signOut() }
        reportProblem: function() { root.rootView.presentProblemReport() }
        activeDestination: root.rootView.websiteRoute.activeDestination
        navigate: function(destination) { root.rootView.navigate(destination) }
        reportSheet: problemReportSheet

        Item {
            id: shellSlot
            objectName: "website-shell-content"
            anchors.fill: parent
        }
    }

    Item {
        id: gateSlot
        objectName: "session-gate-alone"
        anchors.fill: parent
        visible: !root.signedIn
    }

    SessionArea {
        parent: root.signedIn ? shellSlot : gateSlot
        anchors.fill: parent
        presenter: root.rootView.sessionArea
        settings: root.rootView.presentationSettings
        rootView: root.rootView
    }

    Component {
        id: problemReportSheet
        DesktopProblemReportView {
            runtime: root.rootView.desktopSettings // qmllint disable unqualified
            settings: root.rootView.presentationSettings // qmllint disable unqualified
        }
    }
}
