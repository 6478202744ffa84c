#pragma once

#include <QQuickItem>
#include <QString>

namespace tavlin::test {

// The item of that object name in the visual tree under root. Repeater delegates and the
// children of a popup's content are items of the tree but not children of their QObject
// parents, so the object tree alone does not find them.
inline QQuickItem *findQuickItem(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = findQuickItem(child, name))
            return found;
    return nullptr;
}

} // namespace tavlin::test
