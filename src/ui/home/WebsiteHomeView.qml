pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Tavlin.Ui.Presentation
import Tavlin.Ui.Common
import Tavlin.Ui.Home

// The home screen: greeting and new-project button, the type chips, the folders rail beside (or above)
// the projects panel and the dashboard, laid out by the available width. It loads the home when it
// appears, holds back updates while a folder name is typed or an operation runs, confirms deletions and
// shows the failures of project operations.
Item {
    id: home
    required property WebsiteHomeViewPresenter presenter
    // Where the update blockers are registered; none: nothing is held back.
    property TavlinUpdateSafetyEnvironment updateSafety: null
    property bool reducesMotion: false
    readonly property homeLayoutMetrics metrics: home.presenter.layoutMetrics(home.width)

    objectName: "website-home"
    Accessible.name: "website-home"

    Component.onCompleted: home.presenter.appear()
    Component.onDestruction: home.presenter.disappear()
    onVisibleChanged: {
        if (home.visible)
            home.presenter.appear()
        else
            home.presenter.disappear()
    }

    TavlinUpdateSafetyScopeView {
        environment: home.updateSafety
        blocker: "unsavedEdits"
        active: home.visible
        blocks: home.presenter.hasUnsavedFolderName
    }
    TavlinUpdateSafetyScopeView {
        environment: home.updateSafety
        blocker: "operation"
        active: home.visible
        blocks: home.presenter.isOperationRunning
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.canvas
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: page.implicitHeight + 28
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        Column {
            id: page
            y: 14
            width: home.metrics.contentWidth
            spacing: 32

            WebsiteHomeHeader {
                width: page.width
                z: 100
                presenter: home.presenter
            }

            Repeater {
                model: home.presenter.pageState === "loading" ? 1 : 0
                WebsiteHomePageSkeleton {
                    width: page.width
                    metrics: home.metrics
                    Accessible.name: home.presenter.texts.loading
                }
            }

            Repeater {
                model: home.presenter.pageState === "failed" ? 1 : 0
                WebsiteHomeFailureView {
                    width: page.width
                    text: home.presenter.pageFailureText
                    retryTitle: home.presenter.texts.retry
                    retryIdentifier: "home-retry"
                    onRetry: home.presenter.retry()
                }
            }

            Repeater {
                model: home.presenter.pageState === "noProjects" ? 1 : 0
                WebsiteHomeNoProjectsCard {
                    width: page.width
                    presenter: home.presenter
                }
            }

            // The sections stay while a reload shows the placeholder, so nothing of them is rebuilt.
            Column {
                width: page.width
                spacing: 32
                visible: home.presenter.pageState === "loaded"

                WebsiteHomeTypeChips {
                    width: page.width
                    presenter: home.presenter
                }

                Grid {
                    id: body
                    width: page.width
                    columns: home.metrics.stacksRailAbovePanel ? 1 : 2
                    columnSpacing: 24
                    rowSpacing: 16
                    WebsiteHomeFoldersRail {
                        width: home.metrics.stacksRailAbovePanel ? body.width : 220
                        presenter: home.presenter
                    }
                    Item {
                        width: home.metrics.stacksRailAbovePanel ? body.width : body.width - 220 - 24
                        height: panel.implicitHeight
                        WebsiteHomeLayoutMarker {
                            anchors.fill: parent
                            identifier: "home-layout-projects-panel"
                        }
                        WebsiteHomeProjectsPanel {
                            id: panel
                            width: parent.width
                            presenter: home.presenter
                            metrics: home.metrics
                            reducesMotion: home.reducesMotion
                        }
                    }
                }

                WebsiteHomeDashboardSection {
                    width: page.width
                    presenter: home.presenter
                    metrics: home.metrics
                }
            }
        }
    }

    // The deletion to confirm.
    Dialog {
        id: deletion
        objectName: "home-delete-confirmation"
        anchors.centerIn: parent
        modal: true
        visible: home.presenter.showsDeletionConfirmation
        title: home.presenter.deletionTitle
        onClosed: home.presenter.dismissDeletion()
        contentItem: Text {
            textFormat: Text.PlainText
            width: 360
            text: home.presenter.deletionMessage
            wrapMode: Text.WordWrap
            color: Theme.primaryText
        }
        footer: Row {
            layoutDirection: Qt.RightToLeft
            padding: 12
            spacing: 8
            Button {
                objectName: "home-delete-confirm"
                text: home.presenter.texts.deleteTitle
                Accessible.name: "home-delete-confirm"
                palette.buttonText: Theme.errorForeground
                onClicked: home.presenter.confirmDeletion()
            }
            Button {
                objectName: "home-delete-cancel"
                text: home.presenter.texts.cancel
                Accessible.name: "home-delete-cancel"
                onClicked: home.presenter.dismissDeletion()
            }
        }
    }

    // The failure of a project operation.
    Dialog {
        id: failureAlert
        objectName: "home-failure-alert"
        anchors.centerIn: parent
        modal: true
        visible: home.presenter.showsFailureAlert && !deletion.visible
        title: home.presenter.failureAlertTitle
        onClosed: home.presenter.dismissFailureAlert()
        footer: Row {
            layoutDirection: Qt.RightToLeft
            padding: 12
            spacing: 8
            Repeater {
                model: home.presenter.failureAlertOffersRetry ? 1 : 0
                Button {
                    objectName: "home-failure-retry"
                    text: home.presenter.texts.retry
                    Accessible.name: "home-failure-retry"
                    onClicked: home.presenter.retryFailureAlert()
                }
            }
            Button {
                objectName: "home-failure-cancel"
                text: home.presenter.texts.cancel
                Accessible.name: "home-failure-cancel"
                onClicked: home.presenter.cancelFailureAlert()
            }
        }
    }
}
