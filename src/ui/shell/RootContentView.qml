import QtQuick
import Tavlin.Ui.Workspace
import Tavlin.Ui.Transcript
import Tavlin.Ui.Compose
import Tavlin.Ui.Home
import Tavlin.Ui.Settings
import Tavlin.Ui.Shell
import Tavlin.Ui.Presentation

// The window's content: the website shell around the session gate while signed in, the gate alone
// otherwise. The one session area moves between the two places, so its screens are not rebuilt.
Item {
    id: root
    Accessible.name: root.objectName
    required property ContentView rootView
    readonly property bool signedIn: root.rootView.isSignedIn

    Rectangle {
        anchors.fill: parent
        color: Theme.canvas
    }

    TavlinWebsiteShell {
        id: shell
        anchors.fill: parent
        visible: root.signedIn
        settings: root.rootView.presentationSettings
        desktopSettings: root.rootView.desktopSettings
        reducesMotion: root.rootView.reducesMotion
        signOut: function() { root.rootView.signOut() }
        reportProblem: function() { root.rootView.presentProblemReport() }
        openConnectors: function() { root.rootView.isConnectorsPresented = true }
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

    // The window's playback: eligibility follows the window, and closing it ends both players once.
    Repeater {
        model: root.rootView.observesMaterialsWindowLifecycle ? 1 : 0
        delegate: MaterialsPlaybackWindowLifecycleMonitor {
            width: 0
            height: 0
            lifecycleOwner: root.rootView.materialsPlaybackLifecycle // qmllint disable unqualified
        }
    }
    AudioWorkspacePlaybackWindowTerminalMonitor {
        width: 0
        height: 0
        lifetimeOwner: root.rootView.playbackLifetime
    }

    // The sheets the root view hosts, each while its presenter exists.
    Repeater {
        model: root.rootView.connectorSheet !== null ? 1 : 0
        delegate: Item {
            LocalConnectorWorkspaceView {
                parent: root // qmllint disable unqualified
                sheet: root.rootView.connectorSheet // qmllint disable unqualified
                Component.onCompleted: open()
            }
        }
    }
    Repeater {
        model: root.rootView.speakerIdentitySheet !== null ? 1 : 0
        delegate: Item {
            AudioSpeakerIdentitySheet {
                parent: root // qmllint disable unqualified
                anchors.centerIn: parent
                sheet: root.rootView.speakerIdentitySheet // qmllint disable unqualified
                Component.onCompleted: open()
            }
        }
    }
    Repeater {
        model: root.rootView.shortGeneratorSheet !== null ? 1 : 0
        delegate: Item {
            AudioShortGenerationHost {
                parent: root // qmllint disable unqualified
                host: root.rootView.shortGeneratorSheet // qmllint disable unqualified
                Component.onCompleted: open()
            }
        }
    }

    // The new-project dialog, laid over everything while the root view presents it. The root view keeps
    // what is entered; the dialog hands every edit back.
    Item {
        objectName: "project-creation-overlay-slot"
        anchors.fill: parent
        z: 100
        visible: root.rootView.isProjectCreationPresented

        Repeater {
            model: root.rootView.isProjectCreationPresented ? 1 : 0
            delegate: ProjectCreationOverlay {
                width: parent ? parent.width : 0
                height: parent ? parent.height : 0
                title: root.rootView.projectTitleDraft // qmllint disable unqualified
                keyPeopleInput: root.rootView.projectKeyPeopleDraft // qmllint disable unqualified
                selectedType: root.rootView.selectedProjectType // qmllint disable unqualified
                stateKind: root.rootView.projectCreationStateKind // qmllint disable unqualified
                failure: root.rootView.projectCreationFailure // qmllint disable unqualified
                locale: root.rootView.presentationSettings.locale // qmllint disable unqualified
                theme: root.rootView.colorScheme // qmllint disable unqualified
                cancel: function() { root.rootView.cancelProjectCreation() } // qmllint disable unqualified
                submit: function() { root.rootView.submitProjectCreation() } // qmllint disable unqualified
                onTitleEdited: value => root.rootView.projectTitleDraft = value // qmllint disable unqualified
                onKeyPeopleEdited: value => root.rootView.projectKeyPeopleDraft = value // qmllint disable unqualified
                onTypeSelected: type => root.rootView.selectedProjectType = type // qmllint disable unqualified
            }
        }
    }
}
