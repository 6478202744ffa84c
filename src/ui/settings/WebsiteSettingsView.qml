pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Presentation
import Tavlin.Ui.Common
import Tavlin.Ui.Settings

// The settings page: header, the website hand-off failure banner, the preferences, connectors,
// account, services and about cards, and the editor status sheet while the runtime's flag is up.
Item {
    id: page
    required property TavlinPresentationSettings settings
    required property DesktopSettingsRuntime desktopRuntime
    // The root view's settings hand-off owner; the page keeps its own without one.
    property QtObject handoffOwner: null
    property TavlinUpdaterPresentation updater: null
    property bool hasOpenProject: false
    // The open project's audio upload failure reason ("connectionUnavailable", ...), empty for none.
    property string audioUploadFailure: ""
    // Opens the root view's editor connector sheet; without it the page raises its own.
    property var openConnectors: null
    property var signOut: null
    readonly property alias presenter: pagePresenter

    objectName: "website-settings-page"
    Accessible.role: Accessible.Pane
    Accessible.name: objectName

    WebsiteSettingsViewPresenter {
        id: pagePresenter
        settings: page.settings
        desktopRuntime: page.desktopRuntime
        handoffOwner: page.handoffOwner
        updater: page.updater
        hasOpenProject: page.hasOpenProject
        audioUploadFailure: page.audioUploadFailure
        hasConnectorOpener: typeof page.openConnectors === "function"
        onOpenConnectorsRequested: page.openConnectors.call(null)
        onSignOutRequested: {
            if (typeof page.signOut === "function")
                page.signOut.call(null)
        }
    }

    WebsiteHelpAccessibilityMarker {
        identifier: "website-settings-page"
        label: pagePresenter.title
    }

    ScrollView {
        id: scroll
        anchors.fill: parent
        contentWidth: availableWidth
        ScrollBar.vertical.policy: ScrollBar.AsNeeded

        Item {
            width: scroll.availableWidth
            implicitHeight: column.implicitHeight + 32

            ColumnLayout {
                id: column
                objectName: "settings-column"
                width: pagePresenter.columnWidth(scroll.availableWidth)
                x: (parent.width - column.width) / 2
                spacing: 20

                ColumnLayout {
                    objectName: "settings-header"
                    Layout.fillWidth: true
                    spacing: 6
                    Text {
                        Layout.fillWidth: true
                        text: pagePresenter.title
                        color: Theme.primaryText
                        font.pixelSize: 30
                        font.weight: Font.DemiBold
                        wrapMode: Text.WordWrap
                    }
                    Text {
                        Layout.fillWidth: true
                        text: pagePresenter.description
                        color: Theme.tertiaryText
                        font.pixelSize: 15
                        wrapMode: Text.WordWrap
                    }
                }

                Rectangle {
                    id: banner
                    objectName: "settings-website-handoff-banner"
                    Layout.fillWidth: true
                    // While hidden the column gives it no width; its wrapped texts are laid out at
                    // the column's width meanwhile, not at none.
                    width: parent.width
                    visible: pagePresenter.hasHandoffFailure
                    implicitHeight: bannerRow.implicitHeight + 32
                    radius: 14
                    color: Theme.errorBackground
                    border.width: 1
                    border.color: pagePresenter.handoffFailureBorder

                    Repeater {
                        model: pagePresenter.hasHandoffFailure ? 1 : 0
                        delegate: Component {
                            WebsiteProjectLayoutFrameProbe {
                                anchors.fill: parent
                                identifier: "settings-website-handoff-failure"
                                accessibilityLabel: pagePresenter.handoffFailureTitle
                            }
                        }
                    }

                    RowLayout {
                        id: bannerRow
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        anchors.margins: 16
                        spacing: 14
                        TavlinWebsiteGlyph {
                            implicitWidth: 20
                            implicitHeight: 20
                            role: "alertTriangle"
                            size: 20
                            rendering: "outline"
                            color: Theme.errorForeground
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 4
                            Text {
                                objectName: "settings-website-handoff-failure-title"
                                Layout.fillWidth: true
                                text: pagePresenter.handoffFailureTitle
                                color: Theme.primaryText
                                font.pixelSize: 14
                                font.weight: Font.DemiBold
                                wrapMode: Text.WordWrap
                            }
                            Text {
                                Layout.fillWidth: true
                                text: pagePresenter.handoffFailureBody
                                color: Theme.tertiaryText
                                font.pixelSize: 13
                                wrapMode: Text.WordWrap
                            }
                        }
                        Item { Layout.minimumWidth: 12 }
                        TextButtonControl {
                            Layout.preferredWidth: 112
                            Layout.preferredHeight: 36
                            control: pagePresenter.retryControl
                            onTriggered: pagePresenter.retryFailedHandoff()
                        }
                    }
                }

                WebsiteSettingsCard {
                    id: preferencesCard
                    Layout.fillWidth: true
                    title: pagePresenter.preferencesTitle
                    iconRole: "settings"
                    identifier: "settings-card-native-preferences"

                    GridLayout {
                        id: preferences
                        objectName: "settings-preferences"
                        readonly property bool sideBySide: pagePresenter.preferencesSideBySide(preferencesCard.width - 40)
                        Layout.fillWidth: true
                        columns: preferences.sideBySide ? 3 : 1
                        columnSpacing: 32
                        rowSpacing: 16

                        ColumnLayout {
                            objectName: "settings-theme-group"
                            Layout.alignment: Qt.AlignTop
                            spacing: 8
                            Text {
                                text: pagePresenter.themeLabel
                                color: Theme.secondaryText
                                font.pixelSize: 12
                                font.weight: Font.Medium
                            }
                            Rectangle {
                                implicitWidth: 224
                                implicitHeight: 36
                                radius: 10
                                color: Theme.canvas
                                RowLayout {
                                    anchors.fill: parent
                                    anchors.margins: 3
                                    spacing: 4
                                    TextButtonControl {
                                        Layout.fillWidth: true
                                        Layout.fillHeight: true
                                        control: pagePresenter.lightThemeControl
                                        onTriggered: pagePresenter.chooseTheme("light")
                                    }
                                    TextButtonControl {
                                        Layout.fillWidth: true
                                        Layout.fillHeight: true
                                        control: pagePresenter.darkThemeControl
                                        onTriggered: pagePresenter.chooseTheme("dark")
                                    }
                                }
                            }
                        }
                        ColumnLayout {
                            objectName: "settings-language-group"
                            Layout.alignment: Qt.AlignTop
                            spacing: 8
                            Text {
                                text: pagePresenter.languageLabel
                                color: Theme.secondaryText
                                font.pixelSize: 12
                                font.weight: Font.Medium
                            }
                            Rectangle {
                                implicitWidth: 224
                                implicitHeight: 36
                                radius: 10
                                color: Theme.canvas
                                RowLayout {
                                    anchors.fill: parent
                                    anchors.margins: 3
                                    spacing: 4
                                    TextButtonControl {
                                        Layout.fillWidth: true
                                        Layout.fillHeight: true
                                        control: pagePresenter.englishControl
                                        onTriggered: pagePresenter.chooseLocale("en")
                                    }
                                    TextButtonControl {
                                        Layout.fillWidth: true
                                        Layout.fillHeight: true
                                        control: pagePresenter.russianControl
                                        onTriggered: pagePresenter.chooseLocale("ru")
                                    }
                                }
                            }
                        }
                        Item {
                            visible: preferences.sideBySide
                            Layout.fillWidth: true
                        }
                    }
                }

                WebsiteSettingsCard {
                    Layout.fillWidth: true
                    title: pagePresenter.connectorsTitle
                    iconRole: "video"
                    identifier: "settings-card-connectors"

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 20
                        Text {
                            Layout.fillWidth: true
                            text: pagePresenter.connectorsText
                            color: Theme.tertiaryText
                            font.pixelSize: 13
                            wrapMode: Text.WordWrap
                        }
                        Item { Layout.minimumWidth: 8 }
                        TextButtonControl {
                            Layout.preferredWidth: 208
                            Layout.preferredHeight: 36
                            control: pagePresenter.connectEditorControl
                            onTriggered: pagePresenter.connectEditor()
                        }
                    }
                }

                Item {
                    Layout.fillWidth: true
                    implicitHeight: sideColumn.implicitHeight

                    WebsiteHelpAccessibilityMarker {
                        anchors.fill: parent
                        identifier: "settings-side-column"
                        label: pagePresenter.accountTitle
                    }

                    ColumnLayout {
                        id: sideColumn
                        width: parent.width
                        spacing: 20

                        WebsiteSettingsCard {
                            Layout.fillWidth: true
                            title: pagePresenter.accountTitle
                            iconRole: "user"
                            identifier: "settings-card-account"

                            RowLayout {
                                Layout.fillWidth: true
                                spacing: 16
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 4
                                    Text {
                                        Layout.fillWidth: true
                                        text: pagePresenter.accountHeadline
                                        color: Theme.primaryText
                                        font.pixelSize: 14
                                        font.weight: Font.Medium
                                        wrapMode: Text.WordWrap
                                    }
                                    Text {
                                        Layout.fillWidth: true
                                        text: pagePresenter.accountLine
                                        color: Theme.tertiaryText
                                        font.pixelSize: 13
                                        wrapMode: Text.WordWrap
                                    }
                                }
                                Item { Layout.minimumWidth: 8 }
                                TextButtonControl {
                                    Layout.preferredWidth: 208
                                    Layout.preferredHeight: 36
                                    control: pagePresenter.manageAccountControl
                                    onTriggered: pagePresenter.openWebsitePageAt(0)
                                }
                                TextButtonControl {
                                    Layout.preferredWidth: 90
                                    Layout.preferredHeight: 36
                                    control: pagePresenter.signOutControl
                                    onTriggered: pagePresenter.signOut()
                                }
                            }
                        }

                        WebsiteSettingsCard {
                            Layout.fillWidth: true
                            title: pagePresenter.servicesTitle
                            iconRole: "messageCircle"
                            identifier: "settings-card-services"

                            Repeater {
                                model: pagePresenter.serviceRows
                                delegate: ColumnLayout {
                                    id: service
                                    required property var modelData
                                    required property int index
                                    Layout.fillWidth: true
                                    spacing: 0
                                    Rectangle {
                                        visible: service.index > 0
                                        Layout.fillWidth: true
                                        Layout.preferredHeight: 1
                                        color: Theme.border
                                    }
                                    Item {
                                        Layout.fillWidth: true
                                        implicitHeight: serviceRow.implicitHeight + 24
                                        WebsiteHelpAccessibilityMarker {
                                            anchors.fill: parent
                                            identifier: service.modelData.markerIdentifier
                                            label: service.modelData.title
                                        }
                                        RowLayout {
                                            id: serviceRow
                                            anchors.left: parent.left
                                            anchors.right: parent.right
                                            anchors.verticalCenter: parent.verticalCenter
                                            spacing: 14
                                            TavlinWebsiteGlyph {
                                                implicitWidth: 18
                                                implicitHeight: 18
                                                role: service.modelData.role
                                                size: 18
                                                rendering: "outline"
                                                color: Theme.secondaryText
                                            }
                                            ColumnLayout {
                                                Layout.fillWidth: true
                                                spacing: 4
                                                Text {
                                                    Layout.fillWidth: true
                                                    text: service.modelData.title
                                                    color: Theme.primaryText
                                                    font.pixelSize: 14
                                                    font.weight: Font.Medium
                                                    wrapMode: Text.WordWrap
                                                }
                                                Text {
                                                    Layout.fillWidth: true
                                                    text: service.modelData.line
                                                    color: Theme.tertiaryText
                                                    font.pixelSize: 12
                                                    wrapMode: Text.WordWrap
                                                }
                                            }
                                            Item { Layout.minimumWidth: 12 }
                                            TextButtonControl {
                                                Layout.preferredWidth: 208
                                                Layout.preferredHeight: 36
                                                control: service.modelData.control
                                                onTriggered: pagePresenter.openWebsitePageAt(service.modelData.page)
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }

                WebsiteSettingsCard {
                    Layout.fillWidth: true
                    title: pagePresenter.aboutTitle
                    iconRole: "help"
                    identifier: "settings-card-about"

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 14
                        Text {
                            objectName: "settings-about-version"
                            Accessible.name: objectName
                            Layout.fillWidth: true
                            text: pagePresenter.versionLine
                            color: Theme.primaryText
                            font.pixelSize: 14
                            font.weight: Font.DemiBold
                            wrapMode: Text.WordWrap
                        }
                        Repeater {
                            model: page.updater ? 1 : 0
                            delegate: Component {
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 14
                                    TavlinUpdateStatusLabel {
                                        Layout.fillWidth: true
                                        updater: page.updater
                                        settings: page.settings
                                    }
                                    TavlinUpdateDraftControl {
                                        updater: page.updater
                                        settings: page.settings
                                    }
                                }
                            }
                        }
                        Text {
                            objectName: "settings-update-status"
                            Accessible.name: objectName
                            Layout.fillWidth: true
                            visible: !pagePresenter.hasUpdater
                            text: pagePresenter.updateStatusText
                            color: Theme.tertiaryText
                            font.pixelSize: 12
                            wrapMode: Text.WordWrap
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            Layout.preferredHeight: 36
                            spacing: 10
                            Item { Layout.fillWidth: true }
                            Repeater {
                                model: page.updater ? 1 : 0
                                delegate: Component {
                                    TavlinUpdateCheckControl {
                                        Layout.preferredWidth: 208
                                        Layout.preferredHeight: 36
                                        updater: page.updater
                                        settings: page.settings
                                    }
                                }
                            }
                            TextButtonControl {
                                Layout.preferredWidth: 208
                                Layout.preferredHeight: 36
                                visible: !pagePresenter.hasUpdater
                                control: pagePresenter.checkForUpdatesControl
                                onTriggered: pagePresenter.checkForUpdates()
                            }
                            TextButtonControl {
                                Layout.preferredWidth: 208
                                Layout.preferredHeight: 36
                                control: pagePresenter.reportControl
                                onTriggered: pagePresenter.openReport()
                            }
                        }
                    }
                }
            }
        }
    }

    // The editor status sheet, up exactly while the runtime's flag is.
    readonly property bool connectorSheetPresented: page.desktopRuntime.isConnectorSheetPresented
    onConnectorSheetPresentedChanged: page.syncConnectorSheet()
    Component.onCompleted: page.syncConnectorSheet()
    function syncConnectorSheet() {
        if (page.connectorSheetPresented)
            connectorSheet.open()
        else
            connectorSheet.close()
    }

    Popup {
        id: connectorSheet
        objectName: "settings-connectors-popup"
        anchors.centerIn: parent
        modal: true
        focus: true
        padding: 0
        closePolicy: Popup.NoAutoClose
        contentItem: DesktopConnectorSheetView {
            runtime: page.desktopRuntime
            settings: page.settings
            dismiss: function () {
                connectorSheet.close()
            }
        }
        onClosed: {
            if (page.desktopRuntime.isConnectorSheetPresented)
                page.desktopRuntime.isConnectorSheetPresented = false
        }
    }
}
