import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Files

// The materials stage's overview of the attached timeline, read locally when no preview is at hand.
ColumnLayout {
    id: block
    objectName: "materials-timeline-local-overview"
    required property MaterialsLocalTimelineOverviewPresenter presenter
    spacing: 0

    Component.onCompleted: block.presenter.appear()
    Component.onDestruction: block.presenter.disappear()

    // Created anew for every identity, so another timeline gets a fresh card.
    Loader {
        id: overviewSlot
        Layout.fillWidth: true
        active: block.presenter.showsOverview
        readonly property string identity: block.presenter.identity
        function load() {
            overviewSlot.setSource("MaterialsTimelineOverview.qml", {
                "response": block.presenter.overviewResponse,
                "locale": block.presenter.locale,
                "theme": block.presenter.theme,
                "sourcesFound": block.presenter.sourcesFound
            })
        }
        onIdentityChanged: overviewSlot.load()
        Component.onCompleted: overviewSlot.load()
    }
    Binding {
        target: overviewSlot.item
        property: "response"
        value: block.presenter.overviewResponse
        when: overviewSlot.item !== null
    }
    Binding {
        target: overviewSlot.item
        property: "locale"
        value: block.presenter.locale
        when: overviewSlot.item !== null
    }
    Binding {
        target: overviewSlot.item
        property: "theme"
        value: block.presenter.theme
        when: overviewSlot.item !== null
    }
    Binding {
        target: overviewSlot.item
        property: "sourcesFound"
        value: block.presenter.sourcesFound
        when: overviewSlot.item !== null
    }

    RowLayout {
        objectName: "materials-timeline-loading"
        Accessible.name: objectName
        visible: block.presenter.showsLoading
        Layout.topMargin: 16
        Layout.bottomMargin: 16
        spacing: 10

        BusyIndicator {
            running: block.presenter.showsLoading
            Layout.preferredWidth: 16
            Layout.preferredHeight: 16
        }
        Text {
            objectName: "materials-timeline-loading-text"
            text: block.presenter.loadingText
            color: block.presenter.secondaryText
            font.pixelSize: 12
            font.weight: Font.Medium
        }
    }

    RowLayout {
        objectName: "materials-timeline-preview-unavailable"
        Accessible.name: objectName
        visible: block.presenter.showsUnavailable
        Layout.fillWidth: true
        Layout.topMargin: 16
        Layout.bottomMargin: 16
        spacing: 8

        MaterialsTimelineSymbol {
            symbol: "doc.text.magnifyingglass"
            tint: block.presenter.secondaryText
            Layout.alignment: Qt.AlignTop
        }
        Text {
            objectName: "materials-timeline-preview-unavailable-text"
            Layout.fillWidth: true
            text: block.presenter.unavailableText
            color: block.presenter.secondaryText
            font.pixelSize: 12
            font.weight: Font.Medium
            wrapMode: Text.Wrap
        }
    }
}
