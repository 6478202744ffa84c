import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Tavlin.Ui.Presentation
import Tavlin.Ui.Common
import Tavlin.Ui.Workspace
import Tavlin.Ui.Settings
import Tavlin.Ui.Shell

ApplicationWindow {
    id: window
    objectName: "main-window"
    required property ContentView rootView
    required property TavlinAppCommands commands
    readonly property TavlinPresentationSettings settings: window.rootView.presentationSettings
    // The updater's presentation; none where in-app updates are off.
    property TavlinUpdaterPresentation updater: null
    width: 1100
    height: 720
    minimumWidth: window.rootView.minimumWidth
    minimumHeight: window.rootView.minimumHeight
    title: "Tavlin"
    color: Theme.canvas
    // Controls the views leave to the style (pickers and their lists, tool tips, text fields) take
    // the window's theme.
    palette.window: Theme.surface
    palette.windowText: Theme.primaryText
    palette.base: Theme.surface
    palette.text: Theme.primaryText
    palette.button: Theme.hover
    palette.buttonText: Theme.primaryText
    palette.light: Theme.hover
    palette.midlight: Theme.hover
    palette.mid: Theme.border
    palette.dark: Theme.secondaryText
    palette.placeholderText: Theme.placeholderText
    // A list's hovered or current item is drawn in this over `light`.
    palette.highlightedText: Theme.primaryText
    palette.toolTipBase: Theme.surface
    palette.toolTipText: Theme.primaryText

    // The Edit menu's commands follow the focused text field, or the editor with an undo history of its own.
    EditCommandRouter {
        id: editCommands
        window: window
    }
    // Return presses the focused button; the control focused from the keyboard wears a ring.
    KeyboardFocusController {
        id: keyboardFocus
        window: window
        theme: window.settings.theme
    }

    // The menu bar and its menus take the window's theme; every item shows its shortcut.
    menuBar: MenuBar {
        objectName: "main-menu-bar"
        palette.button: Theme.surface
        palette.buttonText: Theme.primaryText
        palette.mid: Theme.hover
        Menu {
            objectName: "application-menu"
            title: window.commands.applicationMenuTitle
            palette.window: Theme.surface
            palette.windowText: Theme.primaryText
            palette.dark: Theme.border
            palette.mid: Theme.border
            palette.light: Theme.hover
            palette.midlight: Theme.hover
            // A menu's items do not take its palette.
            delegate: MenuCommandItem {
                textColor: Theme.primaryText // qmllint disable unqualified
                shortcutColor: Theme.tertiaryText // qmllint disable unqualified
                highlightColor: Theme.hover // qmllint disable unqualified
            }
            Action {
                objectName: "about-command"
                text: window.commands.aboutTitle
                onTriggered: aboutDialog.open()
            }
            Action {
                objectName: "check-for-updates-command"
                text: window.commands.checkForUpdatesTitle
                enabled: window.commands.canCheckForUpdates
                onTriggered: window.commands.checkForUpdates()
            }
            MenuSeparator {}
            Action {
                objectName: "settings-command"
                text: window.commands.settingsTitle
                shortcut: "Ctrl+,"
                enabled: window.commands.settingsEnabled
                onTriggered: window.commands.openSettings()
            }
            MenuSeparator {}
            Action {
                objectName: "quit-command"
                text: window.commands.quitTitle
                // Not the standard key: some platforms leave Quit without one.
                shortcut: "Ctrl+Q"
                onTriggered: window.close()
            }
        }
        Menu {
            objectName: "file-menu"
            title: window.commands.fileMenuTitle
            palette.window: Theme.surface
            palette.windowText: Theme.primaryText
            palette.dark: Theme.border
            palette.mid: Theme.border
            palette.light: Theme.hover
            palette.midlight: Theme.hover
            // A menu's items do not take its palette.
            delegate: MenuCommandItem {
                textColor: Theme.primaryText // qmllint disable unqualified
                shortcutColor: Theme.tertiaryText // qmllint disable unqualified
                highlightColor: Theme.hover // qmllint disable unqualified
            }
            Action {
                objectName: "new-project-command"
                text: window.commands.newProjectTitle
                shortcut: StandardKey.New // qmllint disable unqualified
                enabled: window.commands.newProjectEnabled
                onTriggered: window.commands.newProject()
            }
            Action {
                objectName: "choose-timeline-command"
                text: window.commands.chooseTimelineTitle
                shortcut: StandardKey.Open // qmllint disable unqualified
                enabled: window.commands.chooseTimelineEnabled
                onTriggered: window.commands.chooseTimeline()
            }
        }
        Menu {
            objectName: "edit-menu"
            title: window.commands.editMenuTitle
            palette.window: Theme.surface
            palette.windowText: Theme.primaryText
            palette.dark: Theme.border
            palette.mid: Theme.border
            palette.light: Theme.hover
            palette.midlight: Theme.hover
            // A menu's items do not take its palette.
            delegate: MenuCommandItem {
                textColor: Theme.primaryText // qmllint disable unqualified
                shortcutColor: Theme.tertiaryText // qmllint disable unqualified
                highlightColor: Theme.hover // qmllint disable unqualified
            }
            Action {
                objectName: "undo-command"
                text: window.commands.undoTitle
                shortcut: StandardKey.Undo // qmllint disable unqualified
                enabled: editCommands.canUndo
                onTriggered: editCommands.undo()
            }
            Action {
                objectName: "redo-command"
                text: window.commands.redoTitle
                shortcut: StandardKey.Redo // qmllint disable unqualified
                enabled: editCommands.canRedo
                onTriggered: editCommands.redo()
            }
            MenuSeparator {}
            Action {
                objectName: "cut-command"
                text: window.commands.cutTitle
                shortcut: StandardKey.Cut // qmllint disable unqualified
                enabled: editCommands.canCut
                onTriggered: editCommands.cut()
            }
            Action {
                objectName: "copy-command"
                text: window.commands.copyTitle
                shortcut: StandardKey.Copy // qmllint disable unqualified
                enabled: editCommands.canCopy
                onTriggered: editCommands.copy()
            }
            Action {
                objectName: "paste-command"
                text: window.commands.pasteTitle
                shortcut: StandardKey.Paste // qmllint disable unqualified
                enabled: editCommands.canPaste
                onTriggered: editCommands.paste()
            }
            MenuSeparator {}
            Action {
                objectName: "select-all-command"
                text: window.commands.selectAllTitle
                shortcut: StandardKey.SelectAll // qmllint disable unqualified
                enabled: editCommands.canSelectAll
                onTriggered: editCommands.selectAll()
            }
        }
    }

    RootContentView {
        objectName: "root-content"
        anchors.fill: parent
        rootView: window.rootView // qmllint disable unqualified
    }

    // The update's waiting notice, where in-app updates are on.
    Loader {
        id: updaterNotice
        objectName: "updater-notice-slot"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        readonly property TavlinUpdaterPresentation updater: window.updater
        onUpdaterChanged: {
            if (updaterNotice.updater !== null) {
                updaterNotice.sourceComponent = null
                updaterNotice.sourceComponent = waitingNotice
            }
        }
        Component {
            id: waitingNotice
            TavlinUpdateWaitingNotice {
                updater: updaterNotice.updater // qmllint disable unqualified
                settings: window.settings // qmllint disable unqualified
            }
        }
    }

    KeyboardFocusRing {
        parent: T.Overlay.overlay
        z: 1000000
        controller: keyboardFocus
    }

    Dialog {
        id: aboutDialog
        objectName: "about-panel"
        anchors.centerIn: parent
        modal: true
        title: "Tavlin " + Qt.application.version
        standardButtons: Dialog.Ok
        Label {
            objectName: "about-credits"
            text: window.commands.aboutCredits
            textFormat: Text.StyledText
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: 12
            onLinkActivated: link => Qt.openUrlExternally(link)
        }
    }

    // Every attached tool tip of the window is one shared tool tip. It goes once it has been up for
    // its reading time, as the desktop's own do, instead of staying for as long as the pointer rests
    // (over the bar at the bottom, say, while a script is written); it comes back when the pointer
    // moves onto a control again. (The shared tool tip is reached through an item of this file: the
    // window's own content item belongs to no engine.)
    Item {
        id: toolTipOwner
        readonly property var shared: toolTipOwner.ToolTip.toolTip
    }
    // Nor does one come up under a pointer that has rested since a click: a sheet or a menu that
    // closed, or a control that appeared where the pointer was, is not a control the user pointed at.
    ToolTipPointerGate {
        id: toolTipGate
        window: window
    }
    Connections {
        target: toolTipOwner.shared
        function onVisibleChanged() {
            if (toolTipOwner.shared.visible && !toolTipGate.pointerMovedSinceClick)
                toolTipOwner.shared.close()
        }
        function onOpened() {
            toolTipExpiry.interval = TavlinToolTipTiming.readingTime(toolTipOwner.shared.text)
            toolTipExpiry.restart()
        }
        function onClosed() { toolTipExpiry.stop() }
    }
    Timer {
        id: toolTipExpiry
        onTriggered: toolTipOwner.shared.close()
    }
}
