/*
 * Instantiates the coder of each account, project and folder record once, so that units including
 * the header need not compile it again. A record whose extern template line stands in the header
 * needs its line here too, or linking can fail.
 */
#include "api/GeneratedAPIAccount.h"

template struct tavlin::coding::Coder<tavlin::GeneratedAPI::LoginRequest>;
template struct tavlin::coding::Coder<tavlin::GeneratedAPI::UserResponse>;
template struct tavlin::coding::Coder<tavlin::GeneratedAPI::AuthResponse>;
template struct tavlin::coding::Coder<tavlin::GeneratedAPI::ResendVerificationRequest>;
template struct tavlin::coding::Coder<tavlin::GeneratedAPI::MessageResponse>;
template struct tavlin::coding::Coder<tavlin::GeneratedAPI::ProjectCreate>;
template struct tavlin::coding::Coder<tavlin::GeneratedAPI::ProjectResponse>;
template struct tavlin::coding::Coder<tavlin::GeneratedAPI::ProjectUpdate>;
template struct tavlin::coding::Coder<tavlin::GeneratedAPI::FolderCreate>;
template struct tavlin::coding::Coder<tavlin::GeneratedAPI::FolderResponse>;
template struct tavlin::coding::Coder<tavlin::GeneratedAPI::FolderUpdate>;
