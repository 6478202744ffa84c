// The user's request for the open project's portable XML: the session token handed to the download
// session, and the release of owned operations.
#include "model/AppModelFlowStates.h"

#include "api/TokenStore.h"

namespace tavlin {

void AppModel::clearOperationIfCurrent(QUuid operationID, std::optional<QUuid> &operationIDField,
                                       TaskHandle &taskField)
{
    if (operationIDField != operationID)
        return;
    taskField = {};
    operationIDField.reset();
}

void AppModel::startPortableXMLTokenRequest()
{
    if (!canRequestPortableXMLDownload())
        return;
    const std::shared_ptr<PortableXMLDownloadSession> session = m_portableXML.session;
    const std::optional<PortableXMLIdentity> identity = currentPortableXMLIdentity();
    if (!session || !identity)
        return;
    m_portableXML.tokenTask.cancel();
    const QUuid operationID = QUuid::createUuid();
    m_portableXML.tokenOperationID = operationID;
    QPointer<AppModel> self(this);
    m_portableXML.tokenTask = startNamedTask(
        std::nullopt, std::nullopt,
        [self, operationID, identity = *identity, session](std::stop_token stop) -> QCoro::Task<void> {
            if (self)
                co_await self->runPortableXMLTokenRequest(operationID, identity, session, stop);
        });
}

QCoro::Task<void> AppModel::runPortableXMLTokenRequest(QUuid operationID, PortableXMLIdentity identity,
                                                       std::shared_ptr<PortableXMLDownloadSession> session,
                                                       std::stop_token stop)
{
    QPointer<AppModel> self(this);
    const std::shared_ptr<TokenStore> tokenStore = m_tokenStore;
    const auto token = co_await tokenStore->read();
    if (!self)
        co_return;
    auto ownsRequest = [&] {
        return m_portableXML.tokenOperationID == operationID && currentPortableXMLIdentity() == identity &&
               m_portableXML.session == session;
    };
    if (!stop.stop_requested()) {
        if (token && token->has_value() && !(*token)->isEmpty()) {
            // The session may have moved on while the token was read; a second download never starts.
            if (ownsRequest() && canRequestPortableXMLDownload()) {
                session->startDownload(**token);
                publish(m_portableXML.state, session->state());
            }
        } else if (ownsRequest()) {
            // A missing, empty or unreadable token: the session asks for a new sign-in.
            session->handleAuthenticationRequired();
            publish(m_portableXML.state, session->state());
        }
    }
    clearOperationIfCurrent(operationID, m_portableXML.tokenOperationID, m_portableXML.tokenTask);
}

} // namespace tavlin
