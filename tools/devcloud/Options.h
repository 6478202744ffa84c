#pragma once

#include "Faults.h"

#include <QString>
#include <QStringList>

#include <expected>
#include <vector>

namespace tavlin::devcloud {

struct SeedAccount
{
    QString email;
    QString name;
};

struct Options
{
    int port = -1; // 0 picks a free port
    QString stateDir;
    QString tlsCertificate;
    QString tlsKey;
    std::vector<SeedAccount> seedAccounts;
    std::vector<FaultRule> faults;
    int jobReads = 1;
    qint64 maxUploadBytes = qint64(2) << 30;
    int streamPauseMs = 350;
    // How a confirmed audio file's processing ends: "complete", "degraded" or "failed".
    QString processingOutcome = QStringLiteral("complete");
    // Processing leaves the transcript for the user to approve, as for files processed before
    // approved versions existed.
    bool legacyTranscripts = false;
    // The generation capabilities of the workspace summary.
    bool capabilities = true;
    // The folder of ffmpeg and ffprobe; empty: beside the program, then PATH.
    QString mediaTools;
    bool help = false;

    bool tls() const { return !tlsCertificate.isEmpty(); }
};

// The arguments after the program name.
std::expected<Options, QString> parseOptions(const QStringList &arguments);
QString usage();

} // namespace tavlin::devcloud
