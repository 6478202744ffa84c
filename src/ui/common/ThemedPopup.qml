import QtQuick
import QtQuick.Controls.Basic
import Tavlin.Ui.Presentation

// A popup whose content (fields, pickers, switches, flat buttons) takes the theme's colours and
// follows a change of theme while open. A popup takes neither the palette of the window it opens
// over nor, once open, a change of its own palette; and the content a sheet gives replaces the
// popup's own without notice. So the roles are bound on the content once it is in place.
Popup {
    id: popup
    required property paletteColors themeColors

    Component.onCompleted: {
        const roles = {
            window: () => popup.themeColors.surface,
            windowText: () => popup.themeColors.primaryText,
            base: () => popup.themeColors.surface,
            text: () => popup.themeColors.primaryText,
            button: () => popup.themeColors.hover,
            buttonText: () => popup.themeColors.primaryText,
            light: () => popup.themeColors.hover,
            midlight: () => popup.themeColors.hover,
            mid: () => popup.themeColors.border,
            dark: () => popup.themeColors.secondaryText,
            placeholderText: () => popup.themeColors.placeholderText,
            highlightedText: () => popup.themeColors.primaryText,
            toolTipBase: () => popup.themeColors.surface,
            toolTipText: () => popup.themeColors.primaryText
        };
        for (const role in roles)
            popup.contentItem.palette[role] = Qt.binding(roles[role]);
    }
}
