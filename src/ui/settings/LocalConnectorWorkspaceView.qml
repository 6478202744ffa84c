pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Common
import Tavlin.Ui.Settings
import Tavlin.Ui.Presentation

// The connector sheet: the editors, the timelines they sent and those sent back to them. The root
// view presents it modally and builds it anew with a fresh presenter for each presentation.
ThemedPopup {
    id: popup
    required property LocalConnectorWorkspaceViewPresenter sheet

    modal: true
    focus: true
    closePolicy: Popup.NoAutoClose
    x: popup.parent ? Math.round((popup.parent.width - popup.width) / 2) : 0
    y: popup.parent ? Math.round((popup.parent.height - popup.height) / 2) : 0
    width: 710
    height: probe.sheetHeight
    padding: 24
    font.pixelSize: 14
    onOpened: popup.sheet.appear()
    onClosed: popup.sheet.disappear()

    background: Rectangle {
        color: Theme.canvas

        WebsiteProjectLayoutFrameProbe {
            anchors.fill: parent
            enabled: false
            identifier: "local-connector-sheet"
        }
    }

    // Escape closes the sheet like Done.
    Shortcut {
        sequence: "Esc"
        onActivated: popup.sheet.close()
    }

    Connections {
        target: popup.sheet
        function onChanged() {
            probe.refresh();
        }
    }

    // Measures the window the sheet hangs from; the sheet's height follows it.
    LocalConnectorSheetWindowProbe {
        id: probe
        anchors.centerIn: parent
        enabled: false
        editorsFound: popup.sheet.editorsFound
        hasIncoming: popup.sheet.hasIncoming
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 16

        Item {
            Layout.fillWidth: true
            implicitHeight: header.implicitHeight

            WebsiteProjectLayoutFrameProbe {
                anchors.fill: parent
                enabled: false
                identifier: "local-connector-header"
            }
            ColumnLayout {
                id: header
                width: parent.width
                spacing: 7

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 16

                    Text {
                        objectName: "local-connector-title"
                        Accessible.role: Accessible.Heading
                        Accessible.name: objectName
                        Accessible.description: text
                        text: popup.sheet.titleText
                        color: Theme.primaryText
                        font.pixelSize: 22
                        font.weight: Font.DemiBold
                    }
                    Item {
                        Layout.fillWidth: true
                        Layout.minimumWidth: 8
                    }
                    BusyIndicator {
                        objectName: "local-connector-progress"
                        visible: popup.sheet.busy
                        running: popup.sheet.busy
                        implicitWidth: 18
                        implicitHeight: 18
                    }
                    TextButtonControl {
                        Layout.preferredWidth: 112
                        Layout.preferredHeight: 36
                        control: popup.sheet.refreshControl
                        onTriggered: popup.sheet.refresh()
                    }
                }
                Text {
                    Layout.fillWidth: true
                    text: popup.sheet.subtitleText
                    color: Theme.secondaryText
                    font.pixelSize: 14
                    wrapMode: Text.Wrap
                }
            }
        }

        ScrollView {
            id: scroll
            objectName: "local-connector-scroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            // The scroll bar stands in a margin of its own, beside the cards rather than over their
            // right-hand column (install buttons, statuses).
            rightPadding: scroll.ScrollBar.vertical.width + 8
            contentWidth: availableWidth
            ScrollBar.vertical.policy: ScrollBar.AlwaysOn

            ColumnLayout {
                width: scroll.availableWidth
                spacing: 18

                Item {
                    Layout.fillWidth: true
                    visible: popup.sheet.hasIncoming
                    implicitHeight: incoming.implicitHeight

                    WebsiteProjectLayoutFrameProbe {
                        anchors.fill: parent
                        enabled: false
                        identifier: "local-connector-incoming"
                    }
                    ColumnLayout {
                        id: incoming
                        width: parent.width
                        spacing: 14
                        Repeater {
                            model: popup.sheet.incomingCards
                            LocalConnectorIncomingCard {
                                required property localConnectorIncomingCard modelData
                                Layout.fillWidth: true
                                value: modelData
                                sheet: popup.sheet
                            }
                        }
                    }
                }
                Repeater {
                    model: popup.sheet.editorCards
                    LocalConnectorEditorCard {
                        required property localConnectorEditorCard modelData
                        Layout.fillWidth: true
                        value: modelData
                        sheet: popup.sheet
                    }
                }
                Text {
                    visible: popup.sheet.missingEditors.length > 0
                    text: popup.sheet.otherEditorsText
                    color: popup.sheet.secondaryStyle
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                }
                Repeater {
                    model: popup.sheet.missingEditors
                    LocalConnectorMissingEditorRow {
                        required property localConnectorMissingEditor modelData
                        Layout.fillWidth: true
                        value: modelData
                        sheet: popup.sheet
                    }
                }
                Rectangle {
                    Layout.fillWidth: true
                    visible: popup.sheet.deliveries.length > 0
                    implicitHeight: 1
                    color: Theme.border
                }
                Text {
                    visible: popup.sheet.deliveries.length > 0
                    text: popup.sheet.deliveryHeading
                    color: Theme.primaryText
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                }
                Repeater {
                    model: popup.sheet.deliveries
                    LocalConnectorDeliveryRow {
                        required property localConnectorDeliveryRow modelData
                        Layout.fillWidth: true
                        value: modelData
                        sheet: popup.sheet
                    }
                }
                TextEdit {
                    objectName: "local-connector-message"
                    Accessible.name: objectName
                    Layout.fillWidth: true
                    visible: text.length > 0
                    text: popup.sheet.messageText
                    color: popup.sheet.secondaryStyle
                    font.pixelSize: 13
                    wrapMode: TextEdit.Wrap
                    textFormat: TextEdit.PlainText
                    readOnly: true
                    selectByMouse: true
                }
            }
        }

        Item {
            Layout.fillWidth: true
            implicitHeight: footer.implicitHeight

            WebsiteProjectLayoutFrameProbe {
                anchors.fill: parent
                enabled: false
                identifier: "local-connector-footer"
            }
            ColumnLayout {
                id: footer
                width: parent.width
                spacing: 14

                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 1
                    color: Theme.border
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 16

                    Text {
                        text: popup.sheet.footerNote
                        color: Theme.secondaryText
                        font.pixelSize: 12
                    }
                    Item {
                        Layout.fillWidth: true
                        Layout.minimumWidth: 12
                    }
                    TavlinClayMetalButton {
                        title: popup.sheet.doneTitle
                        identifier: "local-connector-close"
                        showsArrow: false
                        metricsTextSize: 14
                        metricsHorizontalPadding: 20
                        metricsHeight: 40
                        metricsCornerRadius: 8
                        onAction: popup.sheet.close()
                    }
                }
            }
        }
    }
}
