// engine serve: answers JSON-lines commands on standard input, one reply per line on
// standard output. Diagnostics go to standard error only.
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

namespace {

constexpr int protocolVersion = 1;
constexpr std::string_view engineVersion = "0.1.0";

void writeLine(const QJsonObject &message)
{
    const QByteArray line = QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}

void writeError(const QJsonValue &id, const char *code, const QString &text)
{
    QJsonObject reply{{QStringLiteral("version"), protocolVersion},
                      {QStringLiteral("type"), QStringLiteral("error")},
                      {QStringLiteral("payload"),
                       QJsonObject{{QStringLiteral("code"), QString::fromLatin1(code)},
                                   {QStringLiteral("message"), text}}}};
    if (id.isDouble())
        reply.insert(QStringLiteral("id"), id);
    writeLine(reply);
}

void handle(const std::string &line)
{
    QJsonParseError parseError;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromStdString(line), &parseError);
    if (!document.isObject()) {
        writeError(QJsonValue(), "invalid-request", QStringLiteral("the line is not a JSON object"));
        return;
    }
    const QJsonObject command = document.object();
    const QJsonValue id = command.value(QStringLiteral("id"));
    if (command.value(QStringLiteral("version")).toInt(-1) != protocolVersion || !id.isDouble()
        || !command.value(QStringLiteral("command")).isString()
        || !command.value(QStringLiteral("payload")).isObject()) {
        writeError(id, "invalid-request", QStringLiteral("the command is malformed"));
        return;
    }
    const QString name = command.value(QStringLiteral("command")).toString();
    if (name == QLatin1String("ping")) {
        writeLine({{QStringLiteral("version"), protocolVersion},
                   {QStringLiteral("id"), id},
                   {QStringLiteral("type"), QStringLiteral("result")},
                   {QStringLiteral("payload"),
                    QJsonObject{{QStringLiteral("ok"), true},
                                {QStringLiteral("engineVersion"),
                                 QString::fromUtf8(engineVersion.data(), qsizetype(engineVersion.size()))}}}});
        return;
    }
    writeError(id, "unknown-command", QStringLiteral("unknown command"));
}

int serve()
{
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty())
            handle(line);
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && std::string_view(argv[1]) == "serve")
        return serve();
    std::fprintf(stderr, "usage: engine serve\n");
    return 64;
}
