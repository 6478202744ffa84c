#include "session/VolatileTokenStore.h"

namespace tavlin {

QCoro::Task<TokenStoreResult<std::optional<QString>>> VolatileTokenStore::read()
{
    QMutexLocker lock(&m_mutex);
    co_return m_token;
}

QCoro::Task<TokenStoreResult<void>> VolatileTokenStore::save(QString token)
{
    if (token.isEmpty())
        co_return std::unexpected(TokenStoreError::invalidData);
    QMutexLocker lock(&m_mutex);
    m_token = std::move(token);
    co_return {};
}

QCoro::Task<TokenStoreResult<void>> VolatileTokenStore::remove()
{
    QMutexLocker lock(&m_mutex);
    m_token.reset();
    co_return {};
}

} // namespace tavlin
