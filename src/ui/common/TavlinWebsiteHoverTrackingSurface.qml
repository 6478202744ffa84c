import QtQuick

// An invisible surface that reports whether the pointer is over it; it never takes clicks. Each report is a
// real change. Hover also ends when the window stops being active, the surface is hidden or, with
// clearsOnGeometryChange, the window is resized. With retainsHoverWhilePointerInsideBounds an exit while the
// pointer is still inside the bounds (something shown over the surface) keeps the hover.
Item {
    id: surface

    property string identifier
    property bool clearsOnGeometryChange: true
    property bool retainsHoverWhilePointerInsideBounds: false
    property bool hovered: false
    signal hoverReported(bool hovered)

    objectName: surface.identifier

    function report(value) {
        if (surface.hovered === value)
            return
        surface.hovered = value
        surface.hoverReported(value)
    }

    HoverHandler {
        id: tracker
        onHoveredChanged: {
            if (tracker.hovered)
                surface.report(true)
            else if (!(surface.retainsHoverWhilePointerInsideBounds && surface.contains(tracker.point.position)))
                surface.report(false)
        }
    }

    onVisibleChanged: if (!surface.visible) surface.report(false)

    Connections {
        target: surface.Window.window
        ignoreUnknownSignals: true
        function onActiveChanged() {
            if (!surface.Window.window.active)
                surface.report(false)
        }
        function onWidthChanged() {
            if (surface.clearsOnGeometryChange)
                surface.report(false)
        }
        function onHeightChanged() {
            if (surface.clearsOnGeometryChange)
                surface.report(false)
        }
    }
}
