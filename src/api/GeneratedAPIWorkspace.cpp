/*
 * Gives the coders of the six workspace and export records their one explicit instantiation; a
 * record declared extern in the header needs its line here.
 */
#include "api/GeneratedAPIWorkspace.h"

template struct tavlin::coding::Coder<tavlin::GeneratedAPI::WorkspaceCapabilities>;
template struct tavlin::coding::Coder<tavlin::GeneratedAPI::WorkspaceApprovedSyncRun>;
template struct tavlin::coding::Coder<tavlin::GeneratedAPI::WorkspaceApprovedAudioSelects>;
template struct tavlin::coding::Coder<tavlin::GeneratedAPI::ProjectWorkspaceSummary>;
template struct tavlin::coding::Coder<tavlin::GeneratedAPI::ExportSettingPayload>;
template struct tavlin::coding::Coder<tavlin::GeneratedAPI::ExportSettingResponse>;
