pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Tavlin.Ui.Common
import Tavlin.Ui.Compose
import Tavlin.Ui.Presentation

// The sheet in which the root view presents Short generation. While shown it holds back
// application updates during a run and while a chosen moment has not produced a Short yet;
// leaving the screen resets the Shorts store.
ThemedPopup {
    id: popup
    required property AudioShortGenerationHostPresenter host

    objectName: "audio-short-host"
    modal: true
    focus: true
    closePolicy: Popup.NoAutoClose
    padding: 0
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    background: Rectangle {
        color: Theme.surface
        radius: 10
    }
    onOpened: popup.host.sheet.appear()
    onClosed: popup.host.sheet.disappear()
    // Taken down while open: it has left the screen all the same.
    Component.onDestruction: if (popup.host) popup.host.sheet.disappear()

    TavlinUpdateSafetyScopeView {
        environment: popup.host.updateSafety
        blocker: "operation"
        active: popup.visible
        blocks: popup.host.blocksOperation
    }
    TavlinUpdateSafetyScopeView {
        environment: popup.host.updateSafety
        blocker: "generatorDraft"
        active: popup.visible
        blocks: popup.host.blocksGeneratorDraft
    }

    contentItem: AudioShortGenerationSheet {
        sheet: popup.host.sheet
    }
}
