#pragma once

#include <QUrl>

namespace tavlin {

// Opens a saved side file with its default application.
class SideFileOpening
{
public:
    virtual ~SideFileOpening() = default;

    // True when it opened.
    virtual bool open(const QUrl &file) = 0;
};

} // namespace tavlin
