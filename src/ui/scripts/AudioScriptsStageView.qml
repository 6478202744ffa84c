pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Tavlin.Ui.Common
import Tavlin.Ui.Scripts
import Tavlin.Ui.Presentation

// The scripts stage: the description while no version is selected, the notices, and the work area
// (the versions rail beside the detail column) or the idle or empty state, with the analysis,
// quote discovery, find-alternative, rename and delete sheets over it: over the window, not the
// stage, which scrolls. Made afresh by the host for every presentation identity.
ColumnLayout {
    id: view
    required property AudioScriptsStageViewPresenter stage
    // "light" or "dark".
    property string theme: "light"
    property bool reduceMotion: false
    // The height of the visible viewport.
    property real viewportHeight: 720
    // The generation overlay and its failure inspection, when the host gives them.
    property Component generationOverlay: null
    property Component failureInspection: null

    // Where a sheet opens when it is made: the window's content below its menu bar, whatever the
    // stage's scroll.
    function sheetParent(): Item {
        return (view.Window.window as T.ApplicationWindow)?.contentItem ?? view.Window.contentItem ?? view
    }

    objectName: "audio-versions-loaded"
    Accessible.role: Accessible.Grouping
    Accessible.name: objectName
    spacing: 16

    Binding {
        target: view.stage
        property: "theme"
        value: view.theme
    }
    Binding {
        target: view.stage
        property: "reduceMotion"
        value: view.reduceMotion
    }
    Binding {
        target: view.stage
        property: "viewportHeight"
        value: view.viewportHeight
    }
    Component.onCompleted: view.stage.appear()
    Component.onDestruction: if (view.stage) view.stage.disappear()

    TavlinUpdateSafetyScopeView {
        environment: view.stage.updateSafety
        blocker: "unsavedEdits"
        active: view.visible
        blocks: view.stage.blocksUnsavedEdits
    }
    TavlinUpdateSafetyScopeView {
        environment: view.stage.updateSafety
        blocker: "operation"
        active: view.visible
        blocks: view.stage.blocksOperation
    }

    Text {
        visible: view.stage.showsDescription
        Layout.fillWidth: true
        text: view.stage.descriptionText
        textFormat: Text.PlainText
        color: Theme.secondaryText
        font.pixelSize: 12
        wrapMode: Text.Wrap
    }

    AudioScriptsStageNotices {
        Layout.fillWidth: true
        stage: view.stage
    }

    // The work area, faded in on a change of the shown story while a generation runs.
    RowLayout {
        id: workArea
        objectName: "audio-versions-workspace"
        Accessible.role: Accessible.Grouping
        Accessible.name: objectName
        visible: view.stage.mainArea === "workArea"
        Layout.fillWidth: true
        Layout.minimumHeight: 420
        spacing: 0

        WebsiteProjectLayoutFrameProbe {
            Layout.preferredWidth: 0
            identifier: "audio-versions-workspace-frame"
        }
        AudioStoryVersionsRail {
            Layout.alignment: Qt.AlignTop
            Layout.fillHeight: true
            Layout.minimumWidth: 220
            Layout.preferredWidth: 250
            Layout.maximumWidth: 280
            Layout.rightMargin: 16
            rail: view.stage.rail
        }
        Rectangle {
            Layout.fillHeight: true
            implicitWidth: 1
            color: Theme.border
        }
        AudioVersionsDetailColumn {
            Layout.alignment: Qt.AlignTop
            Layout.fillWidth: true
            Layout.minimumWidth: 360
            Layout.leftMargin: 18
            stage: view.stage
            generationOverlay: view.generationOverlay
            failureInspection: view.failureInspection
        }
    }
    NumberAnimation {
        id: presentationFade
        target: workArea
        property: "opacity"
        from: 0.6
        to: 1
        duration: 220
        easing.type: Easing.OutCubic
    }
    Item {
        property string key: view.stage.animationKey
        onKeyChanged: if (view.stage.animatesPresentation) presentationFade.restart()
    }

    // The idle state: the list has not been read.
    ColumnLayout {
        objectName: "audio-versions-idle-state"
        Accessible.role: Accessible.Grouping
        Accessible.name: objectName
        visible: view.stage.mainArea === "idle"
        Layout.fillWidth: true
        spacing: 12
        AudioVersionsStatusCard {
            Layout.fillWidth: true
            text: view.stage.idleText
            symbol: "clock"
            tint: Theme.secondaryText
            textColor: Theme.secondaryText
            color: Theme.surface
        }
        Button {
            objectName: "audio-versions-idle-create-script"
            Accessible.name: objectName
            Layout.alignment: Qt.AlignHCenter
            text: view.stage.createScriptText
            onClicked: view.stage.createScript()
        }
    }

    // The empty state: the list holds no version of the file.
    ColumnLayout {
        objectName: "audio-versions-empty-state"
        Accessible.role: Accessible.Grouping
        Accessible.name: objectName
        visible: view.stage.mainArea === "empty"
        Layout.fillWidth: true
        Layout.topMargin: 64
        Layout.bottomMargin: 64
        spacing: 12
        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 8
            AudioVersionsSymbol {
                symbol: "doc.badge.plus"
                tint: Theme.primaryText
                size: 18
            }
            Text {
                text: view.stage.noScriptsText
                textFormat: Text.PlainText
                color: Theme.primaryText
                font.pixelSize: 15
                font.weight: Font.DemiBold
            }
        }
        Text {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: view.stage.noScriptsDescription
            textFormat: Text.PlainText
            color: Theme.secondaryText
            font.pixelSize: 13
            wrapMode: Text.Wrap
        }
        Button {
            objectName: "audio-versions-create-script"
            Accessible.name: objectName
            Layout.alignment: Qt.AlignHCenter
            highlighted: true
            text: view.stage.createScriptText
            onClicked: view.stage.createScript()
        }
    }

    // The sheets, in this order: analysis, quote discovery, find alternative, rename, delete.
    AudioStoryAnalysisSheet {
        parent: view.sheetParent()
        stage: view.stage
    }
    Repeater {
        model: view.stage.quoteDiscoverySheet ? [view.stage.quoteDiscoverySheet] : []
        delegate: Item {
            id: discoveryHolder
            required property AudioStoryQuoteDiscoverySheetPresenter modelData
            visible: false
            AudioStoryQuoteDiscoverySheet {
                parent: view.sheetParent()
                sheet: discoveryHolder.modelData
                Component.onCompleted: open()
            }
        }
    }
    Repeater {
        model: view.stage.quoteDiscoveryUnavailableSheet ? [view.stage.quoteDiscoveryUnavailableSheet] : []
        delegate: Item {
            id: unavailableHolder
            required property AudioStoryQuoteDiscoveryUnavailableSheetPresenter modelData
            visible: false
            AudioStoryQuoteDiscoveryUnavailableSheet {
                parent: view.sheetParent()
                sheet: unavailableHolder.modelData
                Component.onCompleted: open()
            }
        }
    }
    Repeater {
        model: view.stage.alternativeSheet ? [view.stage.alternativeSheet] : []
        delegate: Item {
            id: alternativeHolder
            required property AudioStoryAlternativeSheetPresenter modelData
            visible: false
            AudioStoryAlternativeSheet {
                parent: view.sheetParent()
                sheet: alternativeHolder.modelData
                Component.onCompleted: open()
            }
        }
    }
    AudioStoryRenameSheet {
        parent: view.sheetParent()
        stage: view.stage
    }
    AudioStoryDeleteSheet {
        parent: view.sheetParent()
        stage: view.stage
    }
}
