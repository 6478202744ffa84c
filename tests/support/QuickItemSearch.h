#pragma once

#include <QQuickItem>
#include <QString>

namespace tavlin::test {

// The item of that object name in the visual tree under root. Repeater delegates and the
// children of a popup's content are items of the tree but not children of their QObject
// parents, so the object tree alone does not find them. shownOnly: the one the user sees, where
// several share the name and some are hidden (a hidden item hides all it holds).
inline QQuickItem *findQuickItem(QQuickItem *root, const QString &name, bool shownOnly = false)
{
    if (!root || (shownOnly && !root->isVisible()))
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = findQuickItem(child, name, shownOnly))
            return found;
    return nullptr;
}

} // namespace tavlin::test
