// The portable XML of the open project: its identity, download state and capability check.
#include "model/AppModelFlowStates.h"

#include "api/TokenStore.h"

namespace tavlin {

namespace {

// 64 * 1024 * 1024 is 67,108,864 bytes. A record of exactly this size is still opened; one byte
// more yields an empty result without a read.
constexpr qint64 maximumPortableXMLArtifactBytes = 64 * 1024 * 1024;

bool isRetryable(const PortableXMLArtifactFailure &failure)
{
    using Kind = PortableXMLArtifactFailure::Kind;
    switch (failure.kind) {
    case Kind::sourceUnavailable:
    case Kind::metadataUnavailable:
    case Kind::integrityFailure:
    case Kind::connectionUnavailable:
    case Kind::storageUnavailable:
        return true;
    // A kind that is not listed above counts as final, so a newly added kind offers no retry until
    // it gets a case here.
    default:
        return false;
    }
}

} // namespace

// Exists only when the selection, the materials revision and the resolved XML all refer to the
// same project. The id comparisons keep values of a previously open project from being combined
// with the new selection.
std::optional<PortableXMLIdentity> AppModel::currentPortableXMLIdentity() const
{
    if (!m_projects.selectedProjectID)
        return std::nullopt;
    const QUuid s = *m_projects.selectedProjectID;
    const auto revision = materialsRevision();
    // Revision 0 is valid; a negative one gives no identity.
    if (!revision || revision->projectID != s || revision->revision < 0)
        return std::nullopt;
    const auto &xml = m_materials.committed.xml;
    if (xml.kind != CurrentXMLMaterialHydrationState::Kind::resolved || xml.projectID != s)
        return std::nullopt;
    return PortableXMLIdentity{s, xml.fileID, xml.contextID, revision->revision};
}

// The stored state is withheld while there is no session or no current identity, even though the
// member still holds its last value.
std::optional<PortableXMLDownloadSessionState> AppModel::currentPortableXMLDownloadState() const
{
    if (!m_portableXML.session || !currentPortableXMLIdentity())
        return std::nullopt;
    return m_portableXML.state;
}

std::optional<PortableXMLArtifactRecord> AppModel::portableXMLArtifactForSelectedProject() const
{
    const auto state = currentPortableXMLDownloadState();
    if (!state || state->kind != PortableXMLDownloadSessionState::Kind::ready)
        return std::nullopt;
    // A ready record can be older than the materials. If it was made for revision 3 and the
    // materials are at 4, the identities differ and nothing is offered.
    if (state->record.identity != currentPortableXMLIdentity())
        return std::nullopt;
    return state->record;
}

// Asks the session itself and not the published copy of its state. A failed download may be
// requested again only for the current identity and a retryable failure.
bool AppModel::canRequestPortableXMLDownload() const
{
    const auto identity = currentPortableXMLIdentity();
    if (!identity || !m_portableXML.session)
        return false;
    const auto state = m_portableXML.session->state();
    if (state.kind == PortableXMLDownloadSessionState::Kind::available)
        return state.identity == *identity;
    if (state.kind == PortableXMLDownloadSessionState::Kind::failed)
        return state.identity == *identity && isRetryable(state.failure);
    return false;
}

// Has three outcomes: the bytes, an empty optional when the record is not current, too large or
// cancelled, and an error when the read fails. Callers must tell the empty optional from an error.
QCoro::Task<std::expected<std::optional<QByteArray>, PortableXMLArtifactFailure>>
AppModel::openPortableXMLArtifact(PortableXMLArtifactRecord record)
{
    if (portableXMLArtifactForSelectedProject() != record || record.sizeBytes > maximumPortableXMLArtifactBytes
        || !m_portableXML.session)
        co_return std::nullopt;
    QPointer<AppModel> self(this);
    // This shared pointer keeps the session alive during the read, and it serves afterwards to
    // detect that the model has switched to another session.
    const auto session = m_portableXML.session;
    const Generation g = m_session.generation;
    auto data = co_await session->readVerifiedArtifact(record.identity, record, std::stop_token());
    if (!data) {
        if (data.error().isCancelled())
            co_return std::nullopt;
        co_return std::unexpected(portableXMLArtifactFailure(data.error()));
    }
    // Project, session and record can all change while the read is suspended, so the bytes are
    // handed out only if the record is still the current one.
    if (!*data || !self || !isCurrentSession(g) || m_portableXML.session != session
        || portableXMLArtifactForSelectedProject() != record)
        co_return std::nullopt;
    co_return std::move(*data);
}

void AppModel::startPortableXMLCapabilityCheck(std::shared_ptr<PortableXMLDownloadSession> session)
{
    m_portableXML.capabilityTask.cancel();
    const QUuid operationID = QUuid::createUuid();
    // The id is stored before the launch, so the task finds it in place however early it runs. An
    // older check then fails its ownership test, because its id no longer matches.
    m_portableXML.capabilityOperationID = operationID;
    QPointer<AppModel> self(this);
    m_portableXML.capabilityTask = launchTask(nullptr, [self, operationID, session](std::stop_token stop) -> QCoro::Task<void> {
        if (self)
            co_await self->runPortableXMLCapabilityCheck(operationID, session, stop);
    });
}

QCoro::Task<void> AppModel::runPortableXMLCapabilityCheck(QUuid operationID,
                                                          std::shared_ptr<PortableXMLDownloadSession> session,
                                                          std::stop_token stop)
{
    QPointer<AppModel> self(this);
    const auto tokenStore = m_tokenStore;
    const auto token = co_await tokenStore->read();
    if (!self)
        co_return;
    // Reads members of the model, so it may be called only after the pointer test above.
    auto ownsCheck = [&] {
        return !stop.stop_requested() && m_portableXML.capabilityOperationID == operationID
               && m_portableXML.session == session;
    };
    // A failed read, no stored token and an empty token are treated alike. A session that is
    // already ready is left as it is and not asked for authentication.
    if (!token || !token->has_value() || (*token)->isEmpty()) {
        if (ownsCheck() && session->state().kind != PortableXMLDownloadSessionState::Kind::ready) {
            session->handleAuthenticationRequired();
            publish(m_portableXML.state, session->state());
        }
    } else if (ownsCheck()) {
        if (const auto identity = currentPortableXMLIdentity()) {
            session->provideCapabilityToken(**token);
            // Compared again after the token is handed over, so that the state is published only
            // if that call left the identity and the session unchanged.
            if (currentPortableXMLIdentity() == identity && m_portableXML.session == session)
                publish(m_portableXML.state, session->state());
        }
    }
    // A newer check keeps its own handle and id.
    clearOperationIfCurrent(operationID, m_portableXML.capabilityOperationID, m_portableXML.capabilityTask);
}

void AppModel::resetPortableXMLSession()
{
    const auto session = m_portableXML.session;
    if (!session)
        return;
    const auto identity = currentPortableXMLIdentity();
    // An unchanged identity returns here, so repeated calls neither cancel a running check nor
    // touch the session.
    if (identity == m_portableXML.identity)
        return;
    m_portableXML.tokenTask.cancel();
    m_portableXML.tokenTask = {};
    m_portableXML.capabilityTask.cancel();
    m_portableXML.capabilityTask = {};
    m_portableXML.identity = identity;
    // The session receives the new identity, which may be empty, before its state is published and
    // a check begins. Without an identity, no check starts.
    session->setIdentity(identity);
    publish(m_portableXML.state, session->state());
    if (identity)
        startPortableXMLCapabilityCheck(session);
}

// Unlike resetPortableXMLSession, this does not compare identities: a new check starts even for
// the same one, and that check reads the token store afresh.
void AppModel::resetPortableXMLDownloadSession()
{
    const auto session = m_portableXML.session;
    if (!session)
        return;
    session->resumeAfterAuthentication();
    publish(m_portableXML.state, session->state());
    startPortableXMLCapabilityCheck(session);
}

} // namespace tavlin
