import QtQuick
import QtQuick.Controls.Basic
import Tavlin.Ui.Presentation
import Tavlin.Ui.Common
import Tavlin.Ui.Shell

// The main window's frame while signed in: the sidebar rail on the left, widening over the content while the
// user works in it, and the screen of the current route beside it. The root view gives the inputs; the
// content is the shell's child.
Item {
    id: shell

    property TavlinPresentationSettings settings: null
    // The settings runtime: its `isReportPresented` presents the problem-report sheet.
    property var desktopSettings: null
    property var signOut: null
    property var reportProblem: null
    // No connectors row without it.
    property var openConnectors: null
    // A destination's raw value; empty while a project is open.
    property string activeDestination: ""
    // Takes a destination's raw value.
    property var navigate: null
    property bool reducesMotion: false
    // The problem-report view shown in the sheet.
    property Component reportSheet: null
    default property alias content: contentHost.data

    readonly property alias presenter: shellPresenter
    readonly property alias reportFocusRestoration: restoration
    readonly property bool reportPresented: shell.desktopSettings !== null && shell.desktopSettings.isReportPresented === true

    objectName: "tavlin-website-shell"

    // Runs one of the actions the root view gave, when it gave it.
    function run(action, argument) {
        if (typeof action === "function")
            action.call(null, argument)
    }
    Accessible.name: "tavlin-website-shell"

    TavlinWebsiteShellPresenter {
        id: shellPresenter
        settings: shell.settings
        hasConnectors: typeof shell.openConnectors === "function"
        activeDestination: shell.activeDestination
        onNavigateRequested: destination => shell.run(shell.navigate, destination)
        onOpenConnectorsRequested: shell.run(shell.openConnectors)
        onReportProblemRequested: shell.run(shell.reportProblem)
        onSignOutRequested: shell.run(shell.signOut)
    }

    TavlinWebsiteReportFocusRestoration {
        id: restoration
    }

    onVisibleChanged: if (!shell.visible) shellPresenter.clearTransientOwnership()
    Component.onDestruction: shellPresenter.clearTransientOwnership()

    TavlinWebsiteSidebarOutsideActivationMonitor {
        anchors.fill: parent
        sidebarWidth: shellPresenter.sidebarWidth
        onActivateOutside: shellPresenter.clearTransientOwnership()
        onClearTransientOwnership: shellPresenter.clearTransientOwnership()
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.canvas
    }

    Item {
        id: contentHost
        readonly property rect frame: shellPresenter.contentRect(shell.width, shell.height)
        x: contentHost.frame.x
        y: contentHost.frame.y
        width: contentHost.frame.width
        height: contentHost.frame.height

        TavlinWebsiteShellLayoutMarker {
            identifier: "tavlin-shell-content-frame"
            x: -32
            y: -32
            width: contentHost.width + 64
            height: contentHost.height + 64
            z: -1
        }
    }

    // Two soft shadows beyond the sidebar's trailing edge while it is wide.
    Rectangle {
        x: sidebar.width
        z: 29
        width: 12.5
        height: shell.height
        opacity: shellPresenter.shadowOpacity
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: "#66000000" }
            GradientStop { position: 1; color: "#00000000" }
        }
        Behavior on opacity {
            enabled: !shell.reducesMotion
            NumberAnimation { duration: 200; easing.type: Easing.OutQuad }
        }
    }

    Item {
        id: sidebar
        objectName: "tavlin-sidebar"
        z: 30
        width: shellPresenter.sidebarWidth
        height: shell.height
        clip: true
        Behavior on width {
            enabled: !shell.reducesMotion
            NumberAnimation { duration: 200; easing.type: Easing.OutQuad }
        }

        Rectangle {
            anchors.fill: parent
            color: Theme.surface
        }

        TavlinWebsiteHoverTrackingSurface {
            anchors.fill: parent
            identifier: "tavlin-sidebar-hover-surface"
            clearsOnGeometryChange: true
            retainsHoverWhilePointerInsideBounds: true
            onHoverReported: hovered => shellPresenter.sidebarSurfaceHovered = hovered
        }

        Column {
            anchors.top: parent.top
            anchors.topMargin: 16
            width: sidebar.width

            TavlinSidebarRow {
                width: sidebar.width
                height: 32
                presenter: shellPresenter
                identifier: "tavlin-sidebar-logo"
                reducesMotion: shell.reducesMotion
            }
            Item {
                width: 1
                height: 24
            }
            Column {
                width: sidebar.width
                spacing: 4
                TavlinSidebarRow {
                    width: sidebar.width
                    presenter: shellPresenter
                    identifier: "tavlin-sidebar-home"
                    reducesMotion: shell.reducesMotion
                }
                // Shown only when the root view offers the connectors action.
                TavlinSidebarRow {
                    visible: shellPresenter.hasConnectors
                    width: sidebar.width
                    presenter: shellPresenter
                    identifier: "tavlin-sidebar-connectors"
                    reducesMotion: shell.reducesMotion
                }
                TavlinSidebarRow {
                    width: sidebar.width
                    presenter: shellPresenter
                    identifier: "tavlin-sidebar-settings"
                    reducesMotion: shell.reducesMotion
                }
                TavlinSidebarRow {
                    width: sidebar.width
                    presenter: shellPresenter
                    identifier: "tavlin-sidebar-help"
                    reducesMotion: shell.reducesMotion
                }
            }
        }

        Column {
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 16
            width: sidebar.width
            spacing: 4
            TavlinSidebarRow {
                width: sidebar.width
                presenter: shellPresenter
                identifier: "tavlin-theme-toggle"
                reducesMotion: shell.reducesMotion
            }
            TavlinSidebarRow {
                width: sidebar.width
                presenter: shellPresenter
                identifier: "tavlin-locale-toggle"
                reducesMotion: shell.reducesMotion
            }
            TavlinSidebarRow {
                width: sidebar.width
                presenter: shellPresenter
                identifier: "tavlin-sidebar-report-problem"
                reducesMotion: shell.reducesMotion
                onActionFocusCaptureRequested: button => restoration.capture(button)
            }
            TavlinSidebarRow {
                width: sidebar.width
                presenter: shellPresenter
                identifier: "tavlin-sidebar-sign-out"
                reducesMotion: shell.reducesMotion
            }
        }

        Rectangle {
            anchors.right: parent.right
            width: 1
            height: parent.height
            color: Theme.border
        }
    }

    onReportPresentedChanged: {
        if (shell.reportPresented)
            reportSheetPopup.open()
        else
            reportSheetPopup.close()
    }

    Popup {
        id: reportSheetPopup
        objectName: "tavlin-report-sheet"
        anchors.centerIn: parent
        modal: true
        focus: true
        padding: 0
        // Escape closes it at once while nothing is typed, and asks first otherwise.
        readonly property bool holdsTypedText: shell.desktopSettings !== null
                                               && (shell.desktopSettings.reportDescription ?? "").trim().length > 0
        closePolicy: reportSheetPopup.holdsTypedText ? Popup.NoAutoClose : Popup.CloseOnEscape
        background: Rectangle {
            color: Theme.surface
            radius: 12
            border.color: Theme.border
        }
        Shortcut {
            sequence: "Escape"
            enabled: reportSheetPopup.opened && reportSheetPopup.holdsTypedText && !reportDiscardPrompt.visible
            onActivated: reportDiscardPrompt.ask(true, function() { reportSheetPopup.close() })
        }
        DiscardChangesPrompt {
            id: reportDiscardPrompt
            language: shell.settings ? shell.settings.locale : "en"
            theme: shell.settings ? shell.settings.theme : "light"
        }
        contentItem: Loader {
            sourceComponent: shell.reportSheet
            active: reportSheetPopup.visible
        }
        // Dismissing the sheet writes the flag back, then focus goes back to the report row.
        onAboutToHide: {
            if (shell.desktopSettings !== null && shell.desktopSettings.isReportPresented === true)
                shell.desktopSettings.isReportPresented = false
            restoration.restoreReportFocusAfterDismiss()
        }
        onClosed: restoration.sheetDidEnd()
    }
}
