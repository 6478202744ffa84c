pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Presentation
import Tavlin.Ui.Settings

// The read-only editor status sheet: the three editors with their status and import guidance,
// Refresh and Close. The host shows it while the runtime's connector sheet flag is up.
Rectangle {
    id: sheet
    required property DesktopSettingsRuntime runtime
    required property TavlinPresentationSettings settings
    // Closes the sheet; called after the flag is lowered.
    property var dismiss: null
    readonly property alias presenter: sheetPresenter

    objectName: "settings-connectors-sheet"
    Accessible.name: objectName
    implicitWidth: 580
    implicitHeight: 520
    color: Theme.surface

    DesktopConnectorSheetPresenter {
        id: sheetPresenter
        runtime: sheet.runtime
        settings: sheet.settings
        onDismissRequested: {
            if (typeof sheet.dismiss === "function")
                sheet.dismiss.call(null)
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ScrollView {
            id: scroll
            objectName: "settings-connectors-scroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            ScrollBar.vertical.policy: ScrollBar.AlwaysOn

            ColumnLayout {
                width: scroll.availableWidth
                spacing: 20

                Item { Layout.preferredHeight: 4 }
                Text {
                    Layout.leftMargin: 24
                    Layout.rightMargin: 24
                    Layout.fillWidth: true
                    text: sheetPresenter.title
                    color: Theme.primaryText
                    font.pixelSize: 24
                    font.weight: Font.DemiBold
                    wrapMode: Text.WordWrap
                }
                Text {
                    Layout.leftMargin: 24
                    Layout.rightMargin: 24
                    Layout.fillWidth: true
                    text: sheetPresenter.description
                    color: Theme.tertiaryText
                    font.pixelSize: 13
                    wrapMode: Text.WordWrap
                }
                Repeater {
                    model: sheetPresenter.rows
                    delegate: Rectangle {
                        id: row
                        required property var modelData
                        objectName: row.modelData.identifier
                        Accessible.role: Accessible.Grouping
                        Accessible.name: row.modelData.identifier
                        Layout.leftMargin: 24
                        Layout.rightMargin: 24
                        Layout.fillWidth: true
                        implicitHeight: rowContent.implicitHeight + 28
                        radius: 10
                        color: Theme.canvas
                        border.width: 1
                        border.color: Theme.border

                        RowLayout {
                            id: rowContent
                            anchors.fill: parent
                            anchors.margins: 14
                            spacing: 14
                            TavlinWebsiteGlyph {
                                Layout.alignment: Qt.AlignTop
                                implicitWidth: 18
                                implicitHeight: 18
                                role: "video"
                                size: 18
                                rendering: "outline"
                                color: Theme.secondaryText
                            }
                            ColumnLayout {
                                Layout.alignment: Qt.AlignTop
                                Layout.fillWidth: true
                                spacing: 5
                                Text {
                                    text: row.modelData.editorName
                                    color: Theme.primaryText
                                    font.pixelSize: 14
                                    font.weight: Font.DemiBold
                                }
                                Text {
                                    objectName: row.modelData.identifier + "-status"
                                    Layout.fillWidth: true
                                    text: row.modelData.statusLine
                                    color: Theme.tertiaryText
                                    font.pixelSize: 12
                                    wrapMode: Text.WordWrap
                                }
                                Text {
                                    Layout.fillWidth: true
                                    text: row.modelData.guidance
                                    color: Theme.secondaryText
                                    font.pixelSize: 12
                                    wrapMode: Text.WordWrap
                                }
                            }
                            DesktopSettingsNativeButton {
                                Layout.alignment: Qt.AlignTop
                                coordinator: row.modelData.installButton
                            }
                        }
                    }
                }
                Text {
                    objectName: "settings-connectors-instructions"
                    Accessible.name: objectName
                    Layout.leftMargin: 24
                    Layout.rightMargin: 24
                    Layout.fillWidth: true
                    text: sheetPresenter.instructions
                    color: Theme.tertiaryText
                    font.pixelSize: 12
                    wrapMode: Text.WordWrap
                }
                Item { Layout.preferredHeight: 4 }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: Theme.border
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 24
            DesktopSettingsNativeButton {
                coordinator: sheetPresenter.refreshButton
            }
            Item { Layout.fillWidth: true }
            DesktopSettingsNativeButton {
                coordinator: sheetPresenter.closeButton
            }
        }
    }
}
