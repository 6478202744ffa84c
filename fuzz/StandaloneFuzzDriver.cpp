// main() for an LLVMFuzzerTestOneInput target where libFuzzer is not available. It runs every
// input of the corpus folders given on the command line, then blind mutations of them (there is
// no coverage feedback) until a time or run budget is spent. Built with the sanitizers, that is
// a cheap smoke fuzzer; one seed always produces the same inputs in the same order.
//
//   fuzz_<name> [-flag=value ...] [folder or file ...]
//
// Flags are spelled as libFuzzer spells them, with one or two dashes; others are ignored:
//   -max_total_time=S   stop mutating after S seconds (0: no limit)
//   -runs=N             stop after N mutated inputs (-1: no limit)
//   -seed=N             mutation seed, 1 unless given; 0 takes one from the clock
//   -max_len=N          longest mutated input; 4096 or the longest corpus input unless given
//   -timeout=S          an input that runs longer than S seconds fails (0: no limit)
//   -artifact_prefix=P  a failing input is written to P + "crash-<hash>" (or "timeout-<hash>")
// Given files only, it runs them once and stops, to replay a failure.

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

// Passes inputs one at a time to LLVMFuzzerTestOneInput inside this process, so a failure ends the
// whole run. The main function reads the options, loads the corpus, fills the globals that the
// signal handlers read and only then installs the handlers. Corpus entries and mutants all go
// through runInput, which publishes the current input in g_input while the target runs. The death
// callback and the signal handlers reach that input through reportInput, which saves it before the
// process ends. Mutator draws new inputs from the corpus and from its own recent results.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);
// Weak, so its address is null when the target does not define it; main tests that before the
// call.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int *argc, char ***argv);
// Present when a sanitizer runtime is linked in.
extern "C" __attribute__((weak)) void __sanitizer_set_death_callback(void (*callback)());

// UndefinedBehaviorSanitizer ends a run through abort(), so the failing input gets written.
extern "C" const char *__ubsan_default_options()
{
    return "print_stacktrace=1:abort_on_error=1";
}

namespace {

using Bytes = std::vector<std::uint8_t>;

// libFuzzer's exit status for an input that ran too long.
constexpr int timeoutExitCode = 70;

struct Options
{
    // With this at 0 and runs at -1, the mutation loop has no end of its own and stops only on a
    // failure or from outside.
    long long maxTotalTime = 0;
    long long runs = -1;
    std::uint64_t seed = 1;
    // 0 means not given; main then derives the limit from the corpus.
    std::size_t maxLen = 0;
    long long timeout = 1200;
    std::string artifactPrefix = "./";
    std::vector<std::string> paths;
};

// What the signal handlers need; only lock-free atomics and plain data set before fuzzing.
static_assert(std::atomic<std::int64_t>::is_always_lock_free);
// Non-null only while the target is running. It points at the caller's vector, which must stay
// alive and unchanged until runInput returns.
std::atomic<const Bytes *> g_input{nullptr};
std::atomic<std::int64_t> g_inputStart{0}; // CLOCK_MONOTONIC nanoseconds
std::atomic<std::uint64_t> g_inputNumber{0};
// Lets the first report win: a death callback may be followed by SIGABRT for the same failure, and
// the second call then returns at once.
std::atomic<bool> g_reported{false};
std::uint64_t g_seed = 0;
long long g_timeout = 0;
// A plain array, so that a handler needs no std::string; parseOptions refuses a prefix that does
// not fit with its terminator.
char g_artifactPrefix[1024] = "./";

std::int64_t monotonicNanoseconds()
{
    // Setting the system clock does not move this clock, and clock_gettime may be called from a
    // signal handler.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Async-signal-safe output.

void writeAll(int fd, const void *data, std::size_t size)
{
    const auto *p = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd, p, size);
        if (written <= 0)
            return;
        // write() may accept only part of the data, so the loop goes on with the remainder.
        p += written;
        size -= std::size_t(written);
    }
}

void writeText(int fd, const char *text)
{
    writeAll(fd, text, std::strlen(text));
}

void writeNumber(int fd, std::uint64_t number)
{
    // The largest 64-bit number has 20 digits. No terminator is written, as the length comes from
    // the end pointer.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    writeAll(fd, digits, std::size_t(end - digits));
}

void writeEscaped(int fd, const Bytes &input)
{
    static constexpr char hex[] = "0123456789abcdef";
    char chunk[256];
    std::size_t used = 0;
    for (const std::uint8_t byte : input) {
        // One byte can take four characters (0x0a becomes \x0a), so the chunk is flushed when
        // fewer than four are free: at 252 used it still fits, at 253 it is written out first.
        if (used + 4 > sizeof chunk) {
            writeAll(fd, chunk, used);
            used = 0;
        }
        if (byte == '"' || byte == '\\') {
            chunk[used++] = '\\';
            chunk[used++] = char(byte);
        } else if (byte >= 0x20 && byte < 0x7f) {
            chunk[used++] = char(byte);
        } else {
            chunk[used++] = '\\';
            chunk[used++] = 'x';
            chunk[used++] = hex[byte >> 4];
            chunk[used++] = hex[byte & 0xf];
        }
    }
    writeAll(fd, chunk, used);
}

std::uint64_t fnv1a(const Bytes &input)
{
    // FNV-1a in 64 bits. The same bytes always get the same file name, so replaying a failure with
    // the same prefix rewrites its artifact instead of adding another.
    std::uint64_t hash = 0xcbf29ce484222325;
    for (const std::uint8_t byte : input)
        hash = (hash ^ byte) * 0x100000001b3;
    return hash;
}

// Writes the running input to the artifact file and describes it on stderr, once.
void reportInput(const char *kind)
{
    const Bytes *input = g_input.load();
    // The null test comes first, so that a signal between inputs does not use up the one report.
    if (!input || g_reported.exchange(true))
        return;
    // The 64 extra bytes cover the kind, the dash, 16 hash digits and the terminator; "timeout"
    // needs 7 + 1 + 16 + 1 = 25.
    char path[sizeof g_artifactPrefix + 64];
    std::size_t length = std::strlen(g_artifactPrefix);
    std::memcpy(path, g_artifactPrefix, length);
    std::memcpy(path + length, kind, std::strlen(kind));
    length += std::strlen(kind);
    path[length++] = '-';
    const std::uint64_t hash = fnv1a(*input);
    // Sixteen steps from the highest four bits to the lowest, so leading zeros are kept and the
    // name has a fixed length.
    for (int shift = 60; shift >= 0; shift -= 4)
        path[length++] = "0123456789abcdef"[(hash >> shift) & 0xf];
    path[length] = '\0';

    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // If the file cannot be opened, the report still goes to stderr, and a short input can be
    // recovered from the escaped text there.
    if (fd >= 0) {
        writeAll(fd, input->data(), input->size());
        ::close(fd);
    }
    writeText(2, "\n== fuzz driver: ");
    writeText(2, kind);
    writeText(2, " on input #");
    writeNumber(2, g_inputNumber.load());
    writeText(2, " (seed ");
    writeNumber(2, g_seed);
    writeText(2, "), ");
    writeNumber(2, input->size());
    writeText(2, fd >= 0 ? " bytes written to " : " bytes, could not write ");
    writeText(2, path);
    writeText(2, "\n");
    if (input->size() <= 4096) {
        writeText(2, "== input: \"");
        writeEscaped(2, *input);
        writeText(2, "\"\n");
    }
}

// Called by the sanitizer runtime before it ends the process, while g_input still names the input
// at fault.
void onDeath()
{
    reportInput("crash");
}

// Installed with SA_RESETHAND: abort() raises again, and a trap repeats, with the default action.
void onFatalSignal(int)
{
    reportInput("crash");
}

void onAlarm(int)
{
    // The signal can land between a failing call in the target and its look at errno, so the value
    // is put back before returning.
    const int savedErrno = errno;
    // The check runs once a second, so the limit can be overrun by up to about a second: with a
    // timeout of 5 and an input that starts 0.3 s after a tick, the tick 5.7 s into it is the
    // first to fire.
    if (g_input.load() && monotonicNanoseconds() - g_inputStart.load() > g_timeout * 1'000'000'000) {
        reportInput("timeout");
        writeText(2, "== fuzz driver: the input ran longer than the timeout\n");
        // _exit skips atexit handlers and static destructors, which must not run from a signal
        // handler while the target is interrupted midway.
        _exit(timeoutExitCode);
    }
    errno = savedErrno;
}

void installHandlers(long long timeout)
{
    // Null when no sanitizer runtime is linked in; the signal handlers below then do the reporting
    // alone.
    if (__sanitizer_set_death_callback)
        __sanitizer_set_death_callback(onDeath);
    struct sigaction fatal = {};
    fatal.sa_handler = onFatalSignal;
    fatal.sa_flags = SA_RESETHAND;
    sigemptyset(&fatal.sa_mask);
    sigaction(SIGABRT, &fatal, nullptr);
    sigaction(SIGILL, &fatal, nullptr);
    if (timeout <= 0)
        return;
    struct sigaction alarm = {};
    alarm.sa_handler = onAlarm;
    // Restartable system calls in the target resume after each tick instead of failing with EINTR.
    alarm.sa_flags = SA_RESTART;
    sigemptyset(&alarm.sa_mask);
    sigaction(SIGALRM, &alarm, nullptr);
    // First tick after one second, then one every second. ITIMER_REAL counts elapsed time and not
    // processor time, so a target that sleeps or blocks is caught too.
    itimerval tick{{1, 0}, {1, 0}};
    setitimer(ITIMER_REAL, &tick, nullptr);
}

void runInput(const Bytes &input)
{
    // An exact-size copy, so that reading past the end is a heap overflow to AddressSanitizer.
    const std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[input.size()]);
    std::copy(input.begin(), input.end(), copy.get());
    g_inputNumber.fetch_add(1);
    // The start time is stored before the pointer. The other way round, a tick between the two
    // stores would measure the new input from the start of the previous one and could report a
    // false timeout.
    g_inputStart.store(monotonicNanoseconds());
    g_input.store(&input);
    LLVMFuzzerTestOneInput(copy.get(), input.size());
    // Cleared so that a later tick or a failure in the driver's own code is not blamed on this
    // input.
    g_input.store(nullptr);
}

// Mutation

class Mutator
{
public:
    Mutator(std::uint64_t seed, const std::vector<Bytes> &corpus, std::size_t maxLen)
        : m_state(seed), m_corpus(corpus), m_maxLen(maxLen)
    {
    }

    // A corpus entry or a recent mutant, changed by one to five mutations.
    Bytes next()
    {
        // Once there are recent mutants, one input in four starts from one of them, so changes
        // pile up over generations. With an empty corpus the other three start from no bytes at
        // all.
        Bytes data;
        if (!m_recent.empty() && oneIn(4))
            data = m_recent[below(m_recent.size())];
        else if (!m_corpus.empty())
            data = m_corpus[below(m_corpus.size())];
        // Corpus entries may be longer than the limit; the mutations below rely on starting within
        // it.
        if (data.size() > m_maxLen)
            data.resize(m_maxLen);
        for (std::size_t count = 1 + below(5); count > 0; --count)
            mutate(data);
        // Every mutant is kept, whatever the target makes of it. Once 64 are held, a new one
        // replaces a random slot, so some old ones survive for long.
        if (m_recent.size() < recentCapacity)
            m_recent.push_back(data);
        else
            m_recent[below(recentCapacity)] = data;
        return data;
    }

private:
    static constexpr std::size_t recentCapacity = 64;

    // splitmix64: fixed output for a seed on every platform, unlike the standard distributions.
    std::uint64_t random()
    {
        std::uint64_t z = (m_state += 0x9e3779b97f4a7c15);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
        z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
        return z ^ (z >> 31);
    }
    // A value in [0, bound), or 0 for a bound of 0, which avoids a division by zero and draws
    // nothing from the generator.
    std::size_t below(std::size_t bound) { return bound == 0 ? 0 : std::size_t(random() % bound); }
    bool oneIn(std::size_t n) { return below(n) == 0; }
    std::uint8_t randomByte() { return std::uint8_t(random()); }

    void mutate(Bytes &data)
    {
        // Cases 0 to 3 need existing bytes and, on empty input, break out to the insertion of
        // random bytes below. Values 8 and 9 go there directly, so it gets two draws in ten even
        // for non-empty input.
        switch (below(10)) {
        case 0:
            if (!data.empty()) {
                data[below(data.size())] ^= std::uint8_t(1u << below(8));
                return;
            }
            break;
        case 1:
            if (!data.empty()) {
                data[below(data.size())] = randomByte();
                return;
            }
            break;
        case 2:
            if (!data.empty()) {
                const std::size_t start = below(data.size());
                // Three deletions in four are held to 8 bytes, the rest may reach the end. For 100
                // bytes and start 90 that means removing 1 to 8 bytes, or 1 to 10.
                const std::size_t limit =
                    oneIn(4) ? data.size() - start : std::min<std::size_t>(data.size() - start, 8);
                const auto begin = data.begin() + std::ptrdiff_t(start);
                data.erase(begin, begin + std::ptrdiff_t(1 + below(limit)));
                return;
            }
            break;
        case 3:
            if (!data.empty()) {
                const std::size_t start = below(data.size());
                // Copied out first, because place() changes data and would invalidate iterators
                // into it.
                const Bytes part(data.begin() + std::ptrdiff_t(start),
                                 data.begin() + std::ptrdiff_t(start + 1 + below(data.size() - start)));
                place(data, part);
                return;
            }
            break;
        case 4:
            splice(data);
            return;
        case 5:
            interestingInteger(data);
            return;
        case 6:
            interestingText(data);
            return;
        case 7:
            byteRun(data);
            return;
        default:
            break;
        }
        Bytes bytes(1 + below(4));
        for (std::uint8_t &byte : bytes)
            byte = randomByte();
        place(data, bytes);
    }

    // Inserts bytes at a random place, or writes them over what is there.
    void place(Bytes &data, const Bytes &bytes)
    {
        if (bytes.empty())
            return;
        if (!data.empty() && oneIn(2)) {
            const std::size_t at = below(data.size());
            // Overwriting never lengthens the input; what would pass the end is dropped. Eight
            // bytes written at 97 of 100 change only the last three.
            const std::size_t count = std::min(bytes.size(), data.size() - at);
            std::copy_n(bytes.begin(), count, data.begin() + std::ptrdiff_t(at));
            return;
        }
        // Insertion is cut to the space left under the limit, and the comparison keeps the
        // unsigned subtraction from wrapping. With a limit of 4096 and 4090 bytes present, a run
        // of 16 adds 6; at the limit nothing is inserted.
        const std::size_t room = m_maxLen > data.size() ? m_maxLen - data.size() : 0;
        const std::size_t count = std::min(bytes.size(), room);
        // One more than the size, so that the end is a possible place and empty input gives 0.
        const std::size_t at = below(data.size() + 1);
        data.insert(data.begin() + std::ptrdiff_t(at), bytes.begin(), bytes.begin() + std::ptrdiff_t(count));
    }

    // Crosses the input with another corpus entry, or inserts a piece of one.
    void splice(Bytes &data)
    {
        if (m_corpus.empty())
            return;
        const Bytes &other = m_corpus[below(m_corpus.size())];
        if (other.empty())
            return;
        const std::size_t from = below(other.size());
        if (oneIn(2)) {
            // Keeps a random-length head and appends the other entry's tail up to the limit. If
            // 100 bytes are cut to 40 and the other entry has 300 with from at 250, the result has
            // 90.
            data.resize(below(data.size() + 1));
            const std::size_t count =
                std::min(other.size() - from, m_maxLen - std::min(m_maxLen, data.size()));
            data.insert(data.end(), other.begin() + std::ptrdiff_t(from),
                        other.begin() + std::ptrdiff_t(from + count));
        } else {
            const std::size_t count = 1 + below(std::min<std::size_t>(other.size() - from, 64));
            place(data,
                  Bytes(other.begin() + std::ptrdiff_t(from), other.begin() + std::ptrdiff_t(from + count)));
        }
    }

    // A boundary value in binary, 1, 2, 4 or 8 bytes wide, in either byte order.
    void interestingInteger(Bytes &data)
    {
        static constexpr std::uint64_t values[] = {0,
                                                   1,
                                                   0xffffffffffffffff,
                                                   0x7f,
                                                   0x80,
                                                   0xff,
                                                   0x100,
                                                   0x7fff,
                                                   0x8000,
                                                   0xffff,
                                                   0x10000,
                                                   0x7fffffff,
                                                   0x80000000,
                                                   0xffffffff,
                                                   0x100000000,
                                                   0x7fffffffffffffff,
                                                   0x8000000000000000};
        const std::uint64_t value = values[below(std::size(values))];
        // Shifting by 0 to 3 gives 1, 2, 4 or 8.
        const std::size_t width = std::size_t(1) << below(4);
        Bytes bytes(width);
        const bool bigEndian = oneIn(2);
        // Only the low bytes that fit the width are kept: 0x7fff in four big-endian bytes is 00 00
        // 7f ff, while 0x100 in one byte is 0.
        for (std::size_t i = 0; i < width; ++i)
            bytes[bigEndian ? width - 1 - i : i] = std::uint8_t(value >> (8 * i));
        place(data, bytes);
    }

    // A boundary number or an awkward token as text; it replaces a number already in the input
    // half of the time.
    void interestingText(Bytes &data)
    {
        static constexpr std::string_view texts[] = {
            "0",
            "-0",
            "1",
            "-1",
            "0.0",
            "-0.0",
            "0.1",
            "1.5",
            "1e-400",
            "-1e-400",
            "4.9e-324",
            "2.2250738585072014e-308",
            "1.7976931348623157e308",
            "1e308",
            "1e309",
            "-1e309",
            "127",
            "128",
            "255",
            "256",
            "2147483647",
            "2147483648",
            "-2147483649",
            "4294967295",
            "4294967296",
            "9007199254740993",
            "9223372036854775807",
            "9223372036854775808",
            "-9223372036854775808",
            "-9223372036854775809",
            "9223372036854775807.5",
            "18446744073709551615",
            "18446744073709551616",
            "1e19",
            "1E+2",
            "NaN",
            "Infinity",
            "null",
            "true",
            "false",
            "\"\"",
            "[]",
            "{}",
            "\\u0000",
            "\\ud800",
            "\\udc00",
            "\\ud83d\\ude00",
            "\xc0\x80",
            "\xed\xa0\x80",
            "\xf4\x90\x80\x80",
            "%00",
            "%ff",
            "%",
            "'",
            ";",
            "=",
        };
        const std::string_view text = texts[below(std::size(texts))];
        const Bytes bytes(text.begin(), text.end());
        const auto isNumberByte = [](std::uint8_t c) {
            return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
        };
        if (!data.empty() && oneIn(2)) {
            // The search runs from a random position to the end and does not wrap; if it meets no
            // digit, the text goes to place() instead.
            const auto digit = std::find_if(data.begin() + std::ptrdiff_t(below(data.size())), data.end(),
                                            [](std::uint8_t c) { return c >= '0' && c <= '9'; });
            if (digit != data.end()) {
                // The digit found may be in the middle of a number, so the range grows both ways:
                // in "a:-12.5}" a hit on the 2 replaces all of -12.5. As e counts as a number
                // byte, "size1" loses "e1".
                auto first = digit;
                while (first != data.begin() && isNumberByte(*(first - 1)))
                    --first;
                const auto last = std::find_if_not(digit, data.end(), isNumberByte);
                const auto at = data.erase(first, last);
                data.insert(at, bytes.begin(), bytes.end());
                // This path does not go through place(), so it has to enforce the limit itself.
                if (data.size() > m_maxLen)
                    data.resize(m_maxLen);
                return;
            }
        }
        place(data, bytes);
    }

    // A run of one byte, from a few bytes to several kilobytes.
    void byteRun(Bytes &data)
    {
        static constexpr std::size_t lengths[] = {16, 64, 128, 255, 256, 1000, 1024, 4096, 65536};
        static constexpr std::uint8_t bytes[] = {0x00, 0xff, 0x7f, 0x80, '0', '9', '[', '{',
                                                 '"',  '\\', ' ',  '\n', 'a', '%', ';'};
        // Half of the runs are 2 to 8 bytes long, the others take a length from the table.
        const std::size_t length = oneIn(2) ? 2 + below(7) : lengths[below(std::size(lengths))];
        std::uint8_t byte = randomByte();
        // Half of the runs use a byte from the table. Otherwise, for non-empty input, it is evenly
        // a byte already present or the random one.
        if (oneIn(2))
            byte = bytes[below(std::size(bytes))];
        else if (!data.empty() && oneIn(2))
            byte = data[below(data.size())];
        place(data, Bytes(std::min(length, m_maxLen), byte));
    }

    // The only source of randomness here. Adding, removing or reordering a draw anywhere in the
    // class changes all later inputs for a given seed.
    std::uint64_t m_state;
    // A reference, so the corpus must outlive the mutator.
    const std::vector<Bytes> &m_corpus;
    std::size_t m_maxLen;
    std::vector<Bytes> m_recent;
};

// Command line

bool parseNumber(std::string_view text, long long &out)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The whole text must be used up: "10s" fails, as do an empty value and a number out of range.
    return error == std::errc() && end == text.data() + text.size();
}

bool parseOptions(int argc, char **argv, Options &options)
{
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // A lone "-" is taken as a path.
        if (!arg.starts_with('-') || arg.size() == 1) {
            options.paths.emplace_back(arg);
            continue;
        }
        arg.remove_prefix(arg.starts_with("--") ? 2 : 1);
        const std::size_t equals = arg.find('=');
        const std::string_view name = arg.substr(0, equals);
        // A flag without "=" counts as 1, so "-runs" means one mutated input.
        const std::string_view value = equals == std::string_view::npos ? "1" : arg.substr(equals + 1);
        long long number = 0;
        const bool numeric = parseNumber(value, number);
        if (name == "artifact_prefix") {
            // The comparison leaves room for the terminator, so at most 1023 characters pass; main
            // copies the prefix with its terminator into the array without a further check.
            if (value.size() >= sizeof g_artifactPrefix) {
                std::fprintf(stderr, "fuzz driver: -artifact_prefix is too long\n");
                return false;
            }
            options.artifactPrefix = value;
        } else if (name == "max_total_time" || name == "runs" || name == "seed" || name == "max_len" ||
                   name == "timeout") {
            // Only runs may be negative, and main treats any negative count as no limit.
            if (!numeric || (number < 0 && name != "runs")) {
                std::fprintf(stderr, "fuzz driver: -%.*s needs a number\n", int(name.size()), name.data());
                return false;
            }
            if (name == "max_total_time")
                options.maxTotalTime = number;
            else if (name == "runs")
                options.runs = number;
            else if (name == "seed")
                options.seed = std::uint64_t(number);
            else if (name == "max_len")
                options.maxLen = std::size_t(number);
            else
                options.timeout = number;
        } else {
            std::fprintf(stderr, "fuzz driver: ignoring -%.*s\n", int(name.size()), name.data());
        }
    }
    return true;
}

bool readFile(const std::filesystem::path &path, Bytes &out)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    out.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

// Every regular file under the given folders and every given file, folders in path order.
bool loadInputs(const std::vector<std::string> &paths, std::vector<Bytes> &inputs,
                std::vector<std::string> &names, bool &onlyFiles)
{
    // Stays true only if every path is a file. Without any paths it is false, so main fuzzes from
    // an empty corpus instead of replaying nothing.
    onlyFiles = !paths.empty();
    for (const std::string &path : paths) {
        std::error_code error;
        std::vector<std::filesystem::path> files;
        if (std::filesystem::is_directory(path, error)) {
            onlyFiles = false;
            // The error_code overloads are used, so a failure ends the walk without an exception
            // and is reported after the branch.
            for (auto it = std::filesystem::recursive_directory_iterator(path, error);
                 !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
                if (it->is_regular_file(error))
                    files.push_back(it->path());
            }
            // Directory order is unspecified, and the mutator picks entries by index, so without
            // sorting one seed could give different inputs on another machine.
            std::sort(files.begin(), files.end());
        } else if (std::filesystem::is_regular_file(path, error)) {
            files.emplace_back(path);
        } else {
            std::fprintf(stderr, "fuzz driver: no such folder or file: %s\n", path.c_str());
            return false;
        }
        if (error) {
            std::fprintf(stderr, "fuzz driver: cannot read %s: %s\n", path.c_str(), error.message().c_str());
            return false;
        }
        for (const std::filesystem::path &file : files) {
            Bytes bytes;
            if (!readFile(file, bytes)) {
                std::fprintf(stderr, "fuzz driver: cannot read %s\n", file.c_str());
                return false;
            }
            // Both lists grow together: names[i] is the file that inputs[i] came from.
            inputs.push_back(std::move(bytes));
            names.push_back(file.string());
        }
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // Runs before the options are parsed, since it receives pointers to argc and argv and may
    // change them.
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    Options options;
    if (!parseOptions(argc, argv, options))
        return 1;
    // Replaced before it is stored and printed, so a run seeded from the clock can be repeated
    // with the seed it shows.
    if (options.seed == 0)
        options.seed = std::uint64_t(std::chrono::system_clock::now().time_since_epoch().count());

    std::vector<Bytes> corpus;
    std::vector<std::string> names;
    bool onlyFiles = false;
    if (!loadInputs(options.paths, corpus, names, onlyFiles))
        return 1;

    g_seed = options.seed;
    g_timeout = options.timeout;
    std::memcpy(g_artifactPrefix, options.artifactPrefix.c_str(), options.artifactPrefix.size() + 1);
    installHandlers(options.timeout);

    if (onlyFiles) {
        for (std::size_t i = 0; i < corpus.size(); ++i) {
            // Printed before the run, so after a failure the last name shown is the file that
            // caused it.
            std::fprintf(stderr, "fuzz driver: running %s\n", names[i].c_str());
            runInput(corpus[i]);
        }
        std::fprintf(stderr, "fuzz driver: ran %zu inputs\n", corpus.size());
        return 0;
    }

    // A longest entry of 10000 bytes gives 10000, one of 50 gives 4096. The limit applies to
    // mutants only; corpus entries run at full length.
    std::size_t maxLen = options.maxLen;
    if (maxLen == 0) {
        maxLen = 4096;
        for (const Bytes &input : corpus)
            maxLen = std::max(maxLen, input.size());
    }
    std::fprintf(stderr, "fuzz driver: seed %llu, %zu corpus inputs, max_len %zu, max_total_time %lld\n",
                 static_cast<unsigned long long>(options.seed), corpus.size(), maxLen, options.maxTotalTime);

    // Taken before the corpus runs, so that time counts against the budget. The corpus is still
    // run in full, even if no time is left for mutants.
    const auto start = std::chrono::steady_clock::now();
    for (const Bytes &input : corpus)
        runInput(input);

    Mutator mutator(options.seed, corpus, maxLen);
    const auto deadline = start + std::chrono::seconds(options.maxTotalTime);
    long long runs = 0;
    while (options.runs < 0 || runs < options.runs) {
        // Looked at only between inputs, so a slow one can overrun the budget. With a budget of 0
        // the deadline equals the start and is never consulted.
        if (options.maxTotalTime > 0 && std::chrono::steady_clock::now() >= deadline)
            break;
        const Bytes input = mutator.next();
        runInput(input);
        // Corpus inputs are not counted, so -runs=0 runs the corpus alone.
        ++runs;
    }

    // The time includes the corpus runs while the rate counts only mutants, so a large corpus
    // lowers the figure.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr, "fuzz driver: done, %zu corpus inputs and %lld mutated inputs in %.1f s (%.0f/s)\n",
                 corpus.size(), runs, seconds, seconds > 0 ? double(runs) / seconds : 0.0);
    return 0;
}
