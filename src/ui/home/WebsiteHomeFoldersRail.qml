pragma ComponentBehavior: Bound

import QtQuick
import Tavlin.Ui.Presentation
import Tavlin.Ui.Home

// The folders rail: all projects, starred, archive and the user's folders, each choosing what the
// projects panel lists; a menu per folder renames or deletes it, and the last row creates one.
Item {
    id: rail
    required property WebsiteHomeViewPresenter presenter

    implicitHeight: rail.presenter.railState === "loaded" ? card.implicitHeight
                  : rail.presenter.railState === "failed" ? failure.implicitHeight : skeleton.implicitHeight

    WebsiteHomeFoldersSkeleton {
        id: skeleton
        width: rail.width
        visible: rail.presenter.railState === "skeleton"
    }

    WebsiteHomeFailureView {
        id: failure
        width: rail.width
        visible: rail.presenter.railState === "failed"
        text: rail.presenter.railFailureText
        retryTitle: rail.presenter.texts.retry
        retryIdentifier: "home-folders-retry"
        onRetry: rail.presenter.retry()
    }

    Rectangle {
        id: card
        width: rail.width
        visible: rail.presenter.railState === "loaded"
        implicitHeight: list.implicitHeight + 16
        radius: 8
        color: Theme.surface
        border.width: 1
        border.color: Theme.border

        Column {
            id: list
            y: 8
            width: parent.width
            spacing: 4

            Text {
                textFormat: Text.PlainText
                x: 10
                bottomPadding: 6
                text: rail.presenter.texts.foldersHeading
                font.pixelSize: 11
                font.weight: Font.DemiBold
                color: Theme.tertiaryText
            }
            Repeater {
                model: rail.presenter.fixedFolders
                WebsiteHomeActionButton {
                    id: row
                    required property var modelData
                    x: 4
                    width: list.width - 8
                    title: row.modelData.title
                    identifier: "home-folder-" + row.modelData.key
                    onActivated: rail.presenter.chooseFolder(row.modelData.key)
                    WebsiteHomeFolderRowLabel {
                        anchors.fill: parent
                        icon: row.modelData.icon
                        title: row.modelData.title
                        countText: row.modelData.countText
                        highlighted: row.modelData.selected || row.isHovered
                    }
                }
            }
            Text {
                textFormat: Text.PlainText
                objectName: "home-custom-folders-label"
                x: 10
                visible: rail.presenter.customFolders.count > 0
                topPadding: 10
                bottomPadding: 2
                text: rail.presenter.texts.customFoldersHeading
                font.pixelSize: 11
                font.weight: Font.DemiBold
                color: Theme.tertiaryText
                Accessible.name: "home-custom-folders-label"
            }
            Repeater {
                model: rail.presenter.customFolders
                Item {
                    id: entry
                    required property var row
                    width: list.width
                    height: 32
                    Repeater {
                        model: entry.row.editing ? 1 : 0
                        WebsiteHomeFolderEditorRow {
                            x: 4
                            width: entry.width - 8
                            presenter: rail.presenter
                        }
                    }
                    Repeater {
                        model: entry.row.editing ? 0 : 1
                        Row {
                            x: 4
                            width: entry.width - 12
                            spacing: 4
                            WebsiteHomeActionButton {
                                id: folderRow
                                width: parent.width - 28
                                title: entry.row.title
                                identifier: "home-folder-" + entry.row.key
                                onActivated: rail.presenter.chooseFolder(entry.row.key)
                                WebsiteHomeFolderRowLabel {
                                    anchors.fill: parent
                                    icon: "folder"
                                    title: entry.row.title
                                    highlighted: entry.row.selected || folderRow.isHovered
                                }
                            }
                            WebsiteHomeNativeMenu {
                                anchors.verticalCenter: parent.verticalCenter
                                title: rail.presenter.texts.projectActions
                                identifier: entry.row.menuIdentifier
                                items: entry.row.menuItems
                                onChosen: id => rail.presenter.performMenuAction(entry.row.menuIdentifier, id)
                            }
                        }
                    }
                }
            }
            Item {
                width: list.width
                height: 38
                Repeater {
                    model: rail.presenter.isCreatingFolder ? 1 : 0
                    WebsiteHomeFolderEditorRow {
                        x: 4
                        y: 4
                        width: list.width - 8
                        presenter: rail.presenter
                    }
                }
                Repeater {
                    model: rail.presenter.isCreatingFolder ? 0 : 1
                    WebsiteHomeActionButton {
                        x: 4
                        y: 4
                        width: list.width - 8
                        title: rail.presenter.texts.newFolder
                        identifier: "home-folder-create"
                        onActivated: rail.presenter.startCreatingFolder()
                        Item {
                            anchors.fill: parent
                            implicitHeight: 34
                            Row {
                                height: parent.height
                                leftPadding: 10
                                spacing: 8
                                TavlinWebsiteGlyph {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: 14
                                    height: 14
                                    role: "folderPlus"
                                    size: 14
                                    color: Theme.tertiaryText
                                }
                                Text {
                                    textFormat: Text.PlainText
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: rail.presenter.texts.newFolder
                                    font.pixelSize: 13
                                    font.weight: Font.Medium
                                    color: Theme.tertiaryText
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
