// The compose stage's stored draft read back from arbitrary bytes: no crash, a document of another
// project is never taken for this one's, and a draft read once writes out as a document that reads
// back as the same draft.

#include "FuzzRequire.h"
#include "content/ScenarioDraftStore.h"

#include <QByteArray>
#include <QUuid>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using tavlin::fuzz::require;

// The project of the seeds in corpus/scenario_draft.
const QUuid project{QStringLiteral("6F1C33C8-46B5-4C16-9F0A-53C1B43B5D22")};
const QUuid otherProject{QStringLiteral("0B0D7F62-2B0E-4F52-9D41-6A5D8A7C1E11")};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray document(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto stored = tavlin::decodeStoredScenarioDraft(document, project);
    const auto other = tavlin::decodeStoredScenarioDraft(document, otherProject);
    require(!(stored && other));
    if (!stored)
        return 0;
    const QByteArray written = tavlin::encodeStoredScenarioDraft(project, *stored);
    require(tavlin::decodeStoredScenarioDraft(written, project) == stored);
    require(!tavlin::decodeStoredScenarioDraft(written, otherProject));
    return 0;
}
