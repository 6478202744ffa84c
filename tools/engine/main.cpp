// engine serve: the local audio engine. It answers JSON-lines commands on standard input with one
// line each on standard output and mixes audio with the ffmpeg and ffprobe in its bin/ folder.
// Diagnostics go to standard error only.
#include "EngineServer.h"

#include <QCoreApplication>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <string_view>
#include <sys/resource.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc != 2 || std::string_view(argv[1]) != "serve") {
        std::fprintf(stderr, "usage: engine serve\n");
        return 64;
    }
    // A reader that went away must give write errors, not end the engine.
    ::signal(SIGPIPE, SIG_IGN);
    // Lead a process group of our own so a stop that signals it reaches every child as well. A
    // terminal's job is already its own group, and leaving it would stop us on the next read.
    if (!::isatty(STDIN_FILENO) && ::getpgrp() != ::getpid())
        ::setpgid(0, 0);
    // Each clip is one open input of ffmpeg; long timelines need more than the default 1024.
    rlimit files{};
    constexpr rlim_t enoughFiles = 65536;
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < enoughFiles) {
        files.rlim_cur = std::min(files.rlim_max, enoughFiles);
        ::setrlimit(RLIMIT_NOFILE, &files);
    }

    QCoreApplication application(argc, argv);
    tavlin::engine::EngineServer server(QCoreApplication::applicationDirPath());
    if (!server.start()) {
        std::fprintf(stderr, "engine: could not set up its signal handling\n");
        return 70;
    }
    return application.exec();
}
