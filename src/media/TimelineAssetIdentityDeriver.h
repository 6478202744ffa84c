#pragma once

#include "media/TimelineAssetID.h"

#include <QByteArrayView>
#include <QUuid>

#include <memory>

struct evp_md_ctx_st;

namespace tavlin {

// The keyed hash behind asset identities for one scope under one key already read: the key's
// inner and outer hash states and the message's fixed opening are prepared once, so each locator
// costs only the hashing of its own bytes. Gives exactly the identities of the one-shot HMAC.
// One deriver serves one thread at a time.
class TimelineAssetIdentityDeriver
{
public:
    TimelineAssetIdentityDeriver(const QUuid &scopeID, QByteArrayView key);

    // The identity of a locator already in its normalised form, as UTF-8.
    TimelineAssetID assetID(QByteArrayView normalizedLocator);

private:
    struct ContextDeleter
    {
        void operator()(evp_md_ctx_st *context) const;
    };
    using Context = std::unique_ptr<evp_md_ctx_st, ContextDeleter>;

    Context m_inner; // has taken the key's inner pad and the message's opening
    Context m_outer; // has taken the key's outer pad
    Context m_scratch;
};

} // namespace tavlin
