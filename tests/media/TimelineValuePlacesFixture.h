#pragma once

#include "media/TimelineSanitizer.h"

#include <QByteArray>
#include <QList>

#include <optional>

// The places of both dialects where an editor writes a value of its own, each in a timeline the
// client cleans and the service reads whole, and the spellings of private paths and of prose that
// only looks like one that the places are tried with.
namespace tavlin::test {

struct TimelineValuePlaceCase
{
    const char *name;
    TimelineDialect dialect;
    QByteArray document;                         // "%" stands for the value
    std::optional<TimelineValuePlace> refusedAt; // nothing: the client empties the value
};

inline QByteArray fcpxmlWithValues(const QByteArray &clipName, const QByteArray &inClip,
                                   const QByteArray &inMediaRep = {})
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE fcpxml>
<fcpxml version="1.11"><resources><format id="r1" frameDuration="1/25s" width="1920" height="1080"/>
<asset id="a" name="a" start="0s" duration="100s" hasAudio="1" format="r1"><media-rep kind="original-media" src="asset://0B7C1C2E-4C0E-5A4B-9C1D-2F3E4A5B6C7D">)" +
           inMediaRep + R"(</media-rep></asset></resources><library><event name="E"><project name="P">
<sequence format="r1" tcStart="0s" duration="2s"><spine><asset-clip ref="a" offset="0s" duration="2s" name=")" +
           clipName + "\">" + inClip + R"(</asset-clip></spine>
</sequence></project></event></library></fcpxml>
)";
}

inline QByteArray xmemlWithValues(const QByteArray &clipName, const QByteArray &inClip)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE xmeml>
<xmeml version="4"><sequence><name>S</name><rate><timebase>25</timebase><ntsc>FALSE</ntsc></rate>
<media><audio><track><clipitem id="c1"><name>)" +
           clipName + R"(</name><start>0</start><end>50</end><in>0</in><out>50</out>
<file id="f1"><name>one.wav</name><pathurl>asset://0B7C1C2E-4C0E-5A4B-9C1D-2F3E4A5B6C7D</pathurl><duration>500</duration></file>)" +
           inClip + R"(</clipitem>
</track></audio></media></sequence></xmeml>
)";
}

inline QList<TimelineValuePlaceCase> timelineValuePlaces()
{
    using enum TimelineDialect;
    const auto at = [](const char *element, std::optional<QString> attribute = std::nullopt) {
        return std::optional(TimelineValuePlace{QString::fromLatin1(element), std::move(attribute)});
    };
    return {
        {"metadata value", fcpxml,
         fcpxmlWithValues("Kept",
                          R"(<metadata><md key="com.apple.proapps.studio.reel" value="%"/></metadata>)"),
         std::nullopt},
        {"metadata text", fcpxml,
         fcpxmlWithValues("Kept",
                          "<metadata><md key=\"k\"><array><string>%</string></array></md></metadata>"),
         std::nullopt},
        {"marker value", fcpxml,
         fcpxmlWithValues("Kept", R"(<marker start="1s" duration="1/25s" value="%"/>)"),
         at("marker", QStringLiteral("value"))},
        {"marker note", fcpxml,
         fcpxmlWithValues("Kept", R"(<marker start="1s" duration="1/25s" value="M" note="%"/>)"),
         std::nullopt},
        {"note", fcpxml, fcpxmlWithValues("Kept", "<note>%</note>"), std::nullopt},
        {"keyword", fcpxml, fcpxmlWithValues("Kept", R"(<keyword start="0s" duration="2s" value="%"/>)"),
         at("keyword", QStringLiteral("value"))},
        {"clip name", fcpxml, fcpxmlWithValues("%", {}), at("asset-clip", QStringLiteral("name"))},
        {"bookmark", fcpxml, fcpxmlWithValues("Kept", {}, "<bookmark>%</bookmark>"), std::nullopt},
        {"XMEML comments", xmeml,
         xmemlWithValues("Kept", "<comments><mastercomment1>%</mastercomment1></comments>"), std::nullopt},
        {"XMEML marker name", xmeml,
         xmemlWithValues("Kept",
                         "<marker><name>%</name><comment>c</comment><in>10</in><out>-1</out></marker>"),
         at("name")},
        {"XMEML marker comment", xmeml,
         xmemlWithValues("Kept",
                         "<marker><name>M</name><comment>%</comment><in>10</in><out>-1</out></marker>"),
         std::nullopt},
        {"XMEML logging description", xmeml,
         xmemlWithValues("Kept", "<logginginfo><description>%</description></logginginfo>"),
         at("description")},
        {"XMEML label", xmeml, xmemlWithValues("Kept", "<labels><label2>%</label2></labels>"), at("label2")},
        {"XMEML clip name", xmeml, xmemlWithValues("%", {}), at("name")},
    };
}

// Each names a file of the user "user", so that nothing of it may be left where it stood.
inline QList<QByteArray> privatePathForms()
{
    return {
        "~user/a.wav",
        "~user\\a.wav",
        "~first.last/Movies/a.mov",
        "see ~user/Media/a.wav",
        "../user/Media/a.wav",
        "..\\user\\Media\\a.wav",
        "./user-a.wav",
        "user/Media/a.wav",
        "user\\Media\\a.WAV",
        "Copied from user/Media/a.wav.",
        "(from ../user/a.mov)",
        "../user/Media/Take 1.mov",
        "user/Media/Take 1.mov",
        "..%2Fuser%2Fa.wav",
        "user／Media／a.wav",
        "../user/Cut.fcpxml",
        "user/Projects/Cut.prproj",
    };
}

// Prose and values that only look like relative paths: no separator, no file, or no file name.
inline QList<QByteArray> pathLikeProse()
{
    return {
        "and/or",       "24/7",
        "1/2",          "50/50 mix.wav",
        "and/or a.wav", "A.wav",
        "take 1/2",     "1001/24000s",
        "~1/2 speed",   "v2.0/final",
        "Media/",       "his/her take",
        "a ~5/10 take", "see https://example.com/media/a.wav",
    };
}

// A private path and the text that must not be left of it.
struct TracedPathForm
{
    QByteArray value; // as written in the document, "&" as "&amp;"
    QByteArray trace;
};

// Relative paths whose names hold spaces as editors' folders and files do (written as spaces,
// "%20" or no-break spaces), and local paths a web address carries in its query or fragment.
inline QList<TracedPathForm> spacedOrAddressedPathForms()
{
    const QByteArray spaced[] = {
        "Media/Take 1.mov",        "Cards/Card 1/Take 1.mov",
        "Media/My Take.wav",       "Media/Take 1.prproj",
        "Media/Take 1.fcpxml",     "Copied from Media/Take 1.mov.",
        "(see Media/My Take.wav)", "Footage/Day 2/Interview take 3.mov",
    };
    QList<TracedPathForm> forms;
    for (const QByteArray &form : spaced) {
        forms.append(TracedPathForm{form, "Take"});
        forms.append(TracedPathForm{QByteArray(form).replace(" ", "\xC2\xA0"), "Take"});
    }
    forms.append(TracedPathForm{"Media/Take%201.mov", "Take"});
    forms.append(TracedPathForm{"Cards/Card%201/Take%201.mov", "Take"});
    forms.append(TracedPathForm{"Media/Take%C2%A01.mov", "Take"});
    forms.append(TracedPathForm{"Медиа/Дубль 1.mov", "Дубль"});
    forms.append(TracedPathForm{"https://example.com/view?path=/Users/editor/Media/a.wav", "editor"});
    forms.append(TracedPathForm{"https://example.com/view?path=%2FUsers%2Feditor%2FMedia%2Fa.wav", "editor"});
    forms.append(TracedPathForm{"https://example.com/view?path=%2fhome%2feditor%2fa.wav", "editor"});
    forms.append(TracedPathForm{"https://example.com/view?id=7&amp;path=/home/editor/a.wav", "editor"});
    forms.append(TracedPathForm{"https://example.com/view?path=editor/Media/a.wav", "editor"});
    forms.append(TracedPathForm{"https://example.com/view?path=Media%2FEditor%20Take%201.mov", "Editor"});
    forms.append(TracedPathForm{"https://example.com/view#/Users/editor/a.wav", "editor"});
    forms.append(TracedPathForm{"https://example.com/view?file=~editor/a.wav", "editor"});
    forms.append(TracedPathForm{"see https://example.com/view?path=editor/a.wav now", "editor"});
    return forms;
}

// Paths in the quotes and marks text fields type (typographic quotes, guillemets, low quotes, corner
// brackets, backticks, asterisks), names with spaces that run on over numbers, lower-case words and
// brackets, and paths in a web address's user part or after its empty host.
inline QList<TracedPathForm> markedOrRunOnPathForms()
{
    return {
        {"\xE2\x80\x9C/home/alice/Media/a.wav\xE2\x80\x9D", "alice"},
        {"\xC2\xAB/home/alice/Media/a.wav\xC2\xBB", "alice"},
        {"\xE2\x80\x9E/home/alice/Media/a.wav\xE2\x80\x9C", "alice"},
        {"\xE3\x80\x8C/home/alice/Media/a.wav\xE3\x80\x8D", "alice"},
        {"`/home/alice/Media/a.wav`", "alice"},
        {"*/home/alice/Media/a.wav*", "alice"},
        {"\xE2\x80\x9C"
         "D:\\Footage\\alice.mov\xE2\x80\x9D",
         "alice"},
        {"\xC2\xAB"
         "C:\\Users\\alice\\a.wav\xC2\xBB",
         "alice"},
        {"\xE2\x80\x9C\\\\nas\\alice\\a.wav\xE2\x80\x9D", "alice"},
        {"\xE2\x80\x9C../alice/Media/a.wav\xE2\x80\x9D", "alice"},
        {"\xE2\x80\x9C~alice/Media/a.wav\xE2\x80\x9D", "alice"},
        {"\xC2\xABsmb://nas/alice/a.wav\xC2\xBB", "alice"},
        {"\xC2\xAB"
         "Media/Take1.mov\xC2\xBB",
         "Take1"},
        {"\xE2\x80\x98Media/Take1.mov\xE2\x80\x99", "Take1"},
        {"\xE3\x80\x8E"
         "Media/Take1.mov\xE3\x80\x8F",
         "Take1"},
        {"\xEF\xBC\x88"
         "Media/Take1.mov\xEF\xBC\x89",
         "Take1"},
        {"\xE2\x80\xB9/home/alice/a.wav\xE2\x80\xBA", "alice"},
        {"see\xE3\x80\x80/home/alice/a.wav", "alice"},
        {"\xE3\x80\x8A/home/alice/a.wav\xE3\x80\x8B", "alice"},
        {"`Media/Take1.mov`", "Take1"},
        {"**Media/Take1.mov**", "Take1"},
        {"Card 1/Clip 2.mov", "Clip"},
        {"\xD0\xA1\xD1\x8A\xD1\x91\xD0\xBC\xD0\xBA\xD0\xB0 1/\xD0\x94\xD1\x83\xD0\xB1\xD0\xBB\xD1\x8C 2.mov",
         "\xD0\x94\xD1\x83\xD0\xB1\xD0\xBB\xD1\x8C"},
        {"Media/Take 1 final.mov", "Take"},
        {"Media/Take 1 (copy).mov", "Take"},
        {"Media/Take 1 [wide].mov", "Take"},
        {"Footage/Video from camera/take 3.mov", "camera"},
        {"\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB5\xD0\xBA\xD1\x82/\xD0\x92\xD0\xB8\xD0\xB4\xD0\xB5\xD0\xBE \xD1\x81 "
         "\xD0\xBA\xD0\xB0\xD0\xBC\xD0\xB5\xD1\x80\xD1\x8B/\xD0\xB4\xD1\x83\xD0\xB1\xD0\xBB\xD1\x8C 3.mov",
         "\xD0\xBA\xD0\xB0\xD0\xBC\xD0\xB5\xD1\x80\xD1\x8B"},
        {"Media/take 2.mov", "take"},
        {"\xD1\x81\xD1\x8A\xD1\x91\xD0\xBC\xD0\xBA\xD0\xB0/\xD0\xB4\xD1\x83\xD0\xB1\xD0\xBB\xD1\x8C 2.mov",
         "\xD0\xB4\xD1\x83\xD0\xB1\xD0\xBB\xD1\x8C"},
        {"Scene 4/Take 12 alt (v2) [wide].mov", "Take"},
        {"Copied from Cards/Card 2/clip 4 b-roll.mov.", "b-roll"},
        {"Media/Take 1 final.mov, day two", "Take"},
        {"Day 2/Take 3 (copy).wav", "Take"},
        {"https://%2Fhome%2Falice@example.com/", "alice"},
        {"https:///home/alice/a.wav", "alice"},
        {"https://C:%5CUsers%5Calice@example.com/", "alice"},
        {"see https:///Users/alice/a.wav now", "alice"},
        {"https://app.example.com/#/Users/alice/a.wav", "alice"},
        {"https://app.example.com/open?next=/home/alice/a.wav", "alice"},
        {"docs#/home/alice/a.wav", "alice"},
        {"?file=/srv/alice/cut.mov", "alice"},
    };
}

// Prose a user writes in a note, a marker or a name, with slashes, dots, file names and web
// addresses that are no private path; none of it may be changed or refused.
inline QList<QByteArray> slashedProse()
{
    return {
        "and/or",
        "50/50",
        "see A/B cam",
        "24/7",
        "v1.2/v1.3",
        "5.1/stereo",
        "INT./EXT.",
        ".mp4/.mov",
        "и/или",
        "~5 min",
        "https://example.com/docs/brief.pdf",
        "brief: https://example.com/docs/brief.pdf#page=2",
        "https://example.com/watch?v=abc123&amp;t=30s",
        "https://example.com/search?q=and/or",
        "on/off",
        "w/ music",
        "see A/B\xC2\xA0"
        "cam",
        "A/B cam Take 2.mov",
        "and/or Take 1.mov",
        "his/her take 2.mov",
        "50/50 Mix.wav",
        "1/2 Take 3.mov",
        "INT./EXT. Take 2.mov",
        "Music/SFX stems in final mix.wav",
        "он/она: дубль 1.mov",
        "Take 1.mov",
        "Day 1: Take 3.mov, 1/2 speed",
        "12/25/2026",
        "Shot 12/25/2026 Take 1.mov",
        "10:00:00:00",
    };
}

// Review links with the routes of web pages, and prose with quotes and marks around words that are
// no path; none of it may be changed or refused.
inline QList<QByteArray> linkAndMarkedProse()
{
    return {
        "https://app.example.com/#/projects/12",
        "review: https://app.example.com/#/projects/12",
        "https://app.example.com/login?next=/dashboard",
        "https://app.example.com/auth?redirect=/account/settings",
        "?next=/dashboard",
        "?redirect=/account/settings",
        "see docs#/install/linux",
        "https://app.example.com/#/projects/12?tab=notes&amp;open=/comments/4",
        "https://review.example.com/p/12#/clips/3 (v2)",
        "https://user@example.com/docs",
        "\xE2\x80\x9C"
        "and/or\xE2\x80\x9D",
        "\xC2\xAB"
        "50/50\xC2\xBB",
        "\xE2\x80\x9CTake 1.mov\xE2\x80\x9D",
        "`and/or`",
        "*24/7*",
        "\xE3\x80\x8C"
        "A/B cam\xE3\x80\x8D",
        "\xC2\xAB"
        "https://example.com/docs/brief.pdf\xC2\xBB",
        "Music/SFX stems in final mix.wav",
        "his/her take 2.mov",
        "take 1/2 (wide).mov",
        "on/off (copy).mov",
        "Scene 1/2 take 3.mov",
    };
}

} // namespace tavlin::test
