/*
 * Flattens a tree of menu items into callbacks keyed by id and, separately, turns the same tree
 * into nested maps for the views. Those maps carry no callback, so a chosen entry comes back as an
 * id that perform looks up.
 */
#include "ui/home/WebsiteHomeMenuItem.h"

#include <QVariantMap>

namespace tavlin {

void WebsiteHomeMenuActions::rebuild(const QList<WebsiteHomeMenuItem> &items)
{
    m_actions.clear();
    add(items);
}

void WebsiteHomeMenuActions::add(const QList<WebsiteHomeMenuItem> &items)
{
    for (const WebsiteHomeMenuItem &item : items) {
        // An item with children contributes just its descendants, even when it has an action set.
        // A leaf without an action is not registered, so perform returns false for its id.
        if (!item.children.isEmpty())
            add(item.children);
        else if (item.action)
            m_actions.insert(item.id, item.action);
    }
}

bool WebsiteHomeMenuActions::perform(const QString &id) const
{
    const auto found = m_actions.constFind(id);
    if (found == m_actions.constEnd())
        return false;
    const std::function<void()> action = *found; // the action may rebuild this registry
    action();
    return true;
}

QVariantList menuItemsValue(const QList<WebsiteHomeMenuItem> &items)
{
    QVariantList list;
    for (const WebsiteHomeMenuItem &item : items)
        list.append(QVariantMap{{QStringLiteral("id"), item.id},
                                {QStringLiteral("title"), item.title},
                                {QStringLiteral("enabled"), item.enabled},
                                {QStringLiteral("destructive"), item.destructive},
                                {QStringLiteral("children"), menuItemsValue(item.children)}});
    return list;
}

} // namespace tavlin
