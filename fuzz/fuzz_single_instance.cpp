// The messages a second start hands the running application on arbitrary bytes: no crash, the
// same URLs however the bytes arrive in pieces, only the unfinished last line kept back, and the
// URLs read write back to a
// message that reads to the same URLs. The first byte sets the size of the
// pieces; the rest is what arrives.

#include "FuzzRequire.h"
#include "app/SingleInstance.h"

#include <QByteArray>
#include <QList>
#include <QUrl>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using tavlin::fuzz::require;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const qsizetype piece = 1 + data[0] % 16;
    const QByteArray arrived(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    QByteArray whole = arrived;
    const QList<QUrl> urls = tavlin::SingleInstance::takeURLs(whole);
    require(!whole.contains('\n') && arrived.endsWith(whole));
    for (const QUrl &url : urls)
        require(url.isValid());

    QList<QUrl> pieced;
    QByteArray received;
    for (qsizetype at = 0; at < arrived.size(); at += piece) {
        received += arrived.sliced(at, std::min(piece, arrived.size() - at));
        pieced += tavlin::SingleInstance::takeURLs(received);
    }
    require(pieced == urls && received == whole);

    // Written again, each URL arrives as one line that reads to a URL written the same way (a
    // reading may normalise: a "#" inside a fragment is sent as "%23").
    const QByteArray message = tavlin::SingleInstance::message(urls);
    require(message.count('\n') == urls.size());
    QByteArray sent = message;
    const QList<QUrl> again = tavlin::SingleInstance::takeURLs(sent);
    require(sent.isEmpty() && again.size() == urls.size() &&
            tavlin::SingleInstance::message(again) == message);
    return 0;
}
