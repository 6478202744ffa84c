import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Scripts
import Tavlin.Ui.Presentation

// The script analysis sheet: its title, Close (Escape) and, while a version is selected, the
// analysis panel presented separately. In a window too small for it, the sheet keeps inside the
// window and the panel scrolls under the title.
Popup {
    id: popup
    required property AudioScriptsStageViewPresenter stage

    modal: true
    focus: true
    closePolicy: Popup.NoAutoClose
    padding: 24
    margins: 12
    width: parent ? Math.max(Math.min(720, parent.width - 2 * popup.margins), 0) : 720
    height: parent ? Math.max(Math.min(580, parent.height - 2 * popup.margins), 0) : 580
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.max(popup.margins, Math.round((parent.height - height) / 3)) : 0
    readonly property bool presented: popup.stage.isAnalysisPresented
    onPresentedChanged: popup.presented ? popup.open() : popup.close()
    Component.onCompleted: if (popup.presented) popup.open()
    // Dismissed by any means.
    onClosed: if (popup.presented) popup.stage.isAnalysisPresented = false
    background: Rectangle {
        color: Theme.surface
        radius: 10
    }

    contentItem: ColumnLayout {
        objectName: "audio-story-analysis-sheet"
        Accessible.role: Accessible.Dialog
        Accessible.name: objectName
        spacing: 16
        Keys.onEscapePressed: popup.stage.isAnalysisPresented = false

        RowLayout {
            Layout.fillWidth: true
            Text {
                text: popup.stage.analysisSheetTitle
                textFormat: Text.PlainText
                color: Theme.primaryText
                font.pixelSize: 20
                font.weight: Font.DemiBold
            }
            Item {
                Layout.fillWidth: true
            }
            Button {
                objectName: "audio-story-analysis-close"
                Accessible.name: objectName
                text: popup.stage.closeText
                onClicked: popup.stage.isAnalysisPresented = false
            }
            Shortcut {
                sequence: "Escape"
                enabled: popup.visible
                onActivated: popup.stage.isAnalysisPresented = false
            }
        }
        ScrollView {
            visible: popup.stage.analysisHasStory
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            AudioStoryAnalysisPanelView {
                width: parent.width
                presenter: popup.stage.analysisPanel
            }
        }
    }
}
