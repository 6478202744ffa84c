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
    int streamPauseMs = 40;
    bool help = false;

    bool tls() const { return !tlsCertificate.isEmpty(); }
};

// The arguments after the program name.
std::expected<Options, QString> parseOptions(const QStringList &arguments);
QString usage();

} // namespace tavlin::devcloud
