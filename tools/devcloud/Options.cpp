/*
 * Reads the command line into an Options value and holds the help text that describes it.
 * parseOptions() walks the arguments once, splitting off or fetching a value for each option,
 * checking it and storing it, and stops with a message at the first one it cannot accept. Rules
 * that concern several options are checked after the walk, because the options may come in any
 * order. Fault rules are handed to parseFaultRule(), so their syntax is defined in one place.
 */
#include "Options.h"

namespace tavlin::devcloud {

QString usage()
{
    // The defaults and ranges named in this text are repeated by hand from Options and from the
    // parsers. A change to a default, an option or a fault action has to be made here as well.
    return QStringLiteral(
        "usage: tavlin-devcloud --port N --state DIR [--tls-cert FILE --tls-key FILE]\n"
        "                       [--seed-account EMAIL:NAME ...] [--fail PATTERN=ACTION ...]\n"
        "                       [--job-reads N] [--max-upload-bytes N] [--stream-pause-ms N]\n"
        "                       [--processing complete|degraded|failed] [--legacy-transcripts]\n"
        "                       [--capabilities on|off] [--media-tools DIR]\n"
        "\n"
        "Serves a local stand-in of the cloud API on 127.0.0.1 (port 0 picks a free one) and\n"
        "prints \"listening on <url>\" as its first line. State is kept in DIR.\n"
        "Seeded accounts take their password from TAVLIN_DEVCLOUD_PASSWORD.\n"
        "ACTION is one of\n"
        "  STATUS               an HTTP status, with {\"detail\": \"injected fault\"}\n"
        "  delay:MS             the request is served MS milliseconds late\n"
        "  drop                 a 200 head is sent, then the connection ends before its body\n"
        "  silent-drop          the connection ends before one byte of a reply\n"
        "  applied-drop, applied-silent-drop, applied-cut\n"
        "                       the request is served (a write is applied, a generation started\n"
        "                       runs on to its story), then the reply is broken as by drop or\n"
        "                       silent-drop, or its body is cut to half\n"
        "PATTERN is a path where * matches anything, optionally after a method (\"PUT */path\").\n"
        "Story and Short generation streams (*/stories/generate-stream, */generate-short-stream)\n"
        "also take these actions:\n"
        "  stream-drop:N       the next stream closes its connection after N events\n"
        "  stream-409:CODE     the request is refused with 409 {\"detail\": {\"code\": CODE}}\n"
        "  stream-error[:CODE] the next generation ends with an \"error\" event instead of \"done\"\n"
        "Faults can also be managed at runtime: GET, POST {pattern, action, times}\n"
        "and DELETE /_control/faults; times counts the requests a rule applies to.\n"
        "GET /_control/late-requests gives {\"late\": N}, the requests a delay holds or serves.\n"
        "A confirmed upload's job reads as running N times (default 1), then as complete.\n"
        "A timeline (previewed or uploaded) whose media references are not asset identities or\n"
        "https addresses, or any of whose other values names a file, is refused with 422\n"
        "{\"detail\": {\"code\": \"private_media_locator\"}}; an uploaded one is not kept. One over a\n"
        "bound of the client's reading (attributes per element and in all, nesting, the length of\n"
        "one text) is refused at once with 422 {\"detail\": {\"code\": \"timeline_over_limit\",\n"
        "\"bound\": NAME, \"limit\": N}}.\n"
        "A story generation writes its events N ms apart (default 350, the pace of a real one);\n"
        "0 writes them at once.\n"
        "--processing: how every audio job ends (default complete); a degraded job keeps its\n"
        "  transcript, which can then not be approved; a failed one has none.\n"
        "--legacy-transcripts: processing approves no generator inputs; the transcript waits for the\n"
        "  user's approval (preflight and approve), as for audio processed before approved versions.\n"
        "--capabilities off: the workspace summary switches off approved versions and result writing.\n"
        "--media-tools DIR: the folder holding ffprobe and ffmpeg, which time the transcript to the\n"
        "  uploaded mix (default: ../share/tavlin/bin beside the program, then PATH). A file they\n"
        "  cannot read is transcribed as a minute of speech.\n");
}

// When an option is repeated, the last value wins, except for --seed-account and --fail, which add
// an entry each time.
std::expected<Options, QString> parseOptions(const QStringList &arguments)
{
    Options options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        auto name = arguments[i];
        QString value;
        bool hasValue = false;
        // Only the first '=' splits, so "--fail=/a=503" gives the name "--fail" and the value
        // "/a=503", whose own '=' is left for parseFaultRule().
        if (const auto eq = name.indexOf(u'='); name.startsWith(u"--") && eq > 0) {
            value = name.mid(eq + 1);
            name.truncate(eq);
            hasValue = true;
        }
        // Reading goes on after a request for help, so a mistake in a later argument is still
        // reported in place of the help.
        if (name == u"--help" || name == u"-h") {
            options.help = true;
            continue;
        }
        // This option stands alone. Written with "=..." it is not taken here and ends as an
        // unknown option below.
        if (name == u"--legacy-transcripts" && !hasValue) {
            options.legacyTranscripts = true;
            continue;
        }
        if (!hasValue) {
            if (i + 1 >= arguments.size())
                return std::unexpected(QStringLiteral("%1 needs a value").arg(name));
            // The next argument is taken as it stands, even if it begins with dashes. Advancing i
            // keeps the loop from reading it again as an option.
            value = arguments[++i];
        }
        if (name == u"--port") {
            bool ok = false;
            options.port = value.toInt(&ok);
            // Negative numbers are refused, which leaves the default of -1 free to mean that no
            // port was given.
            if (!ok || options.port < 0 || options.port > 65535)
                return std::unexpected(QStringLiteral("--port must be 0 to 65535"));
        } else if (name == u"--job-reads") {
            bool ok = false;
            options.jobReads = value.toInt(&ok);
            if (!ok || options.jobReads < 0 || options.jobReads > 1000)
                return std::unexpected(QStringLiteral("--job-reads must be 0 to 1000"));
        } else if (name == u"--max-upload-bytes") {
            bool ok = false;
            // Read as a 64-bit number because the upper bound, 64 GiB or 68,719,476,736 bytes,
            // does not fit an int. The shift in the check is done on a qint64 for the same reason.
            options.maxUploadBytes = value.toLongLong(&ok);
            if (!ok || options.maxUploadBytes < 1 || options.maxUploadBytes > (qint64(64) << 30))
                return std::unexpected(QStringLiteral("--max-upload-bytes must be 1 to 64 GiB"));
        } else if (name == u"--stream-pause-ms") {
            bool ok = false;
            options.streamPauseMs = value.toInt(&ok);
            if (!ok || options.streamPauseMs < 0 || options.streamPauseMs > 10'000)
                return std::unexpected(QStringLiteral("--stream-pause-ms must be 0 to 10000"));
        } else if (name == u"--processing") {
            // Checked here so that the stored outcome is one of these three words and code reading
            // it later need not handle another.
            if (value != u"complete" && value != u"degraded" && value != u"failed")
                return std::unexpected(QStringLiteral("--processing must be complete, degraded or failed"));
            options.processingOutcome = value;
        } else if (name == u"--capabilities") {
            if (value != u"on" && value != u"off")
                return std::unexpected(QStringLiteral("--capabilities must be on or off"));
            options.capabilities = value == u"on";
        } else if (name == u"--media-tools") {
            options.mediaTools = value;
        } else if (name == u"--state") {
            options.stateDir = value;
        } else if (name == u"--tls-cert") {
            options.tlsCertificate = value;
        } else if (name == u"--tls-key") {
            options.tlsKey = value;
        } else if (name == u"--seed-account") {
            // The first colon separates the two, so a name may itself contain colons. Without a
            // colon, left(-1) returns the whole value, which does no harm because the check below
            // refuses that case.
            const auto colon = value.indexOf(u':');
            const auto email = value.left(colon).trimmed();
            const auto accountName = colon < 0 ? QString() : value.mid(colon + 1).trimmed();
            if (colon < 0 || !email.contains(u'@') || accountName.isEmpty())
                return std::unexpected(QStringLiteral("--seed-account needs EMAIL:NAME"));
            options.seedAccounts.push_back({email, accountName});
        } else if (name == u"--fail") {
            auto rule = parseFaultRule(value);
            // Both texts go into one arg() call. With two chained calls, a "%2" inside the user's
            // pattern would be taken for the next placeholder.
            if (!rule)
                return std::unexpected(QStringLiteral("--fail %1: %2").arg(value, rule.error()));
            // The rules stay in the order given, which matters to a FaultTable because the first
            // match wins.
            options.faults.push_back(std::move(*rule));
        } else {
            return std::unexpected(QStringLiteral("unknown option %1").arg(name));
        }
    }
    // Help comes before the checks for required options, so that --help works on its own without a
    // port or a state folder.
    if (options.help)
        return options;
    if (options.port < 0)
        return std::unexpected(QStringLiteral("--port is required"));
    // An option given with an empty value counts as not given, here and for the TLS pair below.
    if (options.stateDir.isEmpty())
        return std::unexpected(QStringLiteral("--state is required"));
    // Both or neither must be set. Options::tls() looks at the certificate alone and relies on
    // this check for the key.
    if (options.tlsCertificate.isEmpty() != options.tlsKey.isEmpty())
        return std::unexpected(QStringLiteral("--tls-cert and --tls-key go together"));
    return options;
}

} // namespace tavlin::devcloud
