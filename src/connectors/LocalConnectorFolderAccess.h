#pragma once

#include "platform/SecurityScopedBookmarkClient.h"

#include <QUrl>

namespace tavlin {

// Security-scoped access to an exchange folder for the life of one operation: started when made,
// stopped again when it ends, and only when it was granted.
class LocalConnectorFolderAccess
{
public:
    LocalConnectorFolderAccess(const SecurityScopedBookmarkClient &bookmarks, QUrl folder)
        : m_bookmarks(bookmarks), m_folder(std::move(folder)), m_started(bookmarks.startAccessing(m_folder))
    {
    }
    ~LocalConnectorFolderAccess()
    {
        if (m_started)
            m_bookmarks.stopAccessing(m_folder);
    }
    LocalConnectorFolderAccess(const LocalConnectorFolderAccess &) = delete;
    LocalConnectorFolderAccess &operator=(const LocalConnectorFolderAccess &) = delete;

private:
    const SecurityScopedBookmarkClient &m_bookmarks;
    QUrl m_folder;
    bool m_started;
};

} // namespace tavlin
