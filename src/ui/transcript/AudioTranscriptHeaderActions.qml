import QtQuick
import QtQuick.Controls.Basic
import Tavlin.Ui.Common
import Tavlin.Ui.Transcript

// The row above the feed: search, the speaker picker of the narrow layout, the names and roles review
// and the reassign toggle, wrapping when the width runs out with the last one at the trailing edge.
AudioTranscriptDockLayout {
    id: actions
    required property AudioTranscriptStudioStagePresenter stage

    spacing: 6

    AudioWorkspaceSearchControl {
        implicitWidth: actions.stage.searchFieldWidth
        implicitHeight: 36
        identifier: "audio-transcript-search"
        placeholder: actions.stage.searchPlaceholder
        value: actions.stage.searchQuery
        onEdited: text => actions.stage.searchQuery = text
    }
    ComboBox {
        id: picker
        objectName: "audio-transcript-speaker-picker"
        Accessible.name: objectName
        Accessible.description: actions.stage.speakersTitle
        visible: !actions.stage.isWide
        implicitWidth: 160
        model: actions.stage.speakerFilterOptions
        currentIndex: actions.stage.speakerFilterIndex
        onActivated: index => actions.stage.speakerFilterIndex = index
        ToolTip.visible: pickerHover.hovered
        ToolTip.text: actions.stage.speakerPickerToolTip

        HoverHandler {
            id: pickerHover
        }
        WebsiteProjectLayoutFrameProbe {
            anchors.fill: parent
            identifier: "audio-transcript-speaker-picker-frame"
        }
    }
    TextButtonControl {
        visible: actions.stage.showsReviewIdentities
        implicitWidth: 145
        implicitHeight: 36
        control: actions.stage.reviewIdentitiesControl
        onTriggered: actions.stage.reviewSpeakerIdentities()
    }
    TextButtonControl {
        visible: actions.stage.showsSelectSpeakers
        implicitWidth: actions.stage.selectSpeakersWidth
        implicitHeight: 36
        control: actions.stage.selectSpeakersControl
        onTriggered: actions.stage.toggleSpeakerSelection()
    }
}
