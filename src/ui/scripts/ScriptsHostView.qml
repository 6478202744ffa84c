pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tavlin.Ui.Scripts
import Tavlin.Ui.Presentation

// The scripts stage as the workspace shows it: the stage's hint while the stage cannot be reached,
// and the stage itself, made afresh whenever the host starts a new presentation identity.
ColumnLayout {
    id: hostView
    required property ScriptsHost host
    property string theme: "light"
    property bool reduceMotion: false
    property real viewportHeight: 720
    property Component generationOverlay: null
    property Component failureInspection: null

    spacing: 12

    RowLayout {
        visible: hostView.host.showsHint
        spacing: 6
        AudioVersionsSymbol {
            symbol: "arrow.triangle.branch"
            tint: stageRepeater.count > 0 ? Theme.secondaryText : "gray"
            size: 13
        }
        Text {
            Layout.fillWidth: true
            text: hostView.host.hintText
            textFormat: Text.PlainText
            color: stageRepeater.count > 0 ? Theme.secondaryText : "gray"
            font.pixelSize: 13
            wrapMode: Text.Wrap
        }
    }
    Repeater {
        id: stageRepeater
        model: hostView.host.stage ? [hostView.host.stage] : []
        delegate: AudioScriptsStageView {
            required property AudioScriptsStageViewPresenter modelData
            Layout.fillWidth: true
            stage: modelData
            theme: hostView.theme
            reduceMotion: hostView.reduceMotion
            viewportHeight: hostView.viewportHeight
            generationOverlay: hostView.generationOverlay
            failureInspection: hostView.failureInspection
        }
    }
}
