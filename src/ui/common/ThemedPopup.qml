import QtQuick
import QtQuick.Controls.Basic
import Tavlin.Ui.Presentation

// A popup whose content (fields, pickers, switches, flat buttons) takes the theme's colours and
// follows a change of theme while open. A popup takes neither the palette of the window it opens
// over nor, once open, a change of its own palette; and the content a sheet gives replaces the
// popup's own without notice. So the roles are bound on the content once it is in place.
Popup {
    id: popup

    Component.onCompleted: {
        const roles = {
            window: () => Theme.surface,
            windowText: () => Theme.primaryText,
            base: () => Theme.surface,
            text: () => Theme.primaryText,
            button: () => Theme.hover,
            buttonText: () => Theme.primaryText,
            light: () => Theme.hover,
            midlight: () => Theme.hover,
            mid: () => Theme.border,
            dark: () => Theme.secondaryText,
            placeholderText: () => Theme.placeholderText,
            highlightedText: () => Theme.primaryText,
            toolTipBase: () => Theme.surface,
            toolTipText: () => Theme.primaryText
        };
        for (const role in roles)
            popup.contentItem.palette[role] = Qt.binding(roles[role]);
    }
}
