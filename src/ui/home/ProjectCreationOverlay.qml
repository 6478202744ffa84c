pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Tavlin.Ui.Presentation
import Tavlin.Ui.Common
import Tavlin.Ui.Home

// The new-project dialog over the whole window: a name, one of the six project types and the key
// people. It edits nothing itself: edits go to the host through titleEdited, keyPeopleEdited and
// typeSelected, and the host binds them back; `cancel` and `submit` are the host's actions. While a
// creation runs every control is disabled and cancelling is refused. Escape and a click beside the dialog
// ask before they throw typed text away; Tab stays inside the dialog, and the backdrop takes no focus.
Item {
    id: overlay
    property string title: ""
    property string keyPeopleInput: ""
    // A type's raw value; empty for none.
    property string selectedType: ""
    // "idle", "creating", "created" or "failed", and the failure's raw value when failed.
    property string stateKind: "idle"
    property string failure: ""
    property string locale: "en"
    property string theme: "light"
    property var cancel: null
    property var submit: null
    signal titleEdited(string value)
    signal keyPeopleEdited(string value)
    signal typeSelected(string type)

    readonly property alias presenter: dialogPresenter
    // The type row just chosen: choosing rebuilds the rows, and the new one takes the focus back.
    property string focusedType: ""
    readonly property bool busy: dialogPresenter.busy

    objectName: "project-create-overlay"

    function run(action) {
        if (typeof action === "function")
            action()
    }

    // The chosen row takes the focus back once the choice has rebuilt the rows.
    Timer {
        id: typeFocus
        interval: 0
        onTriggered: overlay.restoreTypeFocus()
    }

    function restoreTypeFocus() {
        for (let i = 0; i < typeRepeater.count; ++i) {
            const row = typeRepeater.itemAt(i) as ProjectCreationTypeRow
            if (row && row.type === overlay.focusedType)
                row.takeFocus()
        }
        overlay.focusedType = ""
    }

    // Escape and the backdrop: straight away with nothing typed, after asking otherwise.
    function requestDismiss() {
        if (overlay.busy)
            return
        discardPrompt.ask(dialogPresenter.hasTypedInput, function() { overlay.run(overlay.cancel) })
    }

    ProjectCreationOverlayPresenter {
        id: dialogPresenter
        locale: overlay.locale
        theme: overlay.theme
        hostWidth: overlay.width
        hostHeight: overlay.height
        title: overlay.title
        keyPeopleInput: overlay.keyPeopleInput
        selectedType: overlay.selectedType
        stateKind: overlay.stateKind
        failure: overlay.failure
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.knockout
        opacity: 0.4
    }

    // For the pointer only: Tab never stops on it, so Space cannot close the dialog by surprise.
    ProjectCreationHitButton {
        anchors.fill: parent
        title: dialogPresenter.texts.close
        identifier: "project-create-backdrop"
        isEnabled: !overlay.busy
        focusPolicy: Qt.NoFocus
        Accessible.ignored: true
        onActivated: overlay.requestDismiss()
    }

    Shortcut {
        sequence: "Escape"
        enabled: overlay.visible && !overlay.busy && !discardPrompt.visible
        onActivated: overlay.requestDismiss()
    }

    DiscardChangesPrompt {
        id: discardPrompt
        language: overlay.locale
        theme: overlay.theme
    }

    Item {
        id: box
        objectName: "project-create-dialog"
        width: dialogPresenter.dialogWidth
        height: dialogPresenter.dialogHeight
        anchors.centerIn: parent
        Accessible.role: Accessible.Dialog
        Accessible.name: "project-create-dialog"
        Accessible.description: dialogPresenter.texts.title
        // Tab and Shift+Tab go round the dialog's controls only.
        readonly property bool keyboardFocusFence: true

        WebsiteProjectLayoutFrameProbe {
            anchors.fill: parent
            identifier: "project-create-dialog-frame"
        }

        // Two soft shadows, drawn as a few faint widening outlines below the box.
        Repeater {
            model: [{ "y": 10, "spread": 12 }, { "y": 4, "spread": 5 }]
            Item {
                id: shadow
                required property var modelData
                anchors.fill: parent
                Repeater {
                    model: 4
                    Rectangle {
                        required property int index
                        x: -shadow.modelData.spread * (index + 1) / 4
                        y: shadow.modelData.y - shadow.modelData.spread * (index + 1) / 4
                        width: box.width - 2 * x
                        height: box.height + 2 * shadow.modelData.spread * (index + 1) / 4
                        radius: 16 + shadow.modelData.spread * (index + 1) / 4
                        color: "black"
                        opacity: 0.025
                    }
                }
            }
        }

        Rectangle {
            anchors.fill: parent
            radius: 16
            color: Theme.canvas
            border.width: 1
            border.color: Theme.border
            clip: true

            Flickable {
                id: scroller
                anchors.fill: parent
                contentWidth: width
                contentHeight: content.implicitHeight + 64
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                ScrollBar.vertical: ScrollBar {
                    policy: dialogPresenter.showsScrollIndicators ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
                }

                Column {
                    id: content
                    x: 32
                    y: 32
                    width: scroller.width - 64
                    spacing: 24

                    // Header.
                    Item {
                        width: content.width
                        height: Math.max(heading.implicitHeight, 32)
                        Column {
                            id: heading
                            width: parent.width - 36
                            spacing: 4
                            Text {
                                textFormat: Text.PlainText
                                width: parent.width
                                text: dialogPresenter.texts.title
                                font.pixelSize: 20
                                font.weight: Font.DemiBold
                                color: Theme.primaryText
                                wrapMode: Text.WordWrap
                            }
                            Text {
                                textFormat: Text.PlainText
                                width: parent.width
                                text: dialogPresenter.texts.description
                                font.pixelSize: 15
                                color: Theme.tertiaryText
                                wrapMode: Text.WordWrap
                            }
                        }
                        ProjectCreationActionButton {
                            id: closeButton
                            anchors.right: parent.right
                            width: 32
                            height: 32
                            title: dialogPresenter.texts.close
                            identifier: "project-create-close"
                            style: "icon"
                            isEnabled: !overlay.busy
                            TavlinWebsiteGlyph {
                                width: 20
                                height: 20
                                role: "x"
                                size: 15
                                color: closeButton.labelColor
                            }
                            onActivated: overlay.run(overlay.cancel)
                        }
                    }

                    // Type section.
                    Column {
                        width: content.width
                        spacing: 8
                        Text {
                            textFormat: Text.PlainText
                            text: dialogPresenter.texts.audioSection
                            font.pixelSize: 14
                            font.weight: Font.Medium
                            color: Theme.secondaryText
                        }
                        Grid {
                            id: typeGrid
                            width: content.width
                            columns: dialogPresenter.typeColumns
                            columnSpacing: 10
                            rowSpacing: 10
                            Repeater {
                                id: typeRepeater
                                model: dialogPresenter.typeRows
                                ProjectCreationTypeRow {
                                    required property var modelData
                                    width: (typeGrid.width - (typeGrid.columns - 1) * typeGrid.columnSpacing)
                                           / typeGrid.columns
                                    type: modelData.type
                                    label: modelData.label
                                    description: modelData.description
                                    icon: modelData.icon
                                    selected: modelData.selected
                                    nextIdentifier: modelData.nextIdentifier
                                    isEnabled: !overlay.busy
                                    onChosen: {
                                        overlay.focusedType = modelData.type
                                        overlay.typeSelected(modelData.type)
                                        typeFocus.restart()
                                    }
                                }
                            }
                        }
                    }

                    ProjectCreationField {
                        width: content.width
                        label: dialogPresenter.texts.projectName
                        placeholder: dialogPresenter.texts.namePlaceholder
                        identifier: "project-create-title"
                        value: overlay.title
                        fieldEnabled: !overlay.busy
                        autofocus: true
                        onEdited: value => overlay.titleEdited(value)
                    }

                    Column {
                        width: content.width
                        spacing: 6
                        ProjectCreationField {
                            width: content.width
                            label: dialogPresenter.keyPeopleLabel
                            placeholder: dialogPresenter.keyPeoplePlaceholder
                            identifier: "project-create-key-people"
                            value: overlay.keyPeopleInput
                            fieldEnabled: !overlay.busy
                            onEdited: value => overlay.keyPeopleEdited(value)
                        }
                        Text {
                            textFormat: Text.PlainText
                            width: content.width
                            text: dialogPresenter.keyPeopleHint
                            font.pixelSize: 12
                            color: Theme.tertiaryText
                            wrapMode: Text.WordWrap
                        }
                    }

                    Repeater {
                        model: dialogPresenter.showsError ? 1 : 0
                        Rectangle {
                            objectName: "project-create-error"
                            width: content.width
                            height: message.implicitHeight + 24
                            radius: 8
                            color: Theme.errorBackground
                            Accessible.role: Accessible.StaticText
                            Accessible.name: "project-create-error"
                            Accessible.description: dialogPresenter.errorMessage
                            Text {
                                textFormat: Text.PlainText
                                id: message
                                x: 12
                                y: 12
                                width: parent.width - 24
                                text: dialogPresenter.errorMessage
                                font.pixelSize: 14
                                color: Theme.errorForeground
                                wrapMode: Text.WordWrap
                                Accessible.ignored: true
                            }
                        }
                    }

                    // Action row.
                    Item {
                        width: content.width
                        height: 40
                        Row {
                            anchors.right: parent.right
                            spacing: 12
                            ProjectCreationActionButton {
                                id: cancelButton
                                width: 112
                                height: 40
                                title: dialogPresenter.texts.cancel
                                identifier: "project-create-cancel"
                                style: "secondary"
                                isEnabled: !overlay.busy
                                Text {
                                    textFormat: Text.PlainText
                                    text: dialogPresenter.texts.cancel
                                    font.pixelSize: 14
                                    font.weight: Font.Medium
                                    color: cancelButton.labelColor
                                }
                                onActivated: overlay.run(overlay.cancel)
                            }
                            ProjectCreationPrimaryActionButton {
                                width: 180
                                height: 40
                                title: dialogPresenter.submitTitle
                                identifier: "project-create-submit"
                                isEnabled: dialogPresenter.canSubmit
                                onActivated: overlay.run(overlay.submit)
                            }
                        }
                    }
                }
            }
        }
    }
}
