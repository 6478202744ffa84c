#include "support/EditorPlays.h"

#include "media/TimelineLocalMediaCoordinator.h"
#include "support/TestPaths.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

namespace tavlin::test {

namespace {

// The markers of the clip-markers timelines, in frames of 29.97 of each medium.
QList<EditorMarker> clipMarkers(const QString &dialect)
{
    constexpr double frame = 1001 / 30000.0;
    const bool xmeml = dialect == u"xmeml"_s;
    const auto kind = [&](const QString &written) { return xmeml ? u"marker"_s : written; };
    QList<EditorMarker> markers;
    const auto mark = [&](const QStringList &media, const QList<qint64> &at, const QString &of,
                          const QString &name, const QString &note = {}) {
        for (qsizetype k = 0; k < media.size(); ++k)
            markers.append({media[k], double(at[k]) * frame, kind(of), name, note});
    };
    const QStringList synced{u"Cam A.mov"_s, u"Lav.wav"_s};
    // The recorder is connected over the stretch the sync clip uses: the frame before it marks the
    // camera alone.
    mark({u"Cam A.mov"_s}, {59}, u"marker"_s, u"Sync before"_s);
    if (xmeml)
        mark({u"Lav.wav"_s}, {89}, u"marker"_s, u"Sync before"_s);
    mark(synced, {60, 90}, u"marker"_s, u"Sync first"_s);
    mark(synced, {239, 269}, u"to do"_s, u"Sync last"_s, u"check the focus"_s);
    if (xmeml) {
        mark(synced, {150, 180}, u"marker"_s, u"Sync range"_s, u"ten frames"_s);
        mark({u"Cam C.mov"_s}, {119}, u"marker"_s, u"Compound before"_s);
        mark({u"Cam C.mov"_s}, {120}, u"marker"_s, u"Compound first"_s);
        mark({u"Cam C.mov"_s}, {200}, u"marker"_s, u"Compound middle"_s, u"fifteen frames"_s);
        mark({u"Cam C.mov"_s}, {299}, u"marker"_s, u"Compound last"_s);
        mark({u"Cam D.mov"_s}, {30}, u"marker"_s, u"Plain first"_s);
        mark({u"Cam D.mov"_s}, {100}, u"marker"_s, u"Plain middle"_s, u"a point"_s);
        mark({u"Cam D.mov"_s}, {209}, u"marker"_s, u"Plain last"_s);
        mark({u"Cam D.mov"_s}, {210}, u"marker"_s, u"Plain after"_s);
    } else {
        mark(synced, {150, 180}, u"chapter"_s, u"Sync chapter"_s, u"the story starts"_s);
        const QStringList angles{u"Cam B.mov"_s, u"Lav.wav"_s};
        mark(angles, {300, 300}, u"marker"_s, u"Multicam first"_s);
        mark(angles, {400, 400}, u"done"_s, u"Multicam done"_s, u"checked"_s);
        mark(angles, {479, 479}, u"chapter"_s, u"Multicam last"_s);
        mark(angles, {480, 480}, u"to do"_s, u"Multicam after"_s);
        mark({u"Cam C.mov"_s}, {119}, u"chapter"_s, u"Compound before"_s);
        mark({u"Cam C.mov"_s}, {120}, u"to do"_s, u"Compound first"_s);
        mark({u"Cam C.mov"_s}, {200}, u"chapter"_s, u"Compound chapter"_s);
        mark({u"Cam C.mov"_s}, {299}, u"marker"_s, u"Compound last"_s, u"end on the laugh"_s);
        mark({u"Cam D.mov"_s}, {29}, u"to do"_s, u"Plain before"_s);
        mark({u"Cam D.mov"_s}, {30}, u"chapter"_s, u"Plain first"_s);
        mark({u"Cam D.mov"_s}, {100}, u"done"_s, u"Plain done"_s);
        mark({u"Cam D.mov"_s}, {209}, u"marker"_s, u"Plain last"_s, u"hold"_s);
    }
    mark({u"Cam C.mov"_s}, {250}, u"marker"_s, u"Inside the compound"_s);
    return markers;
}

// The Windows interview at 29.97: the recorder's channels 1 and 3 under the camera's three
// clips, in frames of the sequence and of the recorder from their first, and the music's two
// sides keyed alike in the music's own frames from 212 at 655 of the sequence, each side at half
// of its level, as the sides of a stereo clip sound.
QList<PlayedStretch> freshxmotherHeard()
{
    constexpr double frame = 1001 / 30000.0;
    const double lowered = 20 * std::log10(0.630957);
    const double bed = 20 * std::log10(0.125893 / 2), up = 20 * std::log10(0.501187 / 2);
    const QList<std::pair<double, double>> duck{
        {655 * frame, bed}, {955 * frame, bed}, {967 * frame, up}, {1013 * frame, up}, {1024 * frame, bed}};
    const QString recorder = u"240314_003.WAV"_s, music = u"Тихая гавань (инструментал).wav"_s;
    return {{recorder, 0, 412 * frame, 1835 * frame, 1, 1},
            {recorder, 0, 412 * frame, 1835 * frame, 1, 3, {{0, lowered}}},
            {recorder, 412 * frame, 961 * frame, 3609 * frame, 1, 1},
            {recorder, 412 * frame, 961 * frame, 3609 * frame, 1, 3, {{412 * frame, lowered}}},
            {music, 655 * frame, 1387 * frame, 212 * frame, 1, 1, duck},
            {music, 655 * frame, 1387 * frame, 212 * frame, 1, 2, duck},
            {recorder, 1021 * frame, 1387 * frame, 5372 * frame, 1, 1},
            {recorder, 1021 * frame, 1387 * frame, 5372 * frame, 1, 3, {{1021 * frame, lowered}}}};
}

// The interview cut from two multiclips at 23.976, as heard: the recorder's two channels (its
// active audio angle) under every clip item, in frames of the sequence and of the recorder from its
// first. Multiclip 1 counts the recorder's own frames, multiclip 2 camera B's, 126 frames later;
// a 16-frame crossfade over the jump at 309, the boom on channel 2 at -6 dB (0.501187) on the
// third and fifth items, the lavalier on channel 1 at +2 dB (1.258925) on the fourth.
QList<PlayedStretch> freshxmrefHeard()
{
    constexpr double frame = 1001 / 24000.0;
    const QString recorder = u"T012_1104.WAV"_s;
    const double down = 20 * std::log10(0.501187), up = 20 * std::log10(1.258925);
    return {{recorder, 0, 317 * frame, 1517 * frame, 1, 1},
            {recorder, 0, 317 * frame, 1517 * frame, 1, 2},
            {recorder, 301 * frame, 496 * frame, 1851 * frame, 1, 1},
            {recorder, 301 * frame, 496 * frame, 1851 * frame, 1, 2},
            {recorder, 496 * frame, 739 * frame, 2301 * frame, 1, 1},
            {recorder, 496 * frame, 739 * frame, 2301 * frame, 1, 2, {{496 * frame, down}}},
            {recorder, 739 * frame, 868 * frame, 2587 * frame, 1, 1, {{739 * frame, up}}},
            {recorder, 739 * frame, 868 * frame, 2587 * frame, 1, 2},
            {recorder, 868 * frame, 1105 * frame, 3390 * frame, 1, 1},
            {recorder, 868 * frame, 1105 * frame, 3390 * frame, 1, 2, {{868 * frame, down}}}};
}

// The interview with auditions as XMEML: each stereo medium's two channels as clip items of their
// own, in frames of the sequence and of each medium from its first; the room tone 12 dB down
// (0.251189), the B-roll's close-up 8 dB down (0.398107).
QList<PlayedStretch> auditionXmemlHeard()
{
    const QList<std::pair<double, double>> room{{193 / 25.0, 20 * std::log10(0.251189)}};
    const QList<std::pair<double, double>> closeUp{{517 / 25.0, 20 * std::log10(0.398107)}};
    QList<PlayedStretch> heard;
    const auto both = [&](const QString &medium, int at, int end, int in,
                          const QList<std::pair<double, double>> &level = {}) {
        for (const int channel : {1, 2})
            heard.append({medium, at / 25.0, end / 25.0, in / 25.0, 1, channel, level});
    };
    const QString recorder = u"T007_0521.WAV"_s, camB = u"B008_C011_0521KD.mov"_s;
    both(recorder, 0, 163, 2259);
    both(camB, 163, 301, 2640);
    both(u"Фон_цех_стерео.wav"_s, 193, 289, 309, room);
    both(recorder, 301, 517, 5374);
    both(u"C0093.MP4"_s, 517, 565, 151, closeUp);
    both(u"C0101.MP4"_s, 565, 642, 346);
    both(recorder, 699, 861, 4532);
    return heard;
}

// The interview by the sea at 23.976, as heard: the recorder (its two channels) under both answers
// in sync with the camera 273 of its frames later, the camera's own sound inside the workshop
// compound on both of its uses, and the waltz from its frame 300 keyed 14 dB down from the slowed
// shot on, in frames of the sequence and of each medium from its first. The XMEML sounds each channel on a
// track of its own.
QList<PlayedStretch> freshmarksHeard(bool xmeml)
{
    constexpr double frame = 1001 / 24000.0;
    const QString camera = u"A012_C004_0921KV.mov"_s, recorder = u"250921_007.WAV"_s;
    const QString waltz = u"Осенний вальс (фортепиано).wav"_s;
    const double down = xmeml ? 20 * std::log10(0.199526) : -14;
    QList<PlayedStretch> heard;
    const auto play = [&](const QString &medium, qint64 at, qint64 end, qint64 in, double level = 0) {
        for (const int channel : xmeml ? QList<int>{1, 2} : QList<int>{0}) {
            PlayedStretch stretch{medium, double(at) * frame, double(end) * frame, double(in) * frame, 1,
                                  channel};
            if (level != 0)
                stretch.level = {{double(at) * frame, level}};
            heard.append(stretch);
        }
    };
    play(recorder, 0, 311, 2690);
    play(waltz, 311, 1141, 300, down);
    play(camera, 383, 533, 6910);
    play(recorder, 576, 911, 10147);
    play(camera, 1007, 1141, 6990);
    return heard;
}

// The markers of the interview by the sea, in frames of each medium from its first at 23.976. Those
// on the sync clips mark the camera and the recorder alike (273 frames later); the one on the
// camera's clip inside the first, the camera alone. The markers before the first answer's in point,
// on its out point and past the slowed clip's used frames mark nothing the editor plays. XMEML has
// its markers on the picture items only, and no kinds.
QList<EditorMarker> freshmarksMarkers(bool xmeml)
{
    constexpr double frame = 1001 / 24000.0;
    const QString camera = u"A012_C004_0921KV.mov"_s, recorder = u"250921_007.WAV"_s;
    const QString slowed = u"C001_C009_0921MP.mov"_s, broll = u"B003_C017_0921KV.mov"_s;
    QList<EditorMarker> markers;
    const auto mark = [&](const QString &medium, qint64 at, const QString &kind, const QString &name,
                          const QString &note) {
        markers.append({medium, double(at) * frame, xmeml ? u"marker"_s : kind, name, note});
    };
    const auto synced = [&](qint64 at, const QString &kind, const QString &name, const QString &note) {
        mark(camera, at, kind, name, note);
        if (!xmeml)
            mark(recorder, at + 273, kind, name, note);
    };
    synced(2417, u"marker"_s, u"Начало ответа"_s, u"Вера: \"ну, с чего начать\" & <вдох>"_s);
    synced(2500, u"chapter"_s, u"Глава 1 — «Дом» 🏠"_s, u"детство — «у моря»"_s);
    mark(camera, 2611, u"to do"_s, u"Фокус «плывёт»"_s, u"проверить <резкость> & \"шум\""_s);
    mark(slowed, 1521, u"marker"_s, u"Волна — рапид 🌊"_s, u"50 % & \"брызги\""_s);
    mark(camera, 6920, u"marker"_s, u"Руки «мастера»"_s, u"крупно & <без склейки>"_s);
    mark(camera, 7010, u"to do"_s, u"Стружка & «резец»"_s, u"звук \"станка\" — проверить"_s);
    mark(camera, 7070, u"marker"_s, u"Второй заход"_s, u"«резец» & \"стружка\" — ещё раз"_s);
    mark(camera, 7100, u"marker"_s, u"Улыбка 😊"_s, u"Вера смеётся — «оставить»"_s);
    synced(9900, u"done"_s, u"Звук «чистый» ✅"_s, u"без ветра"_s);
    synced(10190, u"marker"_s, u"Склейка внахлёст"_s, u"длится & за «склейку»"_s);
    mark(broll, 1290, u"done"_s, u"Чайки & <ветер>"_s, u"150 % — «быстро»"_s);
    mark(broll, 3131, u"marker"_s, u"Лодка «Вера» 🚤"_s, u"Пётр: \"заводи\" & <мотор>"_s);
    return markers;
}

// The markers the editor put on the XMEML sequences themselves.
// The interview at 29.97 from 00:59:50:00 whose media hold their sound in several streams: camera
// A (10:42:13:21) an MXF of four mono tracks, the guest's lavalier on 2; camera B (10:42:15:07) a MOV
// of its picture, its timecode and two mono tracks, the host's lavalier on 2; the recorder
// (10:42:11:05, 76 frames before A) a MOV of its mix and four isolated mono tracks, the guest's on
// 2 and the boom on 4; a phone's MP4 of one stereo AAC track; the music a stereo WAV. In frames of
// the sequence from its first and of each medium from its first.
// FCPXML: A's lavalier alone (the other tracks switched off) over 0–187; B's two mono tracks as one
// stereo pair over 187–402 (all of it, each side at half); A's picture over 402–779 with its sound off and
// the recorder under it on its guest and boom channels, the boom 8 dB down; the phone whole at -10 dB over
// 779–901, the music from there to the end at -18 dB; A's every track over 901–1007 (no channel named); B's
// lavalier alone over 1007–1220, its first track switched off. XMEML: the same cut, each channel an item of
// its own mono track (A's four tracks over 901–1007 at their full level each), B's pair and the phone and
// music on stereo track pairs.
QList<PlayedStretch> freshstreamsHeard(bool xmeml)
{
    constexpr double frame = 1001 / 30000.0;
    constexpr double half = -6.020599913279624;
    QList<PlayedStretch> heard{
        {u"C0117.MXF"_s, 0, 187 * frame, 113 * frame, 1, 2},
        {u"260317_T014.MOV"_s, 402 * frame, 779 * frame, 407 * frame, 1, 2},
        {u"260317_T014.MOV"_s, 402 * frame, 779 * frame, 407 * frame, 1, 4, {{0, -8}}}};
    if (xmeml) {
        for (const int side : {1, 2})
            heard.append(
                {u"B007_C012_0317KD.mov"_s, 187 * frame, 402 * frame, 61 * frame, 1, side, {{0, half}}});
        for (const int side : {1, 2})
            heard.append({u"VID_20260317_143122.mp4"_s,
                          779 * frame,
                          901 * frame,
                          212 * frame,
                          1,
                          side,
                          {{0, -10 + half}}});
        for (const int side : {1, 2})
            heard.append({u"Весна_тема.wav"_s, 779 * frame, 1220 * frame, 0, 1, side, {{0, -18 + half}}});
        for (const int track : {1, 2, 3, 4})
            heard.append({u"C0117.MXF"_s, 901 * frame, 1007 * frame, 871 * frame, 1, track});
    } else {
        // The pair of both its tracks is all of camera B.
        heard.append({u"B007_C012_0317KD.mov"_s, 187 * frame, 402 * frame, 61 * frame, 1, 0});
        heard.append({u"VID_20260317_143122.mp4"_s, 779 * frame, 901 * frame, 212 * frame, 1, 0, {{0, -10}}});
        heard.append({u"Весна_тема.wav"_s, 779 * frame, 1220 * frame, 0, 1, 0, {{0, -18}}});
        heard.append({u"C0117.MXF"_s, 901 * frame, 1007 * frame, 871 * frame, 1, 0});
    }
    heard.append({u"B007_C012_0317KD.mov"_s, 1007 * frame, 1220 * frame, 415 * frame, 1, 2});
    // Each level is held from its stretch's start.
    for (PlayedStretch &stretch : heard)
        for (auto &point : stretch.level)
            point.first = stretch.at;
    std::ranges::stable_sort(heard, {}, &PlayedStretch::at);
    return heard;
}

// The two-person interview at 29.97 non-drop from 00:59:58:00, crossing the hour 60 frames in:
// camera A (14:21:07:12) shows the guest, whose words come from channel 2 of the recorder
// (14:21:05:00, 72 frames before A) connected under each of her clips, camera A's own sound off;
// camera B (14:21:09:03) shows the host and sounds his lavalier on its first track, its second
// switched off, each of his clips 3 dB down. In frames of the sequence from its first and of each
// medium from its first: the guest over 0–163 (A from 241), the host over 163–301 (B from 187),
// the guest over 301–578 (A from 1468, the recorder 2.5 dB up), the host over 578–690 (B from
// 1102), the guest over 690–903 from earlier in her take than the clip before (A from 812).
// XMEML: the same cut, the recorder's channel on A1 and the host's on A2, each a mono item.
QList<PlayedStretch> freshEditsHeard()
{
    constexpr double frame = 1001 / 30000.0;
    constexpr qint64 recorderBehindA = 72;
    const QString recorder = u"210521_003.WAV"_s, hostCamera = u"B003_C002_0521QK.mov"_s;
    return {
        {recorder, 0, 163 * frame, (241 + recorderBehindA) * frame, 1, 2},
        {hostCamera, 163 * frame, 301 * frame, 187 * frame, 1, 1, {{163 * frame, -3}}},
        {recorder, 301 * frame, 578 * frame, (1468 + recorderBehindA) * frame, 1, 2, {{301 * frame, 2.5}}},
        {hostCamera, 578 * frame, 690 * frame, 1102 * frame, 1, 1, {{578 * frame, -3}}},
        {recorder, 690 * frame, 903 * frame, (812 + recorderBehindA) * frame, 1, 2}};
}

// The editor's markers on that interview: a chapter on the guest's first clip, a marker on her
// second, a to-do on the host's second, each where the marked frame is in its camera. XMEML keeps
// each as a plain marker.
QList<EditorMarker> freshEditsMarkers(bool xmeml)
{
    constexpr double frame = 1001 / 30000.0;
    const QString guestCamera = u"A003_C007_0521FX.mov"_s, hostCamera = u"B003_C002_0521QK.mov"_s;
    return {{guestCamera, 311 * frame, xmeml ? u"marker"_s : u"chapter"_s, u"Глава 1 — детство"_s},
            {guestCamera, 1599 * frame, u"marker"_s, u"Главная мысль — «дом»"_s,
             u"Марина: \"дом\" & «мастерская»"_s},
            {hostCamera, 1142 * frame, xmeml ? u"marker"_s : u"to do"_s, u"Вопрос про 1998"_s,
             u"Tom: check the date & the town"_s}};
}

// The interview of hard media names at 25 from 01:00:00:00, in frames of the sequence and of each
// medium from its first: camera A (14:22:05:11) from 1117 over 0–163, camera B (14:22:07:03) from
// 845 over 163–301, the phone from 212 over 301–412 with the long-named music from its start under
// it to 561 at -18 dB, the B-roll (09:12:04:17) from 90 over 412–487 with the room tone from 25
// under it at -12 dB, the voice-over from 37 under the soundless drone shot over 487–561, and the
// recorder (14:21:58:20, 166 frames before camera A) from 2575 under camera A's picture to the
// end. XMEML sounds each stereo medium's two channels as clip items of their own, each at its level.
QList<PlayedStretch> freshpathsHeard(bool xmeml)
{
    const QString cameraA = u"Ксения #2 [крупно].mov"_s, cameraB = u"Камера Б — 100% план.mov"_s,
                  phone = u"Συνέντευξη 🎤 τηλέφωνο.mp4"_s, broll = u"\u0418\u0306ошкар-Ола — причал.mov"_s,
                  room = u"Тон комнаты 'студия'.wav"_s, voice = u"Закадр (Ирина) — дубль 3 ✔.wav"_s,
                  recorder = u"Q&A+Room; take 2.WAV"_s,
                  music = u"Очень длинное название трека для финальных титров — причал на рассвете, лодки и "
                          u"чайки (инструментальная версия без вокала, мастер 24 бит).wav"_s;
    const double musicLevel = xmeml ? 20 * std::log10(0.125893) : -18;
    const double roomLevel = xmeml ? 20 * std::log10(0.251189) : -12;
    QList<PlayedStretch> heard;
    const auto sound = [&](const QString &medium, int at, int end, int in,
                           const QList<std::pair<double, double>> &level = {}, bool stereo = true) {
        if (!xmeml || !stereo) {
            heard.append({medium, at / 25.0, end / 25.0, in / 25.0, 1, 0, level});
            return;
        }
        for (const int side : {1, 2})
            heard.append({medium, at / 25.0, end / 25.0, in / 25.0, 1, side, level});
    };
    sound(cameraA, 0, 163, 1117);
    sound(cameraB, 163, 301, 845);
    sound(phone, 301, 412, 212);
    sound(music, 301, 561, 0, {{301 / 25.0, musicLevel}});
    sound(broll, 412, 487, 90);
    sound(room, 412, 487, 25, {{412 / 25.0, roomLevel}}, false);
    sound(voice, 487, 561, 37, {}, false);
    sound(recorder, 561, 750, 2575);
    return heard;
}

// Its markers, on the three clips the editor marked, in each medium's own frames.
QList<EditorMarker> freshpathsMarkers(bool xmeml)
{
    return {{u"Ксения #2 [крупно].mov"_s, 1200 / 25.0, u"marker"_s, u"Ксения #2 — «100%?» & смех"_s,
             u"оставить — не трогать"_s},
            {u"Камера Б — 100% план.mov"_s, 900 / 25.0, xmeml ? u"marker"_s : u"to do"_s,
             u"План Б: 50% & 100%"_s, u"проверить фокус [общий]"_s},
            {u"Συνέντευξη 🎤 τηλέφωνο.mp4"_s, 250 / 25.0, u"marker"_s, u"Ερώτηση 3 — «причал»"_s,
             u"τηλέφωνο & ветер"_s}};
}

QList<EditorPlays> withSequenceMarkers(QList<EditorPlays> table)
{
    constexpr double frame = 1001 / 30000.0;
    constexpr double frame2398 = 1001 / 24000.0;
    const QHash<QString, QList<SequenceMarker>> markers{
        {u"clip-markers.xml"_s, {{100 * frame, {}, u"Sequence note"_s, u"the editor's own sequence"_s}}},
        {u"grading-scene-df.xml"_s, {{600 * frame, 90 * frame, u"Склейка"_s, u"проверить звук на стыке"_s}}},
        {u"interview-ndf-over-df.xml"_s,
         {{450 * frame, 90 * frame, u"Проверить звук"_s, u"гул кондиционера под ответом"_s}}},
        {u"xmeml-2398-in-2997.xml"_s, {{300 * frame, {}, u"Midnight"_s, {}}}},
        {u"xmeml-interrogation-24-over-2398.xml"_s,
         {{312 / 24.0, {}, u"вопрос"_s, u"пауза перед ответом"_s},
          {900 / 24.0, 120 / 24.0, u"отказ"_s, u"отрицает всё"_s}}},
        {u"xmeml-port-interview-2398.xml"_s, {{720 * frame2398, {}, u"Second question"_s, {}}}},
        {u"xmeml-drama-poly8-25.xml"_s,
         {{35, {}, u"Дубль 4"_s, u"Склейка & \"смена\" дубля — «второй» план"_s},
          {44, 3, u"Поезд «Ласточка»"_s, u"гудок & \"шипение\" — не резать"_s}}},
        {u"xmeml-zavod-interview-25.xml"_s,
         {{40, {}, u"Второй блок"_s, u"Ольга — о смене поколений, «как было»"_s}}},
        {u"xmeml-5994-midnight-recorder.xml"_s,
         {{3730 * (1001 / 60000.0), {}, u"Harbour master arrives"_s, u"tail of the boat horn"_s}}},
        {u"xmeml-nest-workshop-2997df.xml"_s,
         {{300 * frame, {}, u"Переход через час"_s, u"Проверить «склейку» & \"тон\" — ровно в 01:00"_s},
          {600 * frame, 90 * frame, u"Вставка «Резец»"_s, u"Мастер: \"не торопись\" & «держи ровно»"_s}}},
        {u"xmeml-radio-doc-30-sound-only.xml"_s,
         {{15, {}, u"Смена голоса"_s, u"Пётр: «море» & \"ветер\" — после Ирины"_s},
          {40, 5, u"Архив «1974»"_s, u"плёнка & \"шипение\" — не чистить; Ирина: «так было»"_s}}},
        {u"pristan-2398-storylines-jl-sync.fcpxml"_s,
         {{90 * frame2398, {}, u"Вступает Анна"_s, u"рассвет & \"туман\" — «голос» до кадра"_s}}},
        {u"freshsliver-1_11-spine-opens-late-voiceover-gap-25p.fcpxml"_s,
         {{9, {}, u"Пауза «тишина» & \"чайки\""_s, u"закадр — «ветер»"_s}}},
        {u"xmeml-sports-magazine-50p.xml"_s,
         {{10, {}, u"Гол!"_s, u"Иванов: «с лёта» & \"в девятку\" — ровно в 10:00:00:00"_s},
          {26, 6, u"Повтор «наоборот»"_s,
           u"мяч летит назад & \"стоп-кадр\" не нужен — «обратный» повтор"_s}}},
        {u"xmeml-broadcast-2997df-interlaced.xml"_s,
         {{600 * frame, {}, u"Час «ровно»"_s, u"Переход & \"час\" — «01:00:00;00»"_s},
          {1080 * frame, 180 * frame, u"Архив ПАЛ"_s, u"25 кадров & «чересстрочка» — \"проверить поля\""_s}}},
        {u"drama-48p-hfr-phone-96k-recorder.fcpxml"_s,
         {{0, {}, u"Сцена 4 «Возвращение»"_s, u"Вера & Олег: \"дождь\" — «ночь»"_s},
          {0.5, {}, u"Титр «Год спустя»"_s, u"шрифт & \"кегль\" — «сверить»"_s}}},
        {u"promo-2997ndf-hlg-surround-music.fcpxml"_s,
         {{0, {}, u"Промо «Север» — начало"_s, u"свет & \"цвет\" — «HLG»"_s},
          {15 * frame, {}, u"Титр «Сезон 2»"_s, u"шрифт & \"кегль\" — «проверить»"_s}}},
        {u"xmeml-grade-2398-true24-archive-30.xml"_s,
         {{24 * frame2398, {}, u"Час «ровно»"_s, u"Переход & \"час\" — «01:00:00:00»"_s},
          {600 * frame2398, 120 * frame2398, u"Архив & хроника"_s,
           u"«Площадь» и \"мост\" — проверить стык"_s}}},
        {u"xmeml-project-three-sequences-25.xml"_s,
         {{10, {}, u"Отбор «лучшее»"_s, u"Вставка & \"синхрон\" — «отбор»"_s},
          {50, 4, u"Закадр & финал"_s, u"Голос: \"тише\" — «конец» и титры"_s}}},
        {u"otio_fcpx_example.fcpxml"_s, {{36 + 378013 / 720000.0, 1 / 48000.0, u"Marker 9"_s, {}}}},
        {u"marked-retake.xml"_s,
         {{5, {}, u"Guest's turn"_s, u"a new voice"_s},
          {7.48, {}, u"In the hole"_s, u"nothing plays here"_s},
          {8.4, 2, u"Both asks"_s, u"over the second ask"_s}}},
        {u"freshxmother-xmeml4-windows-2997ndf-interview.xml"_s,
         {{412 * frame, {}, u"Вопрос 2: «А склад?»"_s, u"Ксения & Олег — \"второй\" дубль"_s},
          {961 * frame, 60 * frame, u"Пауза <музыка>"_s, u"музыка & \"чайки\" — «вверх»"_s}}},
        {u"freshxmref-2398ndf-multiclip-by-id-nested-broll-2997.xml"_s,
         {{868 * frame2398, {}, u"Финал — итог смены"_s, u"станки & \"гул\" — «под финал»"_s}}},
        {u"freshmarks-1_13-interview-retimed-sync-compound-gap-2398.fcpxml"_s,
         {{553 * frame2398, {}, u"Пауза 🎧 «вдох»"_s, u"тишина & \"шум моря\" — <не резать>"_s}}},
        {u"freshmarks-xmeml5-interview-speed-nest-twice-2398.xml"_s,
         {{553 * frame2398, {}, u"Пауза 🎧 «вдох»"_s, u"тишина & \"шум моря\" — <не резать>"_s},
          {652 * frame2398, 92 * frame2398, u"Перебивки «причал»"_s, u"лодки & чайки — проверить стык"_s}}},
    };
    for (EditorPlays &plays : table)
        plays.sequenceMarkers = markers.value(plays.fixture);
    return table;
}

// The names the editor gave the clips of some timelines, where they are not their media's.
// The documentary of B-roll between answers, in FCPXML and in XMEML alike.
QList<ClipName> brollgapNames()
{
    return {{u"A014_C007_1103RT.mov"_s, 2311 / 25.0, 2486 / 25.0, u"Ольга — про отца"_s},
            {u"B009_C021_1103RT.mov"_s, 403 / 25.0, 506 / 25.0, u"Причал — рассвет"_s},
            {u"A014_C007_1103RT.mov"_s, 4063 / 25.0, 4257 / 25.0, u"Ольга — сети"_s},
            {u"B009_C034_1103RT.mov"_s, 211 / 25.0, 264 / 25.0, u"Руки — сеть"_s},
            {u"DJI_0412.MP4"_s, 612 / 25.0, 681 / 25.0, u"Чайки над заливом"_s},
            {u"A014_C007_1103RT.mov"_s, 6530 / 25.0, 6622 / 25.0, u"Ольга — финал"_s}};
}

// The interview with auditions, in frames of each medium from its first.
QList<ClipName> auditionNames()
{
    const QString camA = u"A017_C004_0521KD.mov"_s, camB = u"B008_C011_0521KD.mov"_s;
    const QString recorder = u"T007_0521.WAV"_s;
    const QString factory = u"Кравченко — о заводе"_s;
    return {{camA, 2117 / 25.0, 2280 / 25.0, u"Кравченко — вступление"_s},
            {recorder, 2259 / 25.0, 2422 / 25.0, u"Кравченко — вступление"_s},
            {camB, 2640 / 25.0, 2778 / 25.0, u"Кравченко — «смена» (Б)"_s},
            {u"Фон_цех_стерео.wav"_s, 309 / 25.0, 405 / 25.0, u"Фон — цех"_s},
            {camB, 5185 / 25.0, 5401 / 25.0, factory},
            {recorder, 5374 / 25.0, 5590 / 25.0, factory},
            {camB, 7133 / 25.0, 7190 / 25.0, u"Слушает — реакция"_s},
            {camA, 4390 / 25.0, 4552 / 25.0, u"Кравченко — финал"_s},
            {recorder, 4532 / 25.0, 4694 / 25.0, u"T007_0521"_s}};
}

QList<ClipName> auditionXmemlNames()
{
    QList<ClipName> names = auditionNames();
    names.last().name = u"Кравченко — финал"_s;
    names.append({u"C0093.MP4"_s, 151 / 25.0, 199 / 25.0, u"Станок — крупно"_s});
    names.append({u"C0101.MP4"_s, 346 / 25.0, 423 / 25.0, u"Цех — общий план"_s});
    return names;
}

QList<ClipName> freshEditsNames()
{
    constexpr double frame = 1001 / 30000.0;
    const QString guestCamera = u"A003_C007_0521FX.mov"_s, hostCamera = u"B003_C002_0521QK.mov"_s,
                  recorder = u"210521_003.WAV"_s;
    return {{guestCamera, 241 * frame, 404 * frame, u"Марина — детство"_s},
            {guestCamera, 1468 * frame, 1745 * frame, u"Марина — про дом"_s},
            {guestCamera, 812 * frame, 1025 * frame, u"Марина — мастерская"_s},
            {hostCamera, 187 * frame, 325 * frame, u"Tom — first question"_s},
            {hostCamera, 1102 * frame, 1214 * frame, u"Tom — the year 1998"_s},
            {recorder, 313 * frame, 476 * frame, u"210521_003"_s},
            {recorder, 1540 * frame, 1817 * frame, u"210521_003"_s},
            {recorder, 884 * frame, 1097 * frame, u"210521_003"_s}};
}

QList<EditorPlays> withClipNames(QList<EditorPlays> table)
{
    constexpr double frame2398 = 1001 / 24000.0;
    constexpr double frame2997 = 1001 / 30000.0;
    const QString answer3 = u"Анна — ответ 3"_s, answer4 = u"Анна — ответ 4"_s;
    const QString moving = u"Лебедева — о переезде"_s, stayed = u"Лебедева — «мы остались»"_s;
    const QHash<QString, QList<ClipName>> names{
        {u"interview-renamed-clips-25p.fcpxml"_s,
         // A sync clip names the camera's picture and the recorder's sound alike; camera B's first
         // clip has the first sync clip's name, its second the name of its medium.
         {{u"A001C003_240312.mov"_s, 10, 18, answer3},
          {u"A001C003_240312.mov"_s, 80, 88, answer4},
          {u"ZOOM0042_LR.WAV"_s, 21.6, 29.6, answer3},
          {u"ZOOM0042_LR.WAV"_s, 91.6, 99.6, answer4},
          {u"C002C011_240312.mov"_s, 30, 35, answer3},
          {u"C002C011_240312.mov"_s, 60, 66, u"C002C011_240312"_s},
          {u"A001C007_240312.mov"_s, 10, 17, u"Маша: «да» & \"нет\""_s},
          {u"A001C007_240312.mov"_s, 36, 42, u"Маша 2/2 — конец дубля 7"_s},
          {u"B-roll_Набережная_03.mov"_s, 10, 13, u"Набережная, общий план"_s}}},
        // The older clip elements name the picture and the sound they hold alike.
        {u"freshlegacy-1_8-clip-elements-25p-documentary.fcpxml"_s,
         {{u"A014_C003_0611KM.mov"_s, 10, 20, u"Ольга — синхрон"_s},
          {u"Рекордер_0042.WAV"_s, 12.8, 22.8, u"Ольга — синхрон"_s},
          {u"C022_0611KM.mov"_s, 4, 7, u"Порт — общий план"_s},
          {u"Тема_финал.wav"_s, 30, 44, u"Тема — финал"_s},
          {u"B007_C011_0611KM.mov"_s, 20, 28, u"Пётр — синхрон"_s}}},
        // A clip holding its camera's picture and sound names both alike.
        {u"freshsliver-1_10-clip-own-sound-4-frames-late-25p.fcpxml"_s,
         {{u"A021_C004_0815LX.mov"_s, 10, 18, u"Лена — синхрон"_s},
          {u"Вальс_причал.wav"_s, 2, 14, u"Вальс «Причал»"_s},
          {u"B012_C009_0815LX.mov"_s, 20, 30, u"Игорь — «у воды»"_s}}},
        {u"freshsliver-1_11-spine-opens-late-voiceover-gap-25p.fcpxml"_s,
         {{u"C003_0902PR.mov"_s, 30, 36, u"Марина — синхрон"_s},
          {u"Голос_за_кадром_02.wav"_s, 4, 5.6, u"Закадр: «утро»"_s},
          {u"Голос_за_кадром_02.wav"_s, 20, 21.6, u"Закадр: «перерыв»"_s},
          {u"D008_0902PR.mov"_s, 12, 17, u"Степан — «сети»"_s}}},
        // The interview filed under roles: the recorder's audio elements, connected to camera B's
        // clip without a name of their own, go by their medium's.
        {u"interview-roles-2398-video-subroles-split-dialogue.fcpxml"_s,
         {{u"Камера_А_0012.mov"_s, 480 * frame2398, 720 * frame2398, u"Анна — вопрос"_s},
          {u"Камера_А_0012.mov"_s, 1800 * frame2398, 2040 * frame2398, u"Анна — финал"_s},
          {u"Камера_Б_0007.mov"_s, 600 * frame2398, 960 * frame2398, u"Борис — ответ"_s},
          {u"Рекордер_0042.WAV"_s, 1320 * frame2398, 1680 * frame2398, u"Рекордер_0042"_s},
          {u"DJI_0031.MP4"_s, 240 * frame2398, 336 * frame2398, u"Набережная с дрона"_s},
          {u"Тема_интервью.wav"_s, 240 * frame2398, 1080 * frame2398, u"Тема — «Набережная»"_s}}},
        // The multicam interview's clip items name the angles they show and sound alike: each
        // camera over its stretches in the answer they cut, the recorder over all of each answer.
        {u"freshxmmulti-2997ndf-three-angle-interview.xml"_s,
         {{u"A003_C017_0914ML.mov"_s, 1803 * frame2997, 2120 * frame2997, moving},
          {u"A003_C017_0914ML.mov"_s, 2332 * frame2997, 2564 * frame2997, moving},
          {u"A003_C017_0914ML.mov"_s, 3547 * frame2997, 3613 * frame2997, stayed},
          {u"B002_C009_0914PK.mov"_s, 2049 * frame2997, 2261 * frame2997, moving},
          {u"B002_C009_0914PK.mov"_s, 2493 * frame2997, 2619 * frame2997, moving},
          {u"B002_C009_0914PK.mov"_s, 3200 * frame2997, 3476 * frame2997, stayed},
          {u"250914_004.WAV"_s, 1843 * frame2997, 2730 * frame2997, moving},
          {u"250914_004.WAV"_s, 3311 * frame2997, 3653 * frame2997, stayed}}},
        // The camera's three clips at 50, each named apart from the file; the clip on the track
        // switched off is never played.
        {u"xmeml-50-reuse.xml"_s,
         {{u"Камера 1.mov"_s, 10, 16, u"Причал"_s},
          {u"Камера 1.mov"_s, 30, 35, u"Лодки"_s},
          {u"Камера 1.mov"_s, 51, 57, u"Причал снова"_s},
          {u"Музыка.wav"_s, 0, 15, u"Музыка"_s}}},
        // The radio documentary's clip items at 30, each over what it covers of its file (its
        // transitions' handles too); the take switched off and the call on the track switched off
        // are never played.
        {u"xmeml-radio-doc-30-sound-only.xml"_s,
         {{u"Интервью Ирина.wav"_s, 30, 45.5, u"Ирина, синхрон 1"_s},
          {u"Интервью Ирина.wav"_s, 2990 / 30.0, 110, u"Ирина, синхрон 2"_s},
          {u"Интервью Пётр.wav"_s, 79.5, 2860 / 30.0, u"Пётр, синхрон 1"_s},
          {u"Интервью Пётр.wav"_s, 180, 190, u"Пётр, правый канал"_s},
          {u"Архив «Рыбаки» 1974.wav"_s, 5, 10, u"Архив: рыбаки, 1974"_s},
          {u"Звонок & рыбак.wav"_s, 2, 7, u"Звонок рыбака"_s},
          {u"Музыка «Прилив».wav"_s, 10, 70, u"Прилив (тема)"_s},
          {u"Гавань, полевая запись.wav"_s, 10, 20, u"Гавань: чайки и ревун"_s}}},
        // The interview under titles and captions: each sync clip names its camera and the
        // lavalier alike; the lavalier connected below the last answer goes by its medium's name.
        {u"freshcaptions-1_13-lower-thirds-captions-placeholder-photo-25p.fcpxml"_s,
         {{u"Гонг_удар_02.wav"_s, 0.25, 3.09, u"Гонг — удар"_s},
          {u"A014_C007_0311RT.mov"_s, 58.52, 71.24, u"Ирина — ответ 1"_s},
          {u"LAV_0311_T03.WAV"_s, 101.88, 114.6, u"Ирина — ответ 1"_s},
          {u"B009_C003_0311RT.mov"_s, 88.56, 104.6, u"Пётр — ответ 2"_s},
          {u"LAV_0311_T03.WAV"_s, 578.04, 594.08, u"Пётр — ответ 2"_s},
          {u"A014_C007_0311RT.mov"_s, 119.08, 125.56, u"Ирина — финал"_s},
          {u"LAV_0311_T03.WAV"_s, 162.44, 168.92, u"LAV_0311_T03"_s}}},
        {u"freshcaptions-1_11-spine-title-card-whoosh-lower-third-25p.fcpxml"_s,
         {{u"Свист_переход.wav"_s, 0.5, 2.94, u"Свист — переход"_s},
          {u"C001_C014_0520MK.mov"_s, 52.44, 65.92, u"Анна — о цехе"_s},
          {u"C002_C031_0520MK.mov"_s, 34.68, 46.04, u"Анна — о смене"_s}}},
        // The Windows interview's camera, its three clips each named for the answer.
        {u"freshxmother-xmeml4-windows-2997ndf-interview.xml"_s,
         {{u"C0042.MP4"_s, 1603 * frame2997, 2015 * frame2997, u"Ксения — вступление"_s},
          {u"C0042.MP4"_s, 3377 * frame2997, 3858 * frame2997, u"Ксения — склад"_s},
          {u"C0042.MP4"_s, 5140 * frame2997, 5506 * frame2997, u"Ксения — финал"_s}}},
        // The documentary's interview camera, each answer named for itself over the stretch its
        // picture and its sound play together (the first one's sound runs on past its picture,
        // the second's starts before it); the B-roll, the close-up and the drone shot alike.
        {u"freshbrollgap-1_10-interview-broll-split-edits-25p.fcpxml"_s, brollgapNames()},
        {u"freshbrollgap-xmeml5-interview-broll-l-j-cuts-25.xml"_s, brollgapNames()},
        // The interview cut from two multiclips: camera B shown once, through the multiclip written
        // whole on each use; the recorder under every item, whichever form names its multiclip.
        {u"freshxmref-2398ndf-multiclip-by-id-nested-broll-2997.xml"_s,
         {{u"B004_C031_1104RT.mov"_s, 1733 * frame2398, 1920 * frame2398, u"Кравец — о заводе"_s},
          {u"T012_1104.WAV"_s, 1517 * frame2398, 1834 * frame2398, u"Кравец — о заводе"_s},
          {u"T012_1104.WAV"_s, 1851 * frame2398, 2046 * frame2398, u"Кравец — о заводе"_s},
          {u"T012_1104.WAV"_s, 2301 * frame2398, 2544 * frame2398, u"Кравец — про смену"_s},
          {u"T012_1104.WAV"_s, 2587 * frame2398, 2716 * frame2398, u"Кравец — про смену"_s},
          {u"T012_1104.WAV"_s, 3390 * frame2398, 3627 * frame2398, u"Кравец — финал"_s}}},
        // The interview with auditions: each pick names what it plays (a sync clip its camera and
        // the recorder alike, the multicam clip the angle it shows and the one it sounds), the
        // alternates nothing; the listening shot's recorder is switched off and names nothing, the
        // recorder connected below the last answer goes by its medium's name.
        {u"freshaudition-1_11-interview-auditions-multicam-compound-25p.fcpxml"_s, auditionNames()},
        // The same edit in XMEML: every clip item that plays names its medium, the B-roll of the
        // compound too, the recorder under the last answer by the answer's name.
        {u"freshaudition-xmeml5-interview-alternates-locked-muted-tracks-25.xml"_s, auditionXmemlNames()},
        // The interview crossing the hour: each camera's clip named for the line, the recorder
        // connected under the guest's clips by its medium's name, alike in both dialects.
        {u"freshedits-1_12-interview-hour-crossing-recorder-ch2-2997ndf.fcpxml"_s, freshEditsNames()},
        {u"freshedits-xmeml5-interview-hour-crossing-recorder-ch2-2997ndf.xml"_s, freshEditsNames()},
    };
    for (EditorPlays &plays : table)
        plays.clipNames = names.value(plays.fixture);
    return table;
}

// The long-form documentary at 23.976: what it sounds, in frames of the sequence from its first
// and of each medium from its first (the archive camera's in its own 29.97 frames scaled to the
// sequence's), its levels from the frame they are set at.
QList<PlayedStretch> longformHeard()
{
    constexpr double frame = 1001 / 24000.0;
    const auto stretch = [](const QString &medium, qint64 at, qint64 end, qint64 in, int channel = 0,
                            const QList<std::pair<qint64, double>> &level = {}) {
        PlayedStretch played{medium, double(at) * frame, double(end) * frame, double(in) * frame, 1, channel};
        for (const auto &[when, decibels] : level)
            played.level.append({double(when) * frame, decibels});
        return played;
    };
    return {stretch(u"Тема_финал.wav"_s, 0, 1301, 0, 0, {{0, -12}}),
            stretch(u"A001_C001_1014XR.mov"_s, 1301, 4908, 1200),
            stretch(u"B003_C017_1014MN.mov"_s, 4908, 7789, 2400),
            stretch(u"A001_C001_1014XR.mov"_s, 7789, 10192, 6000),
            stretch(u"ZOOM0031.WAV"_s, 10192, 14997, 791),
            stretch(u"Архив_1987_DF.mov"_s, 16200, 18599, 240),
            stretch(u"A001_C001_1014XR.mov"_s, 18599, 21600, 9000),
            stretch(u"B003_C017_1014MN.mov"_s, 21600, 25199, 6000),
            stretch(u"Голос за кадром.wav"_s, 25247, 26547, 120, 0, {{25247, -3}}),
            stretch(u"ZOOM0031.WAV"_s, 26640, 29843, 6291, 2),
            stretch(u"A001_C002_1014XR.mov"_s, 29843, 32962, 500),
            stretch(u"B003_C017_1014MN.mov"_s, 32962, 35723, 10000),
            stretch(u"A001_C002_1014XR.mov"_s, 35723, 36723, 6500),
            stretch(u"Архив_1987_DF.mov"_s, 36723, 39604, 3200),
            stretch(u"ZOOM0031.WAV"_s, 39604, 43203, 10291),
            stretch(u"B003_C017_1014MN.mov"_s, 43203, 44404, 14000),
            stretch(u"Голос за кадром.wav"_s, 44404, 46204, 2400),
            stretch(u"A001_C002_1014XR.mov"_s, 46204, 49564, 8000),
            stretch(u"B003_C017_1014MN.mov"_s, 49564, 51965, 16000),
            stretch(u"A001_C001_1014XR.mov"_s, 51965, 54848, 12500),
            stretch(u"ZOOM0031.WAV"_s, 54848, 57849, 14291),
            stretch(u"Архив_1987_DF.mov"_s, 59048, 62645, 6400),
            stretch(u"A001_C002_1014XR.mov"_s, 62645, 65286, 12000),
            stretch(u"B003_C017_1014MN.mov"_s, 65286, 66786, 18500),
            stretch(u"B003_C018_1014MN.mov"_s, 66786, 69667, 300),
            stretch(u"B003_C018_1014MN.mov"_s, 69667, 72668, 3500),
            stretch(u"A001_C001_1014XR.mov"_s, 72668, 75787, 16000),
            stretch(u"Тема_финал.wav"_s, 75787, 77467, 2000, 0, {{75787, -14}}),
            stretch(u"ZOOM0031.WAV"_s, 77467, 80108, 18291),
            stretch(u"A001_C002_1014XR.mov"_s, 80108, 83109, 15500),
            stretch(u"Архив_1987_DF.mov"_s, 83109, 85510, 10400),
            stretch(u"B003_C018_1014MN.mov"_s, 85510, 88151, 7000),
            stretch(u"B003_C017_1014MN.mov"_s, 88151, 89592, 4000),
            stretch(u"A001_C001_1014XR.mov"_s, 89592, 91392, 19500),
            stretch(u"B003_C018_1014MN.mov"_s, 91392, 94511, 10000),
            stretch(u"Тема_финал.wav"_s, 94511, 95952, 6000, 0,
                    {{94511, -20}, {94583, -20}, {94607, -30}, {95883, -30}, {95952, -18}}),
            stretch(u"Голос за кадром.wav"_s, 94583, 95883, 6000, 0, {{94583, -1}}),
            stretch(u"ZOOM0031.WAV"_s, 95952, 98833, 2291),
            stretch(u"B003_C018_1014MN.mov"_s, 98833, 102193, 13500),
            stretch(u"Архив_1987_DF.mov"_s, 102894, 104394, 12800),
            stretch(u"B003_C018_1014MN.mov"_s, 104394, 107277, 17500),
            stretch(u"A001_C002_1014XR.mov"_s, 107277, 109677, 18600, 0, {{107277, 3}}),
            stretch(u"Тема_финал.wav"_s, 107277, 113336, 9000, 0, {{107277, -16}}),
            stretch(u"B003_C017_1014MN.mov"_s, 109677, 111176, 8200, 0, {{109677, -4}}),
            stretch(u"A001_C002_1014XR.mov"_s, 111176, 113336, 3620, 0, {{111176, -2}})

    };
}

// Its markers, in frames of 23.976 from each medium's first: a marker on a sync clip marks both
// the camera and the recorder; the first chapter stands on B-roll whose sound is off.
QList<EditorMarker> longformMarkers()
{
    constexpr double frame = 1001 / 24000.0;
    // The sync clip the warehouse marker is on; a later one plays the same stretch of both media.
    constexpr std::pair warehouse{10192 * frame, 14997 * frame};
    return {
        {u"GX010233.MP4"_s, 131 * frame, u"chapter"_s, u"Пролог «Порт»"_s, u"рассвет & \"туман\""_s},
        {u"A001_C001_1014XR.mov"_s, 1200 * frame, u"chapter"_s, u"Глава 1. Порт"_s},
        {u"A001_C001_1014XR.mov"_s, 3333 * frame, u"marker"_s, u"Анна & «порт»"_s,
         u"первый ответ — \"держим\""_s},
        {u"B003_C017_1014MN.mov"_s, 3841 * frame, u"to do"_s, u"Проверить звук"_s, u"гул & «эхо»"_s},
        {u"C002_C004_1015PL.mov"_s, 3501 * frame, u"marker"_s, u"Вера «склад»"_s, u"синхрон & \"хлопок\""_s,
         warehouse, 13193 * frame},
        {u"ZOOM0031.WAV"_s, 3792 * frame, u"marker"_s, u"Вера «склад»"_s, u"синхрон & \"хлопок\""_s,
         warehouse, 13193 * frame},
        {u"Архив_1987_DF.mov"_s, 959 * frame, u"marker"_s, u"Архив & хроника"_s, u"«кадр 1987»"_s},
        {u"B003_C017_1014MN.mov"_s, 6000 * frame, u"chapter"_s, u"Глава 2. Завод"_s},
        {u"A001_C002_1014XR.mov"_s, 6961 * frame, u"done"_s, u"Полдень — TC"_s, u"через 12:00:00:00 «ок»"_s},
        {u"B003_C017_1014MN.mov"_s, 14401 * frame, u"to do"_s, u"Полночь в кадре"_s,
         u"TC через 00:00:00:00 & \"сутки\""_s},
        {u"A001_C002_1014XR.mov"_s, 8000 * frame, u"chapter"_s, u"Глава 3. Закрытие"_s},
        {u"C002_C004_1015PL.mov"_s, 15717 * frame, u"marker"_s, u"Профсоюз"_s, u"«мы» & \"они\""_s},
        {u"ZOOM0031.WAV"_s, 16008 * frame, u"marker"_s, u"Профсоюз"_s, u"«мы» & \"они\""_s},
        {u"B003_C018_1014MN.mov"_s, 4833 * frame, u"marker"_s, u"Забастовка «стоп»"_s,
         u"Пётр & бригада: \"все вышли\""_s},
        {u"A001_C001_1014XR.mov"_s, 18999 * frame, u"done"_s, u"Суд — сверено"_s},
        {u"A001_C002_1014XR.mov"_s, 15500 * frame, u"chapter"_s, u"Глава 4. Возвращение"_s},
        {u"Архив_1987_DF.mov"_s, 13911 * frame, u"to do"_s, u"Архив — права"_s,
         u"«хроника» & \"ЦСДФ\": уточнить"_s},
        {u"A001_C002_1014XR.mov"_s, 20399 * frame, u"marker"_s, u"Финал «Анна»"_s,
         u"не резать & \"пауза\""_s},
        {u"A001_C002_1014XR.mov"_s, 3627 * frame, u"chapter"_s, u"Эпилог"_s},
        {u"A001_C002_1014XR.mov"_s, 5717 * frame, u"to do"_s, u"Титры «конец»"_s,
         u"проверить & \"затемнение\""_s},
        {u"Голос за кадром.wav"_s, 6601 * frame, u"marker"_s, u"Голос «сегодня»"_s,
         u"дыхание & \"щелчок\""_s}};
}

// The promo at 29.97 from 00:59:50:00, in frames of the sequence from its first: a second of
// black, camera A over the recorder's channels 1 and 3 as one stereo component (each heard at
// half), camera B in sync with the recorder's channel 1 and its channel 3 at -3 dB, camera A again
// at -5 dB over a sound effect. The recorder's first sample is at 14:20:58:00; camera B's frame 0
// at its second 40.
QList<PlayedStretch> promoHeard()
{
    constexpr double frame = 1001 / 30000.0;
    return {{u"Север_тема_5.1.wav"_s, 0, 660 * frame, 0, 1, 0, {{600 * frame, -14}, {660 * frame, -96}}},
            {u"Звук_Т05.WAV"_s, 30 * frame, 270 * frame, 70, 1, 1, {{30 * frame, -6.020599913279624}}},
            {u"Звук_Т05.WAV"_s, 30 * frame, 270 * frame, 70, 1, 3, {{30 * frame, -6.020599913279624}}},
            {u"Звук_Т05.WAV"_s, 270 * frame, 450 * frame, 40 + 240 * frame, 1, 1},
            {u"Звук_Т05.WAV"_s, 270 * frame, 450 * frame, 40 + 240 * frame, 1, 3, {{270 * frame, -3}}},
            {u"A014_C007_0915HL.mov"_s, 450 * frame, 660 * frame, 1500 * frame, 1, 0, {{450 * frame, -5}}},
            {u"Свист_44k.wav"_s, 480 * frame, 540 * frame, 0.5, 1, 0, {{480 * frame, -6}}}};
}

// Its markers: on camera A at frames of its own, on the sync clip at a frame of camera B's 59.94
// that marks the recorder too, on the recorder and on the music at samples.
QList<EditorMarker> promoMarkers()
{
    constexpr double frame = 1001 / 30000.0;
    return {
        {u"A014_C007_0915HL.mov"_s, 360 * frame, u"marker"_s, u"Ирина: «север & свет»"_s,
         u"взгляд & \"улыбка\" — «держать»"_s},
        {u"A014_C007_0915HL.mov"_s, 1590 * frame, u"done"_s, u"Блик «на воде»"_s,
         u"HLG & \"пик\" — «1000 нит»"_s},
        {u"C0118.MP4"_s, 600 * 1001 / 60000.0, u"chapter"_s, u"Глава 2. «На месте»"_s,
         u"Дмитрий & причал — \"общий\""_s},
        {u"Звук_Т05.WAV"_s, 40 + 600 * 1001 / 60000.0, u"chapter"_s, u"Глава 2. «На месте»"_s,
         u"Дмитрий & причал — \"общий\""_s},
        {u"Звук_Т05.WAV"_s, 50, u"marker"_s, u"Вдох «перед фразой»"_s, u"пауза & \"вдох\" — «не резать»"_s},
        {u"Север_тема_5.1.wav"_s, 15, u"marker"_s, u"Кульминация «тема»"_s,
         u"литавры & \"хор\" — «громче»"_s}};
}

// The podcast at 29.97 from 00:59:58:00, whose sound the editor trimmed between frames: in frames
// of the sequence from its first, with the sounds' own samples added where they fall between two.
// The recorder's first sample plays at its camera's frame 137 and 1234 samples of 96 kHz more.
QList<PlayedStretch> podcastHeard()
{
    constexpr double frame = 1001 / 30000.0;
    constexpr double recorderSync = 137 * frame + 1234 / 96000.0;
    constexpr double music = 10 * frame + 1000 / 44100.0;
    constexpr double musicIn = 88323 / 44100.0;
    const auto musicKey = [&](qint64 samples) { return music + double(samples) / 44100 - musicIn; };
    constexpr double caller = 520 * frame + 2482 / 48000.0;
    constexpr double sting = 840 * frame + 311 / 48000.0;
    return {
        {u"ZOOM0117.WAV"_s, 0, 300 * frame, 300 * frame - recorderSync, 1, 1, {{0, -3}}},
        {u"ZOOM0117.WAV"_s, 0, 300 * frame, 300 * frame - recorderSync, 1, 2, {{0, -3}}},
        {u"Позывные «Эфир».wav"_s,
         music,
         music + 870 * frame + 300 / 44100.0,
         musicIn,
         1,
         0,
         {{musicKey(815881), -15},
          {musicKey(837901), -27},
          {musicKey(1106917), -27},
          {musicKey(1128967), -15}}},
        {u"B014_C003_0101BR.mov"_s,
         300 * frame,
         420 * frame,
         480 * 1001 / 24000.0,
         1,
         0,
         {{300 * frame, -10}}},
        {u"ZOOM0117.WAV"_s, 420 * frame, 900 * frame, 2100 * frame - recorderSync, 1, 2},
        {u"Звонок слушателя.wav"_s, caller, caller + 288029 / 48000.0, 72371 / 48000.0, 1, 0, {{caller, -2}}},
        {u"Отбивка.wav"_s, sting, sting + 84003 / 48000.0, 12017 / 48000.0, 1, 0, {{sting, -6}}}};
}

// Its markers: on the sync clips at frames of the camera, which mark the recorder too between two
// of its frames; on the B-roll at a frame of its own 23.976; on the music and the caller at samples.
QList<EditorMarker> podcastMarkers()
{
    constexpr double frame = 1001 / 30000.0;
    constexpr double recorderSync = 137 * frame + 1234 / 96000.0;
    return {{u"A003_C012_0101DF.mov"_s, 345 * frame, u"marker"_s, u"Ольга & «эфир»"_s,
             u"Начало: \"в эфире\" — «Порт & люди»"_s},
            {u"ZOOM0117.WAV"_s, 345 * frame - recorderSync, u"marker"_s, u"Ольга & «эфир»"_s,
             u"Начало: \"в эфире\" — «Порт & люди»"_s},
            {u"Позывные «Эфир».wav"_s, 441657 / 44100.0, u"marker"_s, u"Музыка «подъём»"_s,
             u"\"Удар\" & «пауза» — под вопрос"_s},
            {u"B014_C003_0101BR.mov"_s, 520 * 1001 / 24000.0, u"to do"_s, u"Кран «в кадре»"_s,
             u"Проверить \"ветер\" & «шум»"_s},
            {u"A003_C012_0101DF.mov"_s, 2130 * frame, u"chapter"_s, u"Глава «Порт»"_s,
             u"Ольга: \"порт\" & «люди»"_s},
            {u"ZOOM0117.WAV"_s, 2130 * frame - recorderSync, u"chapter"_s, u"Глава «Порт»"_s,
             u"Ольга: \"порт\" & «люди»"_s},
            {u"Звонок слушателя.wav"_s, 144100 / 48000.0, u"marker"_s, u"Вопрос: «а как же?»"_s,
             u"Слушатель & ведущая: \"перебивка\""_s, std::nullopt, std::nullopt, 1 / 48000.0}};
}

// Stretches played at the speed they were recorded, counted in frames of `frame` seconds: each
// made from where on the sequence, from which frame of its medium, its channel and its level from
// the frames it is set at.
auto stretchesInFrames(double frame)
{
    return [frame](const QString &medium, qint64 at, qint64 end, qint64 in, int channel,
                   const QList<std::pair<qint64, double>> &level = {}) {
        PlayedStretch played{medium, double(at) * frame, double(end) * frame, double(in) * frame, 1, channel};
        for (const auto &[when, decibels] : level)
            played.level.append({double(when) * frame, decibels});
        return played;
    };
}

// The drama scene at 25: what it sounds of each take of the recorder and of each camera, channel by
// channel, in frames of the sequence from its first and of each medium from its first, and the level
// of each from the frame it is set at.
QList<PlayedStretch> dramaPolyHeard()
{
    const auto stretch = stretchesInFrames(1 / 25.0);
    const QString take3 = u"SC12_T03.WAV"_s, take4 = u"Сц12_Т04.WAV"_s;
    const QString camera3 = u"A003_C012_0705TR.mov"_s, camera4 = u"A003_C013_0705TR.mov"_s;
    const double radio = 20 * std::log10(0.630957), ambience = 20 * std::log10(0.316228);
    const double keyed = 20 * std::log10(0.501187), feed = 20 * std::log10(0.707946);
    return {stretch(take3, 0, 375, 437, 2),
            stretch(take3, 0, 375, 437, 4, {{0, radio}}),
            stretch(take3, 0, 375, 437, 5),
            stretch(take3, 0, 375, 437, 7, {{0, ambience}}),
            stretch(take3, 0, 375, 437, 8, {{0, ambience}}),
            stretch(camera3, 0, 375, 500, 1, {{0, -96}}),
            stretch(take3, 375, 875, 1187, 2, {{475, 0}, {488, keyed}, {588, keyed}, {600, 0}}),
            stretch(take3, 375, 875, 1187, 4, {{375, radio}}),
            stretch(take3, 375, 875, 1187, 5),
            stretch(take3, 375, 875, 1187, 7, {{375, ambience}}),
            stretch(take3, 375, 875, 1187, 8, {{375, ambience}}),
            stretch(camera3, 375, 875, 1250, 1, {{375, -96}}),
            stretch(camera3, 500, 700, 1375, 3, {{500, feed}}),
            stretch(take4, 875, 1375, 245, 3),
            stretch(take4, 875, 1375, 245, 2),
            stretch(take4, 875, 1375, 245, 4, {{875, radio}}),
            stretch(take4, 875, 1375, 245, 8, {{875, ambience}}),
            stretch(take4, 875, 1375, 245, 7, {{875, ambience}}),
            stretch(camera4, 875, 1375, 300, 1, {{875, -96}}),
            stretch(camera4, 875, 1375, 300, 2, {{875, -96}}),
            stretch(take3, 1375, 1500, 2137, 6)};
}

// The sports feature at 60 from 10:00:00:00: what it sounds, in seconds of the sequence from its
// first frame and of each medium from its first; the 59.94 camera conformed frame for frame, so in
// its own frames (of 1001/60000 s) at 1.001 of its speed. The compound of a game camera and the
// replay compound is used from its first second, then from its third at half speed.
QList<PlayedStretch> matchHeard()
{
    constexpr double frame5994 = 1001 / 60000.0;
    constexpr double conformed = 60 / (60000 / 1001.0);
    const QString game = u"A001_C007_0301GM.mov"_s, replay = u"B002_C014_0301DF.mov"_s;
    const QString interview = u"C003_C002_0301IV.mov"_s, crowd = u"Трибуны_гул.wav"_s;
    return {{u"ZOOM0301.WAV"_s, 0, 10, 19.5, 1, 0, {{0, -3}}},
            {game, 10, 13, 601},
            {game, 13, 15, 720},
            {crowd, 14, 20, 20, 1, 0, {{16, -6}, {17, -18}, {18, -18}, {19, -6}}},
            {replay, 15, 20, 600 * frame5994, conformed, 0, {{15, -6}}},
            {interview, 20, 30.5, 150},
            {crowd, 21, 29, 60, 1, 0, {{21, -15}}},
            {replay, 22, 26, 3000 * frame5994, conformed, 0, {{22, -12}}},
            {game, 29.5, 40, 299.5},
            {game, 40, 42, 603, 0.5},
            {game, 42, 46, 720, 0.5},
            {crowd, 44, 50, 20, 0.5, 0, {{48, -6}, {50, -18}}},
            {replay, 46, 50, 600 * frame5994, 0.5 * conformed, 0, {{46, -6}}},
            {replay, 50, 60, 6000 * frame5994, conformed}};
}

// Its markers: inside the replay compound on the game camera and in the 59.94 camera's own frames,
// on the replay compound inside the episode (both uses play them), on each use of the episode, on
// the sync clip (the camera and the recorder half a second after its clock), and on the spine.
QList<EditorMarker> matchMarkers()
{
    constexpr double frame5994 = 1001 / 60000.0;
    const QString game = u"A001_C007_0301GM.mov"_s, replay = u"B002_C014_0301DF.mov"_s;
    return {
        {game, 15, u"marker"_s, u"Комментатор «в эфире»"_s, u"Начало: \"добрый вечер\" & «стадион»"_s},
        {u"ZOOM0301.WAV"_s, 24.5, u"marker"_s, u"Комментатор «в эфире»"_s,
         u"Начало: \"добрый вечер\" & «стадион»"_s},
        {game, 721, u"marker"_s, u"Атака по флангу"_s, u"«Фланг» & \"прострел\""_s, std::pair{10.0, 20.0}},
        {game, 721.5, u"marker"_s, u"Свисток «старт»"_s, u"Судья: \"начали\" & «свисток»"_s},
        {replay, 660 * frame5994, u"marker"_s, u"Повтор «замедленно»"_s,
         u"Режиссёр: \"ещё раз\" & «крупно»"_s},
        {replay, 720 * frame5994, u"chapter"_s, u"Гол! 1:0"_s},
        {replay, 840 * frame5994, u"to do"_s, u"Проверить офсайд"_s, u"VAR: «офсайд?» & \"линия\""_s},
        {u"C003_C002_0301IV.mov"_s, 153, u"chapter"_s, u"Тренер: «разбор»"_s, {}, std::nullopt, 23.0},
        {game, 305, u"done"_s, u"Пенальти"_s, u"забит & «в девятку»"_s},
        {game, 603.5, u"marker"_s, u"Замедление"_s, u"50% — «рапид» & \"пауза\""_s, std::pair{40.0, 50.0}},
        {replay, 6300 * frame5994, u"to do"_s, u"Замена № 7"_s, u"«Петров» → \"Иванов\" & свежие ноги"_s}};
}

// The level at which a side of a stereo clip set to a gain sounds: half of it, so that the pair
// sounds at its average.
double stereoSideAt(double gain)
{
    return 20 * std::log10(gain / 2);
}

// The radio documentary at 30: what it sounds, in frames of the sequence from its first and of
// each medium from its first; the stretches a crossfade joins sound on over the whole transition.
// Each side of a stereo file carries half of it, as the sides of a stereo clip do.
QList<PlayedStretch> radioDocHeard()
{
    const double side = stereoSideAt(1);
    const auto stretch = stretchesInFrames(1 / 30.0);
    const auto sideAt = stereoSideAt;
    const QString irina = u"Интервью Ирина.wav"_s, petr = u"Интервью Пётр.wav"_s;
    const QString music = u"Музыка «Прилив».wav"_s, harbour = u"Гавань, полевая запись.wav"_s;
    const QList<std::pair<qint64, double>> theme{
        {0, sideAt(0.501187)}, {30, sideAt(0.125893)}, {1500, sideAt(0.125893)}, {1530, sideAt(0.501187)}};
    const QList<std::pair<qint64, double>> ducked{
        {990, side}, {1005, sideAt(0.354813)}, {1065, sideAt(0.354813)}, {1080, side}};
    QList<PlayedStretch> heard;
    for (const int channel : {1, 2})
        heard << stretch(irina, 0, 465, 900, channel, {{0, side}})
              << stretch(music, 0, 1800, 300, channel, theme);
    for (const int channel : {1, 2})
        heard << stretch(petr, 435, 910, 2385, channel, {{435, sideAt(1.258925)}});
    heard << stretch(u"Звонок & рыбак.wav"_s, 600, 750, 60, 0, {{600, 20 * std::log10(0.707946)}});
    for (const int channel : {1, 2})
        heard << stretch(irina, 890, 1200, 2990, channel, ducked);
    heard << stretch(u"Архив «Рыбаки» 1974.wav"_s, 1200, 1350, 150, 0, {{1200, 20 * std::log10(0.501187)}});
    for (const int channel : {1, 2})
        heard << stretch(harbour, 1200, 1500, 300, channel, {{1200, sideAt(0.316228)}});
    heard << stretch(petr, 1350, 1650, 5400, 2, {{1350, sideAt(0.630957)}});
    return heard;
}

// The sports magazine at 50: what it sounds, in frames of the sequence from its first and of each
// medium from its first at 50 (the phone's 59.94 frames among them); the two bites of the
// commentary sound on over the whole crossfade between them, each side at half of its level.
QList<PlayedStretch> sportsMagazineHeard()
{
    const auto stretch = stretchesInFrames(1 / 50.0);
    const QString commentary = u"Комментарий Иван Петров.wav"_s, crowd = u"Стадион 5.1 толпа.wav"_s;
    const QList<std::pair<qint64, double>> swell{{0, stereoSideAt(0.316228)},
                                                 {1300, stereoSideAt(0.316228)},
                                                 {1350, stereoSideAt(0.707946)},
                                                 {1550, stereoSideAt(0.707946)},
                                                 {1600, stereoSideAt(0.316228)}};
    QList<PlayedStretch> heard;
    for (const int channel : {1, 2})
        heard << stretch(commentary, 0, 1510, 5000, channel, {{0, stereoSideAt(1)}})
              << stretch(crowd, 0, 3000, 1000, channel, swell);
    heard << stretch(u"Заставка «Финал».wav"_s, 0, 150, 0, 0, {{0, 20 * std::log10(0.501187)}})
          << stretch(u"Телефон болельщика.mp4"_s, 1000, 1300, 4004, 0);
    for (const int channel : {1, 2})
        heard << stretch(commentary, 1490, 3000, 9990, channel, {{1490, stereoSideAt(1.258925)}});
    return heard;
}

// The broadcast piece at 29.97 drop frame: what it sounds, where in frames of the sequence from its
// first, from where in each medium counted in the medium's own frames (the 59.94 camera's of
// 1001/60000 s, the PAL archive's of 1/25 s), and the level of each from the frame it is set at. The
// recorder rolled 38 frames before the interlaced camera, so it plays 38 frames further in; only its
// channels 3 and 4 are laid.
QList<PlayedStretch> broadcastHeard()
{
    constexpr double frame = 1001 / 30000.0;
    const auto stretch = [&](const QString &medium, qint64 at, qint64 end, double in, int channel,
                             const QList<std::pair<qint64, double>> &level) {
        PlayedStretch played{medium, double(at) * frame, double(end) * frame, in, 1, channel};
        for (const auto &[when, decibels] : level)
            played.level.append({double(when) * frame, decibels});
        return played;
    };
    const QString camera = u"A017_C004_0905KT.mov"_s, recorder = u"Звук_Т012.WAV"_s;
    const double scratch = 20 * std::log10(0.501187), lavalier = 20 * std::log10(0.630957);
    const double dip = 20 * std::log10(0.354813);
    QList<PlayedStretch> heard;
    // The camera's three uses, from its frames 1799, 2997 and 5394, each over the recorder, whose
    // third channel is keyed up over the first and dipped in the last.
    const QList<std::pair<qint64, qint64>> uses{{0, 1799}, {780, 2997}, {1500, 5394}};
    const QList<QList<std::pair<qint64, double>>> third{
        {{0, scratch}, {60, 0}}, {}, {{1600, 0}, {1615, dip}, {1690, dip}, {1705, 0}}};
    // The first runs on under the slowed camera's picture to the tape.
    const qint64 lengths[] = {600, 300, 300};
    for (qsizetype k = 0; k < uses.size(); ++k) {
        const auto [at, in] = uses[k];
        for (const int channel : {1, 2})
            heard << stretch(camera, at, at + lengths[k], double(in) * frame, channel, {{at, scratch}});
        heard << stretch(recorder, at, at + lengths[k], double(in + 38) * frame, 3, third[k])
              << stretch(recorder, at, at + lengths[k], double(in + 38) * frame, 4, {{at, lavalier}});
    }
    for (const int channel : {1, 2})
        heard << stretch(u"Кассета 07 — набережная.mov"_s, 600, 780, 17982 * frame, channel, {})
              << stretch(u"Мост 1987 (PAL).mov"_s, 1080, 1260, 1799 / 25.0, channel,
                         {{1080, 20 * std::log10(0.707946)}})
              << stretch(u"C005_C011_0905HS.mov"_s, 1260, 1500, 17982 * (1001 / 60000.0), channel,
                         {{1260, 20 * std::log10(0.316228)}});
    return heard;
}

// Two answers with room tone between them at `decibels`.
QList<PlayedStretch> quietBetweenAnswers(double decibels)
{
    return {{u"host.wav"_s, 0, 4, 2},
            {u"room tone.wav"_s, 4, 8, 10, 1, 0, {{4, decibels}}},
            {u"guest.wav"_s, 8, 12, 5}};
}

// The interview opening under a 5.1 sting: from XMEML each of its six speakers, from FCPXML the
// file played whole.
QList<PlayedStretch> stingUnderInterview(bool speakers)
{
    const QString sting = u"Sting 5.1.wav"_s, camera = u"A001_C004_Interview.mov"_s;
    const double share = speakers ? -20 * std::log10(6.0) : 0;
    QList<PlayedStretch> heard;
    for (int channel = speakers ? 1 : 0; channel <= (speakers ? 6 : 0); ++channel)
        heard.append({sting, 0, 6, 0, 1, channel, {{2, -18 + share}, {2.52, -30 + share}}});
    heard.append({camera, 2, 8, 20});
    heard.append({camera, 8, 14, 40});
    return heard;
}

} // namespace

// The graded sequence at 23.976: what it sounds, in frames of the sequence from its first, from
// where in each medium counted in its own frames (the true-24 camera's of 1/24 s, the archives' of
// 1/30 and 1001/30000 s, the recorder's of the sequence's length), and the level of each from the
// frame it is set at.
QList<PlayedStretch> gradeTrue24Heard()
{
    constexpr double frame = 1001 / 24000.0;
    const auto stretch = [&](const QString &medium, qint64 at, qint64 end, double in, int channel,
                             const QList<std::pair<qint64, double>> &level, double speed = 1) {
        PlayedStretch played{medium, double(at) * frame, double(end) * frame, in, speed, channel};
        for (const auto &[when, decibels] : level)
            played.level.append({double(when) * frame, decibels});
        return played;
    };
    const QString recorder = u"Запись_Т07.WAV"_s;
    const double half = 20 * std::log10(0.501187);
    return {stretch(recorder, 0, 840, 1000 * frame, 1, {{0, 20 * std::log10(0.707946)}}),
            stretch(recorder, 0, 840, 1000 * frame, 2, {{0, 0}, {240, 0}, {264, 20 * std::log10(0.251189)}}),
            stretch(recorder, 0, 840, 1000 * frame, 5, {{0, half}}),
            stretch(u"Архив_1986 «Площадь».mov"_s, 360, 480, 300 / 30.0, 1, {{360, half}}),
            stretch(u"Архив 1991 (29,97).mov"_s, 840, 960, 450 * (1001 / 30000.0), 1, {{840, half}}),
            stretch(recorder, 960, 1440, 2200 * frame, 1, {}),
            stretch(u"A007C003_240812_R2KX.mov"_s, 960, 1440, 2400 / 24.0, 1, {{960, -20}}, 0.75)};
}

// The project's rough cut at 25: what it sounds, in frames of the sequence from its first and of
// each medium from its first. The camera's sound is slipped two frames later than its picture in
// its first use; the selects sequence nested from its frame 100 plays the camera from its frames
// 5100 and 7000, the lavalier under the first, which rolled 55 frames before the camera.
QList<PlayedStretch> projectRoughCutHeard()
{
    constexpr double frame = 1 / 25.0;
    const auto stretch = [&](const QString &medium, qint64 at, qint64 end, qint64 in, int channel,
                             const QList<std::pair<qint64, double>> &level = {}, double speed = 1) {
        PlayedStretch played{medium, double(at) * frame, double(end) * frame, double(in) * frame, speed,
                             channel};
        for (const auto &[when, decibels] : level)
            played.level.append({double(when) * frame, decibels});
        return played;
    };
    const QString camera = u"Интервью Капитан, камера А.mov"_s, lavalier = u"Петличка Т03 «Капитан».WAV"_s;
    // Each channel of a stereo clip laid out as a clip item a side sounds to its own speaker: half of
    // it in a mix of the two.
    const double side = -6.020599913279624;
    QList<PlayedStretch> heard;
    constexpr std::array<std::array<qint64, 3>, 4> cameraUses{
        {{0, 250, 1002}, {250, 550, 5100}, {550, 750, 7000}, {900, 1250, 3000}}};
    for (const auto &[at, end, in] : cameraUses)
        heard << stretch(camera, at, end, in, 1, {{at, side}})
              << stretch(camera, at, end, in, 2, {{at, side}});
    heard << stretch(lavalier, 0, 250, 1055, 0) << stretch(lavalier, 250, 550, 5155, 0)
          << stretch(u"Архив 1979 «Порт» & док.mov"_s, 750, 900, 500, 1, {{750, side}}, 0.5)
          << stretch(lavalier, 900, 1250, 3055, 0, {{1000, 0}, {1025, 20 * std::log10(0.251189)}})
          << stretch(u"Закадр — голос №1.wav"_s, 1250, 1500, 50, 0, {{1250, 20 * std::log10(0.707946)}});
    std::ranges::stable_sort(heard, {}, &PlayedStretch::at);
    return heard;
}

// The editor's export of two projects at 30: what its first sounds, in seconds of the sequence from
// its first frame and of each phone medium from its first sample, as the document writes them. The
// sounds connected below their pictures start where their clips do, some between two frames; the
// compound plays its clips' sound from 3.63 s into it. The first clip and the secondary storyline's
// first sound on to the ends of their transitions, into the gap and into a picture without sound.
QList<PlayedStretch> otioExampleHeard()
{
    const double secondSound = 176909 / 180000.0; // into its gap
    const double compoundIn = 10900 / 3000.0;
    const double compoundSound = 5621 / 144000.0;   // the compound's second sound, into its gap
    const double soundOfCompound = 2243 / 144000.0; // after the picture of the compound's last use
    return {{u"IMG_0715.MOV"_s, 0, 10.5, 0},
            {u"IMG_0513.MOV"_s, 20 + secondSound, 30 + secondSound, 0},
            {u"IMG_0687.MOV"_s, 40, 50, 2571768 / 720000.0},
            {u"IMG_0268.MOV"_s, 50, 60, 0},
            {u"IMG_0857.MOV"_s, 1937 / 30.0, 2237 / 30.0, 0},
            {u"IMG_0233.MOV"_s, 80, 90 - compoundIn, compoundIn},
            {u"IMG_0268.MOV"_s, 100 - compoundIn + compoundSound, 110 - compoundIn + compoundSound, 0},
            {u"IMG_0233.MOV"_s, 115, 120, 4146583 / 720000.0},
            {u"IMG_0687.MOV"_s, 120, 130, 37600 / 3000.0},
            {u"IMG_0268.MOV"_s, 130, 140, 23200 / 3000.0},
            {u"IMG_0233.MOV"_s, 140 + soundOfCompound, 150 + soundOfCompound, 0}};
}

// Its markers on the clips: a to-do on a picture, a point of a sample on a sound connected between
// two frames, a marker on the storyline's picture without sound where the clip connected above it
// covers it, a done on the compound at its first frame used.
QList<EditorMarker> otioExampleMarkers()
{
    // The point on the sound lasts a sample; its medium has a picture, so a story gives it a frame.
    const double secondSound = 20 + 176909 / 180000.0;
    return {
        {u"IMG_0715.MOV"_s, 6, u"marker"_s, u"Marker 1"_s, {}, std::pair{0.0, 10.0}},
        {u"IMG_0513.MOV"_s, 2, u"to do"_s, u"Marker 5"_s, {}, std::pair{20.0, 30.0}},
        {u"IMG_0513.MOV"_s,
         105589 / 15000.0,
         u"marker"_s,
         u"Marker 2"_s,
         {},
         std::pair{secondSound, secondSound + 10},
         secondSound + 105589 / 15000.0},
        {u"IMG_0740.MOV"_s, 167 / 30.0, u"marker"_s, u"Marker 4"_s, {}, std::pair{59.5, 69.0}, 1937 / 30.0},
        {u"IMG_0233.MOV"_s, 10900 / 3000.0, u"done"_s, u"Marker 7"_s, {}, std::pair{80.0, 110.0}}};
}

// The documentary of media whose sound does not start where their file starts, as heard: in each
// medium's own time (a camera's from its first picture, its sound as late as its container puts
// it), the short atmosphere up to its end, 3.8 s into its 6 s clip. XMEML plays each stereo
// medium's two channels on a track each.
QList<PlayedStretch> freshmediatimeHeard(bool xmeml)
{
    const QString avchd = u"00012.MTS"_s, late = u"A014_C022_0315NX.mov"_s,
                  morning = u"Утро_над_заливом_VBR.mp3"_s, ebb = u"Отлив (VBR).mp3"_s,
                  theme = u"Тема_порта.m4a"_s;
    const QList<PlayedStretch> stereo{{avchd, 0, 4, 0},
                                      {morning, 2, 8.4, 17.32},
                                      {late, 4, 9.36, 0},
                                      {ebb, 9, 14, 0},
                                      {avchd, 9.36, 15.36, 21.44},
                                      {theme, 15, 19, 0},
                                      {u"B003_C008_0315NX.mov"_s, 15.36, 20.88, 3.12},
                                      {late, 20.88, 26, 14.76},
                                      {morning, 21, 25.6, 0},
                                      {u"IMG_5731.MP4"_s, 26, 31.04, 6.28},
                                      {theme, 26.4, 30.6, 12.24},
                                      {u"ZOOM0041.WAV"_s, 31.04, 35.04, 11.32},
                                      {ebb, 31.6, 36.4, 9.84},
                                      {u"Атмосфера_порт.wav"_s, 33, 36.8, 2.4},
                                      {u"Гимн_44k.wav"_s, 35.04, 39, 8.48}};
    if (!xmeml)
        return stereo;
    QList<PlayedStretch> channels;
    for (PlayedStretch stretch : stereo) {
        for (const int channel : {1, 2}) {
            stretch.channel = channel;
            channels.append(stretch);
        }
    }
    return channels;
}

const QList<EditorPlays> &editorPlays()
{
    const auto phoneBroll = [](const QString &fixture, int items) {
        EditorPlays plays{fixture, u"Harbour, phone B-roll"_s, 25, 12, {{u"Interview.mov"_s, 0, 12, 5}}, {},
                          items};
        plays.timecodes = {{u"Interview.mov"_s, u"10:00:00:00"_s},
                           {u"Phone harbour.mov"_s, u"14:30:00:00"_s}};
        return plays;
    };
    // The own timecodes of the jam-synced camera and recorder, the same from either dialect.
    static const QList<MediumTimecode> jamSyncTimecodes{
        {u"Cam 50i.mov"_s, u"10:14:00:00"_s, 25, false, false},
        {u"Recorder 25.wav"_s, u"10:14:02:00"_s, 25, false, false}};
    // What the level timelines sound, the same from either dialect.
    static const QList<PlayedStretch> levelsBed{{u"host.wav"_s, 0, 4, 2},
                                                {u"guest.wav"_s, 4, 8, 5},
                                                {u"host.wav"_s, 8, 12, 10},
                                                {u"music.wav"_s, 0, 12, 0, 1, 0, {{0, -20}}}};
    static const QList<PlayedStretch> levelsDuck{
        {u"music.wav"_s, 0, 10, 0, 1, 0, {{2, 0}, {3, -20}, {7, -20}, {8, 0}}}, {u"voice.wav"_s, 3, 7, 1}};
    static const QList<PlayedStretch> levelsBoost{{u"voice.wav"_s, 0, 4, 0},
                                                  {u"voice.wav"_s, 4, 8, 10, 1, 0, {{4, 6}}},
                                                  {u"effects.wav"_s, 8, 12, 2, 1, 0, {{8, -6}}},
                                                  {u"voice.wav"_s, 12, 14, 20, 1, 0, {{12, -10}}}};
    // Two voices crossfaded over two seconds about the edit at 4 s: the first sounds on to the
    // transition's end, the second from its start.
    static const QList<PlayedStretch> crossfade{{u"first.wav"_s, 0, 5, 5}, {u"second.wav"_s, 3, 8, 9}};
    // Two cameras faded in from nothing at the storyline's start and out to nothing at its end.
    static const QList<PlayedStretch> fades{{u"first.mov"_s, 0, 6, 5}, {u"second.mov"_s, 6, 10, 12}};
    // A recorder slowed to 50 % under its camera, sped up to 200 %, then at its own speed.
    static const QList<PlayedStretch> retimedSpeeds{
        {u"recorder.wav"_s, 0, 4, 10, 0.5}, {u"recorder.wav"_s, 4, 6, 20, 2}, {u"recorder.wav"_s, 6, 10, 30}};
    // The documentary at 29.97 drop frame, as either dialect plays it.
    constexpr double frame = 1001 / 30000.0;
    static const QList<PlayedStretch> documentary{
        {u"Cam A.mov"_s, 0, 264 * frame, 15 * frame},
        {u"Bed.wav"_s, 0, 900 * frame, 105 * frame, 1, 0, {{0, -20}}},
        {u"Cam B.mov"_s, 264 * frame, 540 * frame, 6 * frame},
        {u"Cam A.mov"_s, 540 * frame, 900 * frame, 400 * frame}};
    // The interview at 23.976 from 00:59:58:00, as the editor plays it.
    constexpr double frame2398 = 1001 / 24000.0;
    constexpr double frame5994 = 1001 / 60000.0;
    constexpr double frame2997 = 1001 / 30000.0;
    // The multicam interview's boom, on the recorder's second channel, keyed 8 dB down all through.
    static const QList<std::pair<double, double>> boom{{0, 20 * std::log10(0.398107)}};
    static const QList<PlayedStretch> interview2398{
        {u"Rec.wav"_s, 0, 120 * frame2398, 124 * frame2398, 1, 1},
        {u"Bed.wav"_s, 0, 264 * frame2398, 240 * frame2398, 1, 0, {{0, -18}}},
        {u"Rec.wav"_s, 120 * frame2398, 264 * frame2398, 724 * frame2398, 1, 2},
        {u"Cam.mov"_s, 264 * frame2398, 384 * frame2398, 1000 * frame2398}};
    // The interview's camera sound, each side of its stereo heard at half: keyed on the first
    // camera (linear gains 0.316228, 1, 1 and 0.251189 at its frames 240, 264, 672 and 720), held
    // at 0.501187 on the second, then as recorded.
    constexpr double side = -6.020599913279624;
    static const QList<std::pair<double, double>> portKeyed{
        {0, 20 * std::log10(0.316228) + side},
        {24 * frame2398, side},
        {432 * frame2398, side},
        {480 * frame2398, 20 * std::log10(0.251189) + side}};
    static const QList<std::pair<double, double>> portLowered{
        {480 * frame2398, 20 * std::log10(0.501187) + side}};
    static const QList<std::pair<double, double>> portSide{{1200 * frame2398, side}};
    // The factory interview at 25: the lavalier's clips 3 dB up (a level of 1.412538); the music's
    // stereo sides each at half, ducked to -12 dB (0.251189) under the voice twice, keyed in its own
    // frames from 10 s into it; the B-roll's stereo sides inside the nested sequence each at half
    // and 6 dB down (0.501187).
    const double lavalier = 20 * std::log10(1.412538);
    const double duck = 20 * std::log10(0.251189) + side;
    static const QList<std::pair<double, double>> zavodMusic{{0, side},     {0.48, duck}, {34.48, duck},
                                                             {35.48, side}, {39.4, side}, {40, duck},
                                                             {49.48, duck}, {50, side}};
    const double broll = 20 * std::log10(0.501187) + side;
    // The workshop's boom channel 3 dB down, through a side of the nest's stereo sound; its music's
    // stereo sides each at half, keyed in the music's own frames from 300 (the sequence's first).
    const double workshopBoom = 20 * std::log10(0.707946) + side;
    const double workshopBed = 20 * std::log10(0.251189) + side;
    static const QList<std::pair<double, double>> workshopMusic{{0, workshopBed},
                                                                {390 * frame, workshopBed},
                                                                {420 * frame, side},
                                                                {570 * frame, side},
                                                                {600 * frame, workshopBed}};
    static const QList<EditorPlays> table = withClipNames(withSequenceMarkers({
        // The active pick of an audition plays, the alternatives do not; a connected audition too.
        {u"audition.fcpxml"_s,
         u"Audition"_s,
         25,
         10,
         {{u"host.wav"_s, 0, 3, 2},
          {u"take-2.wav"_s, 3, 7, 4},
          {u"host.wav"_s, 7, 10, 10},
          {u"take-3.wav"_s, 8, 9, 12}},
         {},
         4},
        // L and J cuts: the sound runs past the picture's cut, or starts before it; a clip's sound
        // may also be shorter than its picture.
        {u"split-edits.fcpxml"_s,
         u"Split edits"_s,
         25,
         15,
         {{u"question.mov"_s, 0, 5, 10},
          {u"answer.mov"_s, 3, 8, 19},
          {u"question.mov"_s, 9, 11, 3},
          {u"room.wav"_s, 11, 15, 4}},
         {},
         7},
        // J- and L-cuts of cameras with their own timecode written on one clip, and a sync clip whose
        // recorder is heard from before its camera's picture.
        {u"split-edits-timecode.fcpxml"_s,
         u"Split cameras"_s,
         25,
         16,
         {{u"Cam A.mov"_s, 0, 4.6, 10},
          {u"Cam B.mov"_s, 4.6, 7.6, 20.6},
          {u"Recorder.wav"_s, 7.6, 12, 21.6},
          {u"Cam A.mov"_s, 12, 16, 40}},
         {},
         7},
        // An interview on the primary storyline with another camera's B-roll connected above it,
        // heard 20 dB down; a title over the B-roll; two sounds one after the other beneath it; a
        // connected storyline above of the other camera
        // and of the interview's camera at another time, both silent; a wide shot beneath, a
        // disabled clip above, the other camera's sound alone above, 20 dB down, and a compound of
        // the wide shot above, heard. The overview does not draw a connected storyline.
        {u"connected-broll.fcpxml"_s,
         u"B-roll"_s,
         25,
         16,
         {{u"Cam A.mov"_s, 0, 16, 10},
          {u"Cam B.mov"_s, 3, 6, 20, 1, 0, {{3, -20}}},
          {u"Cam B.mov"_s, 6.2, 6.8, 36},
          {u"Cam C.mov"_s, 7.2, 7.8, 20},
          {u"Cam B.mov"_s, 14, 15, 32, 1, 0, {{14, -20}}},
          {u"Cam C.mov"_s, 15, 16, 41}},
         {},
         10,
         false,
         false},
        // A phone clip connected above the interview for four seconds, its sound off, in either
        // dialect: only the interview is heard, and each medium keeps its own timecode. XMEML lists
        // the interview's picture and sound apart.
        phoneBroll(u"broll-phone-over-interview-25.fcpxml"_s, 2),
        phoneBroll(u"broll-phone-over-interview-25.xml"_s, 3),
        // An interview compound on the primary storyline, B-roll of another camera connected above
        // the interview inside it, silent, then heard 20 dB down under a title, and B-roll beneath
        // it; then a compound of a third camera that nothing else plays, shown for its picture alone
        // (its sound off, then its role switched off) over the interview's camera connected below
        // for its sound, and a silent compound above it of B-roll beneath a gap.
        {u"compound-broll.fcpxml"_s,
         u"Compound B-roll"_s,
         25,
         14,
         {{u"Cam A.mov"_s, 0, 8, 11},
          {u"Cam B.mov"_s, 5, 6, 40, 1, 0, {{5, -20}}},
          {u"Cam A.mov"_s, 8, 12, 24},
          {u"Cam A.mov"_s, 12, 14, 32}},
         {},
         6},
        // A 23.98 interview from 01:00:00:00 in the newest FCPXML with one compound clip between two
        // uses of its camera (its own timecode 01:00:00:00): the compound, two answers of the same
        // camera a second apart (a jump cut), used from its second second.
        {u"compound-1_13-interview-2398.fcpxml"_s,
         u"Compound answer"_s,
         24,
         720 * 1001 / 24000.0,
         {{u"Interview.mov"_s, 0, 240 * 1001 / 24000.0, 240 * 1001 / 24000.0},
          {u"Interview.mov"_s, 240 * 1001 / 24000.0, 336 * 1001 / 24000.0, 984 * 1001 / 24000.0},
          {u"Interview.mov"_s, 336 * 1001 / 24000.0, 432 * 1001 / 24000.0, 1104 * 1001 / 24000.0},
          {u"Interview.mov"_s, 432 * 1001 / 24000.0, 720 * 1001 / 24000.0, 2400 * 1001 / 24000.0}},
         {},
         3,
         true},
        // Angles switched over a recorder that runs on: the second clip's sound, 6 dB down, leads its
        // picture by 15 frames; the third shows the camera it sounds, the others the cameras over the
        // recorder (two seconds ahead of camera A's timecode).
        {u"multicam-switch.fcpxml"_s,
         u"Switched angles"_s,
         25,
         16,
         {{u"Recorder.wav"_s, 0, 3.4, 12},
          {u"Recorder.wav"_s, 3.4, 8, 15.4, 1, 0, {{3.4, -6}}},
          {u"Cam B.mov"_s, 8, 12, 30},
          {u"Recorder.wav"_s, 12, 16, 36}},
         {},
         7},
        // A two-angle multicam cut as the other dialect writes it: a nested sequence of camera A on
        // V1 and camera B on V2 above it (B leaves a gap from 20 s to 28 s of the nest where A shows
        // through), its camera B sound track switched off, each clip item of the nest on two sound
        // tracks, one for each of the nest's. The editor shows the topmost picture, camera B but for
        // that gap, over camera A's sound alone.
        {u"xmeml-multicam-nest-two-angles-25.xml"_s,
         u"Two angles"_s,
         25,
         16,
         {{u"Cam A.mov"_s, 0, 8, 10}, {u"Cam A.mov"_s, 8, 16, 24}},
         {},
         6},
        // The same cut as multicam clips: camera B shown over camera A's sound, camera A alone where
        // the nest shows it, then camera B again.
        {u"multicam-two-angles-25.fcpxml"_s,
         u"Two angles"_s,
         25,
         16,
         {{u"Cam A.mov"_s, 0, 8, 10}, {u"Cam A.mov"_s, 8, 12, 24}, {u"Cam A.mov"_s, 12, 16, 28}},
         {},
         5},
        // The sound angle apart from the picture angle, a split edit of a multicam clip, multicam
        // clips connected to a gap, and one whose angle has no sound.
        {u"multicam-angles.fcpxml"_s,
         u"Multicam angles"_s,
         25,
         14,
         {{u"lavalier.wav"_s, 0, 4, 4}, {u"camera-a.mov"_s, 3, 7, 9}, {u"lavalier.wav"_s, 8, 13, 19}},
         {},
         7},
        // Clips connected to a gap that starts at an hour, and clips connected to connected clips.
        {u"connected.fcpxml"_s,
         u"Connected clips"_s,
         25,
         10,
         {{u"voice.wav"_s, 1, 5, 5},
          {u"effects.wav"_s, 3, 4, 2},
          {u"music.wav"_s, 6, 10, 10},
          {u"voice.wav"_s, 7, 9, 20},
          {u"effects.wav"_s, 8, 9, 8}},
         {},
         5},
        // 25 fps media in a 24 fps sequence: conformed clips play their frames at the sequence's
        // rate, 24/25 of their speed, the first to its medium's last frame; one that is not
        // conformed plays at its own. A conformed clip's markers stand in its medium's time, on its
        // 25 frames a second.
        {u"conform-rate.fcpxml"_s,
         u"Conformed rates"_s,
         24,
         12,
         {{u"street.mov"_s, 0, 5, 2, 0.96}, {u"market.mov"_s, 5, 8, 1}, {u"market.mov"_s, 8, 12, 10, 0.96}},
         {},
         3,
         false,
         true,
         {{u"street.mov"_s, 2.12, u"marker"_s, u"Street early"_s},
          {u"street.mov"_s, 2.52, u"marker"_s, u"Street between"_s},
          {u"street.mov"_s, 4, u"chapter"_s, u"Street chapter"_s},
          {u"street.mov"_s, 5.24, u"to do"_s, u"Street late"_s},
          {u"market.mov"_s, 2, u"marker"_s, u"Market own speed"_s},
          {u"market.mov"_s, 11.32, u"marker"_s, u"Market conformed"_s, u"the stall"_s}}},
        // Retimed clips: slow, fast, a ramp with a hold (silent while it holds) and one played
        // backwards, whose sound no mix here plays as the editor does.
        {u"retime.fcpxml"_s,
         u"Retimed clips"_s,
         25,
         13,
         {{u"talk.wav"_s, 0, 4, 10, 0.5},
          {u"talk.wav"_s, 4, 7, 4, 2},
          {u"talk.wav"_s, 7, 9, 20},
          {u"talk.wav"_s, 10, 11, 22, 2}},
         {u"Backwards"_s},
         4},
        // Speed effects of XMEML clip items: in and out points in the medium's own frames; a sound
        // clip item without an effect of its own takes the speed of the picture it is linked to.
        {u"xmeml-speed.xml"_s,
         u"Speed changes"_s,
         25,
         15,
         {{u"interview.wav"_s, 0, 4, 10, 0.5},
          {u"interview.wav"_s, 4, 7, 4, 2},
          {u"interview.wav"_s, 7, 9, 20},
          {u"interview.wav"_s, 11, 13, 32},
          {u"interview.wav"_s, 13, 15, 36, 0.5}},
         {u"Backwards"_s},
         7},
        // A camera slowed to half speed over a voice connected below it: the camera's picture is
        // all it shows (XMEML: a time remap at 50 % on V1 over the voice on A1).
        {u"retimed-picture.fcpxml"_s, u"Retimed picture"_s, 25, 8, {{u"voice.wav"_s, 0, 8, 20}}, {}, 2},
        {u"retimed-picture.xml"_s, u"Retimed picture"_s, 25, 8, {{u"voice.wav"_s, 0, 8, 20}}, {}, 2},
        // B-roll slowed to 50 % with its own sound, connected over an interview: both heard, the
        // B-roll's picture shown over the interview's for its four seconds.
        {u"retimed-broll-heard-over-camera.fcpxml"_s,
         u"Slowed harbour over the interview"_s,
         25,
         12,
         {{u"camera.mov"_s, 0, 12, 20}, {u"harbour.mov"_s, 4, 8, 10, 0.5}},
         {},
         2},
        // A camera and its recorder slowed to 50 % together, then sped up to 200 %, at true 24; then
        // the recorder at its own speed under a freeze frame of the camera connected above it, held
        // silent for two seconds. The XMEML counts its retimed items' in and out points on their own
        // scale, as editors write them: out less in as long as the item, in at its medium's time
        // over its speed.
        {u"retimed-speeds-24.fcpxml"_s, u"Retimed speeds"_s, 24, 10, retimedSpeeds, {}, 6},
        {u"retimed-speeds-24.xml"_s, u"Retimed speeds"_s, 24, 10, retimedSpeeds, {}, 6},
        // A camera slowed to half its speed over its own midnight (23:59:58:00 to 00:00:02:00 of
        // its timecode), then at its own speed after it.
        {u"retimed-across-midnight-24.fcpxml"_s,
         u"Slowed across midnight"_s,
         24,
         10,
         {{u"night camera.mov"_s, 0, 8, 2, 0.5}, {u"night camera.mov"_s, 8, 10, 10}},
         {},
         2,
         false,
         true,
         {},
         {},
         {},
         false,
         {{u"night camera.mov"_s, u"23:59:56:00"_s, 24}}},
        // Sound the editor leaves silent though its clip stands on the timeline: the role a sync
        // clip switches off in its storyline, one of two lavaliers switched off among its connected
        // clips, a component switched off or muted for a second, a compound's role, the role of a
        // multicam clip's sound angle, a compound shown for its picture beside a copy of it for its
        // sound, and an audio element switched off.
        {u"muted-roles.fcpxml"_s,
         u"Muted roles"_s,
         25,
         24,
         {{u"boom.wav"_s, 0, 4, 20},
          {u"lavaliers.wav"_s, 4, 8, 30, 1, 1},
          {u"boom.wav"_s, 10, 11, 0},
          {u"boom.wav"_s, 12, 14, 2},
          {u"boom.wav"_s, 14, 18, 5},
          {u"boom.wav"_s, 20, 22, 6},
          {u"music.wav"_s, 20, 22, 1}},
         {},
         14},
        // A 23.976 sequence that starts at an hour: sound connected under a gap that starts there
        // too, a title (no clip the overview draws) and a picture-only clip connected above, a
        // compound of a lavalier, a camera whose two channels a channel source plays, media whose
        // own time starts at an hour.
        {u"start-timecode-lanes.fcpxml"_s,
         u"Start timecode"_s,
         24,
         40.04,
         {{u"Lav Clara.wav"_s, 0, 10.01, 10},
          {u"Cam A.mov"_s, 10.01, 25.025, 0},
          {u"Lav Clara.wav"_s, 25.025, 30.03, 30},
          {u"Cam A.mov"_s, 30.03, 40.04, 5.005}},
         {},
         6,
         true},
        // The older clip element: picture of one medium with the sound of another connected below
        // it, sound of the picture's own medium lowered in the clip's channel source, a sequence
        // that starts at an hour.
        {u"clip-elements.fcpxml"_s,
         u"Clip elements"_s,
         50,
         20,
         {{u"Boom.wav"_s, 0, 7, 10},
          {u"Interview close.mp4"_s, 7, 15, 30, 1, 0, {{7, -6}}},
          {u"Interview wide.mp4"_s, 15, 20, 60}},
         {},
         3},
        // A phone's sound detached below its picture, as the older clip elements hold it: a clip
        // at lane -1 whose own storyline is a gap with the sound connected to it, under its picture,
        // alone in a gap of the spine, and inside a clip from 2 s in at the medium's 6 s.
        {u"clip-sound-detached-in-gap.fcpxml"_s,
         u"Detached sound"_s,
         30,
         20,
         {{u"Телефон 1.mov"_s, 0, 10, 0}, {u"Phone 2.mov"_s, 11.5, 14.5, 2}, {u"Phone 3.mov"_s, 17, 20, 6}},
         {},
         5},
        // An FCPXML 1.8 documentary at 25 from 10:00:00:00 in the older clip elements: camera A
        // (11:42:17:08) shown from 10 s in over the third and fourth channels of an eight-channel
        // recorder (11:42:15:00, synced 12 frames later on its clock than the camera's, 3 dB down,
        // the pair heard at half each), the camera's scratch sound switched off; B-roll (09:15:00:00)
        // connected above for picture only from 6 s to 9 s; a 44.1 kHz theme connected below from
        // 4 s to the end at -12 dB; camera B (12:05:40:00) with its own sound starting ten frames
        // after its picture, keyed up from -30 dB over a second and back down over the last two.
        // Markers on the clips and inside their video and audio, a chapter on the picture and one
        // on the theme, a to-do on the recorder and a done marker on camera B.
        {u"freshlegacy-1_8-clip-elements-25p-documentary.fcpxml"_s,
         u"«Причал» & люди — черновой монтаж"_s,
         25,
         18,
         {{u"Рекордер_0042.WAV"_s, 0, 10, 12.8, 1, 3, {{0, -3 - 6.020599913279624}}},
          {u"Рекордер_0042.WAV"_s, 0, 10, 12.8, 1, 4, {{0, -3 - 6.020599913279624}}},
          {u"Тема_финал.wav"_s, 4, 18, 30, 1, 0, {{4, -12}}},
          {u"B007_C011_0611KM.mov"_s, 10.4, 18, 20.4, 1, 0, {{10.4, -30}, {11.4, 0}, {16, 0}, {18, -30}}}},
         {},
         4,
         false,
         true,
         {{u"A014_C003_0611KM.mov"_s, 12.4, u"chapter"_s, u"Глава 1 — «Причал»"_s, u"начало & \"рассвет\""_s},
          {u"A014_C003_0611KM.mov"_s, 13, u"marker"_s, u"Ольга: «порт» & \"гавань\""_s,
           u"ключевая фраза — «здесь всё началось»"_s},
          {u"Рекордер_0042.WAV"_s, 15.8, u"marker"_s, u"Ольга: «порт» & \"гавань\""_s,
           u"ключевая фраза — «здесь всё началось»"_s},
          {u"Рекордер_0042.WAV"_s, 17.8, u"to do"_s, u"Проверить «шум» & \"ветер\""_s,
           u"петличка Ольги — шорох & треск"_s, std::nullopt, std::nullopt, 1 / 48000.0},
          {u"C022_0611KM.mov"_s, 5, u"marker"_s, u"Кран «над водой»"_s, u"краны & \"чайки\""_s},
          {u"Тема_финал.wav"_s, 40, u"chapter"_s, u"Музыка: «финал»"_s, u"струнные & \"хор\""_s, std::nullopt,
           std::nullopt, 1 / 44100.0},
          {u"B007_C011_0611KM.mov"_s, 22, u"done"_s, u"Снято «Пётр» & \"причал\""_s,
           u"согласовано с редактором"_s},
          {u"B007_C011_0611KM.mov"_s, 25, u"marker"_s, u"Пётр: «шторм» & \"лодки\""_s,
           u"повтор — «не забудьте»"_s}}},
        // XMEML from a project's bin at 29.97 drop frame: a camera's two channels on two tracks, its
        // file written out once and referred to after, a nested sequence of a lavalier, the two
        // lavaliers on the last two of a camera's four channels, locators of another system's
        // drive.
        {u"xmeml-bin-nest.xml"_s,
         u"Bin and nest"_s,
         30,
         40.04,
         {{u"Cam B.mov"_s, 0, 15.015, 10.01, 1, 1},
          {u"Cam B.mov"_s, 0, 15.015, 10.01, 1, 2},
          {u"Lav Clara.wav"_s, 15.015, 25.025, 20.02},
          {u"Cam C.mov"_s, 25.025, 40.04, 50.05, 1, 3},
          {u"Cam C.mov"_s, 25.025, 40.04, 50.05, 1, 4}},
         {},
         6,
         true},
        // A camera at 23.976 (its own timecode 14:03:11:07, in and out in its own frames) in a 29.97
        // drop-frame sequence that starts at 23;59;50;00 and runs past midnight: the camera used
        // twice with a dissolve between, the second use referring to its file by id and carrying a
        // marker; a recorder whose own timecode is 01;00;00;00, its first channel then its second
        // alone, a take of it switched off, and the camera's sound on a track switched off. The
        // camera's locator is a file:/// URL with an encoded apostrophe, the recorder's a Windows
        // drive with a Cyrillic name as it is.
        {u"xmeml-2398-in-2997.xml"_s,
         u"Anna's farm"_s,
         30,
         450 * frame,
         {{u"Рекордер.wav"_s, 0, 210 * frame, 300 * frame, 1, 1},
          {u"Рекордер.wav"_s, 210 * frame, 450 * frame, 900 * frame, 1, 2}},
         {},
         7,
         true,
         true,
         {{u"Cam A.mov"_s, 1100 * 1001 / 24000.0, u"marker"_s, u"Ask again"_s, u"the second answer"_s}}},
        // Two recorders whose own timecodes count at other rates than the 23.976 sequence from
        // 01:00:00:00: one at 25 from 10:00:00:00, one at 29.97 drop frame from 12;00;00;00, under a
        // camera at the sequence's rate with its own timecode.
        {u"xmeml-recorder-rates.xml"_s,
         u"Orchard"_s,
         24,
         264 * frame2398,
         {{u"Recorder 25.wav"_s, 0, 120 * frame2398, 48 * frame2398},
          {u"Recorder DF.wav"_s, 120 * frame2398, 264 * frame2398, 240 * frame2398}},
         {},
         3,
         true},
        // A 50i camera (25 fps, its own timecode 10:14:00:00) and a stereo recorder jam-synced to it
        // whose own timecode counts at 25 from 10:14:02:00, in a 29.97 drop-frame sequence from
        // 01:00:00;00: two sync clips of 40.04 s, the first from 10:14:39:21 of both, the second
        // from the recorder's first frame; the camera's sound off. Final Cut gives no rate for the
        // recorder's file: its timecode counts as the camera it is synced to.
        {u"jam-sync-recorder-25-camera-50i-2997df.fcpxml"_s,
         u"Jam sync at 25"_s,
         30,
         2400 * 1001 / 30000.0,
         {{u"Recorder 25.wav"_s, 0, 1200 * 1001 / 30000.0, 37.84},
          {u"Recorder 25.wav"_s, 1200 * 1001 / 30000.0, 2400 * 1001 / 30000.0, 0}},
         {},
         4,
         true,
         true,
         {},
         {},
         {},
         false,
         jamSyncTimecodes},
        // The same cut in XMEML, each file's timecode at 25 beside the sequence's 29.97: the
        // recorder's channels on two tracks, the camera's sound on a track switched off.
        {u"jam-sync-recorder-25-camera-50i-2997df.xml"_s,
         u"Jam sync at 25"_s,
         30,
         2400 * 1001 / 30000.0,
         {{u"Recorder 25.wav"_s, 0, 1200 * 1001 / 30000.0, 37.84, 1, 1},
          {u"Recorder 25.wav"_s, 0, 1200 * 1001 / 30000.0, 37.84, 1, 2},
          {u"Recorder 25.wav"_s, 1200 * 1001 / 30000.0, 2400 * 1001 / 30000.0, 0, 1, 1},
          {u"Recorder 25.wav"_s, 1200 * 1001 / 30000.0, 2400 * 1001 / 30000.0, 0, 1, 2}},
         {},
         8,
         true,
         true,
         {},
         {},
         {},
         false,
         jamSyncTimecodes},
        // A 23.976 night interview from 01:00:00:00 whose media's timecode crosses midnight: camera A
        // from 23:59:40:00 with the recorder (23:59:30:00) in sync below it, played from 23:59:53:12
        // over midnight, then camera B, which the editor's application labels 24:00:02:00 from its
        // first frame (00:00:02:00 of the next day), with the recorder on from the same label.
        {u"midnight-camera-recorder-2398.fcpxml"_s,
         u"Past midnight"_s,
         24,
         960 * 1001 / 24000.0,
         {{u"Recorder.wav"_s, 0, 480 * 1001 / 24000.0, 564 * 1001 / 24000.0},
          {u"Recorder.wav"_s, 480 * 1001 / 24000.0, 960 * 1001 / 24000.0, 768 * 1001 / 24000.0}},
         {},
         4,
         true,
         true,
         {},
         {},
         {},
         false,
         {{u"Cam A.mov"_s, u"23:59:40:00"_s, 24, true, false},
          {u"Cam B.mov"_s, u"00:00:02:00"_s, 24, true, false},
          {u"Recorder.wav"_s, u"23:59:30:00"_s, 24, true, false}}},
        // A 50 fps camera with its own sound in a 25 fps sequence from 10:00:00:00, its clip items
        // counted at its own rate from odd frames of it: each sequence frame shows a frame of the
        // camera that lies half way between two of the sequence's.
        {u"xmeml-camera-50-in-25.xml"_s,
         u"Harbour at 50"_s,
         25,
         10,
         {{u"Cam 50.mov"_s, 0, 6, 101 / 50.0, 1, 1},
          {u"Cam 50.mov"_s, 0, 6, 101 / 50.0, 1, 2},
          {u"Cam 50.mov"_s, 6, 10, 1203 / 50.0, 1, 1},
          {u"Cam 50.mov"_s, 6, 10, 1203 / 50.0, 1, 2}},
         {},
         6},
        // The same from a later point of the 25 fps recorder, where the 23.976 frames fall between
        // two of its own: an edit list names it by its own label, its frames scaled to the list's.
        {u"xmeml-recorder-rates-late.xml"_s,
         u"Orchard, later take"_s,
         24,
         264 * frame2398,
         {{u"Recorder 25.wav"_s, 0, 120 * frame2398, 59 * frame2398},
          {u"Recorder DF.wav"_s, 120 * frame2398, 264 * frame2398, 240 * frame2398}},
         {},
         3,
         true},
        // A recorder whose file's timecode counts drop frame at a whole 30 frames a second, as one
        // editor's application labels it ("10;00;00;00" at frame 1078920), in a 30 fps sequence:
        // an edit list names it by that label, 36 s past what counting without drop frame reads.
        {u"xmeml-recorder-df-at-30.xml"_s,
         u"Workshop at thirty"_s,
         30,
         10,
         {{u"Recorder DF30.wav"_s, 0, 10, 5, 1, 0}},
         {},
         2},
        // A four-channel recorder used only for its lavaliers on channels 3 and 4: the guest's third
        // channel alone, then both as one stereo component, each heard at half so that the pair
        // sounds at its average, then the host's fourth, under a music bed at -20 dB.
        {u"recorder-channels.fcpxml"_s,
         u"Lavaliers on three and four"_s,
         25,
         12,
         {{u"Recorder.wav"_s, 0, 4, 2, 1, 3},
          {u"Bed.wav"_s, 0, 12, 0, 1, 0, {{0, -20}}},
          {u"Recorder.wav"_s, 4, 8, 10, 1, 3, {{4, -6.020599913279624}}},
          {u"Recorder.wav"_s, 4, 8, 10, 1, 4, {{4, -6.020599913279624}}},
          {u"Recorder.wav"_s, 8, 12, 20, 1, 4}},
         {},
         4},
        // Copies of one point of a file that the editor stacks, heard summed: a stereo clip laid
        // out as its two sides on A1 and A2, cut at 4 s and 8 s, and again on A3 and A4 over its
        // first four seconds as recorded and its next four 6 dB lower (XMEML, a level of 0.501187);
        // each side at half.
        {u"stacked-copies.xml"_s,
         u"Stacked copies"_s,
         25,
         12,
         {{u"Voice.wav"_s, 0, 4, 2, 1, 1, {{0, -6.020599913279624}}},
          {u"Voice.wav"_s, 0, 4, 2, 1, 2, {{0, -6.020599913279624}}},
          {u"Voice.wav"_s, 0, 4, 2, 1, 1, {{0, -6.020599913279624}}},
          {u"Voice.wav"_s, 0, 4, 2, 1, 2, {{0, -6.020599913279624}}},
          {u"Voice.wav"_s, 4, 8, 6, 1, 1, {{4, -6.020599913279624}}},
          {u"Voice.wav"_s, 4, 8, 6, 1, 2, {{4, -6.020599913279624}}},
          {u"Voice.wav"_s, 4, 8, 6, 1, 1, {{4, -12.020599913279624}}},
          {u"Voice.wav"_s, 4, 8, 6, 1, 2, {{4, -12.020599913279624}}},
          {u"Voice.wav"_s, 8, 12, 10, 1, 1, {{8, -6.020599913279624}}},
          {u"Voice.wav"_s, 8, 12, 10, 1, 2, {{8, -6.020599913279624}}}},
         {},
         10},
        // A recorder's first channel sounded by a sync clip of one camera and, over its middle four
        // seconds, by a sync clip of another camera connected above it at the same time of the
        // recorder (the cameras' own sound and the second channel switched off in both).
        {u"stacked-copies.fcpxml"_s,
         u"Stacked copies"_s,
         25,
         12,
         {{u"Lav.wav"_s, 0, 12, 5, 1, 1}, {u"Lav.wav"_s, 4, 8, 9, 1, 1}},
         {},
         4},
        // Levels the editor set: a music bed at -20 dB under two voices, connected below the first
        // voice (XMEML: an Audio Levels filter of 0.1 on A2).
        {u"levels-bed.fcpxml"_s, u"Bed under voices"_s, 25, 12, levelsBed, {}, 4},
        {u"levels-bed.xml"_s, u"Bed under voices"_s, 25, 12, levelsBed, {}, 4},
        // Music ducked by keyframes under the voice connected above it.
        {u"levels-duck.fcpxml"_s, u"Ducked music"_s, 25, 10, levelsDuck, {}, 2},
        {u"levels-duck.xml"_s, u"Ducked music"_s, 25, 10, levelsDuck, {}, 2},
        // A clip boosted +6 dB, a compound at +4 dB over its clip at -10 dB, and a channel source
        // lowered by 10 dB (XMEML: levels of 2, 0.5 and 0.316).
        {u"levels-boost.fcpxml"_s, u"Boosted clip"_s, 25, 14, levelsBoost, {}, 5},
        {u"levels-boost.xml"_s, u"Boosted clip"_s, 25, 14, levelsBoost, {}, 4},
        // A crossfade between two clips (XMEML lays both over all of it, its alignment centred, and
        // the overview draws them so).
        {u"levels-crossfade.fcpxml"_s, u"Crossfade"_s, 25, 8, crossfade, {}, 2, false, false},
        {u"levels-crossfade.xml"_s, u"Crossfade"_s, 25, 8, crossfade, {}, 2},
        // An answer cut away from to the other camera, its sound held at -96 dB, and back: a beat
        // over the silenced clip has nothing of the editor's to sound.
        {u"silent-clip-beat.fcpxml"_s,
         u"Silent clip"_s,
         25,
         12,
         {{u"Cam A.mov"_s, 0, 4, 10},
          {u"Cam B.mov"_s, 4, 8, 20, 1, 0, {{4, -96}}},
          {u"Cam A.mov"_s, 8, 12, 30}},
         {},
         3},
        // Two recorder clips connected below a camera on lanes of their own, crossfaded by their
        // own fades over the last 12 frames of the first: each sounds all of its length.
        {u"crossfade-lanes.fcpxml"_s,
         u"Crossfade on lanes"_s,
         25,
         10,
         {{u"host.wav"_s, 0, 5.48, 1}, {u"guest.wav"_s, 5, 10, 8}},
         {},
         3},
        // The same cut of two cameras in XMEML, a dissolve on V1 beside the crossfade on A1.
        {u"xmeml-dissolve.xml"_s,
         u"Dissolve"_s,
         25,
         8,
         {{u"first.mov"_s, 0, 5, 5}, {u"second.mov"_s, 3, 8, 9}},
         {},
         4},
        // A fade in at the spine's start and a fade out at its end, each a transition with nothing
        // on one side (XMEML: transition items aligned to black at the track's start and end).
        {u"fade-start.fcpxml"_s, u"Fades"_s, 25, 10, fades, {}, 2, false, false},
        {u"fade-start.xml"_s, u"Fades"_s, 25, 10, fades, {}, 4},
        // The second camera cut to from the first and faded in from nothing: in Final Cut a
        // secondary storyline over a gap that starts with a transition, in XMEML a transition item
        // aligned to black where the second clip item starts.
        {u"storyline-fade.fcpxml"_s, u"Storyline fade"_s, 25, 10, fades, {}, 2, false, false},
        {u"storyline-fade.xml"_s, u"Storyline fade"_s, 25, 10, fades, {}, 4},
        // One voice faded out to nothing at its end, a gap, then another faded in from nothing: a
        // story of both lays the two fades at one edit point.
        {u"xmeml-fades-meet.xml"_s,
         u"Fades meet"_s,
         25,
         10,
         {{u"first.wav"_s, 0, 4, 2}, {u"second.wav"_s, 6, 10, 12}},
         {},
         2},
        // A compound whose own spine crossfades two voices over two seconds about its edit at 4 s,
        // used from 1 s into it: the first sounds on to the transition's end, the second from its
        // start, on the sequence a second earlier.
        {u"compound-crossfade.fcpxml"_s,
         u"Compound crossfade"_s,
         25,
         7,
         {{u"first.wav"_s, 0, 4, 6}, {u"second.wav"_s, 2, 7, 9}},
         {},
         3},
        // A documentary at 29.97 drop frame from 10:00:00;00 over two cameras whose own timecode
        // starts at an hour and at two: the first camera's sound cut six frames before its picture,
        // the second's J-cut sound in from its sixth frame, the first camera used again, and a
        // music bed under it all (connected below in FCPXML, a second sound track in XMEML).
        {u"documentary-df.fcpxml"_s, u"Documentary"_s, 30, 900 * 1001 / 30000.0, documentary, {}, 6, true},
        {u"documentary-df.xml"_s, u"Documentary"_s, 30, 900 * 1001 / 30000.0, documentary, {}, 7, true},
        // A compound inside a compound, trimmed at both ends, at 29.97 drop frame from 00:59:50;00:
        // three takes synced to one recorder's first two of four channels, the first and last 3 dB
        // down, the last's sound in 13 frames before its picture, and a bed under the compound.
        {u"compound-takes-df.fcpxml"_s,
         u"Interview compound"_s,
         30,
         282 * 1001 / 30000.0,
         {{u"Zoom.wav"_s, 0, 117 * 1001 / 30000.0, 157 * 1001 / 30000.0, 1, 1, {{0, -3}}},
          {u"Bed.wav"_s, 0, 282 * 1001 / 30000.0, 0, 1, 0, {{0, -20}}},
          {u"Zoom.wav"_s, 117 * 1001 / 30000.0, 193 * 1001 / 30000.0, 368 * 1001 / 30000.0, 1, 2},
          {u"Zoom.wav"_s,
           193 * 1001 / 30000.0,
           282 * 1001 / 30000.0,
           479 * 1001 / 30000.0,
           1,
           1,
           {{193 * 1001 / 30000.0, -3}}}},
         {},
         5,
         true,
         true,
         {{u"Cam A.mov"_s, 166 * 1001 / 30000.0, u"marker"_s, u"Note 1"_s},
          {u"Zoom.wav"_s, 165 * 1001 / 30000.0, u"marker"_s, u"Note 1"_s}}},
        // 23.98 media in a 59.94 sequence, conformed: a rate so far from the sequence's plays at its
        // own speed, frames repeated; the second clip, 382 s into its medium, holds a sound connected
        // inside its picture, which plays where the clip uses it.
        {u"conform-5994.fcpxml"_s,
         u"Conformed 23.98"_s,
         60,
         600 * 1001 / 60000.0,
         {{u"Interview.mov"_s, 0, 300 * 1001 / 60000.0, 10.01},
          {u"Interview.mov"_s, 300 * 1001 / 60000.0, 600 * 1001 / 60000.0, 9159 * 1001 / 24000.0},
          {u"Ambience.wav"_s, 300 * 1001 / 60000.0, 600 * 1001 / 60000.0, 0}},
         {},
         2,
         true},
        // A 23.976 camera (its own timecode 14:03:11:07) conformed between two cuts of a 29.97 camera
        // in a drop-frame sequence from 00:59:30;00: it plays at its own speed, its picture and its
        // sound from 10.01 s in.
        {u"conform-2398-in-2997df.fcpxml"_s,
         u"Conformed camera"_s,
         30,
         450 * 1001 / 30000.0,
         {{u"Cam 2997.mov"_s, 0, 150 * 1001 / 30000.0, 10.01},
          {u"Cam 2398.mov"_s, 150 * 1001 / 30000.0, 300 * 1001 / 30000.0, 10.01},
          {u"Cam 2997.mov"_s, 300 * 1001 / 30000.0, 450 * 1001 / 30000.0, 30.03}},
         {},
         3,
         true},
        // 23.98 media conformed in a 59.94 sequence, each at its own speed: a cross dissolve with an
        // audio crossfade, the media on either side running on under it (the first to the dissolve's
        // end, the second from its start); a clip 382 s into its medium with a sound connected inside
        // its picture; a clip slowed to half by a smooth time map; and a secondary storyline over a
        // gap.
        {u"conform-dissolves.fcpxml"_s,
         u"Dissolves at 59.94"_s,
         60,
         1500 * 1001 / 60000.0,
         {{u"Interview.mov"_s, 0, 330 * 1001 / 60000.0, 10.01},
          {u"Interview.mov"_s, 270 * 1001 / 60000.0, 600 * 1001 / 60000.0, 30.03 - 30 * 1001 / 60000.0},
          {u"Interview.mov"_s, 600 * 1001 / 60000.0, 900 * 1001 / 60000.0, 9159 * 1001 / 24000.0},
          {u"Ambience.wav"_s, 600 * 1001 / 60000.0, 900 * 1001 / 60000.0, 0},
          {u"Street.mov"_s, 900 * 1001 / 60000.0, 1200 * 1001 / 60000.0, 10.01, 0.5},
          {u"Street.mov"_s, 1200 * 1001 / 60000.0, 1500 * 1001 / 60000.0, 50.05}},
         {},
         5,
         true,
         false},
        // A two-system interview at 25 fps from 00:59:50:00: the camera's picture on V1, the two
        // channels of a recorder whose own timecode rolled a second before the camera's on A1 and
        // A2, interviewer then guest, each clip item from another file than the picture it is
        // linked to; the camera's scratch sound on a track switched off. Last, a nested sequence of
        // the same kind trimmed by two seconds at both ends, the guest's channel heard from it.
        {u"two-system.xml"_s,
         u"Two system"_s,
         25,
         26,
         {{u"Lav.wav"_s, 0, 10, 5, 1, 1}, {u"Lav.wav"_s, 10, 20, 25, 1, 2}, {u"Lav.wav"_s, 20, 26, 47, 1, 2}},
         {},
         8},
        // A camera's picture merged with a two-channel recorder that rolled a second before it, at
        // 25 fps: two takes cut at 4 s under a dissolve of the pictures and a "Constant Power"
        // crossfade on each of the recorder's tracks, a cutaway over the second take from 5.2 s to
        // 6.8 s (its picture alone), and under all of it a bed at -6 dB faded in and out over a
        // second along "Cross Fade (+3dB)". The editor marked a line on the second take's picture
        // under the cutaway.
        {u"two-system-merged.xml"_s,
         u"Harbour merged"_s,
         25,
         8,
         {{u"harbour_rec_004.wav"_s, 0, 4.48, 3, 1, 1},
          {u"harbour_rec_004.wav"_s, 0, 4.48, 3, 1, 2},
          {u"harbour_bed.wav"_s, 0, 8, 0, 1, 1, {{0, -6.0206}}},
          {u"harbour_bed.wav"_s, 0, 8, 0, 1, 2, {{0, -6.0206}}},
          {u"harbour_rec_004.wav"_s, 3.52, 8, 12.52, 1, 1},
          {u"harbour_rec_004.wav"_s, 3.52, 8, 12.52, 1, 2}},
         {},
         9,
         false,
         true,
         {{u"harbour_A001.mov"_s, 13.6, u"marker"_s, u"Good line"_s, u"about the boats, second take"_s,
           std::pair{3.52, 8.0}, 5.6}}},
        // The same in Final Cut: sync clips of the camera with the recorder connected to it at its
        // timecode, the recorder's channels in two dialogue roles, the one not speaking and the
        // camera's sound switched off; last, a compound of such a sync clip trimmed at both ends.
        {u"two-system.fcpxml"_s,
         u"Two system"_s,
         25,
         26,
         {{u"Lav.wav"_s, 0, 10, 5, 1, 1}, {u"Lav.wav"_s, 10, 20, 25, 1, 2}, {u"Lav.wav"_s, 20, 26, 47, 1, 2}},
         {},
         6},
        // A 29.97 camera counted drop-frame, its timecode 10;00;00;00, in a 25 fps sequence from
        // 10:00:00:00, each at its own rate: a sync clip of it over a 96 kHz recorder's first
        // channel, its scratch sound off, then the camera alone with its sound.
        {u"camera-df-in-25.fcpxml"_s,
         u"Drop frame camera at 25"_s,
         25,
         8,
         {{u"Recorder.wav"_s, 0, 4, 2.002, 1, 1}, {u"Cam DF.mov"_s, 4, 8, 10.01}},
         {},
         3},
        // A 23.976 camera heard with its own sound in a 29.97 drop-frame sequence from 00:59:58;13,
        // each clip starting between two of its frames: twelve and a half of them in, then 201.1.
        {u"camera-sound-half-frame.fcpxml"_s,
         u"Camera sound between frames"_s,
         30,
         120 * frame,
         {{u"Cam Sound 2398.mov"_s, 0, 60 * frame, 12.5 * frame2398},
          {u"Cam Sound 2398.mov"_s, 60 * frame, 120 * frame, 201.1 * frame2398}},
         {},
         2,
         true},
        // Clips on the storyline without a start of their own: a multicam clip plays from its
        // multicam's first timecode, a compound clip from its sequence's, a camera clip from its
        // camera's.
        {u"spine-without-start.fcpxml"_s,
         u"Without starts"_s,
         25,
         12,
         {{u"voice.wav"_s, 0, 4, 5}, {u"voice.wav"_s, 4, 8, 20}, {u"cam-a.mov"_s, 8, 12, 0}},
         {},
         4},
        // An interview at 23.976 from 00:59:58:00 over a camera whose own timecode reads 14:03:11:07
        // and a two-channel recorder that rolled a second before it, connected at its sync: the
        // host's channel, then the guest's, the camera's scratch sound off; a bed at -18 dB on the
        // second lane under both; the camera used again with its own sound; markers of the editor's
        // on both uses of the camera.
        {u"interview-2398.fcpxml"_s,
         u"Interview 23.98"_s,
         24,
         384 * 1001 / 24000.0,
         interview2398,
         {},
         6,
         true,
         true,
         {{u"Cam.mov"_s, 130 * frame2398, u"marker"_s, u"Good take"_s},
          {u"Cam.mov"_s, 1050 * frame2398, u"marker"_s, u"Laugh"_s}},
         {},
         {},
         false,
         {{u"Rec.wav"_s, u"14:03:10:07"_s, 24, true, false}}},
        // XMEML at 50 fps from 20:00:00:00 over a camera at 07:15:22:31 on file://localhost/ paths of
        // Cyrillic names, percent-encoded: the camera used three times, its sound running a second
        // past the first cut (an L-cut) and in a second before the last (a J-cut), music ducked by
        // keyframes on A2, and the camera's sound once more on a track switched off, which the overview
        // draws as such.
        {u"xmeml-50-reuse.xml"_s,
         u"Причал 50"_s,
         50,
         15,
         {{u"Камера 1.mov"_s, 0, 6, 10},
          {u"Музыка.wav"_s, 0, 15, 0, 1, 0, {{2, 0}, {3, -20}, {12, -20}, {13, 0}}},
          {u"Камера 1.mov"_s, 6, 9, 31},
          {u"Камера 1.mov"_s, 9, 15, 51}},
         {},
         8},
        // A 29.97 sequence counted non-drop from 01:00:00:00 over media counted drop-frame: a
        // compound holding a sync clip of a camera (its sound off) and a lavalier rolled two seconds
        // before it, used twice with a marker of the editor's on each use, and a score at -12 dB
        // connected above the first.
        {u"compound-sync-ndf.fcpxml"_s,
         u"Compound 29.97"_s,
         30,
         390 * 1001 / 30000.0,
         {{u"Lav.wav"_s, 0, 240 * frame, 420 * frame},
          {u"Score.wav"_s, 0, 390 * frame, 0, 1, 0, {{0, -12}}},
          {u"Lav.wav"_s, 240 * frame, 390 * frame, 780 * frame}},
         {},
         5,
         true,
         true,
         {{u"Camera.mov"_s, 400 * frame, u"marker"_s, u"Keep"_s},
          {u"Lav.wav"_s, 460 * frame, u"marker"_s, u"Keep"_s},
          {u"Camera.mov"_s, 750 * frame, u"marker"_s, u"Keep too"_s},
          {u"Lav.wav"_s, 810 * frame, u"marker"_s, u"Keep too"_s}}},
        // An interview at 23.976 from 01:00:00:00 filed under the editor's roles: camera A
        // (10:12:00:00) as asset clips under video.Interview A and dialogue.Boom, 3 dB down; camera B
        // (10:14:30:00) as a clip whose video goes under video.Interview B and whose two audio
        // elements sound the two channels of a recorder jam-synced to it (10:14:00:00) under
        // dialogue.MixL at -4 dB and dialogue.MixR at -8 dB; drone B-roll under B-roll.Drone over
        // the answer, a lower third under Titles.Lower third over the question, and a score under
        // music.Score at -18 dB under everything; a marker on each clip, Cyrillic, with a note.
        {u"interview-roles-2398-video-subroles-split-dialogue.fcpxml"_s,
         u"Интервью на набережной — роли"_s,
         24,
         840 * 1001 / 24000.0,
         {{u"Камера_А_0012.mov"_s, 0, 240 * frame2398, 480 * frame2398, 1, 0, {{0, -3}}},
          {u"Тема_интервью.wav"_s, 0, 840 * frame2398, 240 * frame2398, 1, 0, {{0, -18}}},
          {u"Рекордер_0042.WAV"_s,
           240 * frame2398,
           600 * frame2398,
           1320 * frame2398,
           1,
           1,
           {{240 * frame2398, -4}}},
          {u"Рекордер_0042.WAV"_s,
           240 * frame2398,
           600 * frame2398,
           1320 * frame2398,
           1,
           2,
           {{240 * frame2398, -8}}},
          {u"Камера_А_0012.mov"_s,
           600 * frame2398,
           840 * frame2398,
           1800 * frame2398,
           1,
           0,
           {{600 * frame2398, -3}}}},
         {},
         7,
         true,
         true,
         {{u"Камера_А_0012.mov"_s, 580 * frame2398, u"marker"_s, u"Вопрос «первый»"_s,
           u"Анна: \"почему\" & «зачем» — переспросить"_s},
          {u"Камера_Б_0007.mov"_s, 660 * frame2398, u"marker"_s, u"Ответ «главный»"_s,
           u"Борис: \"да\" & «нет» — оставить паузу"_s},
          {u"Камера_А_0012.mov"_s, 1950 * frame2398, u"to do"_s, u"Шум & «ветер»"_s,
           u"проверить \"гул\" — «катер» за кадром"_s}},
         {},
         {},
         false,
         {{u"Рекордер_0042.WAV"_s, u"10:14:00:00"_s, 24, true, false}}},
        // Markers of every kind on a sync clip (a camera over a recorder 30 frames later), a
        // multicam clip (one angle shown, another sounded), a compound clip and a plain clip, in
        // each clip's own time at 29.97: on its first and last frame, within it, and on the frame
        // before or after it; one more on the clip inside the compound.
        {u"clip-markers.fcpxml"_s,
         u"Clip markers"_s,
         30,
         720 * frame,
         {{u"Lav.wav"_s, 0, 180 * frame, 90 * frame},
          {u"Lav.wav"_s, 180 * frame, 360 * frame, 300 * frame},
          {u"Cam C.mov"_s, 360 * frame, 540 * frame, 120 * frame},
          {u"Cam D.mov"_s, 540 * frame, 720 * frame, 30 * frame}},
         {},
         6,
         true,
         true,
         clipMarkers(u"fcpxml"_s)},
        // The same in XMEML: the camera's picture item and the recorder's sound item of the synced
        // clip each carrying the clip's markers, a nested sequence's clip item, a camera's picture
        // and sound items both carrying its markers, and a marker of the sequence itself.
        {u"clip-markers.xml"_s,
         u"Clip markers"_s,
         30,
         540 * frame,
         {{u"Lav.wav"_s, 0, 180 * frame, 90 * frame},
          {u"Cam C.mov"_s, 180 * frame, 360 * frame, 120 * frame},
          {u"Cam D.mov"_s, 360 * frame, 540 * frame, 30 * frame}},
         {},
         6,
         true,
         true,
         clipMarkers(u"xmeml"_s)},
        // An interview at 23.976 counted non-drop from 00:59:50:00 over two cameras whose own
        // timecodes are 14:23:10:05 and 09:02:44:12, each with its stereo sound as its two sides on
        // A1 and A2 (each side heard at half): the first camera's sound keyed from -10 dB up to as
        // recorded over its first second and down to -12 dB over its last two, a dissolve into the
        // second camera heard 6 dB lower, the first camera again switched off with its sound (the
        // overview draws it so), and the second camera once more. Under them a
        // four-channel recorder synced to the first camera (its own timecode 14:23:07:00) sounds
        // its first channel on A3 and its third on A4, crossfaded over half a second into a later
        // point of it that plays on under the disabled clip; a marker with a Cyrillic name and a
        // note on the first camera, another on the second, and one of the sequence itself.
        {u"xmeml-port-interview-2398.xml"_s,
         u"Интервью 2/3: «Порт»"_s,
         24,
         1440 * frame2398,
         {{u"A001_C003_0412XY.mov"_s, 0, 480 * frame2398, 240 * frame2398, 1, 1, portKeyed},
          {u"A001_C003_0412XY.mov"_s, 0, 480 * frame2398, 240 * frame2398, 1, 2, portKeyed},
          {u"T07_0412.WAV"_s, 0, 606 * frame2398, 317 * frame2398, 1, 1},
          {u"T07_0412.WAV"_s, 0, 606 * frame2398, 317 * frame2398, 1, 3},
          {u"B002_C011_0412KQ.mov"_s, 480 * frame2398, 912 * frame2398, 120 * frame2398, 1, 1, portLowered},
          {u"B002_C011_0412KQ.mov"_s, 480 * frame2398, 912 * frame2398, 120 * frame2398, 1, 2, portLowered},
          {u"T07_0412.WAV"_s, 594 * frame2398, 1200 * frame2398, 1494 * frame2398, 1, 1},
          {u"T07_0412.WAV"_s, 594 * frame2398, 1200 * frame2398, 1494 * frame2398, 1, 3},
          {u"B002_C011_0412KQ.mov"_s, 1200 * frame2398, 1440 * frame2398, 900 * frame2398, 1, 1, portSide},
          {u"B002_C011_0412KQ.mov"_s, 1200 * frame2398, 1440 * frame2398, 900 * frame2398, 1, 2, portSide}},
         {},
         16,
         true,
         true,
         {{u"A001_C003_0412XY.mov"_s, 400 * frame2398, u"marker"_s, u"Смех"_s,
           u"Смеётся после вопроса о порте"_s},
          {u"B002_C011_0412KQ.mov"_s, 1000 * frame2398, u"marker"_s, u"Good take"_s}}},
        // A documentary cut at 59.94 drop frame from 00:09:58;00, so that it runs over 00:10:00;00,
        // which keeps its frames, and across 00:11:00;04, after the four the count drops: two cameras
        // at 29.97 drop frame (their own timecodes 14:22:10;12 and 09:41:03;20), in and out counted at
        // the sequence's rate, each sounding its first channel on A3; the first camera's sound cut in
        // a second before its picture. B-roll (11:04:30;00) at 50 % above the first camera for its
        // picture alone. Under them a recorder whose own timecode runs from 23:59:52:00 at 29.97
        // non-drop, cut from ten seconds in so that it plays the next day's 00:00:02:00, its two
        // mono channels on A1 and A2, the second at -4 dB (a level of 0.630957). A two-second marker
        // on the first camera's picture, one of the sequence in the minute that drops.
        {u"xmeml-5994-midnight-recorder.xml"_s,
         u"HARBOR_INT_cut_v3"_s,
         60,
         4800 * frame5994,
         {{u"250612_007.WAV"_s, 0, 4800 * frame5994, 600 * frame5994, 1, 1},
          {u"250612_007.WAV"_s, 0, 4800 * frame5994, 600 * frame5994, 1, 2, {{0, 20 * std::log10(0.630957)}}},
          {u"A001_C003_0612XY.mov"_s, 60 * frame5994, 2520 * frame5994, 540 * frame5994, 1, 1},
          {u"B002_C011_0612AB.mov"_s, 2520 * frame5994, 4800 * frame5994, 240 * frame5994, 1, 1}},
         {},
         7,
         true,
         true,
         {{u"A001_C003_0612XY.mov"_s, 1200 * frame5994, u"marker"_s, u"Flubbed line"_s,
           u"retake the answer from \"we moved the boats\""_s}}},
        // A camera's stereo sound laid out as its two sides, the second ending four seconds before
        // the first; then again with the second starting two seconds after the first.
        {u"channels-stereo-sides-apart.xml"_s,
         u"Stereo sides apart"_s,
         25,
         20,
         {{u"Camera.mov"_s, 0, 10, 2, 1, 1},
          {u"Camera.mov"_s, 0, 6, 2, 1, 2},
          {u"Camera.mov"_s, 12, 20, 16, 1, 1},
          {u"Camera.mov"_s, 14, 20, 18, 1, 2}},
         {},
         4},
        // A voice over such a pair of the camera's sides, the second ending four seconds before the
        // first.
        {u"channels-stereo-under-voice.xml"_s,
         u"Stereo sides apart under a voice"_s,
         25,
         10,
         {{u"Voice.wav"_s, 0, 10, 0}, {u"Camera.mov"_s, 0, 10, 4, 1, 1}, {u"Camera.mov"_s, 0, 6, 4, 1, 2}},
         {},
         3},
        // A voice over the camera's sides slipped apart: the second plays two seconds later in the
        // camera than the first, all through.
        {u"channels-stereo-sides-slipped.xml"_s,
         u"Stereo sides slipped apart under a voice"_s,
         25,
         10,
         {{u"Voice.wav"_s, 0, 10, 0}, {u"Camera.mov"_s, 0, 10, 4, 1, 1}, {u"Camera.mov"_s, 0, 10, 6, 1, 2}},
         {},
         3},
        // A colour grader's terse XMEML at 29.97 drop frame from 10:00:00;00, named in Cyrillic with a
        // colon: a 59.94 camera (its own timecode 08:12:30:00, in and out in its own frames) with both
        // channels at -6 dB, a 29.97 drop-frame camera from 13:59:58;02 sped to 150 % across the
        // minute where its count skips two numbers, the 59.94 camera slowed to 50 % for its picture
        // alone, a nested sequence whose clips, counted in their own 59.94 frames, show a second 59.94
        // camera and sound the third (lowered by keyframes in those frames) and fourth of its eight
        // mono channels, and the drop-frame camera again with its first channel ducked by keyframes;
        // a marker with a duration on that last clip item and one on the sequence.
        {u"grading-scene-df.xml"_s,
         u"Сцена 12: дубль 3"_s,
         30,
         1200 * frame,
         {{u"A001_C004_0412AB.mov"_s,
           0,
           300 * frame,
           600 * 1001 / 60000.0,
           1,
           1,
           {{0, 20 * std::log10(0.501187)}}},
          {u"A001_C004_0412AB.mov"_s,
           0,
           300 * frame,
           600 * 1001 / 60000.0,
           1,
           2,
           {{0, 20 * std::log10(0.501187)}}},
          {u"B002_C011_0412CD.mov"_s, 300 * frame, 400 * frame, 1800 * frame, 1.5, 1},
          {u"C003_C002_0412EF.mxf"_s,
           520 * frame,
           820 * frame,
           1800 * 1001 / 60000.0,
           1,
           3,
           {{520 * frame, 0}, {640 * frame, 0}, {700 * frame, 20 * std::log10(0.501187)}}},
          {u"C003_C002_0412EF.mxf"_s, 520 * frame, 820 * frame, 1800 * 1001 / 60000.0, 1, 4},
          {u"B002_C011_0412CD.mov"_s,
           820 * frame,
           1200 * frame,
           3000 * frame,
           1,
           1,
           {{820 * frame, 0}, {910 * frame, 0}, {970 * frame, 20 * std::log10(0.251189)}}},
          {u"B002_C011_0412CD.mov"_s, 820 * frame, 1200 * frame, 3000 * frame, 1, 2}},
         {},
         12,
         true,
         true,
         {{u"B002_C011_0412CD.mov"_s, 3250 * frame, u"marker"_s, u"Хороший дубль"_s,
           u"оставить для трейлера"_s}}},
        // A 29.97 drop-frame sequence from 01:00:00;00 that ends across 01:01:00;02: a camera whose own
        // timecode starts at 07:58:59;28, so that its clip runs over the frames dropped at 07:59, its
        // first channel switched off and its second on a dialogue subrole, ducked by keyframes; a
        // sync clip of another camera (its sound off) over a four-channel recorder kept on its second
        // and fourth channels, 9 dB down; a multicam clip whose sound angle is not its picture
        // angle, both swapped at one cut; the first camera again. A caption and a title stand over
        // it; markers of every kind, one in Cyrillic with a note.
        {u"harbour-df-multicam.fcpxml"_s,
         u"Гавань 2/2: «Отлив»"_s,
         30,
         1800 * frame,
         {{u"A001_C004_1207QX.MOV"_s, 0, 300 * frame, 0, 1, 2, {{60 * frame, 0}, {150 * frame, -6}}},
          {u"ZOOM0007.WAV"_s, 300 * frame, 750 * frame, 11.5 + 120 * frame, 1, 2, {{300 * frame, -9}}},
          {u"ZOOM0007.WAV"_s, 300 * frame, 750 * frame, 11.5 + 120 * frame, 1, 4, {{300 * frame, -9}}},
          {u"C_CAM_0031.MP4"_s, 750 * frame, 1110 * frame, 270 * frame},
          {u"B_CAM_0012.MP4"_s, 1110 * frame, 1500 * frame, 660 * frame},
          {u"A001_C004_1207QX.MOV"_s, 1500 * frame, 1800 * frame, 1200 * frame, 1, 2}},
         {},
         8,
         true,
         true,
         {{u"A001_C004_1207QX.MOV"_s, 30 * frame, u"chapter"_s, u"Глава 1"_s},
          {u"A001_C004_1207QX.MOV"_s, 200 * frame, u"to do"_s, u"Проверить фокус"_s,
           u"левый край кадра, «мягко»"_s},
          {u"A001_C007_1207RB.MOV"_s, 320 * frame, u"marker"_s, u"Boom dips"_s},
          {u"ZOOM0007.WAV"_s, 11.5 + 320 * frame, u"marker"_s, u"Boom dips"_s},
          {u"C_CAM_0031.MP4"_s, 770 * frame, u"done"_s, u"Angle approved"_s},
          {u"B_CAM_0012.MP4"_s, 800 * frame, u"done"_s, u"Angle approved"_s},
          {u"A001_C004_1207QX.MOV"_s, 1350 * frame, u"marker"_s, u"Конец сцены"_s}}},
        // Clips written as picture and sound of their media at 25 fps from 10:00:00:00: a camera whose
        // own timecode starts at 23:10:04:12, both channels heard, a four-channel recorder's third
        // channel connected inside its clip; a crossfade with a dissolve to another camera 6 dB down, from
        // 12 frames before the cut to 13 after;
        // a compound from a second into it, of the first camera's second channel and the recorder's
        // first (the compound's second clip has no picture); the other camera again, faded in and out
        // by its volume. Markers on the first clip (its camera and recorder) and inside the compound,
        // one a chapter.
        {u"pier-morning-clips.fcpxml"_s,
         u"Причал: утро…"_s,
         25,
         44,
         {{u"A001_C003.mov"_s, 0, 12.52, 5},
          {u"ZOOM0007.WAV"_s, 2, 10, 30, 1, 3},
          {u"B002_C011.mov"_s, 11.52, 22, 4.52, 1, 0, {{11.52, -6}}},
          {u"A001_C003.mov"_s, 22, 29, 21, 1, 2},
          {u"ZOOM0007.WAV"_s, 29, 36, 60, 1, 1},
          {u"B002_C011.mov"_s, 36, 44, 20}},
         {},
         5,
         false,
         false,
         {{u"A001_C003.mov"_s, 9, u"marker"_s, u"Швартовка"_s},
          {u"ZOOM0007.WAV"_s, 32, u"marker"_s, u"Швартовка"_s},
          {u"A001_C003.mov"_s, 22, u"marker"_s, u"Вопрос"_s},
          {u"ZOOM0007.WAV"_s, 63, u"chapter"_s, u"Глава 2"_s}}},
        // Two cameras whose scratch sound the editor silenced at -96 dB; a voice-over on a music role
        // connected under the first camera and running on under the second, where an interview
        // recorder is connected between two frames (at 265.65 frames, from 75.45 frames into its
        // medium): the voice-over sounds alone over the silenced first camera.
        {u"muted-scratch-narration.fcpxml"_s,
         u"Кратер: черновой"_s,
         25,
         20,
         {{u"A001_C007.mov"_s, 0, 10, 0, 1, 0, {{0, -96}}},
          {u"voiceover take 2.wav"_s, 0, 14, 0},
          {u"A001_C012.mov"_s, 10, 20, 100, 1, 0, {{10, -96}}},
          {u"anna lav.wav"_s, 10.626, 18.626, 3.018}},
         {},
         4,
         false,
         true,
         {{u"voiceover take 2.wav"_s, 5, u"marker"_s, u"Вступление"_s, u"перезаписать"_s, std::nullopt,
           std::nullopt, 1 / 48000.0}}},
        // A bundle at 59.94 drop frame from 00:58:58;00, so that it runs across 00:59:00;04: a camera
        // whose own timecode starts at 13:20:50;00, its clip over the frames it drops at 13:21, its
        // second channel switched off; an interview camera from 10:00:00;00, its sound 3 dB down and
        // in 90 frames before its picture, with a secondary storyline above of two aerials dissolving
        // one into the other (the first heard 12 dB down on to the dissolve's end, the second silent);
        // an audition whose active pick is the second take; the first camera again with both
        // channels. A chapter with a poster frame, a to-do, a keyword range, and a marker on the
        // take the audition does not play; Cyrillic names with a slash and guillemets.
        {u"plaza-df-bundle.fcpxmld"_s,
         u"Сюжет №4 / «финал»"_s,
         60,
         2700 * 1001 / 60000.0,
         {{u"A001C003_Площадь.MOV"_s, 0, 600 * frame5994, 420 * frame5994, 1, 1},
          {u"B002C011_Интервью.MOV"_s,
           510 * frame5994,
           1500 * frame5994,
           1710 * frame5994,
           1,
           0,
           {{510 * frame5994, -3}}},
          {u"DJI_0412.MP4"_s,
           720 * frame5994,
           990 * frame5994,
           60 * frame5994,
           1,
           0,
           {{720 * frame5994, -12}}},
          {u"Подводка_2.mov"_s, 1500 * frame5994, 2100 * frame5994, 120 * frame5994},
          {u"A001C003_Площадь.MOV"_s, 2100 * frame5994, 2700 * frame5994, 4800 * frame5994}},
         {},
         6,
         true,
         false,
         {{u"A001C003_Площадь.MOV"_s, 630 * frame5994, u"chapter"_s, u"Глава 1: «Площадь»"_s},
          {u"A001C003_Площадь.MOV"_s, 864 * frame5994, u"to do"_s, u"Проверить звук / ветер"_s,
           u"петличка шуршит"_s},
          {u"B002C011_Интервью.MOV"_s, 2400 * frame5994, u"marker"_s, u"Цитата: «мы остались»"_s},
          {u"DJI_0415.MP4"_s, 330 * frame5994, u"marker"_s, u"Купол"_s},
          {u"Подводка_2.mov"_s, 420 * frame5994, u"marker"_s, u"Дубль 2: оговорка"_s}}},
        // A grader's terse XMEML 5 of a 24 fps sequence from 01:00:00:00 over 23.976 media, each file
        // written once with its timecode and reel and then named by its id: a camera from 14:02:11:07,
        // a second camera, then the first again; a four-channel recorder's second channel on A1, held
        // 6 dB down and crossfaded (+3 dB) over a second about its cut into a second take, and its
        // fourth on A2, keyed from as recorded down to -12 dB over its eleventh second; the first
        // camera's scratch sound on A3 switched off. Markers with notes on the first camera and on the
        // recorder's fourth channel, two of the sequence (one with a duration); a Cyrillic name with a
        // colon and a question mark.
        {u"xmeml-interrogation-24-over-2398.xml"_s,
         u"Допрос: кто?"_s,
         24,
         60,
         {{u"250612_T03.WAV"_s, 0, 30.5, 1519 * frame2398, 1, 2, {{0, 20 * std::log10(0.501187)}}},
          {u"250612_T03.WAV"_s,
           0,
           30,
           1519 * frame2398,
           1,
           4,
           {{0, 0}, {240 * frame2398, 0}, {264 * frame2398, 20 * std::log10(0.251189)}}},
          {u"250612_T04.WAV"_s, 29.5, 60, 188 * frame2398, 1, 2, {{29.5, 20 * std::log10(0.501187)}}},
          {u"250612_T04.WAV"_s, 30, 60, 200 * frame2398, 1, 4}},
         {},
         8,
         false,
         true,
         {{u"A003C012_250612_R1K7.mov"_s, 1320 * frame2398, u"marker"_s, u"взгляд"_s, u"смотрит в сторону"_s},
          {u"250612_T03.WAV"_s, 1900 * frame2398, u"marker"_s, u"кашель"_s, u"вырезать из чистовой"_s}}},
        // An interview at 29.97 counted non-drop from 00:59:30:00 over media counted drop frame: a
        // camera from 13:59:58;02 and a recorder synced to it from 14:00:57;20, whose clips run over
        // the frames the count skips at 14:01. The recorder's two channels as a linked pair of mono
        // clip items, the second 6 dB down; the camera's first channel on a track switched off (its
        // clip items enabled), its second 12 dB down; B-roll of the same camera at 200 % above it
        // for its picture alone. Markers on the camera's first clip and the recorder's second
        // channel, one of the sequence with a duration; a Cyrillic name with an ellipsis and a slash.
        {u"interview-ndf-over-df.xml"_s,
         u"Финал…/версия 2"_s,
         30,
         1200 * frame,
         {{u"SD_T04_0412.wav"_s, 0, 600 * frame, 12 * frame, 1, 1},
          {u"SD_T04_0412.wav"_s, 0, 600 * frame, 12 * frame, 1, 2, {{0, 20 * std::log10(0.501187)}}},
          {u"A014_C007_0412QX.mov"_s, 0, 600 * frame, 1800 * frame, 1, 2, {{0, 20 * std::log10(0.251189)}}},
          {u"SD_T04_0412.wav"_s, 600 * frame, 1200 * frame, 1062 * frame, 1, 1},
          {u"SD_T04_0412.wav"_s,
           600 * frame,
           1200 * frame,
           1062 * frame,
           1,
           2,
           {{600 * frame, 20 * std::log10(0.501187)}}},
          {u"A014_C007_0412QX.mov"_s,
           600 * frame,
           1200 * frame,
           2850 * frame,
           1,
           2,
           {{600 * frame, 20 * std::log10(0.251189)}}}},
         {},
         11,
         true,
         true,
         {{u"A014_C007_0412QX.mov"_s, 2100 * frame, u"marker"_s, u"Начало ответа"_s},
          {u"SD_T04_0412.wav"_s, 1362 * frame, u"marker"_s, u"хлопок"_s, u"синхро по хлопушке"_s}}},
        // A documentary cut at 25 from 10:00:00:00: a sync clip of a camera (its own timecode
        // 14:22:10:00) whose camera sound is switched off, so that only its recorder (17:20:00:00,
        // synced a second before the camera) sounds, 4 dB down; a compound of an interview used twice,
        // from 5 s into it and, for its sound alone beneath a second camera slowed to half speed, from
        // 35 s, ducked by keyframes in the compound's time (the camera's own sound keyed down to
        // -20 dB in its time before its map); a gap under a Cyrillic title with room tone connected
        // below, faded in and out and ducked by keyframes in its own time; the first camera again. The
        // markers inside the
        // compound mark the interview in its own time, the one before either use too.
        {u"factory-shift-25p.fcpxml"_s,
         u"Завод: смена 2 (финал)"_s,
         25,
         85,
         {{u"ZOOM0042.WAV"_s, 0, 20.48, 3, 1, 0, {{0, -4}}},
          {u"Petrov_Interview.mov"_s, 20.48, 45.48, 5},
          {u"B017_C003.mov"_s, 45.48, 60, 20, 0.5, 0, {{46.48, 0}, {47.48, -20}}},
          {u"Petrov_Interview.mov"_s,
           47.48,
           57.48,
           35,
           1,
           0,
           {{49.48, 0}, {50.48, -10}, {54.48, -10}, {55.48, 0}}},
          {u"Atmo_Halle.wav"_s, 60, 75, 12, 1, 0, {{64, 0}, {65, -12}, {69, -12}, {70, 0}}},
          {u"A001_C014.mov"_s, 75, 85, 70}},
         {},
         7,
         false,
         true,
         {{u"Petrov_Interview.mov"_s, 2, u"marker"_s, u"Petrov sits down"_s},
          {u"Petrov_Interview.mov"_s, 12, u"marker"_s, u"Petrov: wages"_s},
          {u"Petrov_Interview.mov"_s, 40, u"marker"_s, u"Petrov: last shift"_s, u"keep the pause"_s}}},
        // A rehearsal at 29.97 non-drop from 00:00:00:00 over a multicam clip of two cameras (one at
        // 29.97 from 10:12:30:15, one at 25 fps conformed into the multicam, from 14:03:10:05 of its
        // own) and a recorder whose clock reads 10:12:28: the first use shows camera A over it, cut so
        // that the second shows camera B while the recorder runs on. B-roll connected above the first,
        // its own sound 12 dB down. A marker on each, one a chapter on the multicam clip, which marks
        // the angle shown and the recorder alike; a Cyrillic name with a colon and an apostrophe.
        {u"RehearsalMulticam2997.fcpxml"_s,
         u"Репетиция: Д'Артаньян"_s,
         30,
         1500 * frame,
         {{u"ZOOM0007.WAV"_s, 0, 600 * frame, 300 * frame},
          {u"Broll_Street.mov"_s, 150 * frame, 390 * frame, 150 * frame, 1, 0, {{150 * frame, -12}}},
          {u"ZOOM0007.WAV"_s, 600 * frame, 1500 * frame, 900 * frame}},
         {},
         5,
         true,
         true,
         {{u"A001_C003.mov"_s, 360 * frame, u"marker"_s, u"Вход Д'Артаньяна"_s},
          {u"ZOOM0007.WAV"_s, 420 * frame, u"marker"_s, u"Вход Д'Артаньяна"_s},
          {u"Broll_Street.mov"_s, 210 * frame, u"marker"_s, u"Улица"_s},
          {u"B_0042.MXF"_s, 1110 * frame, u"chapter"_s, u"Дуэль"_s},
          {u"ZOOM0007.WAV"_s, 1200 * frame, u"chapter"_s, u"Дуэль"_s}}},
        // One recorder asked from twice, the same stretch of it both times: on the spine, then
        // connected below the guest's answer over its last four seconds. Each use carries a marker
        // of its own at a time the other use plays too.
        {u"marked-retake.fcpxml"_s,
         u"Asked twice"_s,
         25,
         12,
         {{u"host.wav"_s, 0, 4, 2}, {u"guest.wav"_s, 4, 12, 5}, {u"host.wav"_s, 8, 12, 2}},
         {},
         3,
         false,
         true,
         {{u"host.wav"_s, 5, u"marker"_s, u"First ask"_s, u"the first time"_s, std::pair{0.0, 4.0}},
          {u"host.wav"_s, 3, u"to do"_s, u"Second ask"_s, u"use this one"_s, std::pair{8.0, 12.0}}}},
        // A Russian editor's verbose XMEML 5 at 25 from 10:00:00:00, Cyrillic throughout (names with
        // a colon, a dash, guillemets and a numero; locators percent-encoded with a space and a
        // comma): an interview camera whose own timecode is 09:58:40:12, its lavalier on channel 1
        // heard and its camera mic on channel 2 on a track of its own, each clip item switched off;
        // a cross dissolve between its first two clips over a constant-power crossfade of their
        // sound (20 frames about the cut at 20 s); a nested sequence of B-roll written once and
        // named by its id after, used at 8 s from 2 s into it with its sound, and at 35 s from 5 s
        // into it for its picture alone; a 44.1 kHz stereo music file under it all. Markers with a
        // duration on the first and last interview clips, one of the sequence.
        {u"xmeml-zavod-interview-25.xml"_s,
         u"Интервью: Ольга — «Завод», черновой №2"_s,
         25,
         52,
         {{u"Музыка фон, Утро.wav"_s, 0, 52, 10, 1, 1, zavodMusic},
          {u"Музыка фон, Утро.wav"_s, 0, 52, 10, 1, 2, zavodMusic},
          {u"Интервью Ольга, камера А.mov"_s, 0, 20.4, 60, 1, 1, {{0, lavalier}}},
          {u"Цех, общий план.mov"_s, 8, 11, 22, 1, 1, {{8, broll}}},
          {u"Цех, общий план.mov"_s, 8, 11, 22, 1, 2, {{8, broll}}},
          {u"Цех, общий план.mov"_s, 11, 12, 40, 1, 1, {{11, broll}}},
          {u"Цех, общий план.mov"_s, 11, 12, 40, 1, 2, {{11, broll}}},
          {u"Интервью Ольга, камера А.mov"_s, 19.6, 35, 127.6, 1, 1, {{19.6, lavalier}}},
          {u"Интервью Ольга, камера А.mov"_s, 40, 50, 240, 1, 1, {{40, lavalier}}}},
         {},
         15,
         false,
         true,
         {{u"Интервью Ольга, камера А.mov"_s, 68, u"marker"_s, u"Хорошая цитата"_s,
           u"Ольга о первой смене: «без прикрас»"_s},
          {u"Интервью Ольга, камера А.mov"_s, 244, u"marker"_s, u"Проверить звук"_s,
           u"шум станка на фоне — подчистить, ч. 2"_s}}},
        // The same in XMEML, one use after the other: the answer, a hole, the host again; and
        // markers of the sequence over the answer, in the hole and over the second ask.
        {u"marked-retake.xml"_s,
         u"Asked twice"_s,
         25,
         12,
         {{u"host.wav"_s, 0, 4, 2}, {u"guest.wav"_s, 4, 7, 5}, {u"host.wav"_s, 8, 12, 2}},
         {},
         3,
         false,
         true,
         {{u"host.wav"_s, 5, u"marker"_s, u"First ask"_s, u"the first time"_s, std::pair{0.0, 4.0}},
          {u"host.wav"_s, 3, u"marker"_s, u"Second ask"_s, u"use this one"_s, std::pair{8.0, 12.0}}}},
        // An interview at 23.976 non-drop from 00:00:00:00 in the newest dialect: a camera from
        // 14:20:00:00 whose own sound is switched off, over a six-channel 96 kHz recorder from
        // 14:19:52:12 connected below it in sync, of which only channels 3 and 4 play, as one stereo
        // component (each heard at half), the second answer 3 dB up; a 44.1 kHz music bed from 12 s
        // into it, connected below the whole cut and keyed down to -18 dB under both answers. A
        // cross dissolve with a crossfade into B-roll heard 6 dB down (its sound from the
        // transition's start, 12 frames before its picture), a gap holding a connected B-roll seen
        // only (its sound off), then a secondary storyline of two B-roll clips over the second
        // answer, heard 12 and 9 dB down. A title above the first answer; a chapter and a marker on
        // it, a marker and a to-do on the storyline's clips; library and event names with
        // an apostrophe and an ampersand.
        {u"harbourmaster-poly-2398.fcpxml"_s,
         u"Harbourmaster Interview"_s,
         24,
         1176 * frame2398,
         {{u"T0412.WAV"_s, 0, 456 * frame2398, 1860 * frame2398, 1, 3, {{0, -6.020599913279624}}},
          {u"T0412.WAV"_s, 0, 456 * frame2398, 1860 * frame2398, 1, 4, {{0, -6.020599913279624}}},
          {u"Harbour Lights.wav"_s,
           0,
           1176 * frame2398,
           12,
           1,
           0,
           {{0, -18},
            {444 * frame2398, -18},
            {468 * frame2398, -4},
            {672 * frame2398, -4},
            {696 * frame2398, -18},
            {1176 * frame2398, -18}}},
          {u"B007_C012_0612QT.mov"_s,
           444 * frame2398,
           600 * frame2398,
           36 * frame2398,
           1,
           0,
           {{444 * frame2398, -6}}},
          {u"T0412.WAV"_s,
           696 * frame2398,
           1176 * frame2398,
           4632 * frame2398,
           1,
           3,
           {{696 * frame2398, 3 - 6.020599913279624}}},
          {u"T0412.WAV"_s,
           696 * frame2398,
           1176 * frame2398,
           4632 * frame2398,
           1,
           4,
           {{696 * frame2398, 3 - 6.020599913279624}}},
          {u"B007_C015_0612QT.mov"_s,
           792 * frame2398,
           864 * frame2398,
           72 * frame2398,
           1,
           0,
           {{792 * frame2398, -12}}},
          {u"B007_C012_0612QT.mov"_s,
           864 * frame2398,
           960 * frame2398,
           240 * frame2398,
           1,
           0,
           {{864 * frame2398, -9}}}},
         {},
         9,
         true,
         false,
         {{u"A012_C004_0612XK.mov"_s, 1704 * frame2398, u"chapter"_s, u"The Harbour at Night"_s},
          {u"A012_C004_0612XK.mov"_s, 1980 * frame2398, u"marker"_s,
           u"Pull quote: the night the lights went out"_s},

          {u"B007_C015_0612QT.mov"_s, 96 * frame2398, u"marker"_s, u"Boat horn, keep under the answer"_s},
          {u"B007_C012_0612QT.mov"_s, 300 * frame2398, u"to do"_s, u"Check lens flare"_s}},
         {},
         {},
         false,
         {{u"T0412.WAV"_s, u"14:19:52:12"_s, 24, true, false}}},
        // A bundle at 29.97 non-drop from 00:59:50:00, so that it runs across the hour, over two
        // cameras whose own timecodes are 14:22:10:00 and 09:13:40:00: a sync clip of the first (its
        // sound off) over a two-channel recorder that rolled 195 frames before it, 4 dB down, its
        // sound cut 30 frames before its picture for the second camera's J-cut; a compound of both
        // cameras used twice, from its start and from 45 frames into it, a marker inside it; the
        // first camera again, its sound running 30 frames past its picture into the second's
        // (an L-cut), with a freeze frame of the second camera connected above it, silent. To-dos,
        // a done marker under the freeze frame, and a chapter with a poster frame; Cyrillic names
        // with an emoji and a dash.
        {u"prichal-ndf-hour-bundle.fcpxmld"_s,
         u"Причал 🎬 — сборка"_s,
         30,
         735 * frame,
         {{u"ZOOM0007.WAV"_s, 0, 150 * frame, 375 * frame, 1, 0, {{0, -4}}},
          {u"B002C011_220714.mov"_s, 150 * frame, 330 * frame, 270 * frame},
          {u"B002C011_220714.mov"_s, 330 * frame, 420 * frame, 900 * frame},
          {u"A001C003_220714.mov"_s, 420 * frame, 600 * frame, 1200 * frame},
          {u"B002C011_220714.mov"_s, 600 * frame, 660 * frame, 1530 * frame},
          {u"B002C011_220714.mov"_s, 660 * frame, 705 * frame, 945 * frame},
          {u"A001C003_220714.mov"_s, 705 * frame, 735 * frame, 900 * frame}},
         {},
         11,
         true,
         true,
         {{u"A001C003_220714.mov"_s, 280 * frame, u"to do"_s, u"Хлопушка"_s, u"сверить синхрон"_s},
          {u"ZOOM0007.WAV"_s, 475 * frame, u"to do"_s, u"Хлопушка"_s, u"сверить синхрон"_s},
          {u"B002C011_220714.mov"_s, 430 * frame, u"to do"_s, u"Проверить фокус"_s},
          {u"B002C011_220714.mov"_s, 960 * frame, u"marker"_s, u"Чайка над водой"_s},
          {u"A001C003_220714.mov"_s, 1230 * frame, u"chapter"_s, u"Глава 2. Причал"_s},
          {u"A001C003_220714.mov"_s, 1275 * frame, u"done"_s, u"Шум мотора"_s, u"почищено"_s,
           std::pair{420 * frame, 600 * frame}, 495 * frame}},
         {},
         {},
         false,
         {{u"ZOOM0007.WAV"_s, u"14:22:03:15"_s, 30, true, false}}},
        // A ferry interview at 29.97 non-drop from 00:59:50:00, across the hour, in a project with
        // its camera's master clip in the bin: the camera at 23.976 (its clip items counted in its
        // own frames) faded in from black, reversed B-roll over it, a switched-off track of another
        // take above; the recorder's channels 1 and 3 (6 dB down) heard, its channels 2 and 4 on
        // switched-off clip items, faded out at the end; the camera's sound on a switched-off
        // track. A ranged marker on the first clip item, and one on the master clip in the bin,
        // within the second.
        {u"xmeml-ferry-2997ndf-hour.xml"_s,
         u"Паром — причал"_s,
         30,
         1500 * frame,
         {{u"ZOOM0042.WAV"_s, 0, 900 * frame, 2100 * frame, 1, 1},
          {u"ZOOM0042.WAV"_s, 0, 900 * frame, 2100 * frame, 1, 3, {{0, 20 * std::log10(0.501187)}}},
          {u"ZOOM0042.WAV"_s, 900 * frame, 1500 * frame, 4500 * frame, 1, 1},
          {u"ZOOM0042.WAV"_s,
           900 * frame,
           1500 * frame,
           4500 * frame,
           1,
           3,
           {{900 * frame, 20 * std::log10(0.501187)}}}},
         {},
         14,
         true,
         true,
         {{u"A014_C007_0612XK.mov"_s, 600 * frame2398, u"marker"_s, u"Laughs at the question"_s,
           u"keep the laugh whole"_s, std::pair{0.0, 900 * frame}, 150 * frame},
          {u"A014_C007_0612XK.mov"_s, 1900 * frame2398, u"marker"_s, u"Кран в кадре"_s,
           u"тень штанги справа"_s, std::pair{900 * frame, 1500 * frame}, 900 * frame + 100 * frame2398}}},
        // A radio interview in FCPXML 1.8 at 25 from 00:00:00:00, sound only: two mono 44.1 kHz
        // recorders, the host's clock at 10:14:03:17, the guest's between two frames of
        // 10:13:58:19, cut one after the other and crossfaded over a second about the edit at 10 s
        // (13 frames before it, 12 after) and over 20 frames about the one at 43 s; the guest's
        // outtake switched off and a gap after it; the host's last question a J cut, its sound from
        // a second before its clip. A 48 kHz stereo bed connected below the first question over the
        // whole cut at -18 dB, keyed up to -6 dB over the outtake and the gap. A chapter on the
        // host's first question, its poster frame 11 frames in, a marker on the guest's answer (the
        // outtake's own marker is never played); a name with quotes and a slash.
        {u"radio-interview-44k.fcpxml"_s,
         u"Эфир \"Утро\" 1/2"_s,
         25,
         62,
         {{u"0007_HOST.WAV"_s, 0, 10.48, 4},
          {u"Morning Bed.wav"_s, 0, 62, 2, 1, 0, {{30.2, -18}, {31, -6}, {34.2, -6}, {35, -18}}},
          {u"0012_GUEST.WAV"_s, 9.48, 30, 29.48},
          {u"0007_HOST.WAV"_s, 35, 43.4, 40},
          {u"0012_GUEST.WAV"_s, 42.6, 55, 89.6},
          {u"0007_HOST.WAV"_s, 54, 62, 119}},
         {},
         6,
         false,
         false,
         {{u"0012_GUEST.WAV"_s, 38, u"marker"_s, u"Школы: цифры"_s, u"проверить бюджет"_s},
          {u"0007_HOST.WAV"_s, 5, u"chapter"_s, u"Вступление"_s}}},
        // An interview at 30 (not 29.97) from 01:00:00:00 in FCPXML 1.12: a camera from 14:20:00:00
        // whose picture alone stands on the spine and whose sound alone is connected below it,
        // slipped two frames later into the camera; a two-channel recorder whose own clock runs at
        // 29.97 non-drop from 14:20:00:00, connected below from its 14:20:07:12, its first channel
        // heard 3 dB down and its second switched off; a compound of a second camera heard but not
        // seen, B-roll slowed to half speed connected above it, silent; the first camera again, seen
        // and heard. Two markers on the recorder in its own frames, one inside the compound; a name
        // with a slash and a colon.
        {u"port-interview-30p-split-sources.fcpxml"_s,
         u"Интервью 1/2: порт"_s,
         30,
         45,
         {{u"A001_C003_0612KX.mov"_s, 0, 20, 10 + 2 / 30.0},
          {u"REC_0042.WAV"_s, 0, 20, 222 * frame, 1, 1, {{0, -3}}},
          {u"B002_C011_0612QP.mov"_s, 20, 30, 20},
          {u"A001_C003_0612KX.mov"_s, 30, 45, 60}},
         {},
         6,
         false,
         true,
         {{u"REC_0042.WAV"_s, 360 * frame, u"marker"_s, u"Самолёт над портом"_s},
          {u"REC_0042.WAV"_s, 760 * frame, u"marker"_s, u"Хлопок"_s},
          {u"B002_C011_0612QP.mov"_s, 22, u"marker"_s, u"Смеётся"_s}}},
        // An interview in verbose XMEML 5 at 23.976 non-drop from 00:59:58:00, across the hour, its
        // locators percent-encoded with spaces and Cyrillic. B-roll (its own timecode 09:00:00:00)
        // for its picture alone; the interview camera (14:10:00:00) heard on its second channel alone
        // at -2 dB (a level of 0.794328), then again on its first with a dip of 6 dB (0.501187) over
        // a cough keyed in its own frames 3140 to 3170, its second channel's clip item switched off;
        // a camera (13:05:20:00) whose stereo sound, a clip item per channel on A1 and A2, the editor
        // slipped three frames later than its picture, the items still linked. Under the interview a
        // mono recorder (14:09:50:00) at -3 dB (0.707946) crossfaded (+3dB, a second about the edit
        // at 600 frames) into a second take (14:12:00:00). A coloured marker on the interview's first
        // picture with quotes, an ampersand and guillemets in its note.
        {u"slipped-sound-hour-2398.xml"_s,
         u"Анна — интервью v3"_s,
         24,
         1440 * frame2398,
         {{u"Интервью Анна.mov"_s,
           240 * frame2398,
           720 * frame2398,
           2000 * frame2398,
           1,
           2,
           {{240 * frame2398, 20 * std::log10(0.794328)}}},
          {u"Запись 01.wav"_s,
           240 * frame2398,
           612 * frame2398,
           500 * frame2398,
           1,
           0,
           {{240 * frame2398, 20 * std::log10(0.707946)}}},
          {u"Запись 02.wav"_s, 588 * frame2398, 1080 * frame2398, 100 * frame2398},
          {u"Интервью Анна.mov"_s,
           720 * frame2398,
           1080 * frame2398,
           3000 * frame2398,
           1,
           1,
           {{860 * frame2398, 0},
            {866 * frame2398, 20 * std::log10(0.501187)},
            {884 * frame2398, 20 * std::log10(0.501187)},
            {890 * frame2398, 0}}},
          {u"A001_C004.mov"_s, 1080 * frame2398, 1440 * frame2398, 1003 * frame2398, 1, 1},
          {u"A001_C004.mov"_s, 1080 * frame2398, 1440 * frame2398, 1003 * frame2398, 1, 2}},
         {},
         11,
         true,
         true,
         {{u"Интервью Анна.mov"_s, 2100 * frame2398, u"marker"_s, u"Цитата"_s,
           u"Анна: «так и было» — \"мы & они\", потом смех"_s, std::pair{240 * frame2398, 720 * frame2398},
           340 * frame2398}}},
        // An interlaced 1080i50 project from 09:59:40:00, so that it runs across ten o'clock: a gap,
        // then an interview camera (its own timecode 14:22:10:00) whose sound runs two seconds past
        // its picture (an L cut) into a second take (14:31:02:12), whose sound comes in two seconds
        // after its picture; a secondary storyline above the first take of two aerials dissolving at
        // the edit between them and a camera clip switched off; a Cyrillic lower third above it; music
        // connected below the gap at -14 dB, faded in and out on its volume. A to-do on the first
        // take; a chapter on the second where its picture plays over the first take's sound, and a
        // marker; names with guillemets and an ampersand.
        {u"zavod-port-25i-secondary.fcpxml"_s,
         u"«Завод & Порт» — Ольга Смирнова"_s,
         25,
         40,
         {{u"Тема_завода.wav"_s, 0, 38, 4, 1, 0, {{0, -14}}},
          {u"00003.MTS"_s, 2, 20, 12},
          {u"00004.MTS"_s, 20, 40, 22}},
         {},
         5,
         false,
         false,
         {{u"00003.MTS"_s, 26.48, u"to do"_s, u"Гул крана & шум — проверить"_s,
           u"Подчистить под «мы держим порт»"_s},
          {u"00004.MTS"_s, 27, u"marker"_s, u"«Мы держим порт»"_s, u"Цитата для анонса"_s},
          {u"00004.MTS"_s, 21, u"chapter"_s, u"Порт & люди"_s}}},
        // Names as an editor's file system and keyboard give them, in FCPXML 1.11 at 25 from
        // 01:00:00:00. Written decomposed (a letter, then its combining mark; the escapes below):
        // the camera's file and folder, the second camera's file, the music's file, a clip's name,
        // a role, the chapter and a marker's name, a to-do's note and the é of the project's name.
        // A camera (10:00:00:00) heard from its 10 s with a mono recorder connected below from its
        // own 30 s at -6 dB, its name composed in Latin; music under all of it at -18 dB, its file
        // decomposed and its name composed, an emoji leading both; a second camera (11:30:00:00)
        // from 5 s 12 frames in, its file named with a colon and quotes; two takes one after the
        // other whose clips and media are named alike but for case. The project's name runs past
        // 255 bytes with a colon, a slash, quotes, guillemets, an ampersand and an emoji.
        {u"names-nfd-nfc-cyrillic-latin.fcpxml"_s,
         u"Йошкар-Ола: «Ночь & день» 1/2 — \"черновик\" 🎬 интервью с ведущим о ночной съёмке на берегу, "
         u"где всё решилось за одну ночь и ещё до рассвета, Cafe\u0301 — версия для канала"_s,
         25,
         60,
         {{u"\u0418\u0306ошкар-Ола_01.mov"_s, 0, 20, 10},
          {u"Café Noël.wav"_s, 0, 20, 30, 1, 0, {{0, -6}}},
          {u"🎵 Тема «\u0415\u0308лка».wav"_s, 0, 60, 0, 1, 0, {{0, -18}}},
          {u"\u0415\u0308ж 1:2 \"ночь\".mov"_s, 20, 40, 5.48},
          {u"Дубль_01.wav"_s, 40, 50, 2},
          {u"ДУБЛЬ_02.wav"_s, 50, 60, 4}},
         {},
         6,
         false,
         true,
         {{u"\u0418\u0306ошкар-Ола_01.mov"_s, 15, u"marker"_s, u"Смех «до слёз»"_s,
           u"Он сказал: \"мы & они\", потом — Йошкар-Ола"_s},
          {u"\u0418\u0306ошкар-Ола_01.mov"_s, 25, u"chapter"_s, u"Начало: \u0418\u0306ошкар-Ола"_s},
          {u"Café Noël.wav"_s, 40, u"marker"_s, u"Cafe\u0301: шаги"_s,
           u"🎤 тихо, «за кадром» & без \"щелчка\""_s},
          {u"\u0415\u0308ж 1:2 \"ночь\".mov"_s, 10, u"to do"_s, u"Проверить звук / шум"_s,
           u"\u0435\u0308лка & «гул»"_s},
          {u"ДУБЛЬ_02.wav"_s, 7, u"marker"_s, u"ДУБЛЬ"_s, u"второй дубль, «лучше» & \"чище\""_s}}},
        // A workshop interview in XMEML 4 at 29.97 drop frame from 00;59;50;00, across the hour, in
        // the verbose shape with files written once and named by their ids after, its locators
        // percent-encoded with spaces and Cyrillic (one holding an ampersand). A nested sequence
        // written once and named by its id after holds the master's camera (its own timecode
        // 14;22;10;08) over a recorder (14:22:05:00 non-drop) whose two channels stand on two mono
        // tracks, the second 3 dB down (0.707946) and switched off after its first 250 frames; the
        // camera's own sound and B-roll above the camera each on a track switched off. It is used
        // from its start for 420 frames and again trimmed at both ends (its frames 150 to 450), its
        // sound through a stereo pair, each side at half. Between the two uses B-roll (10;05;00;00)
        // at 50 % with its stereo sound; then the camera alone. A switched-off clip of the camera
        // above the first use with its sound below, the camera's other channel on a track switched
        // off, and a stereo music bed keyed from -12 dB (0.251189) up to 0 dB over the B-roll and
        // down again. Markers on the camera inside the nest, on the slowed B-roll and on the last
        // clip; two of the sequence, one ranged.
        {u"xmeml-nest-workshop-2997df.xml"_s,
         u"Мастерская — сборка «Резец» №3"_s,
         30,
         1050 * frame,
         {{u"ZOOM0031.WAV"_s, 0, 420 * frame, 1050 * frame, 1, 1, {{0, side}}},
          {u"ZOOM0031.WAV"_s, 0, 250 * frame, 1050 * frame, 1, 2, {{0, workshopBoom}}},
          {u"Утро & шум цеха.wav"_s, 0, 1050 * frame, 300 * frame, 1, 1, workshopMusic},
          {u"Утро & шум цеха.wav"_s, 0, 1050 * frame, 300 * frame, 1, 2, workshopMusic},
          {u"Станок, рапид.mov"_s, 420 * frame, 570 * frame, 200 * frame, 0.5, 1, {{420 * frame, side}}},
          {u"Станок, рапид.mov"_s, 420 * frame, 570 * frame, 200 * frame, 0.5, 2, {{420 * frame, side}}},
          {u"ZOOM0031.WAV"_s, 570 * frame, 870 * frame, 1200 * frame, 1, 1, {{570 * frame, side}}},
          {u"ZOOM0031.WAV"_s, 570 * frame, 670 * frame, 1200 * frame, 1, 2, {{570 * frame, workshopBoom}}},
          {u"Мастер, камера А.mov"_s, 870 * frame, 1050 * frame, 2400 * frame, 1, 1, {{870 * frame, side}}},
          {u"Мастер, камера А.mov"_s, 870 * frame, 1050 * frame, 2400 * frame, 1, 2, {{870 * frame, side}}}},
         {},
         17,
         true,
         true,
         {{u"Мастер, камера А.mov"_s, 1000 * frame, u"marker"_s, u"Резец"_s,
           u"Мастер & ученик: «держи резец» \"ровно\", без спешки"_s, std::pair{0.0, 420 * frame}},
          {u"Станок, рапид.mov"_s, 240 * frame, u"marker"_s, u"Стружка"_s,
           u"Рапид: «стружка летит» & \"искры\" — оставить"_s, std::pair{420 * frame, 570 * frame}},
          {u"Мастер, камера А.mov"_s, 2450 * frame, u"marker"_s, u"Итог"_s,
           u"Финал — «спасибо, мастер» & поклон"_s, std::pair{870 * frame, 1050 * frame}}}},
        // A documentary cut of some 79 minutes at 23.976 non-drop from 00:58:30:00, so that it runs
        // across one and two hours: interview cameras with their own timecodes (one from 23:50:00:00,
        // so that two of its clips cross midnight in its own time, and the next file of it from
        // 00:04:10:00; another that crosses noon), a sync clip of a third camera over a two-channel
        // recorder that rolled 291 frames before it (the camera's sound off, once the guest's channel
        // alone), an archive camera at 29.97 drop frame from 10:59:40;00 at its own speed, B-roll
        // with its sound off on the spine and connected above, and a music bed and a narration
        // connected below. Late in the cut clips 3 dB up, 4 and 2 dB down, music keyed under the
        // narration and faded in and out, the last clip faded out. Markers, chapters, to-dos and
        // done markers to the last seconds, names and notes in Cyrillic with quotes, guillemets and
        // ampersands.
        {u"documentary-longform-2398-midnight.fcpxml"_s,
         u"«Порт и завод» — режиссёрская v7"_s,
         24,
         113336 * frame2398,
         longformHeard(),
         {},
         64,
         true,
         true,
         longformMarkers(),
         {},
         {},
         false,
         {{u"ZOOM0031.WAV"_s, u"16:40:00:00"_s, 24, true, false}}},
        // A podcast interview in FCPXML 1.13 at 29.97 non-drop from 00:59:58:00, its sound trimmed
        // between frames. Two sync clips of a camera whose own timecode counts drop frame
        // (14;09;56;00) over a two-channel 96 kHz recorder (14:10:03:05) that started 137 frames and
        // 1234 samples after it: the first 3 dB down with both channels, the second with the
        // guest's alone; between them 23.976 B-roll conformed at its own speed, heard 10 dB down,
        // and more of it over the first, silent. Connected between frames: 44.1 kHz music at -15 dB
        // with a keyed dip under a caller, the caller's 48 kHz mono clip faded in and out within a
        // frame at -2 dB, and a 48 kHz sting at -6 dB. Markers at frames on the sync clips and the
        // B-roll, at samples on the music and the caller; names and notes in Cyrillic with quotes,
        // guillemets and ampersands.
        {u"podcast-subframe-audio-2997.fcpxml"_s,
         u"Подкаст «Порт & люди» — выпуск 7, \"чистовой\""_s,
         30,
         900 * frame,
         podcastHeard(),
         {},
         9,
         true,
         true,
         podcastMarkers()},

        // A drama scene in verbose XMEML 5 at 25 from 10:00:00:00 over two takes of an eight-channel
        // recorder (a mix on channel 1, a boom on 2, radio microphones on 3 to 6, an ambience pair on
        // 7 and 8; take 3 from 18:42:11:13, take 4 from 18:47:30:05) synced by hand to two camera
        // files of four channels (18:42:09:00 and 18:47:28:00; scratch sound on 1 and 2, a feed of
        // the mixer on 3 and 4). Take 3: the boom, keyed down 6 dB (0.501187) over its second clip,
        // a radio microphone 4 dB down (0.630957), another panned hard left, the ambience pair 10 dB
        // down (0.316228) on two tracks linked together, the mix on a track switched off, the camera's
        // first channel at a level of nothing and its second switched off; the camera's feed 3 dB
        // down (0.707946) over one stretch. Take 4 lays its channels on other tracks: the first radio
        // microphone on A1, the boom on A2, the one 4 dB down panned right, the ambience's sides the
        // other way round, both of its camera's scratch channels at nothing. Take 3 again on its
        // fourth radio microphone alone. A marker on the first camera's picture, one on take 4's
        // first radio microphone, two of the sequence, one ranged.
        {u"xmeml-drama-poly8-25.xml"_s,
         u"Сцена 12 «Перрон» — сборка 2"_s,
         25,
         60,
         dramaPolyHeard(),
         {},
         30,
         false,
         true,
         {{u"A003_C012_0705TR.mov"_s, 24, u"marker"_s, u"Реплика Веры"_s,
           u"Вера: «не уходи» & \"пауза\" — держать"_s, std::pair{0.0, 15.0}},
          {u"Сц12_Т04.WAV"_s, 20, u"marker"_s, u"Шорох & стук"_s, u"радио «3» шуршит — \"заменить\" бумом"_s,
           std::pair{35.0, 55.0}}}},
        // A wedding film in the newest dialect at 25 from 00:00:00:00. A lead-in on a gap: B-roll
        // (its own timecode 15:10:00:00) heard 14 dB down, a generator after it, and the waltz
        // connected below the gap over the whole film from 2 s into it, keyed from -6 dB down to
        // -18 dB under the vows and back, faded out over its last 3 s. The vows in two sync clips
        // of a mono lavalier (14:05:00:00) whose camera sound is switched off, one by its role in the
        // sync clip, one by its channel source: camera A (14:04:50:00) with the recorder rolled 5 s
        // after it on its clock, the lavalier 2 dB up, then camera B (14:04:55:00) with the recorder
        // 2 s 6 frames after it, the vows running on unbroken, 3 dB down through its channel source
        // (with voice isolation; camera A's proxy stands beside its original). Camera B's guests
        // with the subrole of its second channel switched off; camera A's first dance 15 dB down
        // under a storyline of two B-roll clips above (12 dB down, dissolving and crossfading over
        // 2 s about the edit at 54 s) and one of applause (4 dB down) and the room below,
        // crossfading over 2 s about 52 s.
        // A title over the vows, a caption over the dance; chapters with poster frames, markers, a
        // to-do and a done marker, a keyword and a rating.
        {u"wedding-1_14-vows-lavalier-25p.fcpxml"_s,
         u"«Анна & Михаил» — свадебный фильм"_s,
         25,
         60,
         {{u"C003_C021_0814WD.mov"_s, 0, 5, 10, 1, 0, {{0, -14}}},
          {u"Вальс_партитура.wav"_s, 0, 60, 2, 1, 0, {{15, -6}, {16, -18}, {40, -18}, {41, -6}}},
          {u"LAV_0814_01.WAV"_s, 8, 28, 17.48, 1, 0, {{8, 2}}},
          {u"LAV_0814_01.WAV"_s, 28, 40, 37.48, 1, 0, {{28, -3}}},
          {u"B002_C007_0814WD.mov"_s, 40, 46, 120, 1, 1},
          {u"A001_C012_0814WD.mov"_s, 46, 60, 400, 1, 0, {{46, -15}}},
          {u"Аплодисменты_зал.wav"_s, 46, 53, 3, 1, 0, {{46, -4}}},
          {u"C003_C021_0814WD.mov"_s, 48, 55, 30, 1, 0, {{48, -12}}},
          {u"Зал_атмосфера.wav"_s, 51, 60, 9},
          {u"C003_C024_0814WD.mov"_s, 53, 58, 4, 1, 0, {{53, -12}}}},
         {},
         10,
         false,
         false,
         {{u"Вальс_партитура.wav"_s, 32, u"marker"_s, u"Припев"_s, u"скрипки & «вальс»"_s, std::nullopt,
           std::nullopt, 1 / 48000.0},
          {u"A001_C012_0814WD.mov"_s, 23, u"chapter"_s, u"Клятвы"_s},
          {u"LAV_0814_01.WAV"_s, 18, u"chapter"_s, u"Клятвы"_s},
          {u"LAV_0814_01.WAV"_s, 25, u"to do"_s, u"Проверить «да»"_s, u"Невеста: \"да\" & «навсегда»"_s,
           std::nullopt, std::nullopt, 1 / 48000.0},
          {u"B002_C007_0814WD.mov"_s, 45, u"marker"_s, u"Первый поцелуй"_s, u"Гости: «горько!» & \"ура\""_s},
          {u"LAV_0814_01.WAV"_s, 42.76, u"marker"_s, u"Первый поцелуй"_s, u"Гости: «горько!» & \"ура\""_s},
          {u"B002_C007_0814WD.mov"_s, 123, u"done"_s, u"Тост отца"_s},
          {u"A001_C012_0814WD.mov"_s, 405, u"chapter"_s, u"Первый танец"_s},
          {u"C003_C024_0814WD.mov"_s, 7, u"marker"_s, u"Кольца «крупно»"_s, u"Фокус & \"блик\""_s}}},
        // A music promo at 24 from 01:00:00:00 cut to a song: the song (44.1 kHz stereo) connected
        // under the whole spine from 37.25 s into it, held at -6 dB, keyed down to -20 dB under an
        // interview bite at 0 dB and up to 0 dB for the last chorus. Three cameras with their own
        // timecodes: camera A at 24 (14:20:00:00; the interview's file 15:02:10:00), camera B at
        // 23.976 (09:41:10:00) conformed to 24, camera C at 50 (11:05:00:00) slowed to 48 %, all
        // shown for their picture alone but for the interview, an audition's pick (its third take,
        // 12 dB down; its other takes never play) and camera A's last shot, its sound detached,
        // slipped two frames later into the file and 3 dB down. A speed ramp of camera A (100 %,
        // 40 %, 200 %), a freeze frame held for 2 s, a clip switched off on the spine and one
        // connected above. Markers on the ramp, the freeze, the conformed and the slowed cameras,
        // the pick and the song; names and notes in Cyrillic with quotes, guillemets and ampersands.
        {u"music-promo-24-ramps-freeze-audition.fcpxml"_s,
         u"«Ночной берег» & хор — промо v3"_s,
         24,
         30,
         {{u"Песня_мастер.wav"_s,
           0,
           30,
           37.25,
           1,
           0,
           {{20.5, -6}, {21, -20}, {25, -20}, {25.5, -6}, {27, -6}, {29, 0}}},
          {u"A001_C009_0412XY.mov"_s, 21, 25, 20},
          {u"A001_C007_0412XY.mov"_s, 25, 27, 200, 1, 0, {{25, -12}}},
          {u"A001_C007_0412XY.mov"_s, 27, 30, 300 + 2 / 24.0, 1, 0, {{27, -3}}}},
         {},
         12,
         false,
         true,
         {{u"Песня_мастер.wav"_s, 45.25, u"marker"_s, u"Бит «раз»"_s, u"вступают & \"барабаны\""_s},
          {u"A001_C007_0412XY.mov"_s, 32, u"marker"_s, u"Прыжок & «приземление»"_s,
           u"держать \"кадр\" — Лена"_s, std::pair{4.0, 9.0}},
          {u"A001_C007_0412XY.mov"_s, 33.5, u"to do"_s, u"Проверить рывок"_s, u"200 % & «смаз»"_s,
           std::pair{4.0, 9.0}},
          {u"B002_C015_0412QT.mov"_s, 300 * frame2398, u"marker"_s, u"Проход «Б»"_s,
           u"камера & \"стедикам\""_s, std::pair{9.0, 13.0}},
          {u"A001_C007_0412XY.mov"_s, 100, u"done"_s, u"Стоп-кадр & \"взгляд\""_s, u"держим «2 секунды»"_s,
           std::pair{13.0, 15.0}},
          {u"Песня_мастер.wav"_s, 53.25, u"chapter"_s, u"Припев"_s, u"хор — «берег»"_s},
          {u"C003_C042_0412HS.mov"_s, 11.2, u"chapter"_s, u"Припев — рапид"_s,
           u"«замедление» 48 % & \"волна\""_s, std::pair{16.0, 21.0}},
          {u"A001_C007_0412XY.mov"_s, 201, u"marker"_s, u"Дубль 3 «лучший»"_s, u"смех & \"поклон\""_s,
           std::pair{25.0, 27.0}},
          {u"Песня_мастер.wav"_s, 64.25, u"to do"_s, u"Подъём — громче"_s, u"«финал» & \"хор\""_s}}},
        // A sports feature in an FCPXML 1.9 bundle at exactly 60 from 10:00:00:00: a game camera at
        // 60 with its own timecode (14:30:00:00), a 59.94 camera counted drop-frame (13:15:20;00)
        // conformed frame for frame, a 30 fps interview camera (09:05:00:00) conformed with its
        // frames doubled, a stereo commentary recorder (14:29:50:00) synced half a second after the
        // camera's clock in a sync clip whose camera sound is off, 3 dB down. A compound episode (the
        // game camera, then a replay compound of the game camera and the 59.94 camera 6 dB down, with
        // the crowd connected below it keyed between -6 and -18 dB, faded in and out) used from its
        // first second, then from its third at half speed; the interview under the 59.94 camera
        // above (12 dB down) and the crowd below (15 dB down), dissolving over a second into the
        // game camera; the 59.94 camera on the spine. Markers, chapters, to-dos and a done marker
        // inside both compounds, on each use, on the sync clip and on the spine; names in Cyrillic.
        {u"match-60p-nested-compounds-bundle.fcpxmld"_s,
         u"«Derby» — спецрепортаж & интервью"_s,
         60,
         60,
         matchHeard(),
         {},
         15,
         false,
         false,
         matchMarkers()},
        // A radio documentary in XMEML 4 at 30 non-drop from 00:00:00:00, sound alone (no picture
        // track at all, its sound counted at 44.1 kHz): two 48 kHz stereo interviews with their own
        // timecodes (09:14:03:17, 16:58:40:02), each laid as its left on A1 and its right on A2,
        // linked; a +3dB crossfade over the 30 frames about the cut at 15 s and a 0dB one over the
        // 20 frames about 30 s, the second interview 2 dB up and the first's second bite keyed down
        // 9 dB from 33 s to 36 s; a 44.1 kHz mono archive tape 6 dB down from 40 s and a take of
        // it switched off at the end; a 32 kHz phone call 3 dB down; a 96 kHz field recording of
        // the harbour 10 dB down, its pair panned in halfway; the second interview's right channel
        // alone 4 dB down; 44.1 kHz music under it all, keyed from -6 dB to -18 dB over its first
        // second and back over the second after 50 s; a track switched off with another take of the
        // call. Markers on a clip of each interview and on the call, two of the sequence, one ranged.
        {u"xmeml-radio-doc-30-sound-only.xml"_s,
         u"Радиодок «Гавань» — черновой №3"_s,
         30,
         60,
         radioDocHeard(),
         {},
         15,
         false,
         true,
         {{u"Интервью Ирина.wav"_s, 35, u"marker"_s, u"Цитата «ждали»"_s,
           u"Ирина: «мы ждали шторм» & \"тишина\" — взять целиком"_s},
          {u"Звонок & рыбак.wav"_s, 3, u"marker"_s, u"Звонок"_s, u"рыбак: \"алло, приём\" & «шторм идёт»"_s},
          {u"Интервью Пётр.wav"_s, 185, u"marker"_s, u"Порт"_s,
           u"Пётр о порте: «маяк» & \"ревун\" — проверить шум"_s}}},
        // A documentary scene in FCPXML 1.13 at 23.976 from 00:59:30:00, counted here in frames of
        // the sequence from its first and of each medium from its first. A gap opens the spine with
        // a drone shot above it, seen only, and a storyline of two music cues at 44.1 kHz below it
        // from the sequence's first frame: the first from its 12 s, keyed from -6 dB down to -20 dB
        // under the first answer and back, crossfading over 72 frames about frame 600 into the
        // second from its 30 s, keyed down from -6 dB to -20 dB as the second answer's picture
        // comes in. The interview camera (11:21:04:12) with a mono lavalier whose clock runs two
        // frames ahead of the camera's (it rolled from 11:20:58:00) in two sync clips whose camera
        // sound is off: the first heard 12 frames before its picture and 24 after it (a J and an L
        // cut), the second 18 frames before it, over the end of the camera alone between them, its
        // sound coming in 24 frames after its picture on its first channel (its second switched
        // off). Over that clip a storyline above from its 48th frame: B-roll (14:02:10:05) heard
        // 18 dB down, dissolving over 24 frames into a drone shot, then the B-roll again switched
        // off. Markers on the gap, the cues, the first sync clip, the lavalier in the second, the
        // B-roll (done) and the drone shot inside the storyline, a chapter on the camera alone.
        {u"pristan-2398-storylines-jl-sync.fcpxml"_s,
         u"«Пристань» — Анна & \"Север\", сцена 12"_s,
         24,
         1080 * frame2398,
         {{u"Cue_03_Утро.wav"_s,
           0,
           636 * frame2398,
           12,
           1,
           0,
           {{72 * frame2398, -6}, {96 * frame2398, -20}, {456 * frame2398, -20}, {480 * frame2398, -6}}},
          {u"ANNA_LAV_T03.WAV"_s, 84 * frame2398, 480 * frame2398, 1346 * frame2398},
          {u"A014_C003_1112AN.mov"_s, 480 * frame2398, 720 * frame2398, 2776 * frame2398, 1, 1},
          {u"B007_C021_1112KL.mov"_s,
           504 * frame2398,
           612 * frame2398,
           480 * frame2398,
           1,
           0,
           {{504 * frame2398, -18}}},
          {u"Cue_07_Пристань.wav"_s,
           564 * frame2398,
           1080 * frame2398,
           30 - 36 * frame2398,
           1,
           0,
           {{690 * frame2398, -6}, {720 * frame2398, -20}}},
          {u"ANNA_LAV_T03.WAV"_s, 702 * frame2398, 1080 * frame2398, 5392 * frame2398}},
         {},
         8,
         true,
         false,
         {{u"Cue_03_Утро.wav"_s, 25, u"marker"_s, u"Тема «Утро» & вход"_s, u"скрипки & \"медь\" — «тише»"_s},
          {u"A014_C003_1112AN.mov"_s, 1300 * frame2398, u"marker"_s, u"Отец & «баржа»"_s,
           u"Анна: \"он держал пристань\" — не резать"_s},
          {u"ANNA_LAV_T03.WAV"_s, 1458 * frame2398, u"marker"_s, u"Отец & «баржа»"_s,
           u"Анна: \"он держал пристань\" — не резать"_s},
          {u"B007_C021_1112KL.mov"_s, 520 * frame2398, u"done"_s, u"Кран — сверено"_s,
           u"«баржа» & \"кран\" — ок"_s},
          {u"A014_C003_1112AN.mov"_s, 2786 * frame2398, u"chapter"_s, u"Глава 2. «Отец»"_s},
          {u"DJI_0213.MP4"_s, 660 * frame2398, u"marker"_s, u"Кадр «сверху»"_s, u"держать & \"пауза\""_s},
          {u"ANNA_LAV_T03.WAV"_s, 5508 * frame2398, u"to do"_s, u"Шум «катера»"_s,
           u"гул & \"винт\" — почистить"_s},
          {u"Cue_07_Пристань.wav"_s, 40, u"to do"_s, u"Свести «финал»"_s,
           u"Анна & хор: \"тише\" — перед титрами"_s}}},
        // A sports magazine in XMEML 4 at 50 progressive from 09:59:50:00 in a verbose editor's shape
        // (its files defined once and named by their ids after, every item counted at 50):
        // a 50p camera (its own timecode 17:44:12:37) dissolving over 20 frames about 10 s into a
        // 25p camera (08:00:00:00, from its 250th frame), a 59.94 phone clip counted drop frame from
        // 00:00:00;00 (its frame 4800, 00:01:20;04) with its own mono sound, the 50p camera played
        // backwards, the 25p camera at 200 %, the 50p camera again; a track switched off above.
        // Under it a stereo commentary in two bites crossfaded (0dB) over 20 frames about 30 s, the
        // second 2 dB up; the front left and right of a 5.1 crowd file as a stereo pair 10 dB down,
        // keyed up to -3 dB under the reversed replay; a 44.1 kHz sting 6 dB down. Markers on a clip
        // of each camera, the phone and the commentary, two of the sequence, one ranged.
        {u"xmeml-sports-magazine-50p.xml"_s,
         u"Спортивный журнал «Финал» — выпуск №7, монтаж 50p"_s,
         50,
         60,
         sportsMagazineHeard(),
         {},
         15,
         false,
         true,
         {{u"Стадион, камера 1.mov"_s, 34, u"marker"_s, u"Удар «в девятку»"_s,
           u"Иванов & Сидоров: \"гол!\" — «с лёта», 1:0"_s},
          {u"Трибуны камера 2.mov"_s, 15, u"marker"_s, u"Трибуна «Восток»"_s,
           u"фанаты & флаги: \"стена\" — «жёлто-синие»"_s},
          {u"Телефон болельщика.mp4"_s, 82, u"marker"_s, u"Съёмка с трибуны"_s,
           u"болельщик: «вертикально» & \"дрожит\" — стабилизировать"_s},
          {u"Комментарий Иван Петров.wav"_s, 210, u"marker"_s, u"Реплика «Спасибо, Саша»"_s,
           u"Петров: \"какой матч!\" & «до встречи» — не резать"_s}}},
        // An interlaced broadcast piece in verbose XMEML 5 at 29.97 drop frame from 00:59:40;00 (1080,
        // upper field first), so that it runs across the hour. A 1080i camera (upper field first) whose
        // own timecode counts drop frame from 13:09:59;20, used three times from its frames 1799, 2997
        // and 5394, the first across its 13:11:00;02, its two channels 6 dB down (0.501187); under it a
        // four-channel recorder (13:09:58;12, drop frame, 38 frames ahead of the camera) laid on two
        // mono tracks as its channels 3 and 4 alone, the third keyed up from -6 dB over the first two
        // seconds and dipped 9 dB (0.354813) near the end, the fourth 4 dB down (0.630957). The first
        // stand-up's sound runs on under a 59.94p camera (its timecode 14:02:10;00 at 29.97 drop
        // frame) slowed to 50 % from its frame 53946 for its picture alone; then a DV tape (720x480,
        // lower field first, 00:12:30:00 non-drop) from its frame 17982; later the 59.94p camera at
        // 100 % from its frame 17982 with its sound 10 dB down (0.316228), and a PAL archive (720x576,
        // upper field first, 10:00:00:00 at 25) at its own speed from its frame 1799, 3 dB down
        // (0.707946). Markers on the camera, the tape (two seconds long), the slowed camera and the
        // archive; two of the sequence, one ranged; names and paths in Cyrillic.
        {u"xmeml-broadcast-2997df-interlaced.xml"_s,
         u"«Мост & набережная» — сюжет к эфиру 19:00"_s,
         30,
         1800 * frame,
         broadcastHeard(),
         {},
         25,
         true,
         true,
         {{u"A017_C004_0905KT.mov"_s, 1850 * frame, u"marker"_s, u"Стендап «мост»"_s,
           u"Мэр: «мост откроют» & \"в срок\" — взять целиком"_s, std::pair{0.0, 420 * frame}},
          {u"C005_C011_0905HS.mov"_s, 54000 * (1001 / 60000.0), u"marker"_s, u"Рапид «волна»"_s,
           u"Замедление 50 % & \"брызги\" — «держать»"_s, std::pair{420 * frame, 600 * frame}},
          {u"Кассета 07 — набережная.mov"_s, 18000 * frame, u"marker"_s, u"Архив «1994»"_s,
           u"плёнка & \"выпадения\" — «не чистить»"_s, std::pair{600 * frame, 780 * frame}},
          {u"Мост 1987 (PAL).mov"_s, 1849 / 25.0, u"marker"_s, u"Ленинград «1987»"_s,
           u"ПАЛ & \"поля\" — «верхнее первым»"_s, std::pair{1080 * frame, 1260 * frame}}}},
        // A grading application's sparse XMEML 5 of a sequence at 23.976 from 00:59:59:00 non-drop,
        // every medium described once by its rate, length and timecode: a camera at true 24 (its own
        // timecode 07:15:42:20 at 24) from its frame 600, a 30 fps archive and a 29.97 one (each
        // 01:02:03:04 non-drop) from their frames 300 and 450, a 23.976 camera (07:15:40:03) from its
        // frame 1200, and the true-24 camera again at 75 % from its frame 2400. Under it a six-channel
        // recorder at 23.976 laid as its channels 1, 2 and 5 on mono tracks from its frame 1000 (the
        // first 3 dB down, the second keyed down to -12 dB, the fifth 6 dB down), its first channel
        // again under the slowed camera; the archives' first channels 6 dB down and the slowed
        // camera's first, slowed with it, 20 dB down. Markers on four clips and the recorder, two of
        // the sequence, one ranged; names and paths in Cyrillic.
        {u"xmeml-grade-2398-true24-archive-30.xml"_s,
         u"Набережная — грейд «финал» & звук"_s,
         24,
         1440 * frame2398,
         gradeTrue24Heard(),
         {},
         12,
         true,
         true,
         {{u"A007C003_240812_R2KX.mov"_s, 700 / 24.0, u"marker"_s, u"Взгляд «в сторону»"_s,
           u"Режиссёр: \"ещё дубль\" & «тишина»"_s, std::pair{0.0, 360 * frame2398}},
          {u"Архив_1986 «Площадь».mov"_s, 400 / 30.0, u"marker"_s, u"Кадр «Площадь»"_s,
           u"30 кадров & \"ровно\" — не 29,97"_s, std::pair{360 * frame2398, 480 * frame2398}},
          {u"Архив 1991 (29,97).mov"_s, 500 * (1001 / 30000.0), u"marker"_s, u"Архив «1991»"_s,
           u"плёнка & \"треск\" — оставить"_s, std::pair{840 * frame2398, 960 * frame2398}},
          {u"A007C003_240812_R2KX.mov"_s, 2500 / 24.0, u"marker"_s, u"Замедление"_s,
           u"75 % & «плавно» — \"без рывков\""_s, std::pair{960 * frame2398, 1440 * frame2398}},
          {u"Запись_Т07.WAV"_s, 1300 * frame2398, u"marker"_s, u"Хлопок & пауза"_s,
           u"синхро \"по хлопушке\" — «второй» дубль"_s, std::pair{0.0, 840 * frame2398}}}},
        // A whole project in the verbose XMEML 4: a bin of master clips describing every medium,
        // then a rough cut at 25 from 10:00:00:00 (the sequence read), the interview selects nested
        // in it written whole the first time and named by its id in its own bin, and a trailer. The
        // rough cut: an interview camera (13:45:10:05) whose linked stereo sound is slipped two
        // frames later than its picture, a mono lavalier at 48 kHz (13:45:08:00) on a third track
        // under it, the selects nested from their frame 100 with their three sound tracks, an
        // interlaced archive (lower field first, 01:00:00:00) at 50 % heard on its first channel,
        // the camera again with the lavalier keyed down to -12 dB over a second, then a 32 kHz
        // voice-over 3 dB down. A second picture track holds a clip switched off, the lavalier's
        // third track another, and a fourth sound track of temp music is switched off whole.
        // Markers on both camera clips (one inside the selects), the slowed archive, a ranged one on
        // the lavalier and one on the voice-over's master clip in the bin; the rough cut's own two.
        // The selects' own marker, the trailer's and the voice-over's second, in the stretch only
        // the trailer plays, are not played.
        {u"xmeml-project-three-sequences-25.xml"_s,
         u"Черновой монтаж «Причал» & \"Капитан\""_s,
         25,
         60,
         projectRoughCutHeard(),
         {},
         14,
         false,
         false,
         {{u"Интервью Капитан, камера А.mov"_s, 44, u"marker"_s, u"Взгляд «в камеру»"_s,
           u"Оператор: \"ещё раз\" & «стоп»"_s, std::pair{0.0, 10.0}},
          {u"Интервью Капитан, камера А.mov"_s, 208, u"marker"_s, u"Ответ «про шторм»"_s,
           u"Капитан: \"держали курс\" & «не спали»"_s, std::pair{10.0, 22.0}},
          {u"Архив 1979 «Порт» & док.mov"_s, 21.2, u"marker"_s, u"Архив «1979»"_s,
           u"поля & \"нижнее первым\" — «не трогать»"_s, std::pair{30.0, 36.0}},
          {u"Петличка Т03 «Капитан».WAV"_s, 128, u"marker"_s, u"Шум & «ветер»"_s,
           u"ветер в петличке — \"чистить\" до ответа"_s, std::pair{36.0, 50.0}},
          {u"Закадр — голос №1.wav"_s, 4, u"marker"_s, u"Дубль 2 «тише»"_s,
           u"диктор: \"медленнее\" & «с паузой»"_s, std::pair{50.0, 60.0}}},
         {},
         {},
         true},
        // A panel discussion in FCPXML 1.8 at 25 from 10:00:00:00 over a multicam clip of three
        // angles whose multicam counts from 09:58:10:00: a wide camera at 25 (its own timecode
        // 09:58:10:00), a close camera at 50p (14:02:30:00) whose angle starts 8 s later, a second
        // into its file, and a stereo recorder (09:58:05:12) keyed from 0 dB down to -6 dB in its
        // angle. The wide picture over the recorder; the close picture over the recorder, 4 dB down,
        // with conformed 23.976 B-roll connected above (10 dB down); the close picture from 2 s
        // before its angle starts over the wide camera's own sound. Music at 44.1 kHz connected
        // below, faded in. Markers inside each angle, on each multicam clip (a to-do, a chapter) and
        // on the B-roll; names in Cyrillic with "&" and guillemets.
        {u"panel-multicam-25p-three-angles.fcpxml"_s,
         u"Панель «Город & люди»: черновой"_s,
         25,
         48,
         {{u"ZOOM0015_TrLR.WAV"_s, 0, 20, 16.52, 1, 0, {{18, 0}, {28, -6}}},
          {u"Город & ритм.aif"_s, 0, 40, 5},
          {u"ZOOM0015_TrLR.WAV"_s, 20, 36, 36.52, 1, 0, {{18, -4}, {28, -10}}},
          {u"Набережная, B-roll.mov"_s, 23, 29, 2.002, 25 * 1001 / 24000.0, 0, {{23, -10}}},
          {u"A_WIDE_0101.MOV"_s, 36, 48, 6}},
         {},
         8,
         false,
         true,
         {{u"A_WIDE_0101.MOV"_s, 15, u"marker"_s, u"Вопрос «из зала»"_s, u"модератор & гость"_s,
           std::pair{0.0, 20.0}},
          {u"ZOOM0015_TrLR.WAV"_s, 19.52, u"marker"_s, u"Вопрос «из зала»"_s, u"модератор & гость"_s,
           std::pair{0.0, 20.0}},
          {u"A_WIDE_0101.MOV"_s, 28, u"marker"_s, u"Общий план: жест"_s, u"ведущий показывает \"стоп\""_s},
          {u"B_CLOSE_0202.MOV"_s, 31, u"marker"_s, u"Крупно: «реакция»"_s, QString(), std::nullopt, 26.0},
          {u"ZOOM0015_TrLR.WAV"_s, 49.52, u"marker"_s, u"Аплодисменты"_s,
           u"шум зала & «хлопки», микрофон \"2\""_s},
          {u"B_CLOSE_0202.MOV"_s, 33, u"to do"_s, u"Проверить «склейку»"_s, u"звук & картинка"_s,
           std::nullopt, 28.0},
          {u"ZOOM0015_TrLR.WAV"_s, 44.52, u"to do"_s, u"Проверить «склейку»"_s, u"звук & картинка"_s},
          {u"Набережная, B-roll.mov"_s, 100 * 1001 / 24000.0, u"marker"_s, u"Набережная: «чайки»"_s},
          {u"B_CLOSE_0202.MOV"_s, 3, u"chapter"_s, u"Глава 2: «Вопросы»"_s},
          {u"A_WIDE_0101.MOV"_s, 10, u"chapter"_s, u"Глава 2: «Вопросы»"_s}}},
        // An interview at 25 from 10:00:00:00 whose clips the editor renamed on the timeline (the
        // clip names are in withClipNames): camera A (13:05:20:00) synced with a stereo recorder
        // (13:05:10:00, its sync 1.6 s later than the camera's), the camera's own sound switched
        // off, twice; camera B (13:08:20:00) 6 dB down under the first sync clip's name, and once
        // more as the editor left it; camera A's take 7 (13:21:04:00) twice, the second 2 dB
        // down and named with a slash, silent B-roll (09:14:30:00) connected above the first.
        // Markers on a sync clip, camera B and the B-roll, with quotes, guillemets and ampersands.
        {u"interview-renamed-clips-25p.fcpxml"_s,
         u"Интервью «Анна & Маша» — черновой"_s,
         25,
         40,
         {{u"ZOOM0042_LR.WAV"_s, 0, 8, 21.6},
          {u"C002C011_240312.mov"_s, 8, 13, 30, 1, 0, {{8, -6}}},
          {u"A001C007_240312.mov"_s, 13, 20, 10},
          {u"A001C007_240312.mov"_s, 20, 26, 36, 1, 0, {{20, -2}}},
          {u"C002C011_240312.mov"_s, 26, 32, 60},
          {u"ZOOM0042_LR.WAV"_s, 32, 40, 91.6}},
         {},
         9,
         false,
         true,
         {{u"A001C003_240312.mov"_s, 14, u"marker"_s, u"Ответ «главный»"_s,
           u"Анна & Маша: \"ключевая\" фраза"_s},
          {u"ZOOM0042_LR.WAV"_s, 25.6, u"marker"_s, u"Ответ «главный»"_s,
           u"Анна & Маша: \"ключевая\" фраза"_s},
          {u"C002C011_240312.mov"_s, 32, u"marker"_s, u"Анна: «пауза»"_s,
           u"проверить & \"звук\" — второй ракурс"_s},
          {u"B-roll_Набережная_03.mov"_s, 11, u"marker"_s, u"Чайки & «ветер»"_s}}},
        // A drama scene in FCPXML 1.12 at 48 from 01:00:00:00, a second of black first. Camera A at 48
        // (its own timecode 16:20:11:40) and a 96 kHz two-channel recorder (16:20:09:00; the boom on
        // its first channel, the lavalier on its second) in a sync clip whose camera sound is off,
        // dissolving over a second about 11 s into camera B at 24 (16:19:58:12) conformed into 48
        // over the recorder with its lavalier switched off; a 120 fps phone clip (16:22:05, frame 60
        // of 120) slowed to 40 % so that it runs in real time, 8 dB down; camera A over the recorder
        // again, its lavalier 4 dB down; the phone at its own speed 6 dB down, a 44.1 kHz cue under
        // it 10 dB down fading out over its last two seconds. Markers on the sync clips, on the
        // recorder, on the slowed phone and on the cue, a chapter and a to-do on the black.
        {u"drama-48p-hfr-phone-96k-recorder.fcpxml"_s,
         u"«Возвращение» — сцена 4 & \"дождь\", 48p"_s,
         48,
         37,
         {{u"REC_0612_T02.WAV"_s, 1, 11.5, 328 / 48.0, 1, 1},
          {u"REC_0612_T02.WAV"_s, 1, 11.5, 328 / 48.0, 1, 2},
          {u"REC_0612_T02.WAV"_s, 10.5, 19, 29, 1, 1},
          {u"IMG_4471.MOV"_s, 19, 24, 10, 0.4, 0, {{19, -8}}},
          {u"REC_0612_T02.WAV"_s, 24, 31, 3016 / 48.0, 1, 1},
          {u"REC_0612_T02.WAV"_s, 24, 31, 3016 / 48.0, 1, 2, {{24, -4}}},
          {u"IMG_4471.MOV"_s, 31, 37, 20, 1, 0, {{31, -6}}},
          {u"Тема_Дождь_44k.wav"_s, 31, 37, 45, 1, 0, {{31, -10}}}},
         {},
         6,
         false,
         false,
         {{u"A017_C004_0612DR.mov"_s, 7, u"marker"_s, u"Вера: «Я не вернусь»"_s,
           u"пауза & \"вздох\" — «держать»"_s},
          {u"REC_0612_T02.WAV"_s, 472 / 48.0, u"marker"_s, u"Вера: «Я не вернусь»"_s,
           u"пауза & \"вздох\" — «держать»"_s},
          {u"REC_0612_T02.WAV"_s, 33, u"to do"_s, u"Шаги «за дверью»"_s, u"скрип & \"шорох\" — «оставить»"_s},
          {u"IMG_4471.MOV"_s, 11, u"marker"_s, u"Капли «крупно»"_s,
           u"рапид 40 % & \"блик\" — «в реальном времени»"_s},
          {u"A017_C004_0612DR.mov"_s, 64, u"chapter"_s, u"Глава 2. «Ключи»"_s,
           u"Вера & ключи — \"крупно\""_s},
          {u"REC_0612_T02.WAV"_s, 3208 / 48.0, u"chapter"_s, u"Глава 2. «Ключи»"_s,
           u"Вера & ключи — \"крупно\""_s},
          {u"Тема_Дождь_44k.wav"_s, 47, u"marker"_s, u"Скрипки «входят»"_s, u"тема & \"дождь\" — «тише»"_s}}},
        // A short promo in FCPXML 1.13 at 29.97 non-drop from 00:59:50:00 in a wide-gamut HLG
        // sequence laid out for surround. An HLG camera at 2160p29.97 (14:21:07:12) with its own
        // sound off over a four-channel recorder (14:20:58:00) heard on channels 1 and 3 alone as
        // one stereo component (each at half); a Rec. 709 camera at 59.94 (08:00:59:50 at 60) in a
        // sync clip with its sound's role off, over the recorder's channel 1 and its channel 3 at
        // -3 dB; the HLG camera again at -5 dB over a 44.1 kHz effect at -6 dB. Under all of it a
        // six-channel music file at -14 dB faded in over its first second and keyed down to nothing
        // over its last two. Markers on the clips, the recorder and the music, a chapter on the sync
        // clip, a chapter and a to-do on the black.
        {u"promo-2997ndf-hlg-surround-music.fcpxml"_s,
         u"Промо «Север» & \"свет\", 29,97 HLG"_s,
         30,
         660 * 1001 / 30000.0,
         promoHeard(),
         {},
         7,
         true,
         true,
         promoMarkers()},
        // An editor's own export: a 360° sequence at 29.97 of a 29.97 camera and a 59.94 one cut
        // three times, played at its own speed (its rate not conformed).
        {u"CutSample.fcpxml"_s,
         u"Cut-Sample"_s,
         30,
         4434 * 1001 / 30000.0,
         {{u"Mojave desert sunrise_LYNDA_61316.mp4"_s, 0, 916 * 1001 / 30000.0, 0},
          {u"meditate.mp4"_s, 916 * 1001 / 30000.0, 1589 * 1001 / 30000.0, 0},
          {u"meditate.mp4"_s, 1589 * 1001 / 30000.0, 3219 * 1001 / 30000.0, 673 * 1001 / 30000.0},
          {u"meditate.mp4"_s, 3219 * 1001 / 30000.0, 4434 * 1001 / 30000.0, 2303 * 1001 / 30000.0}},
         {},
         4,
         true},
        // FCPXML 1.10 at 25 from 01:00:00:00: camera A (14:10:20:05) from 10 s in with its own sound;
        // a waltz connected below it from 6 s to the end at -14 dB; camera B (14:12:03:17) in a clip
        // element from 20 s in, its own sound starting four frames after its picture and ending four
        // frames before it, the waltz alone under those frames. A marker on camera A, a chapter on B's
        // picture in its first frames, markers on B's sound and on the clip, a chapter on the waltz.
        {u"freshsliver-1_10-clip-own-sound-4-frames-late-25p.fcpxml"_s,
         u"«Берег» & ветер — сборка"_s,
         25,
         18,
         {{u"A021_C004_0815LX.mov"_s, 0, 8, 10},
          {u"Вальс_причал.wav"_s, 6, 18, 2, 1, 0, {{6, -14}}},
          {u"B012_C009_0815LX.mov"_s, 8.16, 17.84, 20.16}},
         {},
         3,
         false,
         true,
         {{u"A021_C004_0815LX.mov"_s, 15, u"marker"_s, u"Лена: «пристань» & \"лодки\""_s,
           u"первый план — «не резать»"_s},
          {u"Вальс_причал.wav"_s, 10, u"chapter"_s, u"Музыка: «вальс»"_s, u"скрипка & \"аккордеон\""_s},
          {u"B012_C009_0815LX.mov"_s, 20.04, u"chapter"_s, u"Глава 2 — «Игорь» & \"вода\""_s,
           u"звук — на четыре кадра позже"_s},
          {u"B012_C009_0815LX.mov"_s, 26.32, u"to do"_s, u"Игорь: «берег» & \"ветер\""_s,
           u"ключевая фраза — «здесь я вырос»"_s},
          {u"B012_C009_0815LX.mov"_s, 28.32, u"marker"_s, u"Игорь: «сети» & \"шторм\""_s,
           u"повтор — «проверить звук»"_s}}},
        // FCPXML 1.11 at 25 from 10:00:00:00 whose spine opens two seconds late: a voice-over
        // connected to camera C (09:41:07:10) reaches back over the hole from 0.4 s, camera C from
        // 30 s in with its own sound, a gap holding the voice-over again 4 dB down, camera D
        // (11:02:55:20) from 12 s in. Markers on the voice-over, the cameras and the gap.
        {u"freshsliver-1_11-spine-opens-late-voiceover-gap-25p.fcpxml"_s,
         u"«Промысел» & закадр — вторая сборка"_s,
         25,
         15,
         {{u"Голос_за_кадром_02.wav"_s, 0.4, 2, 4},
          {u"C003_0902PR.mov"_s, 2, 8, 30},
          {u"Голос_за_кадром_02.wav"_s, 8.2, 9.8, 20, 1, 0, {{8.2, -4}}},
          {u"D008_0902PR.mov"_s, 10, 15, 12}},
         {},
         4,
         false,
         true,
         {{u"Голос_за_кадром_02.wav"_s, 4.8, u"marker"_s, u"Закадр «рассвет» & \"сети\""_s,
           u"перечитать — «тише»"_s},
          {u"C003_0902PR.mov"_s, 33, u"marker"_s, u"Марина: «улов» & \"лёд\""_s,
           u"главная мысль — «море кормит»"_s},
          {u"D008_0902PR.mov"_s, 14.52, u"done"_s, u"Степан: «шторм» & \"лодка\""_s,
           u"согласовано — «оставить»"_s}}},
        // An editor's own export in FCPXML 1.8 holding two identical projects at 30 (the first read)
        // over four compound and loose clips of 30 fps phone media with one 44.1 kHz channel each.
        // Each clip's picture holds its sound in a clip connected below, a few of them between two
        // frames: the second from 0.98 s into its gap, the compound's own from 0.039 s into its gap,
        // the compound used for its sound alone from 0.0156 s after its picture. The first clip
        // dissolves into a gap, a secondary storyline crossfades its two clips (the second only a
        // picture), the compound is used from 3.63 s, a clip's sound starts halfway into its picture
        // and 5.76 s into its medium. Markers on the clips, a to-do, a done on the compound, points
        // of a sample on the sounds, one on a gap; one on a clip's sound before its start and one on
        // the compound where it plays a gap mark no medium the editor plays.
        {u"otio_fcpx_example.fcpxml"_s,
         u"OpenTimeline_Project"_s,
         30,
         21602243 / 144000.0,
         otioExampleHeard(),
         {},
         17,
         false,
         false,
         otioExampleMarkers(),
         {},
         {},
         true},
        // FCPXML 1.13 at 25 from 10:00:00:00, the picture layered over a two-camera interview with a
        // lavalier: an opening gap with a title above it and a gong below it from 6 frames (0.25 s
        // into its file, 6 dB down); Irina's answer on camera A (11:23:41:13) synced to the
        // lavalier (11:22:58:07, running 3 frames ahead of camera A), a placeholder generator on the
        // spine, Pyotr's answer on camera B (11:31:07:21; the lavalier 2 frames behind it) with a
        // photo connected over it as B-roll for 5 s, then camera A again with the lavalier connected
        // below it. The cameras' own sound is switched off throughout. Lower thirds with the
        // speakers' names over both answers, English and Russian captions on lanes of their own,
        // one of each running over a cut. Markers on the gong and on both sync clips (each marking
        // its camera and the lavalier), a to-do on the second, a chapter on the last clip.
        {u"freshcaptions-1_13-lower-thirds-captions-placeholder-photo-25p.fcpxml"_s,
         u"«Мост» — фильм второй, черновой монтаж"_s,
         25,
         41.24,
         {{u"Гонг_удар_02.wav"_s, 0.24, 3.08, 0.25, 1, 0, {{0.24, -6}}},
          {u"LAV_0311_T03.WAV"_s, 3.48, 16.2, 101.88},
          {u"LAV_0311_T03.WAV"_s, 18.72, 34.76, 578.04},
          {u"LAV_0311_T03.WAV"_s, 34.76, 41.24, 162.44}},
         {},
         9,
         false,
         true,
         {{u"Гонг_удар_02.wav"_s, 0.77, u"marker"_s, u"Гонг «раз»"_s, u"удар & \"хвост\" — «под титр»"_s},
          {u"A014_C007_0311RT.mov"_s, 64.52, u"marker"_s, u"Ирина: «одну зиму»"_s,
           u"лёд & \"бетон\" — «не резать»"_s},
          {u"LAV_0311_T03.WAV"_s, 107.88, u"marker"_s, u"Ирина: «одну зиму»"_s,
           u"лёд & \"бетон\" — «не резать»"_s},
          {u"B009_C003_0311RT.mov"_s, 100.56, u"to do"_s, u"Пётр: «в мае»"_s,
           u"фото & \"год\" — «сверить с архивом»"_s},
          {u"LAV_0311_T03.WAV"_s, 590.04, u"to do"_s, u"Пётр: «в мае»"_s,
           u"фото & \"год\" — «сверить с архивом»"_s},
          {u"A014_C007_0311RT.mov"_s, 120.68, u"chapter"_s, u"Финал — «мост стоит»"_s,
           u"последний ответ & \"тишина\""_s}}},
        // FCPXML 1.11 at 25 from 00:59:50:00 opening on a title card on the spine itself, a whoosh
        // connected below the title from 5 frames (0.5 s into its file, 9 dB down); then the
        // interview on camera 1 (16:41:08:19) from 52.44 s in and camera 2 (16:52:30:04) from
        // 34.68 s in, each with its own sound, a Russian caption running from the first over the
        // cut into the second, a lower third over the second. The local overview refuses a title on
        // the spine.
        {u"freshcaptions-1_11-spine-title-card-whoosh-lower-third-25p.fcpxml"_s,
         u"«Цех» — часть первая"_s,
         25,
         28,
         {{u"Свист_переход.wav"_s, 0.2, 2.64, 0.5, 1, 0, {{0.2, -9}}},
          {u"C001_C014_0520MK.mov"_s, 3.16, 16.64, 52.44},
          {u"C002_C031_0520MK.mov"_s, 16.64, 28, 34.68}},
         {},
         3,
         false,
         false,
         {{u"C001_C014_0520MK.mov"_s, 57.24, u"marker"_s, u"Анна: «гудело»"_s,
           u"шум цеха & \"станки\" — «оставить»"_s}}},
        // A three-angle interview at 29.97 non-drop from 01:00:00:00, cut from a multiclip synced
        // by timecode whose time starts with its recorder (00:59:58:20): camera A (01:00:00:00, 40
        // frames into the recorder) and camera B (01:00:02:11, 111 frames in) switch on V1, while
        // the recorder's two channels sound on A1 and A2 as its active audio angle all through, the
        // boom on A2 keyed 8 dB down (a level of 0.398107) on every clip item. A
        // straight run of four switches from the multiclip's frame 1843, then a jump to a later
        // answer from its frame 3311 on camera B, and camera A for the last 66 frames.
        {u"freshxmmulti-2997ndf-three-angle-interview.xml"_s,
         u"Лебедева — интервью, мультикам, v4"_s,
         30,
         1229 * frame2997,
         {{u"250914_004.WAV"_s, 0, 317 * frame2997, 1843 * frame2997, 1, 1},
          {u"250914_004.WAV"_s, 0, 317 * frame2997, 1843 * frame2997, 1, 2, boom},
          {u"250914_004.WAV"_s, 317 * frame2997, 529 * frame2997, 2160 * frame2997, 1, 1},
          {u"250914_004.WAV"_s, 317 * frame2997, 529 * frame2997, 2160 * frame2997, 1, 2, boom},
          {u"250914_004.WAV"_s, 529 * frame2997, 761 * frame2997, 2372 * frame2997, 1, 1},
          {u"250914_004.WAV"_s, 529 * frame2997, 761 * frame2997, 2372 * frame2997, 1, 2, boom},
          {u"250914_004.WAV"_s, 761 * frame2997, 887 * frame2997, 2604 * frame2997, 1, 1},
          {u"250914_004.WAV"_s, 761 * frame2997, 887 * frame2997, 2604 * frame2997, 1, 2, boom},
          {u"250914_004.WAV"_s, 887 * frame2997, 1163 * frame2997, 3311 * frame2997, 1, 1},
          {u"250914_004.WAV"_s, 887 * frame2997, 1163 * frame2997, 3311 * frame2997, 1, 2, boom},
          {u"250914_004.WAV"_s, 1163 * frame2997, 1229 * frame2997, 3587 * frame2997, 1, 1},
          {u"250914_004.WAV"_s, 1163 * frame2997, 1229 * frame2997, 3587 * frame2997, 1, 2, boom}},
         {},
         18,
         true,
         true,
         {{u"B002_C009_0914PK.mov"_s, 3289 * frame2997, u"marker"_s, u"Главная мысль"_s,
           u"«мы остались — и не жалеем» & улыбка"_s, std::pair{887 * frame2997, 1163 * frame2997}},
          {u"250914_004.WAV"_s, 2300 * frame2997, u"marker"_s, u"Шум за окном"_s,
           u"трамвай — \"почистить\""_s, std::pair{317 * frame2997, 529 * frame2997}}}},
        // XMEML 4 from an editor on Windows (a byte-order mark, CRLF line ends) at 29.97 non-drop
        // from 00:59:58:00, across the hour; its locators on drive D: percent-encoded, Cyrillic in
        // upper- and lower-case hex, and a drone shot on a UNC share. The interview camera C0042 (its
        // own timecode 14:31:07:12, reel A003) for its picture alone, cut three times; under it the
        // four-channel recorder (14:30:59:20, 232 frames before the camera) on its channels 1 and 3
        // (3 at -4 dB, a level of 0.630957), the second answer's sound running on under the drone
        // shot to 961 and a pause of music to the third; a stereo music bed as two linked clip items
        // (source tracks 1 and 2) from 655, keyed at -18 dB (0.125893) up to -6 dB (0.501187) over
        // the pause and ducked back under the third answer. Another take's picture and sound,
        // switched off, over the first answer. A marker on the camera's first clip and a ranged one
        // on the recorder's second, one on the switched-off take that never plays; two on the
        // sequence.
        {u"freshxmother-xmeml4-windows-2997ndf-interview.xml"_s,
         u"Ксения — «Причал», черновой 3"_s,
         30,
         1387 * 1001 / 30000.0,
         freshxmotherHeard(),
         {},
         14,
         true,
         true,
         {{u"C0042.MP4"_s, 1790 * 1001 / 30000.0, u"marker"_s, u"Смех <пауза> & вдох"_s,
           u"Ксения: \"ну, как сказать\" — оставить"_s},
          {u"240314_003.WAV"_s, 3900 * 1001 / 30000.0, u"marker"_s, u"«Склад» — повтор"_s,
           u"проверить & <шум> \"мотора\""_s}}},
        // FCPXML 1.10 at 25 from 10:00:00:00, a documentary's interview (camera A, its own timecode
        // 13:47:12:19) with B-roll between its answers. The first answer from A's frame 2311 over
        // 0–156, its sound running on to 175 (an L-cut) under the dawn shot of camera B
        // (15:02:40:11, from its frame 403 over 156–259) whose own sound is switched off; the
        // second answer's sound from A's frame 4063 at 245, 14 frames before its picture (a J-cut)
        // at 259–439, a close-up of camera B (15:25:05:03, from frame 211) connected over it at
        // 327–380 for its picture alone; a drone shot without sound (from its frame 612) at
        // 439–508; the last answer from A's frame 6530 at 508–600. Markers on the first two
        // answers, a chapter on the last one, its poster eleven frames after it.
        {u"freshbrollgap-1_10-interview-broll-split-edits-25p.fcpxml"_s,
         u"«Залив» — Ольга, вторая сборка"_s,
         25,
         24,
         {{u"A014_C007_1103RT.mov"_s, 0, 7, 2311 / 25.0},
          {u"A014_C007_1103RT.mov"_s, 9.8, 17.56, 4063 / 25.0},
          {u"A014_C007_1103RT.mov"_s, 20.32, 24, 6530 / 25.0}},
         {},
         8,
         false,
         true,
         {{u"A014_C007_1103RT.mov"_s, 2386 / 25.0, u"marker"_s, u"Ольга: «отец» & \"баркас\""_s,
           u"начало — «не трогать»"_s},
          {u"A014_C007_1103RT.mov"_s, 4177 / 25.0, u"to do"_s, u"Ольга: «сети» & \"лёд\""_s,
           u"проверить — «руки» в кадре"_s},
          {u"A014_C007_1103RT.mov"_s, 6555 / 25.0, u"chapter"_s, u"Глава 3 — «Залив»"_s,
           u"финал — после дрона"_s}}},
        // The same edit as XMEML 5 from the other editor: the pictures on two tracks, camera A's
        // two channels as linked clip items on two tracks of their own, the first answer's running
        // on to 175 (the L-cut) and the second's starting at 245 (the J-cut); the dawn shot is cut
        // in for its picture alone, the close-up and the drone shot have none. The markers of the
        // first two answers on their pictures.
        {u"freshbrollgap-xmeml5-interview-broll-l-j-cuts-25.xml"_s,
         u"Залив — Ольга, вторая сборка"_s,
         25,
         24,
         {{u"A014_C007_1103RT.mov"_s, 0, 7, 2311 / 25.0, 1, 1},
          {u"A014_C007_1103RT.mov"_s, 0, 7, 2311 / 25.0, 1, 2},
          {u"A014_C007_1103RT.mov"_s, 9.8, 17.56, 4063 / 25.0, 1, 1},
          {u"A014_C007_1103RT.mov"_s, 9.8, 17.56, 4063 / 25.0, 1, 2},
          {u"A014_C007_1103RT.mov"_s, 20.32, 24, 6530 / 25.0, 1, 1},
          {u"A014_C007_1103RT.mov"_s, 20.32, 24, 6530 / 25.0, 1, 2}},
         {},
         12,
         false,
         true,
         {{u"A014_C007_1103RT.mov"_s, 2386 / 25.0, u"marker"_s, u"Ольга: «отец» & \"баркас\""_s,
           u"начало — «не трогать»"_s},
          {u"A014_C007_1103RT.mov"_s, 4177 / 25.0, u"marker"_s, u"Ольга: «сети» & \"лёд\""_s,
           u"проверить — «руки» в кадре"_s}}},
        // XMEML 5 at 23.976 non-drop from 00:59:59:00 that names what it reuses by id. On V1 an
        // interview cut from two multiclips of camera A (14:22:10:05), camera B (14:22:13:17) and
        // the recorder (14:22:08:11): multiclip 1, synced by timecode from the recorder (A 42 frames
        // in, B 126), written whole in the first clip item with camera A shown and named by its id
        // alone in the third and fifth and in every sound item; multiclip 2, counted from camera B,
        // written whole each time, showing B and then A. On V2 the 29.97 B-roll C0117 (its own
        // 09:41:27:14) named by id before its description, which stands inside the nested sequence
        // "Цех — перебивки" (that B-roll, then camera A's hands) used twice, the second time by id.
        // Markers on camera A through the third clip item (frame 2410 of multiclip 1, camera A's
        // 2368, at 605 under the nest's B-roll) and on the hands inside the nest (camera A's 3190,
        // where the second use plays it); one on the sequence at 868.
        {u"freshxmref-2398ndf-multiclip-by-id-nested-broll-2997.xml"_s,
         u"Кравец — цех, черновой монтаж v7"_s,
         24,
         1105 * frame2398,
         freshxmrefHeard(),
         {},
         18,
         true,
         true,
         {{u"A007_C012_1104QX.mov"_s, 2368 * frame2398, u"marker"_s, u"Про третью смену"_s,
           u"Кравец: «в ночь — втроём» & \"гудок\""_s, std::pair{496 * frame2398, 739 * frame2398},
           605 * frame2398},
          {u"A007_C012_1104QX.mov"_s, 3190 * frame2398, u"marker"_s, u"Руки мастера"_s,
           u"крупно — «резец» & стружка"_s}}},
        // FCPXML 1.11 at 25 from 01:00:00:00, an interview cut with auditions, in frames of each
        // medium from its first. Camera A (14:12:31:07), camera B (14:12:33:02) and the recorder
        // (14:12:25:13, its two channels as one). An audition on the spine whose pick is a sync
        // clip of camera A from its frame 2117 and the recorder two frames behind it (from 2259),
        // the camera's sound off, over 0–163; its alternate another take with a marker. An
        // audition of camera B with its own sound from 2640 over 163–301 whose alternate is camera
        // A, a room tone auditioned below it (12 dB down, from its frame 309 at 193–289) against a
        // music alternate. A multicam clip showing camera B from 5185 and sounding the recorder
        // from 5374 over 301–517, a disabled B-roll connected over it. A compound whose first clip
        // is an audition (B-roll C0093 8 dB down from its frame 151 over 517–565; the alternate
        // C0101) and then C0101 from 346 over 565–642. A listening shot of camera B synced to the
        // recorder with both its roles switched off over 642–699: seen, never heard. The last
        // answer on camera A with the recorder connected below it from 4532 over 699–861. Markers
        // on every pick, the alternates and the disabled clip; none of those three kinds plays.
        {u"freshaudition-1_11-interview-auditions-multicam-compound-25p.fcpxml"_s,
         u"«Завод» — Кравченко, сборка с вариантами"_s,
         25,
         34.44,
         {{u"T007_0521.WAV"_s, 0, 6.52, 2259 / 25.0},
          {u"B008_C011_0521KD.mov"_s, 6.52, 12.04, 2640 / 25.0},
          {u"Фон_цех_стерео.wav"_s, 7.72, 11.56, 309 / 25.0, 1, 0, {{7.72, -12}}},
          {u"T007_0521.WAV"_s, 12.04, 20.68, 5374 / 25.0},
          {u"C0093.MP4"_s, 20.68, 22.6, 151 / 25.0, 1, 0, {{20.68, -8}}},
          {u"C0101.MP4"_s, 22.6, 25.68, 346 / 25.0},
          {u"T007_0521.WAV"_s, 27.96, 34.44, 4532 / 25.0}},
         {},
         12,
         false,
         true,
         {{u"A017_C004_0521KD.mov"_s, 2174 / 25.0, u"marker"_s, u"Кравченко: «сорок лет» & \"проходная\""_s,
           u"начало — «не резать»"_s},
          {u"T007_0521.WAV"_s, 2316 / 25.0, u"marker"_s, u"Кравченко: «сорок лет» & \"проходная\""_s,
           u"начало — «не резать»"_s},
          {u"B008_C011_0521KD.mov"_s, 2728 / 25.0, u"to do"_s, u"Кравченко: «в три смены»"_s,
           u"проверить — \"гул\" & «эхо»"_s},
          {u"Фон_цех_стерео.wav"_s, 334 / 25.0, u"marker"_s, u"Фон: «гул» станков"_s,
           u"ровный & без \"стука\""_s},
          {u"B008_C011_0521KD.mov"_s, 5335 / 25.0, u"marker"_s, u"Кравченко: «завод — это люди»"_s,
           u"главная мысль & \"пауза\""_s},
          {u"T007_0521.WAV"_s, 5524 / 25.0, u"marker"_s, u"Кравченко: «завод — это люди»"_s,
           u"главная мысль & \"пауза\""_s},
          {u"C0093.MP4"_s, 170 / 25.0, u"marker"_s, u"Станок: «искры» & стружка"_s,
           u"крупно — под «завод»"_s},
          {u"A017_C004_0521KD.mov"_s, 4430 / 25.0, u"chapter"_s, u"Финал — «завод стоит»"_s,
           u"последний ответ & \"тишина\""_s}}},
        // The same edit as XMEML 5 at 25 from 01:00:00:00: what plays on V1 (the cameras' and the
        // B-roll's pictures) over the recorder's, camera B's and the B-roll's two channels on A1
        // and A2, the room tone on A3 and A4, locked, and heard all the same. The alternates on V2
        // and A5 and A6 as clip items switched off, the disabled B-roll on V3, A7 and A8, tracks
        // switched off. Markers on the pictures and the room tone; the alternates' and the
        // disabled B-roll's never play.
        {u"freshaudition-xmeml5-interview-alternates-locked-muted-tracks-25.xml"_s,
         u"Завод — Кравченко, сборка с вариантами"_s,
         25,
         34.44,
         auditionXmemlHeard(),
         {},
         35,
         false,
         true,
         {{u"A017_C004_0521KD.mov"_s, 2174 / 25.0, u"marker"_s, u"Кравченко: «сорок лет» & \"проходная\""_s,
           u"начало — «не резать»"_s},
          {u"B008_C011_0521KD.mov"_s, 2728 / 25.0, u"marker"_s, u"Кравченко: «в три смены»"_s,
           u"проверить — \"гул\" & «эхо»"_s},
          {u"Фон_цех_стерео.wav"_s, 334 / 25.0, u"marker"_s, u"Фон: «гул» станков"_s,
           u"ровный & без \"стука\""_s},
          {u"B008_C011_0521KD.mov"_s, 5335 / 25.0, u"marker"_s, u"Кравченко: «завод — это люди»"_s,
           u"главная мысль & \"пауза\""_s},
          {u"C0093.MP4"_s, 170 / 25.0, u"marker"_s, u"Станок: «искры» & стружка"_s,
           u"крупно — под «завод»"_s},
          {u"A017_C004_0521KD.mov"_s, 4430 / 25.0, u"marker"_s, u"Финал — «завод стоит»"_s,
           u"последний ответ & \"тишина\""_s}}},
        // FCPXML 1.13 at 23.976 from 00:59:58:00, an interview by the sea: camera A (its own
        // 14:07:31:09) with the recorder (14:07:20:00) nested under it in two sync clips, its own
        // sound off, from A's frame 2417 over 0–311 and from 9874 over 576–911; a slow-motion shot
        // at 50 % (its frames 1500–1536 over 311–383), the workshop compound of A's frames
        // 6890–7150 from its frame 20 over 383–533 and from its frame 100 over 1007–1141, a gap at
        // 533–576 carrying a marker, the waltz connected to the slowed shot (from its frame 300,
        // -14 dB, to the end), two B-roll shots of camera B (09:12:04:17) for their picture alone
        // in a storyline over the second answer at 652–744, and B at 150 % (its frames 1200–1344,
        // sound off) at 911–1007.
        // Markers on each: on the first answer's in point, before it and on its out point, inside
        // the compound (each use shows its own), on the slowed and the sped-up clip (the clip's own
        // time read through its time map), one lasting past the second answer's cut.
        {u"freshmarks-1_13-interview-retimed-sync-compound-gap-2398.fcpxml"_s,
         u"Вера — «Море» & мастерская, сборка 3"_s,
         24,
         1141 * frame2398,
         freshmarksHeard(false),
         {},
         11,
         true,
         false,
         freshmarksMarkers(false),
         {},
         {},
         false,
         {{u"250921_007.WAV"_s, u"14:07:20:00"_s, 24, true, false}}},
        // The same edit as XMEML 5: camera A's picture items linked with the recorder's two
        // channels, the slowed and the sped-up shots through their speed filters, the workshop a
        // nested sequence written whole on its first use and by its id on the second (a marker of
        // its own on that one), camera B's shots on V2; the markers on the picture items in their
        // media's frames, a marker of the sequence in the gap and a range over the B-roll.
        {u"freshmarks-xmeml5-interview-speed-nest-twice-2398.xml"_s,
         u"Вера — «Море» & мастерская, сборка 3"_s,
         24,
         1141 * frame2398,
         freshmarksHeard(true),
         {},
         18,
         true,
         true,
         freshmarksMarkers(true)},
        // FCPXML 1.11 at 25 from 09:59:40:00, a documentary whose media are not clean PCM from
        // time 0: an AVCHD stream (14:03:11:08, its sound 30 ms after its first picture) from its
        // first frame over 0–4 s and from 21.44 s over 9.36–15.36 (a marker at 23.6 s); a camera
        // QuickTime (11:42:07:15) whose sound starts two frames after its picture, from its start
        // over 4–9.36 and from 14.76 s over 20.88–26; one with a timecode track (10:14:22:05) whose
        // first sound sample is 0.347208 s in, from 3.12 s over 15.36–20.88; a phone's MP4 with
        // 44.1 kHz AAC from 6.28 s; a 96 kHz recorder (14:02:58:10) and a 44.1 kHz anthem on the
        // spine. Connected below: VBR MP3 cues with and without a seek table and an AAC cue, each cut
        // from its start and from its middle, and an atmosphere two levels down whose 6.2 s file
        // ends 2.2 s before its clip.
        {u"freshmediatime-1_11-documentary-late-streams-vbr-cues-25p.fcpxml"_s,
         u"«Гавань» — монтаж 3 (звук)"_s,
         25,
         39,
         freshmediatimeHeard(false),
         {},
         15,
         false,
         true,
         {{u"00012.MTS"_s, 23.6, u"marker"_s, u"Гудок «Норд» & \"эхо\""_s, u"звук — сверить по кадру"_s}}},
        // The same edit as XMEML 4: the cameras' pictures on V1 linked with their two channels on
        // A1 and A2, the cues on A3 and A4, the atmosphere on A5 and A6 with its out point past its
        // file's duration; the marker on the stream's picture item in its frames.
        {u"freshmediatime-xmeml4-documentary-late-streams-vbr-cues-25.xml"_s,
         u"«Гавань» — монтаж 3 (звук)"_s,
         25,
         39,
         freshmediatimeHeard(true),
         {},
         36,
         false,
         true,
         {{u"00012.MTS"_s, 23.6, u"marker"_s, u"Гудок «Норд» & \"эхо\""_s, u"звук — сверить по кадру"_s}}},
        {u"freshstreams-1_12-interview-camera-tracks-recorder-isos-2997ndf.fcpxml"_s,
         u"Ирина Волкова — интервью, сборка 2"_s,
         30,
         1220 * 1001 / 30000.0,
         freshstreamsHeard(false),
         {},
         8,
         true,
         true,
         {},
         {},
         {},
         false,
         {{u"260317_T014.MOV"_s, u"10:42:11:05"_s, 30, true, false}}},
        {u"freshstreams-xmeml5-interview-camera-tracks-recorder-isos-2997ndf.xml"_s,
         u"Ирина Волкова — интервью, сборка 2"_s,
         30,
         1220 * 1001 / 30000.0,
         freshstreamsHeard(true),
         {},
         20,
         true},
        {u"freshedits-1_12-interview-hour-crossing-recorder-ch2-2997ndf.fcpxml"_s,
         u"Марина Лебедева — интервью, сборка 3"_s,
         30,
         903 * 1001 / 30000.0,
         freshEditsHeard(),
         {},
         8,
         true,
         true,
         freshEditsMarkers(false),
         {},
         {},
         false,
         {{u"210521_003.WAV"_s, u"14:21:05:00"_s, 30, true, false}}},
        {u"freshedits-xmeml5-interview-hour-crossing-recorder-ch2-2997ndf.xml"_s,
         u"Марина Лебедева — интервью, сборка 3"_s,
         30,
         903 * 1001 / 30000.0,
         freshEditsHeard(),
         {},
         10,
         true,
         true,
         freshEditsMarkers(true)},
        // FCPXML 1.12 from a Mac at 25 from 01:00:00:00, an interview of nine media whose names
        // and folders hold what file URLs escape or readers get wrong: "#", a literal "%" and "%20",
        // "?" and a trailing dot in a folder, brackets, "&", "+", ";", an apostrophe, a folder
        // ending in a space, emoji, Greek, a decomposed "й", a 253-byte name ten folders deep. Camera
        // A's original media with a bookmark and a proxy beside it, camera B named through
        // "localhost", the voice-over inside the library. Camera A's last clip shows its picture
        // alone over the recorder connected in sync below it.
        {u"freshpaths-1_12-interview-mac-volumes-bookmarks-proxy-hard-names-25p.fcpxml"_s,
         u"Ксения — «Причал» #2, сборка 4"_s,
         25,
         30,
         freshpathsHeard(false),
         {},
         10,
         false,
         true,
         freshpathsMarkers(false)},
        // The same edit as XMEML 5 from the editor on Windows (CRLF line ends): its media on drives
        // C:, d: and E:, the recorder on the share //nas01, the B-roll on the share written with
        // escaped backslashes; the stereo media's channels on an exploded stereo track pair, the
        // music on another, the room tone and the voice-over on a mono track.
        {u"freshpaths-xmeml5-interview-windows-drives-unc-hard-names-25.xml"_s,
         u"Ксения — «Причал» #2, сборка 4"_s,
         25,
         30,
         freshpathsHeard(true),
         {},
         20,
         false,
         true,
         freshpathsMarkers(true)},
        // Two answers with room tone between them far down, at -40 dB: a beat's head and tail
        // reach into it and play it, however quietly; at -30 dB; and a gap instead, which plays
        // nothing.
        {u"quiet-between-answers-40db.fcpxml"_s,
         u"Room tone at -40 dB between answers"_s,
         25,
         12,
         quietBetweenAnswers(-40),
         {},
         3},
        {u"quiet-between-answers-30db.fcpxml"_s,
         u"Room tone at -30 dB between answers"_s,
         25,
         12,
         quietBetweenAnswers(-30),
         {},
         3},
        {u"gap-between-answers.fcpxml"_s,
         u"A gap between answers"_s,
         25,
         12,
         {{u"host.wav"_s, 0, 4, 2}, {u"guest.wav"_s, 8, 12, 5}},
         {},
         2},
        // A 5.1 music sting under an interview's opening, on its own, at -18 dB and ducked by
        // keyframes to -30 dB as the answer starts: FCPXML plays the six-channel file as one clip of
        // the music role, each channel a sixth of it; XMEML lays it out as six mono clip items of its
        // speakers on tracks of their own, each sounding its share, a sixth.
        {u"sting-surround-under-interview-25.fcpxml"_s,
         u"Interview opening with a sting"_s,
         25,
         14,
         stingUnderInterview(false),
         {},
         3},
        {u"sting-surround-under-interview-25.xml"_s,
         u"Interview opening with a sting"_s,
         25,
         14,
         stingUnderInterview(true),
         {},
         10},
        // A panel at 59.94 drop frame from 00:58:40;00 as a finishing application writes it (FCPXML
        // 1.8, its assets named by src): camera B (14:22:08;40) for its picture alone from its frame
        // 1200 over 0–600, cut to a photo over 600–900 (its asset without a length of its own, its
        // format without frames), and back to the camera from its frame 2100; the recorder
        // (14:22:05;04, 216 frames before the camera) connected below all of it, from 1416 frames in.
        {u"panel-still-5994df.fcpxml"_s,
         u"Panel 0611 — block 2, stills"_s,
         60,
         1500 * frame5994,
         {{u"250611_004.WAV"_s, 0, 1500 * frame5994, 1416 * frame5994}},
         {},
         4,
         true,
         true,
         {},
         {},
         {},
         false,
         {{u"C0031.MP4"_s, u"14:22:08;40"_s, 60, true, true}}},
        // The same cut as XMEML 4: the camera's and the photo's clip items on V1, each written with
        // its file whole, the recorder's two channels on A1 and A2.
        {u"panel-still-5994df.xml"_s,
         u"Panel 0611 — block 2, stills"_s,
         60,
         1500 * frame5994,
         {{u"250611_004.WAV"_s, 0, 1500 * frame5994, 1416 * frame5994, 1, 1},
          {u"250611_004.WAV"_s, 0, 1500 * frame5994, 1416 * frame5994, 1, 2}},
         {},
         5,
         true,
         true,
         {},
         {},
         {},
         false,
         {{u"C0031.MP4"_s, u"14:22:08;40"_s, 60, true, true}}},
        // Two answers of an interview at 24 from 01:00:00:00 (FCPXML 1.8, its assets named by src),
        // each camera file with its own stereo sound: A002_C014 (11:04:12:00) from its frame 1000
        // to the edit at 528, A002_C019 (11:21:40:00) from its frame 2000 there to 1008, under a
        // cross dissolve and a crossfade of 6 frames centred on the edit: the first plays on to 531,
        // the second from 525.
        {u"interview-dissolve-24.fcpxml"_s,
         u"Lena — answers, dissolve"_s,
         24,
         42,
         {{u"A002_C014.mov"_s, 0, 531 / 24.0, 1000 / 24.0},
          {u"A002_C019.mov"_s, 525 / 24.0, 42, 1997 / 24.0}},
         {},
         2,
         false,
         false,
         {},
         {},
         {},
         false,
         {{u"A002_C014.mov"_s, u"11:04:12:00"_s, 24}, {u"A002_C019.mov"_s, u"11:21:40:00"_s, 24}}},
        // The same cut as XMEML 4 in the older form: the dissolve on V1 and the crossfade on A1 and
        // A2 are transition items centred on the edit, the clip items beside them end or start at
        // -1, laid over all of the transition by their in and out.
        {u"interview-dissolve-24.xml"_s,
         u"Lena — answers, dissolve"_s,
         24,
         42,
         {{u"A002_C014.mov"_s, 0, 531 / 24.0, 1000 / 24.0, 1, 1},
          {u"A002_C014.mov"_s, 0, 531 / 24.0, 1000 / 24.0, 1, 2},
          {u"A002_C019.mov"_s, 525 / 24.0, 42, 1997 / 24.0, 1, 1},
          {u"A002_C019.mov"_s, 525 / 24.0, 42, 1997 / 24.0, 1, 2}},
         {},
         6,
         false,
         true,
         {},
         {},
         {},
         false,
         {{u"A002_C014.mov"_s, u"11:04:12:00"_s, 24}, {u"A002_C019.mov"_s, u"11:21:40:00"_s, 24}}},
        // The panel at 59.94 drop frame from 00:58:40;00 (FCPXML 1.8, assets named by src): camera B
        // for its picture alone from its frame 1200 over 0–300 and from 2100 over 300–900, the
        // recorder connected below all of it from 1416 frames in, and a stereo music sting from its
        // first sample connected below the second cut, on its first frame (300) to 780: the
        // sequence's times of that frame, added up from the document's as seconds, fall a hair
        // after it.
        {u"panel-sting-5994df.fcpxml"_s,
         u"Panel 0611 — block 3, sting"_s,
         60,
         900 * frame5994,
         {{u"250611_004.WAV"_s, 0, 900 * frame5994, 1416 * frame5994},
          {u"Panel sting.wav"_s, 300 * frame5994, 780 * frame5994, 0}},
         {},
         4,
         true,
         true,
         {},
         {},
         {},
         false,
         {{u"C0031.MP4"_s, u"14:22:08;40"_s, 60, true, true}}},
        // The same cut as XMEML 4, every file written whole: the camera's clip items on V1, the
        // recorder's two channels on A1 and A2, the sting's on A3 and A4.
        {u"panel-sting-5994df.xml"_s,
         u"Panel 0611 — block 3, sting"_s,
         60,
         900 * frame5994,
         {{u"250611_004.WAV"_s, 0, 900 * frame5994, 1416 * frame5994, 1, 1},
          {u"250611_004.WAV"_s, 0, 900 * frame5994, 1416 * frame5994, 1, 2},
          {u"Panel sting.wav"_s, 300 * frame5994, 780 * frame5994, 0, 1, 1},
          {u"Panel sting.wav"_s, 300 * frame5994, 780 * frame5994, 0, 1, 2}},
         {},
         6,
         true,
         true,
         {},
         {},
         {},
         false,
         {{u"C0031.MP4"_s, u"14:22:08;40"_s, 60, true, true}}},
        // Two replays at half speed as a story's FCPXML writes them (1.11, at 59.94 drop frame from
        // 00:58:40;00): each clip's time map runs from its own start, where its medium's time is
        // the same, to its end, whose time, added up from the document's as seconds, falls a hair
        // before the clip's start and length added up so. Camera A (13;59;51;54) from its frame
        // 17000 over 0–300 with its own sound; slowed from its frame 18002 over 300–826 with its
        // sound; camera C (14;00;22;04) from 5000 over 826–1126; camera A slowed again from 18027
        // over 1126–1652 for its picture alone, camera C's sound below it from 5300; and camera C
        // from 5826 over 1652–1952.
        {u"story-replays-timemap-5994df.fcpxml"_s,
         u"Panel 1409 — replays at half speed"_s,
         60,
         1952 * frame5994,
         {{u"A012_C010_0914XY.MOV"_s, 0, 300 * frame5994, 17000 * frame5994},
          {u"A012_C010_0914XY.MOV"_s, 300 * frame5994, 826 * frame5994, 18002 * frame5994, 0.5},
          {u"C014_C004_0914XY.MOV"_s, 826 * frame5994, 1126 * frame5994, 5000 * frame5994},
          {u"C014_C004_0914XY.MOV"_s, 1126 * frame5994, 1652 * frame5994, 5300 * frame5994},
          {u"C014_C004_0914XY.MOV"_s, 1652 * frame5994, 1952 * frame5994, 5826 * frame5994}},
         {},
         6,
         true,
         true,
         {},
         {},
         {},
         false,
         {{u"A012_C010_0914XY.MOV"_s, u"13:59:51;54"_s, 60, true, true},
          {u"C014_C004_0914XY.MOV"_s, u"14:00:22;04"_s, 60, true, true}}},
        // A replay at half speed in a panel at 59.94 drop frame from 00:58:40;00, as its editor
        // writes it (FCPXML 1.11, each camera's media-rep naming its file), each camera for its picture
        // alone: camera A (13;59;51;54) from its frame 17000 over 0–300, slowed to 50 % from its
        // frame 18688 over 300–718 (a time map from the clip's time 0), camera C (14;00;22;04) from
        // 5000 over 718–1018; the recorder jam-synced with camera A (13;59;48;54) connected below
        // all of it from its frame 17180.
        {u"panel-replay-5994df.fcpxml"_s,
         u"Panel 1409 — replay at half speed"_s,
         60,
         1018 * frame5994,
         {{u"250914_003.WAV"_s, 0, 1018 * frame5994, 17180 * frame5994}},
         {},
         4,
         true,
         true,
         {},
         {},
         {},
         false,
         // The recorder, whose FCPXML names no rate, counts its timecode at the 59.94 drop frame of
         // the camera it is jam-synced to.
         {{u"A012_C010_0914XY.MOV"_s, u"13:59:51;54"_s, 60, true, true},
          {u"C014_C004_0914XY.MOV"_s, u"14:00:22;04"_s, 60, true, true},
          {u"250914_003.WAV"_s, u"13:59:48;54"_s, 60, true, true}}},
        // The same cut as XMEML 5, each file written once: the replay's clip item at 50 % counts
        // its own frames, in 37376 for the camera's 18688; the recorder's two channels on A1 and A2.
        {u"panel-replay-5994df.xml"_s,
         u"Panel 1409 — replay at half speed"_s,
         60,
         1018 * frame5994,
         {{u"250914_003.WAV"_s, 0, 1018 * frame5994, 17180 * frame5994, 1, 1},
          {u"250914_003.WAV"_s, 0, 1018 * frame5994, 17180 * frame5994, 1, 2}},
         {},
         5,
         true,
         true,
         {},
         {},
         {},
         false,
         {{u"A012_C010_0914XY.MOV"_s, u"13:59:51;54"_s, 60, true, true},
          {u"C014_C004_0914XY.MOV"_s, u"14:00:22;04"_s, 60, true, true}}},
        // A 50 fps interview from 10:00:00:00 over a 59.94 camera on its own drop-frame clock
        // (23;59;26;24), one clip of it heard with its sound from 20.02 s in for twenty seconds: the
        // camera's clock passes midnight 33.6336 s in, between the sequence's frames 680 and 681.
        {u"midnight-camera-5994df-in-50.fcpxml"_s,
         u"Camera past its midnight"_s,
         50,
         20,
         {{u"Cam C.mov"_s, 0, 20, 1200 * 1001 / 60000.0}},
         {},
         1,
         false,
         true,
         {},
         {},
         {},
         false,
         {{u"Cam C.mov"_s, u"23:59:26;24"_s, 60, true, true}}},
        // Two answers at 29.97 drop frame, each a 59.94 camera with its recorder on the camera's
        // clock below it, the camera's sound off: the first from the recorder's frame 601, half
        // way between two of the sequence's frames and between two of its samples, the second
        // from its frame 1320.
        {u"recorder-5994-odd-frame-in-2997df.fcpxml"_s,
         u"Recorder on odd frames"_s,
         30,
         300 * 1001 / 30000.0,
         {{u"Recorder 5994.wav"_s, 0, 150 * 1001 / 30000.0, 601 * 1001 / 60000.0},
          {u"Recorder 5994.wav"_s, 150 * 1001 / 30000.0, 300 * 1001 / 30000.0, 1320 * 1001 / 60000.0}},
         {},
         4,
         true,
         true,
         {},
         {},
         {},
         false,
         {{u"Cam 5994.mov"_s, u"10:00:00:00"_s, 60, true, false},
          {u"Recorder 5994.wav"_s, u"09:59:58:00"_s, 60, true, false}}},
        // The same cut in XMEML, both files' items counted at their own 59.94.
        {u"recorder-5994-odd-frame-in-2997df.xml"_s,
         u"Recorder on odd frames"_s,
         30,
         300 * 1001 / 30000.0,
         {{u"Recorder 5994.wav"_s, 0, 150 * 1001 / 30000.0, 601 * 1001 / 60000.0},
          {u"Recorder 5994.wav"_s, 150 * 1001 / 30000.0, 300 * 1001 / 30000.0, 1320 * 1001 / 60000.0}},
         {},
         4,
         true,
         true,
         {},
         {},
         {},
         false,
         {{u"Cam 5994.mov"_s, u"10:00:00:00"_s, 60, true, false},
          {u"Recorder 5994.wav"_s, u"09:59:58:00"_s, 60, true, false}}},
        // Two answers at 29.97 from 01:00:00:00, each a sync clip of a 25 fps camera over its
        // recorder on the camera's clock, the camera's sound off: the first cut on the camera's
        // frame 996 (39.84 s in), the editor's marker on its frame 1025; the second on its frame 50.
        {u"sync-camera-25-over-recorder-2997.fcpxml"_s,
         u"Camera at 25 over its recorder"_s,
         30,
         600 * 1001 / 30000.0,
         {{u"Recorder.wav"_s, 0, 300 * 1001 / 30000.0, 38.84},
          {u"Recorder.wav"_s, 300 * 1001 / 30000.0, 600 * 1001 / 30000.0, 1}},
         {},
         4,
         true,
         true,
         {{u"Cam 25.mov"_s, 41, u"marker"_s, u"Hands"_s}},
         {},
         {},
         false,
         {{u"Cam 25.mov"_s, u"10:00:00:00"_s, 25}, {u"Recorder.wav"_s, u"10:00:01:00"_s, 25}}},
        // Two cameras retimed at other rates than a 29.97 sequence from 01:00:00:00: a 59.94 camera
        // at 400 % from its frame 1204, half a frame of the sequence off its frames at that speed,
        // over its jam-synced mono recorder retimed with it (30.1635 s in; its FCPXML names no rate
        // for it); then a 25 fps camera at 50 % from its frame 101 (4.04 s, between two frames of
        // the sequence) over the recorder at its own speed from 40.04 s. The XMEML counts each
        // retimed item on its own scale at its medium's rate: in at the medium's frame over the speed.
        {u"retimed-cameras-5994-25-in-2997.fcpxml"_s,
         u"Harbour 1104 — retimed cameras"_s,
         30,
         210 * frame2997,
         {{u"ZOOM0031.WAV"_s, 0, 90 * frame2997, 1808 * frame5994, 4},
          {u"ZOOM0031.WAV"_s, 90 * frame2997, 210 * frame2997, 2400 * frame5994}},
         {},
         4,
         true,
         true,
         {},
         {},
         {},
         false,
         {{u"A014_C002_1104QX.MOV"_s, u"10:00:00:00"_s, 60, true, false},
          {u"B007_C004_1104RT.MOV"_s, u"10:00:00:00"_s, 25}}},
        // The same cut as XMEML 5, the recorder's file counting its timecode at 29.97.
        {u"retimed-cameras-5994-25-in-2997.xml"_s,
         u"Harbour 1104 — retimed cameras"_s,
         30,
         210 * frame2997,
         {{u"ZOOM0031.WAV"_s, 0, 90 * frame2997, 1808 * frame5994, 4},
          {u"ZOOM0031.WAV"_s, 90 * frame2997, 210 * frame2997, 2400 * frame5994}},
         {},
         4,
         true,
         true,
         {},
         {},
         {},
         false,
         {{u"A014_C002_1104QX.MOV"_s, u"10:00:00:00"_s, 60, true, false},
          {u"B007_C004_1104RT.MOV"_s, u"10:00:00:00"_s, 25},
          {u"ZOOM0031.WAV"_s, u"09:59:49:28"_s, 30, true}}},
        // A compound of a picture alone as XMEML 5 writes it: camera A's shot from 4 s to 10 s of a
        // 25 fps sequence from 01:00:00:00 in a nested sequence whose two sound tracks are empty,
        // written whole in its picture's clip item and sounded by id by a linked stereo pair; a
        // mono lavalier under all of it from 20 s into its file. The nest sounds nothing.
        {u"xmeml-nest-picture-alone-25.xml"_s,
         u"Nest of a picture alone"_s,
         25,
         12,
         {{u"Lav.wav"_s, 0, 12, 20}},
         {},
         6,
         false,
         true,
         {},
         {},
         {},
         false,
         {{u"Cam A.mov"_s, u"10:00:00:00"_s, 25}}},
        // A replay at 25 % in a panel at 30, its camera at 30 from 90 s in (a time map from the
        // clip's time 0), after a shot of the same camera whose recorder runs on 23 frames into the
        // replay (an L cut): there the recorder cuts to another moment, 5.75 of the camera's frames
        // into the replay, between two of them. The recorder is mono.
        {u"panel-replay-quarter-30.fcpxml"_s,
         u"Panel 1409 — replay at a quarter speed"_s,
         30,
         8,
         {{u"250914_003.WAV"_s, 0, 143 / 30.0, 400}, {u"250914_003.WAV"_s, 143 / 30.0, 8, 420 + 23 / 30.0}},
         {},
         4,
         false,
         true,
         {},
         {},
         {},
         false,
         {{u"A012_C001_0914XY.MOV"_s, u"10:55:00:00"_s, 30}, {u"250914_003.WAV"_s, u"10:50:00:00"_s, 30}}},
        // The same cut as XMEML 5, each file written once: the replay's clip item at 25 % counts
        // its own frames, in 10800 for the camera's 2700.
        {u"panel-replay-quarter-30.xml"_s,
         u"Panel 1409 — replay at a quarter speed"_s,
         30,
         8,
         {{u"250914_003.WAV"_s, 0, 143 / 30.0, 400}, {u"250914_003.WAV"_s, 143 / 30.0, 8, 420 + 23 / 30.0}},
         {},
         4,
         false,
         true,
         {},
         {},
         {},
         false,
         {{u"A012_C001_0914XY.MOV"_s, u"10:55:00:00"_s, 30}, {u"250914_003.WAV"_s, u"10:50:00:00"_s, 30}}},
    }));
    return table;
}

qint64 EditorPlays::durationFrames() const
{
    return std::llround(durationSeconds * timebase / (ntsc ? 1.001 : 1.0));
}

double PlayedStretch::decibelsAt(double time) const
{
    if (level.isEmpty())
        return 0;
    if (time <= level.front().first)
        return level.front().second;
    for (qsizetype k = 1; k < level.size(); ++k) {
        const auto &[from, fromLevel] = level[k - 1];
        const auto &[to, toLevel] = level[k];
        if (time <= to)
            return to > from ? fromLevel + (toLevel - fromLevel) * (time - from) / (to - from) : toLevel;
    }
    return level.back().second;
}

bool PlayedStretch::silenced() const
{
    return !level.isEmpty() && std::ranges::all_of(level, [](const std::pair<double, double> &point) {
        return point.second <= -96;
    });
}

int soundedChannel(std::optional<qint64> channel, qint64 channelsOfMedium)
{
    return channel && channelsOfMedium != 1 ? int(*channel) : 0;
}

const EditorPlays *editorPlaysOf(const QString &fixture)
{
    const auto found = std::ranges::find(editorPlays(), fixture, &EditorPlays::fixture);
    return found == editorPlays().end() ? nullptr : &*found;
}

QString mediumNameOfLocator(const QString &locator)
{
    return TimelineLocalMediaCoordinator::sourceFilename(locator).value_or(QString());
}

QString editorPlaysPath(const EditorPlays &plays)
{
    return fixturePath(u"timelines/structures/"_s + plays.fixture);
}

QString timelineDocumentPath(const QString &path)
{
    return path.endsWith(u".fcpxmld"_s, Qt::CaseInsensitive) ? path + u"/Info.fcpxml"_s : path;
}

QString editorPlaysDocumentPath(const EditorPlays &plays)
{
    return timelineDocumentPath(editorPlaysPath(plays));
}

bool isFinalCutFixture(const QString &fixture)
{
    return fixture.endsWith(u".fcpxml"_s, Qt::CaseInsensitive) ||
           fixture.endsWith(u".fcpxmld"_s, Qt::CaseInsensitive);
}

} // namespace tavlin::test

namespace tavlin::test {

QList<std::pair<QString, QString>> sameCutInBothDialects()
{
    QList<std::pair<QString, QString>> pairs{
        {u"multicam-two-angles-25.fcpxml"_s, u"xmeml-multicam-nest-two-angles-25.xml"_s},
        {u"freshedits-1_12-interview-hour-crossing-recorder-ch2-2997ndf.fcpxml"_s,
         u"freshedits-xmeml5-interview-hour-crossing-recorder-ch2-2997ndf.xml"_s},
        {u"freshstreams-1_12-interview-camera-tracks-recorder-isos-2997ndf.fcpxml"_s,
         u"freshstreams-xmeml5-interview-camera-tracks-recorder-isos-2997ndf.xml"_s},
        {u"freshmediatime-1_11-documentary-late-streams-vbr-cues-25p.fcpxml"_s,
         u"freshmediatime-xmeml4-documentary-late-streams-vbr-cues-25.xml"_s},
        {u"freshmarks-1_13-interview-retimed-sync-compound-gap-2398.fcpxml"_s,
         u"freshmarks-xmeml5-interview-speed-nest-twice-2398.xml"_s},
        {u"freshbrollgap-1_10-interview-broll-split-edits-25p.fcpxml"_s,
         u"freshbrollgap-xmeml5-interview-broll-l-j-cuts-25.xml"_s},
    };
    // And every cut saved under one name in both: the same sequence sounding the same media.
    const auto media = [](const EditorPlays &plays) {
        QStringList heard;
        for (const PlayedStretch &stretch : plays.heard)
            heard.append(stretch.medium);
        heard.removeDuplicates();
        heard.sort();
        return heard;
    };
    for (const EditorPlays &plays : editorPlays()) {
        if (!plays.fixture.endsWith(u".fcpxml"_s))
            continue;
        const EditorPlays *twin = editorPlaysOf(plays.fixture.chopped(7) + u".xml"_s);
        if (twin && twin->sequenceName == plays.sequenceName && media(*twin) == media(plays))
            pairs.append({plays.fixture, twin->fixture});
    }
    return pairs;
}

} // namespace tavlin::test
