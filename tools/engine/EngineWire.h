#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <expected>
#include <optional>

namespace tavlin::engine {

inline constexpr int protocolVersion = 1;

// A failure answered to the application as an `error` reply: a machine code and an English message.
struct EngineError
{
    QString code;
    QString message;
    QString source = {}; // the path of the source file at fault, when one is

    bool operator==(const EngineError &) const = default;
};

struct EngineCommand
{
    qint64 id = 0;
    QString command;
    QJsonObject payload;
};

// A line that is not a command. The id is kept when one could be read, so the reply can name it.
struct RejectedLine
{
    std::optional<qint64> id;
    EngineError error;
};

std::expected<EngineCommand, RejectedLine> parseCommandLine(const QByteArray &line);

// True when the text reads as an `artifact` reference: "artifact://" and a non-empty path.
bool isArtifactReference(const QString &text);

QByteArray resultLine(qint64 id, const QJsonObject &payload);
QByteArray errorLine(std::optional<qint64> id, const EngineError &error);
QByteArray eventLine(const QJsonObject &payload);

// Writes one whole line to standard output; a reader that went away is ignored.
void writeLine(const QByteArray &line);

} // namespace tavlin::engine
