import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Presentation
import Tavlin.Ui.Session
import Tavlin.Ui.Shell

// The session gate with the rows under it.
Rectangle {
    id: area
    objectName: "session-area"
    required property SessionAreaPresenter presenter
    required property TavlinPresentationSettings settings
    // The root view, for the signed-in content.
    property ContentView rootView: null
    color: Theme.canvas

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // Each screen is created anew when the screen changes.
        Loader {
            id: gate
            Layout.fillWidth: true
            Layout.fillHeight: true
            readonly property string screen: area.presenter.screen
            readonly property var screens: ({
                "signIn": signInScreen,
                "signedInContent": signedInScreen,
                "connecting": connectingScreen
            })
            function load() {
                // Cleared first, so a screen that shares its view with the last one still gets a new one.
                gate.sourceComponent = null
                gate.sourceComponent = gate.screens[gate.screen] ?? messageScreen
            }
            onScreenChanged: gate.load()
            Component.onCompleted: gate.load()
        }

        Rectangle {
            objectName: "auth.temporary-session-notice"
            Accessible.name: objectName
            visible: area.presenter.showsTemporarySessionNotice
            Layout.fillWidth: true
            implicitHeight: temporaryNotice.implicitHeight + 16
            color: Theme.surface
            Text {
                id: temporaryNotice
                anchors.fill: parent
                anchors.leftMargin: 20
                anchors.rightMargin: 20
                anchors.topMargin: 8
                anchors.bottomMargin: 8
                text: area.presenter.temporarySessionNoticeText
                color: Theme.tertiaryText
                font.pixelSize: 11
                wrapMode: Text.WordWrap
            }
        }

        Text {
            objectName: "local-recovery-persistence-unavailable"
            Accessible.name: objectName
            visible: area.presenter.showsRecoveryNotice
            Layout.fillWidth: true
            leftPadding: 20
            rightPadding: 20
            topPadding: 8
            bottomPadding: 8
            text: area.presenter.recoveryNoticeText
            color: Theme.tertiaryText
            font.pixelSize: 11
            wrapMode: Text.WordWrap
        }

        Rectangle {
            visible: area.presenter.showsLegacyEngineFooter
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.border
        }

        RowLayout {
            objectName: "legacy-engine-footer"
            Accessible.name: objectName
            visible: area.presenter.showsLegacyEngineFooter
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 10
            Layout.bottomMargin: 10
            spacing: 7

            BusyIndicator {
                visible: area.presenter.engineStatus === "starting"
                running: visible
                Layout.preferredWidth: 14
                Layout.preferredHeight: 14
            }
            SymbolGlyph {
                visible: area.presenter.engineStatus !== "starting"
                symbol: area.presenter.engineStatus === "ready" ? "checkmark.circle.fill"
                                                               : "exclamationmark.triangle.fill"
                tint: area.presenter.engineStatus === "ready" ? Theme.successForeground
                                                             : Theme.warningForeground
                size: 14
            }
            Text {
                objectName: "legacy-engine-status"
                text: area.presenter.engineStatusText
                color: Theme.tertiaryText
                font.pixelSize: 11
            }
            Item {
                Layout.fillWidth: true
            }
        }
    }

    Component {
        id: signInScreen
        SignInPage {
            presenter: area.presenter // qmllint disable unqualified
            settings: area.settings // qmllint disable unqualified
        }
    }
    Component {
        id: signedInScreen
        WebsiteRouteContent {
            presenter: area.presenter // qmllint disable unqualified
            settings: area.settings // qmllint disable unqualified
            rootView: area.rootView // qmllint disable unqualified
        }
    }
    Component {
        id: connectingScreen
        SessionConnecting {
            presenter: area.presenter // qmllint disable unqualified
            settings: area.settings // qmllint disable unqualified
        }
    }
    Component {
        id: messageScreen
        SessionMessageScreen {
            presenter: area.presenter // qmllint disable unqualified
            settings: area.settings // qmllint disable unqualified
        }
    }
}
