pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Common
import Tavlin.Ui.Shell

// The header bar of an open project: back to the list, the title with its in-place rename, the creation
// date, the materials location badge and the options menu with the delete confirmation. The root view
// places it above the workspace and keys it by the project.
Item {
    id: root
    required property WebsiteAudioProjectHeaderPresenter header
    property TavlinUpdateSafetyEnvironment updateSafety: null

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight
    z: 10
    Accessible.ignored: root.header.isAccessibilityHidden

    WebsiteProjectLayoutFrameProbe {
        anchors.centerIn: column
        width: column.width
        height: column.height
        identifier: "audio-project-header-frame"
    }

    ColumnLayout {
        id: column
        width: root.width
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            spacing: 12

            WebsiteProjectHeaderButton {
                coordinator: root.header.backButton
                Layout.preferredWidth: Math.ceil(implicitWidth)
                Layout.preferredHeight: implicitHeight
            }
            Text {
                text: "\u00b7"
                font.pixelSize: 15
                color: root.header.tertiaryText
                Accessible.ignored: true
            }
            WebsiteProjectTitleField {
                id: titleField
                visible: root.header.isEditing
                coordinator: root.header.titleField
                editor: root.header.titleEditor
                Layout.fillWidth: true
                Layout.minimumWidth: 180
                Layout.maximumWidth: 420
                Layout.preferredHeight: 32
                onVisibleChanged: {
                    if (titleField.visible)
                        titleField.forceActiveFocus(Qt.OtherFocusReason)
                }
            }
            WebsiteProjectHeaderButton {
                visible: root.header.isEditing
                coordinator: root.header.saveButton
                Layout.preferredWidth: 28
                Layout.preferredHeight: 28
            }
            WebsiteProjectHeaderButton {
                visible: root.header.isEditing
                coordinator: root.header.cancelButton
                Layout.preferredWidth: 28
                Layout.preferredHeight: 28
            }
            // The title's width on one line: a wrapped text's own implicit width follows the width it
            // was last laid out at, so a header once narrow would keep its title wrapped.
            TextMetrics {
                id: titleMetrics
                font: title.font
                text: title.text
            }
            Text {
                id: title
                objectName: "audio-project-title"
                visible: !root.header.isEditing
                text: root.header.displayedTitle
                color: root.header.primaryText
                font.pixelSize: 18
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                // As wide as the title on one line; it wraps only when the row has no room for that.
                Layout.fillWidth: true
                Layout.preferredWidth: Math.ceil(titleMetrics.advanceWidth) + 1
                Layout.maximumWidth: Math.ceil(titleMetrics.advanceWidth) + 1
                Layout.minimumWidth: Math.min(Math.ceil(titleMetrics.advanceWidth) + 1, 120)
                Accessible.role: Accessible.StaticText
                Accessible.name: "audio-project-title"
                Accessible.description: root.header.displayedTitle

                WebsiteProjectLayoutFrameProbe {
                    anchors.fill: parent
                    identifier: "audio-project-title-layout-frame"
                }
            }
            WebsiteProjectHeaderButton {
                visible: !root.header.isEditing && root.header.canRename
                coordinator: root.header.editButton
                Layout.preferredWidth: 28
                Layout.preferredHeight: 28
            }
            TextMetrics {
                id: createdMetrics
                font: created.font
                text: created.text
            }
            Text {
                id: created
                objectName: "audio-project-created"
                text: root.header.createdText
                color: root.header.tertiaryText
                font.pixelSize: 13
                maximumLineCount: 1
                // The first to give way when the row is short: the badge and the options button stay whole.
                elide: Text.ElideRight
                Layout.fillWidth: true
                Layout.preferredWidth: Math.ceil(createdMetrics.advanceWidth) + 1
                Layout.maximumWidth: Math.ceil(createdMetrics.advanceWidth) + 1
                Layout.minimumWidth: 0
                Accessible.role: Accessible.StaticText
                Accessible.name: "audio-project-created"
                Accessible.description: root.header.createdText

                WebsiteProjectLayoutFrameProbe {
                    anchors.fill: parent
                    identifier: "audio-project-created-layout-frame"
                }
            }
            WebsiteAudioProjectLocationBadge {
                visible: root.header.hasLocationBadge
                title: root.header.badgeTitle
                accessibilityLabel: root.header.badgeAccessibilityLabel
                symbol: root.header.badgeSymbol
                foreground: root.header.secondaryText
                fill: root.header.elevated
                stroke: root.header.border
                Layout.preferredWidth: Math.ceil(implicitWidth)
                Layout.minimumWidth: Math.ceil(implicitWidth)
            }
            Item {
                Layout.fillWidth: true
                Layout.minimumWidth: 8
            }
            Item {
                id: options
                visible: root.header.canDelete
                z: 20
                Layout.preferredWidth: 28
                Layout.preferredHeight: 28

                WebsiteProjectHeaderButton {
                    anchors.fill: parent
                    coordinator: root.header.optionsButton
                }
                Rectangle {
                    objectName: "audio-project-options-menu"
                    visible: root.header.showsOptions
                    z: 20
                    anchors.right: parent.right
                    y: 32
                    width: menuItem.implicitWidth + 8
                    height: menuItem.implicitHeight + 8
                    radius: 8
                    color: root.header.elevated
                    border.width: 1
                    border.color: root.header.border
                    Accessible.role: Accessible.PopupMenu
                    Accessible.name: "audio-project-options-menu"

                    WebsiteProjectHeaderButton {
                        id: menuItem
                        x: 4
                        y: 4
                        coordinator: root.header.deleteMenuItem
                    }
                }
            }
        }
        Text {
            objectName: "audio-project-mutation-error"
            visible: root.header.hasFailure
            text: root.header.failureText
            color: root.header.errorForeground
            font.pixelSize: 13
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Accessible.role: Accessible.StaticText
            Accessible.name: "audio-project-mutation-error"
            Accessible.description: root.header.failureText
        }
    }

    TavlinUpdateSafetyScopeView {
        environment: root.updateSafety
        blocker: "unsavedEdits"
        active: root.visible
        blocks: root.header.hasUnsavedEdits
    }
    TavlinUpdateSafetyScopeView {
        environment: root.updateSafety
        blocker: "operation"
        active: root.visible
        blocks: root.header.isSaving
    }

    Popup {
        id: sheet
        objectName: "audio-project-delete-confirmation"
        parent: root.Window.contentItem
        anchors.centerIn: parent
        visible: root.header.showsDeleteConfirmation
        modal: true
        focus: true
        closePolicy: Popup.NoAutoClose
        width: 480
        padding: 24
        background: Rectangle {
            color: root.header.elevated
        }

        contentItem: ColumnLayout {
            spacing: 18
            Accessible.role: Accessible.Dialog
            Accessible.name: "audio-project-delete-confirmation"

            Text {
                Layout.fillWidth: true
                text: root.header.deleteTitle
                color: root.header.primaryText
                font.pixelSize: 18
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
            }
            Text {
                objectName: "audio-project-delete-message"
                Layout.fillWidth: true
                text: root.header.deleteMessage
                color: root.header.secondaryText
                font.pixelSize: 13
                wrapMode: Text.Wrap
            }
            Text {
                objectName: "audio-project-delete-error"
                Layout.fillWidth: true
                visible: root.header.hasFailure
                text: root.header.failureText
                color: root.header.errorForeground
                font.pixelSize: 13
                wrapMode: Text.Wrap
                Accessible.role: Accessible.StaticText
                Accessible.name: "audio-project-delete-error"
                Accessible.description: root.header.failureText
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 12

                Item {
                    Layout.fillWidth: true
                }
                WebsiteProjectHeaderButton {
                    coordinator: root.header.sheetCancelButton
                }
                WebsiteProjectHeaderButton {
                    coordinator: root.header.sheetDeleteButton
                }
            }
        }
    }

    Component.onDestruction: {
        if (root.header)
            root.header.cancelMutation()
    }
}
