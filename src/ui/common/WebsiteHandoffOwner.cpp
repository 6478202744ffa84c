/*
 * Supplies the default opener, which passes the address to Qt's desktop services.
 */
#include "ui/common/WebsiteHandoffOwner.h"

#include <QDesktopServices>

namespace tavlin {

bool WebsiteHandoffNotifier::openWithDesktop(const QUrl &address)
{
    return QDesktopServices::openUrl(address);
}

} // namespace tavlin
