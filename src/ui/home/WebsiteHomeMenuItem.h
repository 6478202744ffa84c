#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantList>

#include <functional>

namespace tavlin {

// One entry of a home menu: an item with children opens a submenu and never runs an action of its own.
struct WebsiteHomeMenuItem
{
    QString id;
    QString title;
    bool enabled = true;
    bool destructive = false;
    QList<WebsiteHomeMenuItem> children;
    std::function<void()> action;
};

// The actions of one menu by item id, rebuilt whole from its items; a later item of the same id
// replaces an earlier one.
class WebsiteHomeMenuActions
{
public:
    void rebuild(const QList<WebsiteHomeMenuItem> &items);
    // Runs the action registered under the id; false when there is none.
    bool perform(const QString &id) const;

private:
    void add(const QList<WebsiteHomeMenuItem> &items);

    QHash<QString, std::function<void()>> m_actions;
};

// The items as the menu views read them: maps of id, title, enabled, destructive and children.
QVariantList menuItemsValue(const QList<WebsiteHomeMenuItem> &items);

} // namespace tavlin
