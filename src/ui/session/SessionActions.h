#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <functional>

namespace tavlin {

// The model operations the session area starts; the model supplies them, tests supply fakes.
struct SessionActions
{
    std::function<QCoro::Task<void>(QString email, QString password)> signIn;
    std::function<QCoro::Task<void>()> signOut;
    std::function<QCoro::Task<void>()> startSession;
    std::function<void()> returnToSignIn;
    // True when the browser accepted the address; none means the desktop's URL handler.
    std::function<bool(QUrl)> openWebsiteURL;
};

} // namespace tavlin
