import QtQuick
import QtQuick.Controls.Basic
import Tavlin.Ui.Files

// The scrollable track drawing of the overview card.
Flickable {
    id: scroll
    required property timelineOverviewModel model
    required property int zoom
    required property string theme
    required property bool ru
    required property int selectedID
    signal select(int clipID)

    readonly property MaterialsTimelineDrawingView drawingView: drawing

    clip: true
    contentWidth: drawing.width
    contentHeight: drawing.height
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.horizontal: ScrollBar { policy: ScrollBar.AsNeeded }
    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

    MaterialsTimelineDrawingView {
        id: drawing
        objectName: "materials-timeline-canvas"
        Accessible.name: objectName
        Accessible.role: Accessible.Grouping
        Accessible.description: drawing.accessibilityLabel
        visibleWidth: scroll.width
        model: scroll.model
        zoom: scroll.zoom
        theme: scroll.theme
        ru: scroll.ru
        selectedID: scroll.selectedID
        onSelect: (clipID) => scroll.select(clipID)
        onRevealRequested: (rect) => {
            const offset = drawing.revealOffset(rect, Qt.point(scroll.contentX, scroll.contentY),
                                                Qt.size(scroll.width, scroll.height),
                                                Qt.size(scroll.contentWidth, scroll.contentHeight))
            scroll.contentX = offset.x
            scroll.contentY = offset.y
        }
    }
}
