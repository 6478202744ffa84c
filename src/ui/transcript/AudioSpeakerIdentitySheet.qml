pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Tavlin.Ui.Common
import Tavlin.Ui.Transcript
import Tavlin.Ui.Presentation

// The sheet in which the editor confirms who speaks in one file. The root view opens it with a
// presenter built for this presentation and closes it through the presenter's close action.
// While it is shown it holds back application updates for unsaved edits and a running save.
ThemedPopup {
    id: popup
    required property AudioSpeakerIdentitySheetPresenter sheet

    objectName: "audio-speaker-identity-sheet"
    modal: true
    focus: true
    closePolicy: Popup.NoAutoClose
    width: Math.max(580, Math.min(680, parent ? parent.width : 680))
    height: Math.max(400, Math.min(540, parent ? parent.height : 540))
    padding: 20
    font.pixelSize: 15
    background: Rectangle {
        color: Theme.surface
    }
    onOpened: popup.sheet.appear()
    onClosed: popup.sheet.disappear()

    TavlinUpdateSafetyScopeView {
        environment: popup.sheet.updateSafety
        blocker: "unsavedEdits"
        active: popup.visible
        blocks: popup.sheet.blocksUnsavedEdits
    }
    TavlinUpdateSafetyScopeView {
        environment: popup.sheet.updateSafety
        blocker: "operation"
        active: popup.visible
        blocks: popup.sheet.blocksOperation
    }

    contentItem: AudioSpeakerIdentitySheetContent {
        sheet: popup.sheet
    }
}
