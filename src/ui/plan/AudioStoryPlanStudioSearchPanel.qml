pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Plan
import Tavlin.Ui.Presentation

// The moment search: a field over the transcript and the segments not yet in the plan that
// match it. Results are built as they scroll into view; pressing one adds it to the plan.
ColumnLayout {
    id: panel
    required property AudioStoryPlanStudioViewPresenter presenter

    spacing: 8

    TextField {
        id: field
        objectName: "audio-story-plan-search-field"
        Accessible.name: objectName
        Accessible.description: panel.presenter.searchPlaceholder
        Layout.fillWidth: true
        placeholderText: panel.presenter.searchPlaceholder
        text: panel.presenter.query
        font.pixelSize: 13
        color: Theme.primaryText
        placeholderTextColor: Theme.placeholderText
        onTextEdited: panel.presenter.query = field.text
        background: Rectangle {
            radius: 5
            color: Theme.surface
            border.width: 1
            border.color: field.activeFocus ? panel.presenter.accentColor : Theme.strongBorder
        }
    }

    ListView {
        id: results
        objectName: "audio-story-plan-search-results"
        Layout.fillWidth: true
        Layout.preferredHeight: Math.min(results.contentHeight, 200)
        clip: true
        spacing: 8
        boundsBehavior: Flickable.StopAtBounds
        model: panel.presenter.results
        ScrollBar.vertical: ScrollBar {
            policy: results.contentHeight > results.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
        }

        delegate: AbstractButton {
            id: result
            required property string segmentId
            required property string identifier
            required property string segmentText

            objectName: result.identifier
            Accessible.name: result.identifier
            Accessible.description: result.segmentText
            Accessible.role: Accessible.Button
            width: results.width - 12
            enabled: panel.presenter.editable
            focusPolicy: Qt.StrongFocus
            onClicked: panel.presenter.addSegment(result.segmentId)
            contentItem: Text {
                text: result.segmentText
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                font.pixelSize: 13
                color: result.enabled ? Theme.primaryText : Theme.tertiaryText
            }
            background: Rectangle {
                color: result.hovered || result.visualFocus ? Theme.hover : "transparent"
                radius: 4
            }
        }
    }
}
