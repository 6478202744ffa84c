import QtQuick
import Tavlin.Ui.Presentation
import Tavlin.Ui.Help
import Tavlin.Ui.Settings
import Tavlin.Ui.Session
import Tavlin.Ui.Shell

// What the signed-in window shows for the website route: one slot per route, each filled by its
// screen. Only the slot of the current route is active.
Item {
    id: content
    objectName: "signed-in-content"
    Accessible.name: objectName
    required property SessionAreaPresenter presenter
    required property TavlinPresentationSettings settings
    required property ContentView rootView
    readonly property string routeKind: content.rootView.websiteRoute.routeKind

    Loader {
        objectName: "website-route-home"
        anchors.fill: parent
        active: content.routeKind === "home"
        sourceComponent: WebsiteHomeRouteContent {
            rootView: content.rootView // qmllint disable unqualified
        }
    }

    Loader {
        objectName: "website-route-settings"
        anchors.fill: parent
        active: content.routeKind === "settings"
        sourceComponent: WebsiteSettingsView {
            settings: content.settings // qmllint disable unqualified
            desktopRuntime: content.rootView.desktopSettings // qmllint disable unqualified
            handoffOwner: content.rootView.settingsWebsiteHandoff // qmllint disable unqualified
            updater: content.rootView.updaterPresentation // qmllint disable unqualified
            hasOpenProject: content.rootView.hasOpenProject // qmllint disable unqualified
            audioUploadFailure: content.rootView.audioUploadFailureReason // qmllint disable unqualified
            openConnectors: function() { content.rootView.isConnectorsPresented = true } // qmllint disable unqualified
            signOut: function() { content.rootView.signOut() } // qmllint disable unqualified
        }
    }

    Loader {
        objectName: "website-route-help"
        anchors.fill: parent
        active: content.routeKind === "help"
        sourceComponent: WebsiteHelpView {
            locale: content.settings.locale // qmllint disable unqualified
            theme: content.settings.theme // qmllint disable unqualified
            handoffOwner: content.rootView.helpWebsiteHandoff // qmllint disable unqualified
            reduceMotion: content.rootView.reducesMotion // qmllint disable unqualified
        }
    }

    // The open project, or the way back home when it cannot be found.
    Loader {
        objectName: "website-route-project"
        anchors.fill: parent
        active: content.routeKind === "project"
        readonly property string projectID: content.rootView.websiteRoute.projectID
        sourceComponent: Item {
            Repeater {
                model: content.rootView.isRouteProjectResolved ? 1 : 0 // qmllint disable unqualified
                delegate: AudioWorkspaceShell {
                    width: parent ? parent.width : 0
                    height: parent ? parent.height : 0
                    rootView: content.rootView // qmllint disable unqualified
                }
            }
            Repeater {
                model: content.rootView.isRouteProjectResolved ? 0 : 1 // qmllint disable unqualified
                delegate: WebsiteUnresolvedProjectFallback {
                    width: parent ? parent.width : 0
                    height: parent ? parent.height : 0
                    rootView: content.rootView // qmllint disable unqualified
                }
            }
        }
    }
}
