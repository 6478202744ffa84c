/*
 * Holds the single explicit instantiation of the coder for each material record, so files that
 * include the header link to this code; a record declared extern there but not instantiated here
 * can leave undefined symbols at link time.
 */
#include "api/GeneratedAPIMaterials.h"

template struct tavlin::coding::Coder<tavlin::GeneratedAPI::CurrentAudioMaterial>;
template struct tavlin::coding::Coder<tavlin::GeneratedAPI::CurrentXmlMaterial>;
template struct tavlin::coding::Coder<tavlin::GeneratedAPI::ProjectCurrentMaterialsResponse>;
template struct tavlin::coding::Coder<tavlin::GeneratedAPI::AudioUrlResponse>;
template struct tavlin::coding::Coder<tavlin::GeneratedAPI::PortableXmlUrlResponse>;
template struct tavlin::coding::Coder<tavlin::GeneratedAPI::PortableXmlErrorResponse>;
template struct tavlin::coding::Coder<tavlin::GeneratedAPI::MaterialRevisionConflictDetail>;
template struct tavlin::coding::Coder<tavlin::GeneratedAPI::MaterialRevisionConflictResponse>;
