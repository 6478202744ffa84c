// The levels the editor set, heard in the mix: the small level timelines of the structures table
// (a bed under voices, a keyframed duck, boosts and cuts through clips, compounds and channel
// sources) and a recorder whose channels the editor split, each taken from the file to the engine's
// mix the way the application takes it. Every channel of every medium sounds a steady tone of its
// own, so the tone's amplitude in the mix is the gain the mix gives that clip.
#include "DevCloudProcess.h"
#include "SyncHttpClient.h"
#include "TimelineMixing.h"
#include "support/EditorPlays.h"
#include "support/SpeechMix.h"
#include "support/TestPaths.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

namespace timeline_levels_mixdown_test {

using namespace tavlin;
using namespace tavlin::test;
using namespace Qt::StringLiterals;

namespace {

constexpr double toneAmplitudeInMedia = 0.1;
constexpr double tolerance = 0.5; // dB

// The channels of the media the level timelines name, when not one.
const QHash<QString, int> &channelsOfMedia()
{
    static const QString longestName = u"Очень длинное название трека для финальных титров — причал на "
                                       u"рассвете, лодки и чайки (инструментальная версия без вокала, "
                                       u"мастер 24 бит).wav"_s;
    static const QHash<QString, int> channels{{u"Sting 5.1.wav"_s, 6},
                                              {u"host.wav"_s, 1},
                                              {u"guest.wav"_s, 1},
                                              {u"music.wav"_s, 1},
                                              {u"voice.wav"_s, 1},
                                              {u"effects.wav"_s, 1},
                                              {u"recorder.wav"_s, 2},
                                              {u"Rec.wav"_s, 2},
                                              {u"harbour_rec_004.wav"_s, 2},
                                              {u"harbour_bed.wav"_s, 2},
                                              {u"Score.wav"_s, 2},
                                              {u"Zoom.wav"_s, 4},
                                              {u"Recorder.wav"_s, 4},
                                              {u"Voice.wav"_s, 2},
                                              {u"A001_C004_1207QX.MOV"_s, 2},
                                              {u"ZOOM0007.WAV"_s, 4},
                                              {u"B_CAM_0012.MP4"_s, 2},
                                              {u"C_CAM_0031.MP4"_s, 2},
                                              {u"A001_C003_0412XY.mov"_s, 2},
                                              {u"B002_C011_0412KQ.mov"_s, 2},
                                              {u"T07_0412.WAV"_s, 4},
                                              {u"A001_C003.mov"_s, 2},
                                              {u"B002_C011.mov"_s, 2},
                                              {u"A001C003_Площадь.MOV"_s, 2},
                                              {u"B002C011_Интервью.MOV"_s, 2},
                                              {u"Подводка_1.mov"_s, 2},
                                              {u"Подводка_2.mov"_s, 2},
                                              {u"DJI_0412.MP4"_s, 2},
                                              {u"250612_T03.WAV"_s, 4},
                                              {u"250612_T04.WAV"_s, 4},
                                              {u"A014_C007_0412QX.mov"_s, 2},
                                              {u"SD_T04_0412.wav"_s, 2},
                                              {u"Интервью Ольга, камера А.mov"_s, 2},
                                              {u"Цех, общий план.mov"_s, 2},
                                              {u"Музыка фон, Утро.wav"_s, 2},
                                              {u"250612_007.WAV"_s, 2},
                                              {u"A001_C003_0612XY.mov"_s, 2},
                                              {u"Рекордер_0042.WAV"_s, 8},
                                              {u"A014_C003_0611KM.mov"_s, 2},
                                              {u"B007_C011_0611KM.mov"_s, 2},
                                              {u"C022_0611KM.mov"_s, 2},
                                              {u"Тема_финал.wav"_s, 2},
                                              {u"B002_C011_0612AB.mov"_s, 2},
                                              {u"T0412.WAV"_s, 6},
                                              {u"Harbour Lights.wav"_s, 2},
                                              {u"B007_C012_0612QT.mov"_s, 2},
                                              {u"B007_C015_0612QT.mov"_s, 2},
                                              {u"ZOOM0042.WAV"_s, 4},
                                              {u"A001_C004.mov"_s, 2},
                                              {u"Интервью Анна.mov"_s, 2},
                                              {u"00003.MTS"_s, 2},
                                              {u"00004.MTS"_s, 2},
                                              {u"00112.MTS"_s, 2},
                                              {u"Тема_завода.wav"_s, 2},
                                              {u"ZOOM0031.WAV"_s, 2},
                                              {u"Мастер, камера А.mov"_s, 2},
                                              {u"Станок, рапид.mov"_s, 2},
                                              {u"Утро & шум цеха.wav"_s, 2},
                                              {u"A001_C001_1014XR.mov"_s, 2},
                                              {u"A001_C002_1014XR.mov"_s, 2},
                                              {u"B003_C017_1014MN.mov"_s, 2},
                                              {u"B003_C018_1014MN.mov"_s, 2},
                                              {u"Архив_1987_DF.mov"_s, 2},
                                              {u"Тема_финал.wav"_s, 2},
                                              {u"ZOOM0117.WAV"_s, 2},
                                              {u"B014_C003_0101BR.mov"_s, 2},
                                              {u"Позывные «Эфир».wav"_s, 2},
                                              {u"Отбивка.wav"_s, 2},
                                              {u"SC12_T03.WAV"_s, 8},
                                              {u"Сц12_Т04.WAV"_s, 8},
                                              {u"A003_C012_0705TR.mov"_s, 4},
                                              {u"A003_C013_0705TR.mov"_s, 4},
                                              {u"A001_C012_0814WD.mov"_s, 2},
                                              {u"B002_C007_0814WD.mov"_s, 2},
                                              {u"C003_C021_0814WD.mov"_s, 2},
                                              {u"C003_C024_0814WD.mov"_s, 2},
                                              {u"Вальс_партитура.wav"_s, 2},
                                              {u"Аплодисменты_зал.wav"_s, 2},
                                              {u"Зал_атмосфера.wav"_s, 2},
                                              {u"A001_C007_0412XY.mov"_s, 2},
                                              {u"A001_C009_0412XY.mov"_s, 2},
                                              {u"B002_C015_0412QT.mov"_s, 2},
                                              {u"C003_C042_0412HS.mov"_s, 2},
                                              {u"Песня_мастер.wav"_s, 2},
                                              {u"A001_C007_0301GM.mov"_s, 2},
                                              {u"B002_C014_0301DF.mov"_s, 2},
                                              {u"C003_C002_0301IV.mov"_s, 2},
                                              {u"ZOOM0301.WAV"_s, 2},
                                              {u"Трибуны_гул.wav"_s, 2},
                                              {u"Интервью Ирина.wav"_s, 2},
                                              {u"Интервью Пётр.wav"_s, 2},
                                              {u"Гавань, полевая запись.wav"_s, 2},
                                              {u"Музыка «Прилив».wav"_s, 2},
                                              {u"A014_C003_1112AN.mov"_s, 2},
                                              {u"B007_C021_1112KL.mov"_s, 2},
                                              {u"Cue_03_Утро.wav"_s, 2},
                                              {u"Cue_07_Пристань.wav"_s, 2},
                                              {u"Комментарий Иван Петров.wav"_s, 2},
                                              {u"Стадион 5.1 толпа.wav"_s, 6},
                                              {u"A017_C004_0905KT.mov"_s, 2},
                                              {u"Кассета 07 — набережная.mov"_s, 2},
                                              {u"C005_C011_0905HS.mov"_s, 2},
                                              {u"Мост 1987 (PAL).mov"_s, 2},
                                              {u"Звук_Т012.WAV"_s, 4},
                                              {u"A017_C004_0612DR.mov"_s, 2},
                                              {u"B009_C012_0612DR.mov"_s, 2},
                                              {u"REC_0612_T02.WAV"_s, 2},
                                              {u"A014_C007_0915HL.mov"_s, 2},
                                              {u"C0118.MP4"_s, 2},
                                              {u"Звук_Т05.WAV"_s, 4},
                                              {u"Север_тема_5.1.wav"_s, 6},
                                              {u"Свист_44k.wav"_s, 2},
                                              {u"IMG_4471.MOV"_s, 2},
                                              {u"Тема_Дождь_44k.wav"_s, 2},
                                              {u"Запись_Т07.WAV"_s, 6},
                                              {u"A007C003_240812_R2KX.mov"_s, 2},
                                              {u"Архив_1986 «Площадь».mov"_s, 2},
                                              {u"Архив 1991 (29,97).mov"_s, 2},
                                              {u"Интервью Капитан, камера А.mov"_s, 2},
                                              {u"Архив 1979 «Порт» & док.mov"_s, 2},
                                              {u"A014_C007_0311RT.mov"_s, 2},
                                              {u"B009_C003_0311RT.mov"_s, 2},
                                              {u"Гонг_удар_02.wav"_s, 2},
                                              {u"Свист_переход.wav"_s, 2},
                                              {u"C001_C014_0520MK.mov"_s, 2},
                                              {u"C002_C031_0520MK.mov"_s, 2},
                                              {u"250914_004.WAV"_s, 2},
                                              {u"C0042.MP4"_s, 2},
                                              {u"C0043.MP4"_s, 2},
                                              {u"240314_003.WAV"_s, 4},
                                              {u"Тихая гавань (инструментал).wav"_s, 2},
                                              {u"T012_1104.WAV"_s, 2},
                                              {u"T007_0521.WAV"_s, 2},
                                              {u"A017_C004_0521KD.mov"_s, 2},
                                              {u"B008_C011_0521KD.mov"_s, 2},
                                              {u"C0093.MP4"_s, 2},
                                              {u"C0101.MP4"_s, 2},
                                              {u"Фон_цех_стерео.wav"_s, 2},
                                              {u"A017_C006_0521KD.mov"_s, 2},
                                              {u"Тема_завод_v2.wav"_s, 2},
                                              {u"A012_C004_0921KV.mov"_s, 2},
                                              {u"250921_007.WAV"_s, 2},
                                              {u"Осенний вальс (фортепиано).wav"_s, 2},
                                              {u"C0117.MXF"_s, 4},
                                              {u"B007_C012_0317KD.mov"_s, 2},
                                              {u"260317_T014.MOV"_s, 5},
                                              {u"VID_20260317_143122.mp4"_s, 2},
                                              {u"Весна_тема.wav"_s, 2},
                                              {u"A003_C007_0521FX.mov"_s, 2},
                                              {u"B003_C002_0521QK.mov"_s, 2},
                                              {u"210521_003.WAV"_s, 4},
                                              {u"Ксения #2 [крупно].mov"_s, 2},
                                              {u"Камера Б — 100% план.mov"_s, 2},
                                              {u"Συνέντευξη 🎤 τηλέφωνο.mp4"_s, 2},
                                              {u"\u0418\u0306ошкар-Ола — причал.mov"_s, 2},
                                              {u"Q&A+Room; take 2.WAV"_s, 2},
                                              {longestName, 2}};
    return channels;
}

// Media written as the devices write them, their sound in several streams behind a picture (and a
// timecode track), where the channel table alone would make one stream of them.
struct DeviceMedium
{
    QList<int> streams;               // the channels of each audio stream, in order
    QStringList format;               // the container and codecs
    bool picture = false;             // a small picture stream first
    QString timecode{};               // the picture's first frame
    bool timecodeBeforeSound = false; // its timecode track between the picture and the sound
};

const QHash<QString, DeviceMedium> &deviceMedia()
{
    static const QStringList mxf{u"-c:v"_s, u"mpeg2video"_s, u"-c:a"_s, u"pcm_s24le"_s, u"-f"_s, u"mxf"_s};
    static const QStringList mov{u"-c:v"_s, u"mpeg4"_s, u"-c:a"_s, u"pcm_s24le"_s, u"-f"_s, u"mov"_s};
    static const QStringList phone{u"-c:v"_s, u"libx264"_s, u"-preset"_s, u"ultrafast"_s, u"-c:a"_s,
                                   u"aac"_s,  u"-b:a"_s,    u"256k"_s,    u"-f"_s,        u"mp4"_s};
    static const QHash<QString, DeviceMedium> media{
        // A broadcast camera's MXF OP1a: four mono tracks.
        {u"C0117.MXF"_s, {{1, 1, 1, 1}, mxf, true, u"10:42:13:21"_s}},
        // A cinema camera's MOV: picture, timecode, two mono tracks.
        {u"B007_C012_0317KD.mov"_s, {{1, 1}, mov, true, u"10:42:15:07"_s, true}},
        // A recorder's MOV: its mix, then four isolated channels, each a track of its own.
        {u"260317_T014.MOV"_s, {{1, 1, 1, 1, 1}, {u"-c:a"_s, u"pcm_s24le"_s, u"-f"_s, u"mov"_s}}},
        // A phone's MP4: one stereo AAC track.
        {u"VID_20260317_143122.mp4"_s, {{2}, phone, true}},
        // The host's camera: picture, timecode, his lavalier and the camera's microphone as two
        // mono tracks.
        {u"B003_C002_0521QK.mov"_s, {{1, 1}, mov, true, u"14:21:09:03"_s, true}}};
    return media;
}

// The media recorded at another rate than 48 kHz, as their files say.
int sampleRateOf(const QString &medium)
{
    static const QHash<QString, int> rates{{u"Музыка фон, Утро.wav"_s, 44100},
                                           {u"Harbour Lights.wav"_s, 44100},
                                           {u"T0412.WAV"_s, 96000},
                                           {u"Позывные «Эфир».wav"_s, 44100},
                                           {u"ZOOM0117.WAV"_s, 96000},
                                           {u"Песня_мастер.wav"_s, 44100},
                                           {u"Архив «Рыбаки» 1974.wav"_s, 44100},
                                           {u"Гавань, полевая запись.wav"_s, 96000},
                                           {u"Звонок & рыбак.wav"_s, 32000},
                                           {u"Музыка «Прилив».wav"_s, 44100},
                                           {u"Cue_03_Утро.wav"_s, 44100},
                                           {u"Cue_07_Пристань.wav"_s, 44100},
                                           {u"Заставка «Финал».wav"_s, 44100},
                                           {u"REC_0612_T02.WAV"_s, 96000},
                                           {u"Свист_44k.wav"_s, 44100},
                                           {u"Тема_Дождь_44k.wav"_s, 44100},
                                           {u"Осенний вальс (фортепиано).wav"_s, 44100}};
    return rates.value(medium, 48000);
}

// The cameras of the graded scene, the last with a recorder's eight tracks.
const QHash<QString, int> &channelsOfCameras()
{
    static const QHash<QString, int> channels{
        {u"A001_C004_0412AB.mov"_s, 2}, {u"B002_C011_0412CD.mov"_s, 2}, {u"C003_C002_0412EF.mxf"_s, 8}};
    return channels;
}

// A medium's level at one time of the mix; silent: far below the rest.
struct Heard
{
    QString medium;
    double at = 0;
    double decibels = 0;
    bool silent = false;
    int channel = 0; // of a medium whose channels the timeline plays apart
};

struct LevelRow
{
    QString fixture;
    double duration = 0;
    QList<PlayedStretch> heard;
    QList<Heard> points{}; // checked where the level is no line of decibels
    // Seconds of the media that play on past the stretches kept here (under a fade the points
    // check), by name.
    QHash<QString, double> lengths{};
};

// A stretch from a later time of the sequence on: its in point moved as far into its medium.
void startAt(PlayedStretch &stretch, double at)
{
    stretch.in += (at - stretch.at) * stretch.speed;
    stretch.at = at;
}

// What a row of the table sounds, each stretch changed by adjust where the row's checks need it.
template<class Adjust> QList<PlayedStretch> adjusted(QList<PlayedStretch> heard, Adjust adjust)
{
    for (PlayedStretch &stretch : heard)
        adjust(stretch);
    return heard;
}

// The table's timelines that set a level, and the recorder split into its two channels, which the
// editor plays each at its full level.
QList<LevelRow> levelRows()
{
    QList<LevelRow> rows;
    // Timelines whose crossfades and fades the table holds as no line of decibels have rows of
    // their own below.
    const QStringList ownRows{u"pier-morning-clips.fcpxml"_s,
                              u"plaza-df-bundle.fcpxmld"_s,
                              u"xmeml-interrogation-24-over-2398.xml"_s,
                              u"factory-shift-25p.fcpxml"_s,
                              u"two-system-merged.xml"_s,
                              u"harbourmaster-poly-2398.fcpxml"_s,
                              u"xmeml-ferry-2997ndf-hour.xml"_s,
                              u"radio-interview-44k.fcpxml"_s,
                              u"slipped-sound-hour-2398.xml"_s,
                              u"zavod-port-25i-secondary.fcpxml"_s,
                              u"xmeml-nest-workshop-2997df.xml"_s,
                              u"documentary-longform-2398-midnight.fcpxml"_s,
                              u"xmeml-drama-poly8-25.xml"_s,
                              u"wedding-1_14-vows-lavalier-25p.fcpxml"_s,
                              u"music-promo-24-ramps-freeze-audition.fcpxml"_s,
                              u"match-60p-nested-compounds-bundle.fcpxmld"_s,
                              u"xmeml-radio-doc-30-sound-only.xml"_s,
                              u"pristan-2398-storylines-jl-sync.fcpxml"_s,
                              u"xmeml-broadcast-2997df-interlaced.xml"_s,
                              u"panel-multicam-25p-three-angles.fcpxml"_s,
                              u"drama-48p-hfr-phone-96k-recorder.fcpxml"_s,
                              u"promo-2997ndf-hlg-surround-music.fcpxml"_s,
                              u"xmeml-grade-2398-true24-archive-30.xml"_s,
                              u"freshaudition-1_11-interview-auditions-multicam-compound-25p.fcpxml"_s,
                              u"freshaudition-xmeml5-interview-alternates-locked-muted-tracks-25.xml"_s,
                              u"freshstreams-1_12-interview-camera-tracks-recorder-isos-2997ndf.fcpxml"_s,
                              u"freshstreams-xmeml5-interview-camera-tracks-recorder-isos-2997ndf.xml"_s};
    for (const EditorPlays &plays : editorPlays()) {
        if (!ownRows.contains(plays.fixture) &&
            std::ranges::any_of(plays.heard,
                                [](const PlayedStretch &stretch) { return !stretch.level.isEmpty(); }))
            rows.append({plays.fixture, plays.durationSeconds, plays.heard});
    }
    const QList<PlayedStretch> split{{u"recorder.wav"_s, 0, 8, 3, 1, 1}, {u"recorder.wav"_s, 0, 8, 3, 1, 2}};
    rows.append({u"levels-split.fcpxml"_s, 8, split});
    rows.append({u"levels-split.xml"_s, 8, split});
    // A crossfade from 3 s to 5 s: halfway both clips sound at half their amplitude.
    const QList<PlayedStretch> crossfaded{{u"first.wav"_s, 0, 3, 5}, {u"second.wav"_s, 5, 8, 11}};
    const QList<Heard> halfway{{u"first.wav"_s, 4, -6.02},
                               {u"second.wav"_s, 4, -6.02},
                               {u"second.wav"_s, 1.5, 0, true},
                               {u"first.wav"_s, 6.5, 0, true}};
    rows.append({u"levels-crossfade.fcpxml"_s, 8, crossfaded, halfway});
    rows.append({u"levels-crossfade.xml"_s, 8, crossfaded, halfway});
    // Fades on a clip of the storyline and on a sound connected to it (at their middles the tone
    // sounds at half its amplitude below the clip's level), keyframes that lie before a clip's start
    // and after its end (the level runs on the line between them), a connected clip switched off,
    // and a recorder whose second channel the editor turned off and whose first they lowered.
    const QList<PlayedStretch> keyed{{u"voice.wav"_s, 4, 8, 10, 1, 0, {{3, -20}, {10, 0}}},
                                     {u"recorder.wav"_s, 8, 12, 20, 1, 1, {{8, -10}}},
                                     {u"voice.wav"_s, 12, 14, 20, 1, 0, {{12, -10}}},
                                     {u"music.wav"_s, 14, 16, 0, 1, 0, {{15, 0}, {17, -20}}}};
    const QList<Heard> faded{
        {u"voice.wav"_s, 0.5, -12.02},  {u"voice.wav"_s, 2, -6},         {u"voice.wav"_s, 3.5, -12.02},
        {u"music.wav"_s, 1.24, -18.02}, {u"music.wav"_s, 2.5, -12},      {u"music.wav"_s, 3.76, -18.02},
        {u"effects.wav"_s, 6, 0, true}, {u"effects.wav"_s, 10, 0, true}, {u"recorder.wav"_s, 10, 0, true, 2}};
    // XMEML: the fades are transition items of their own tracks, the clip switched off one of its
    // items, the effects under the recorder on a track switched off.
    rows.append({u"levels-fades.xml"_s, 16, keyed, faded});
    // FCPXML: the same fades ease in, slowly out of silence in (a quarter of the amplitude at their
    // middles) and quickly into it out (three quarters).
    QList<Heard> eased = faded;
    for (const auto &[index, decibels] : {std::pair{0, -6 - 12.04}, std::pair{2, -6 - 2.5},
                                          std::pair{3, -12 - 12.04}, std::pair{5, -12 - 2.5}})
        eased[index].decibels = decibels;
    rows.append({u"levels-fades.fcpxml"_s, 16, keyed, eased});
    // The recorder's two channels heard together, the interviewer's lowered on its own channel.
    const QList<PlayedStretch> channels{{u"recorder.wav"_s, 0, 8, 3, 1, 1, {{0, -10}}},
                                        {u"recorder.wav"_s, 0, 8, 3, 1, 2}};
    rows.append({u"levels-channels.fcpxml"_s, 8, channels});
    rows.append({u"levels-channels.xml"_s, 8, channels});
    // Clips of picture and sound: away from the crossfade (11.52 s to 12.52 s) and the last clip's
    // fades each at its level, one camera 6 dB down; in the crossfade's middle both at half their
    // amplitude, the lowered one below its level; the eased fade in a quarter of the amplitude at
    // its middle, the fade out three quarters. The first camera's two channels, each a tone of its
    // own, sound one side each where it plays them both: the mono analysis hears each at half.
    const QList<PlayedStretch> clips{{u"A001_C003.mov"_s, 0, 11.52, 5, 1, 0, {{0, -6.02}}},
                                     {u"ZOOM0007.WAV"_s, 2, 10, 30, 1, 3},
                                     {u"B002_C011.mov"_s, 12.52, 22, 5.52, 1, 0, {{12.52, -6}}},
                                     {u"A001_C003.mov"_s, 22, 29, 21, 1, 2},
                                     {u"ZOOM0007.WAV"_s, 29, 36, 60, 1, 1},
                                     {u"B002_C011.mov"_s, 37, 42, 21}};
    const QList<Heard> crossfadedAndFaded{{u"A001_C003.mov"_s, 12.02, -6.02 - 6.02, false, 1},
                                          {u"B002_C011.mov"_s, 12.02, -6 - 6.02},
                                          {u"B002_C011.mov"_s, 11, 0, true},
                                          {u"A001_C003.mov"_s, 13, 0, true, 1},
                                          {u"B002_C011.mov"_s, 36.5, -12.04},
                                          {u"B002_C011.mov"_s, 43, -2.5}};
    rows.append({u"pier-morning-clips.fcpxml"_s, 44, clips, crossfadedAndFaded});
    // A camera's picture merged with a recorder, the takes crossfaded from 3.52 s to 4.48 s, over a
    // bed at -6 dB that fades in over its first second and out over its last along
    // "Cross Fade (+3dB)": away from the fades each at its level; at each fade's middle the bed's
    // sides keep the power, each 3 dB down.
    constexpr double bed = -6.02;
    const QList<PlayedStretch> merged{{u"harbour_rec_004.wav"_s, 0, 3.4, 3, 1, 1},
                                      {u"harbour_rec_004.wav"_s, 0, 3.4, 3, 1, 2},
                                      {u"harbour_bed.wav"_s, 1.1, 6.9, 1.1, 1, 1, {{0, bed}}},
                                      {u"harbour_bed.wav"_s, 1.1, 6.9, 1.1, 1, 2, {{0, bed}}},
                                      {u"harbour_rec_004.wav"_s, 4.6, 8, 13.6, 1, 1},
                                      {u"harbour_rec_004.wav"_s, 4.6, 8, 13.6, 1, 2}};
    const QList<Heard> bedKeepsPower{{u"harbour_bed.wav"_s, 0.5, bed - 3.01, false, 1},
                                     {u"harbour_bed.wav"_s, 0.5, bed - 3.01, false, 2},
                                     {u"harbour_bed.wav"_s, 7.5, bed - 3.01, false, 1},
                                     {u"harbour_bed.wav"_s, 7.5, bed - 3.01, false, 2}};
    rows.append({u"two-system-merged.xml"_s, 8, merged, bedKeepsPower});
    // A bundle at 59.94: the first camera's first channel alone, the interview 3 dB down under its
    // last 90 frames, an aerial 12 dB down on its storyline up to its dissolve (from 930 to 990)
    // and, in the dissolve's middle, at half its amplitude below that; the audition's active take
    // only; the first camera again with both channels, each a tone of its own that the mono
    // analysis hears at half.
    constexpr double frame5994 = 1001 / 60000.0;
    const QList<PlayedStretch> plaza{
        {u"A001C003_Площадь.MOV"_s, 0, 600 * frame5994, 420 * frame5994, 1, 1},
        {u"B002C011_Интервью.MOV"_s,
         510 * frame5994,
         1500 * frame5994,
         1710 * frame5994,
         1,
         0,
         {{510 * frame5994, -3}}},
        {u"DJI_0412.MP4"_s, 720 * frame5994, 930 * frame5994, 60 * frame5994, 1, 0, {{720 * frame5994, -12}}},
        {u"Подводка_2.mov"_s, 1500 * frame5994, 2100 * frame5994, 120 * frame5994},
        {u"A001C003_Площадь.MOV"_s,
         2100 * frame5994,
         2700 * frame5994,
         4800 * frame5994,
         1,
         0,
         {{2100 * frame5994, -6.02}}}};
    const QList<Heard> plazaPoints{{u"A001C003_Площадь.MOV"_s, 300 * frame5994, 0, true, 2},
                                   {u"A001C003_Площадь.MOV"_s, 2400 * frame5994, -6.02, false, 2},
                                   {u"DJI_0412.MP4"_s, 960 * frame5994, -12 - 6.02},
                                   {u"DJI_0412.MP4"_s, 1020 * frame5994, 0, true},
                                   {u"Подводка_1.mov"_s, 1800 * frame5994, 0, true}};
    rows.append({u"plaza-df-bundle.fcpxmld"_s, 2700 * frame5994, plaza, plazaPoints});
    // Two takes of a recorder's second channel, each 6 dB down, crossfaded from 29.5 s to 30.5 s by
    // a transition that keeps their power: at its middle each sounds 3 dB below its level, not 6; a
    // quarter of the way in, the first 0.69 dB below it and the second 8.34 dB. The fourth channel
    // cuts at 30 s, keyed down to -12 dB over the first take's eleventh second.
    constexpr double frame2398 = 1001 / 24000.0;
    const double lowered = 20 * std::log10(0.501187);
    const QList<PlayedStretch> interrogation{
        {u"250612_T03.WAV"_s, 0, 29.5, 1519 * frame2398, 1, 2, {{0, lowered}}},
        {u"250612_T03.WAV"_s,
         0,
         30,
         1519 * frame2398,
         1,
         4,
         {{0, 0}, {240 * frame2398, 0}, {264 * frame2398, 20 * std::log10(0.251189)}}},
        {u"250612_T04.WAV"_s, 30.5, 60, 188 * frame2398 + 1, 1, 2, {{30.5, lowered}}},
        {u"250612_T04.WAV"_s, 30, 60, 200 * frame2398, 1, 4}};
    const QList<Heard> keptPower{{u"250612_T03.WAV"_s, 30, lowered - 3.01, false, 2},
                                 {u"250612_T04.WAV"_s, 30, lowered - 3.01, false, 2},
                                 {u"250612_T03.WAV"_s, 29.75, lowered - 0.69, false, 2},
                                 {u"250612_T04.WAV"_s, 29.75, lowered - 8.34, false, 2},
                                 {u"250612_T03.WAV"_s, 31, 0, true, 2},
                                 {u"250612_T04.WAV"_s, 29, 0, true, 2}};
    rows.append({u"xmeml-interrogation-24-over-2398.xml"_s, 60, interrogation, keptPower});
    // A documentary cut: the recorder of a sync clip 4 dB down and its camera's own sound silent,
    // an interview compound, a camera slowed to half speed over the compound's sound, each keyed
    // down in its own time, room tone ducked by keyframes in its own time between an eased fade in
    // (a quarter of the amplitude at its middle) and fade out (three quarters), the first camera
    // again.
    const QList<PlayedStretch> documentary{
        {u"ZOOM0042.WAV"_s, 0, 20.48, 3, 1, 0, {{0, -4}}},
        {u"Petrov_Interview.mov"_s, 20.48, 45.48, 5},
        {u"B017_C003.mov"_s, 45.48, 60, 20, 0.5, 0, {{46.48, 0}, {47.48, -20}}},
        {u"Petrov_Interview.mov"_s,
         47.48,
         57.48,
         35,
         1,
         0,
         {{49.48, 0}, {50.48, -10}, {54.48, -10}, {55.48, 0}}},
        {u"Atmo_Halle.wav"_s, 61, 73, 13, 1, 0, {{64, 0}, {65, -12}, {69, -12}, {70, 0}}},
        {u"A001_C014.mov"_s, 75, 85, 70}};
    const QList<Heard> roomTone{{u"A001_C014.mov"_s, 10, 0, true},
                                {u"Atmo_Halle.wav"_s, 60.5, -12.04},
                                {u"Atmo_Halle.wav"_s, 74, -2.5}};
    rows.append({u"factory-shift-25p.fcpxml"_s, 85, documentary, roomTone});
    // An interview at 23.976: a six-channel recorder heard on its third and fourth channels alone,
    // as one stereo pair (each at half), the second answer 3 dB up; music keyed down under both
    // answers; B-roll 6 dB down crossfaded in from a camera whose sound is off, at half its
    // amplitude below that at the crossfade's edit point; two B-roll clips 12 and 9 dB down over
    // the second answer. The recorder's other channels stay silent.
    const double side = -6.020599913279624;
    const QList<PlayedStretch> harbour{
        {u"T0412.WAV"_s, 0, 456 * frame2398, 1860 * frame2398, 1, 3, {{0, side}}},
        {u"T0412.WAV"_s, 0, 456 * frame2398, 1860 * frame2398, 1, 4, {{0, side}}},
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
          {696 * frame2398, -18}}},
        {u"B007_C012_0612QT.mov"_s,
         468 * frame2398,
         600 * frame2398,
         60 * frame2398,
         1,
         0,
         {{468 * frame2398, -6}}},
        {u"T0412.WAV"_s,
         696 * frame2398,
         1176 * frame2398,
         4632 * frame2398,
         1,
         3,
         {{696 * frame2398, 3 + side}}},
        {u"T0412.WAV"_s,
         696 * frame2398,
         1176 * frame2398,
         4632 * frame2398,
         1,
         4,
         {{696 * frame2398, 3 + side}}},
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
         {{864 * frame2398, -9}}}};
    const QList<Heard> harbourPoints{{u"B007_C012_0612QT.mov"_s, 456 * frame2398, -6 - 6.02},
                                     {u"T0412.WAV"_s, 10, 0, true, 1},
                                     {u"T0412.WAV"_s, 10, 0, true, 2},
                                     {u"T0412.WAV"_s, 10, 0, true, 6},
                                     {u"T0412.WAV"_s, 40, 0, true, 1},
                                     {u"T0412.WAV"_s, 40, 0, true, 6}};
    rows.append({u"harbourmaster-poly-2398.fcpxml"_s, 1176 * frame2398, harbour, harbourPoints});
    // The ferry interview at 29.97: the recorder's channels 1 and 3 (3 at -6 dB) as the table
    // has them, measured up to the fade out over the last 30 frames, whose curve the editor draws
    // its own way. Its channels 2 and 4, on switched-off clip items, and the camera's sound, on a
    // switched-off track, are not heard.
    if (const EditorPlays *ferry = editorPlaysOf(u"xmeml-ferry-2997ndf-hour.xml"_s)) {
        constexpr double frame = 1001 / 30000.0;
        QList<PlayedStretch> unfaded = ferry->heard;
        for (PlayedStretch &stretch : unfaded)
            stretch.end = std::min(stretch.end, 1470 * frame);
        rows.append({ferry->fixture,
                     ferry->durationSeconds,
                     unfaded,
                     {{u"ZOOM0042.WAV"_s, 20, 0, true, 2}, {u"ZOOM0042.WAV"_s, 40, 0, true, 4}}});
    }
    // A radio interview of two 44.1 kHz recorders over a 48 kHz bed at -18 dB, keyed up to -6 dB
    // between the answers: away from the two crossfades (9.48 s to 10.48 s, 42.6 s to 43.4 s) each
    // voice as recorded, at their middles both at half their amplitude; nothing of the guest's
    // outtake that the editor switched off, and the host's J cut from a second before its clip.
    const QList<PlayedStretch> radio{
        {u"0007_HOST.WAV"_s, 0, 9.48, 4},
        {u"Morning Bed.wav"_s, 0, 62, 2, 1, 0, {{30.2, -18}, {31, -6}, {34.2, -6}, {35, -18}}},
        {u"0012_GUEST.WAV"_s, 10.48, 30, 30.48},
        {u"0007_HOST.WAV"_s, 35, 42.6, 40},
        {u"0012_GUEST.WAV"_s, 43.4, 55, 90.4},
        {u"0007_HOST.WAV"_s, 54, 62, 119}};
    const QList<Heard> radioPoints{{u"0007_HOST.WAV"_s, 9.98, -6.02},  {u"0012_GUEST.WAV"_s, 9.98, -6.02},
                                   {u"0007_HOST.WAV"_s, 43, -6.02},    {u"0012_GUEST.WAV"_s, 43, -6.02},
                                   {u"0012_GUEST.WAV"_s, 9, 0, true},  {u"0007_HOST.WAV"_s, 11, 0, true},
                                   {u"0012_GUEST.WAV"_s, 31, 0, true}, {u"0007_HOST.WAV"_s, 53.5, 0, true}};
    rows.append({u"radio-interview-44k.fcpxml"_s, 62, radio, radioPoints});
    // The slipped interview at 23.976: each stretch at its level as the table has it, away from the
    // recorder's +3dB crossfade (frames 588 to 612), in whose middle the first take sounds 3 dB
    // below its own -3 dB and the second 3 dB down; the interview camera's second channel, on a
    // switched-off clip item, is not heard under the cough.
    if (const EditorPlays *slipped = editorPlaysOf(u"slipped-sound-hour-2398.xml"_s)) {
        QList<PlayedStretch> apart = slipped->heard;
        for (PlayedStretch &stretch : apart) {
            if (stretch.medium == u"Запись 01.wav"_s)
                stretch.end = 588 * frame2398;
            if (stretch.medium == u"Запись 02.wav"_s) {
                stretch.in += (612 * frame2398 - stretch.at) * stretch.speed;
                stretch.at = 612 * frame2398;
            }
        }
        const double halfPower = 20 * std::log10(std::sqrt(0.5));
        rows.append({slipped->fixture,
                     slipped->durationSeconds,
                     apart,
                     {{u"Запись 01.wav"_s, 600 * frame2398, 20 * std::log10(0.707946) + halfPower},
                      {u"Запись 02.wav"_s, 600 * frame2398, halfPower},
                      {u"Интервью Анна.mov"_s, 37.5, 0, true, 2}}});
    }
    // A timeline of the table as it has it, with points of its own to check.
    const auto withPoints = [&](const QString &fixture, const QList<Heard> &points,
                                const QHash<QString, double> &lengths = {}) {
        if (const EditorPlays *plays = editorPlaysOf(fixture))
            rows.append({plays->fixture, plays->durationSeconds, plays->heard, points, lengths});
    };
    // The workshop's nested sequence: each stretch at its level as the table has it, and the boom's
    // channel silent where the editor switched its clip item off in there, in either use.
    withPoints(u"xmeml-nest-workshop-2997df.xml"_s,
               {{u"ZOOM0031.WAV"_s, 11, 0, true, 2}, {u"ZOOM0031.WAV"_s, 25, 0, true, 2}});
    // The drama scene's two takes of an eight-channel recorder: each channel the editor chose at its
    // level as the table has it; the mix on its switched-off track, the channels no track takes and
    // the camera's scratch channel switched off stay silent, as does the camera's feed off its one
    // stretch.
    withPoints(u"xmeml-drama-poly8-25.xml"_s, {{u"SC12_T03.WAV"_s, 10, 0, true, 1},
                                               {u"SC12_T03.WAV"_s, 10, 0, true, 3},
                                               {u"SC12_T03.WAV"_s, 10, 0, true, 6},
                                               {u"SC12_T03.WAV"_s, 30, 0, true, 1},
                                               {u"SC12_T03.WAV"_s, 57.5, 0, true, 2},
                                               {u"SC12_T03.WAV"_s, 57.5, 0, true, 5},
                                               {u"A003_C012_0705TR.mov"_s, 10, 0, true, 2},
                                               {u"A003_C012_0705TR.mov"_s, 30, 0, true, 3},
                                               {u"A003_C012_0705TR.mov"_s, 25, 0, true, 4},
                                               {u"Сц12_Т04.WAV"_s, 45, 0, true, 1},
                                               {u"Сц12_Т04.WAV"_s, 45, 0, true, 5},
                                               {u"Сц12_Т04.WAV"_s, 45, 0, true, 6}});
    // The broadcast piece's recorder heard on its channels 3 and 4 alone, the first two never laid;
    // the 59.94 camera silent where it is slowed for its picture under the stand-up's sound (its file
    // long enough to sound there), and its sound 10 dB down where it plays at its own speed.
    withPoints(u"xmeml-broadcast-2997df-interlaced.xml"_s,
               {{u"Звук_Т012.WAV"_s, 10, 0, true, 1},
                {u"Звук_Т012.WAV"_s, 10, 0, true, 2},
                {u"Звук_Т012.WAV"_s, 30, 0, true, 1},
                {u"Звук_Т012.WAV"_s, 55, 0, true, 2},
                {u"C005_C011_0905HS.mov"_s, 17, 0, true, 1},
                {u"C005_C011_0905HS.mov"_s, 45, -10, false, 1}},
               {{u"C005_C011_0905HS.mov"_s, 902}});
    // The graded sequence's six-channel recorder heard on its channels 1, 2 and 5 alone, and on its
    // first alone under the slowed camera; the archives and the slowed camera on their first
    // channels alone, the camera nowhere at its own speed.
    withPoints(u"xmeml-grade-2398-true24-archive-30.xml"_s,
               {{u"Запись_Т07.WAV"_s, 10, 0, true, 3},
                {u"Запись_Т07.WAV"_s, 10, 0, true, 4},
                {u"Запись_Т07.WAV"_s, 10, 0, true, 6},
                {u"Запись_Т07.WAV"_s, 50, 0, true, 2},
                {u"Запись_Т07.WAV"_s, 50, 0, true, 5},
                {u"Архив_1986 «Площадь».mov"_s, 17.5, 0, true, 2},
                {u"Архив 1991 (29,97).mov"_s, 37.5, 0, true, 2},
                {u"A007C003_240812_R2KX.mov"_s, 50, 0, true, 2},
                {u"A007C003_240812_R2KX.mov"_s, 10, 0, true, 1}});
    // An interview's L cut into its second take, over music connected below a gap at -14 dB, eased
    // in over its first two seconds (a quarter of the amplitude at the middle) and out over its
    // last three (three quarters): away from the fades at its level. The clip switched off inside
    // the storyline above is not heard.
    const QList<PlayedStretch> zavodPort{{u"Тема_завода.wav"_s, 2, 35, 6, 1, 0, {{2, -14}}},
                                         {u"00003.MTS"_s, 2, 20, 12},
                                         {u"00004.MTS"_s, 20, 40, 22}};
    const QList<Heard> zavodPortFades{{u"Тема_завода.wav"_s, 1, -14 - 12.04},
                                      {u"Тема_завода.wav"_s, 36.5, -14 - 2.5},
                                      {u"00003.MTS"_s, 1, 0, true},
                                      {u"00004.MTS"_s, 19, 0, true},
                                      {u"00112.MTS"_s, 17.5, 0, true}};
    rows.append(
        {u"zavod-port-25i-secondary.fcpxml"_s, 40, zavodPort, zavodPortFades, {{u"Тема_завода.wav"_s, 43}}});
    // The long-form documentary, more than an hour past its first frame at its last: each stretch at
    // its level away from the music's fades (in over the prologue's first 48 frames, in over the
    // finale's first 72 and out over its last 96) and the last clip's fade out over 48, at whose
    // middles the eased fades sound a quarter and three quarters of the amplitude. The recorder's
    // two channels, which one sync clip plays apart, each a tone of its own: heard at half where
    // the sync clips play both.
    if (const EditorPlays *longform = editorPlaysOf(u"documentary-longform-2398-midnight.fcpxml"_s)) {
        const auto frames = [](qint64 count) { return double(count) * frame2398; };
        QList<PlayedStretch> awayFromFades;
        for (PlayedStretch stretch : longform->heard) {
            const qint64 at = std::llround(stretch.at / frame2398);
            const qint64 end = std::llround(stretch.end / frame2398);
            const auto startLater = [&](qint64 by) {
                stretch.at += frames(by);
                stretch.in += frames(by) * stretch.speed;
            };
            if (stretch.medium == u"Тема_финал.wav"_s && at == 0)
                startLater(48);
            if (stretch.medium == u"Тема_финал.wav"_s && end == 113336) {
                startLater(72);
                stretch.end -= frames(96);
            }
            if (stretch.medium == u"A001_C002_1014XR.mov"_s && end == 113336)
                stretch.end -= frames(48);
            if (stretch.medium == u"ZOOM0031.WAV"_s && stretch.channel == 0) {
                for (const int channel : {1, 2}) {
                    PlayedStretch side = stretch;
                    side.channel = channel;
                    side.level = {{stretch.at, -6.020599913279624}};
                    awayFromFades.append(side);
                }
                continue;
            }
            awayFromFades.append(stretch);
        }
        rows.append({longform->fixture,
                     longform->durationSeconds,
                     awayFromFades,
                     {{u"Тема_финал.wav"_s, frames(24), -12 - 12.04},
                      {u"Тема_финал.wav"_s, frames(107277 + 36), -16 - 12.04},
                      {u"Тема_финал.wav"_s, frames(113336 - 48), -16 - 2.5},
                      {u"A001_C002_1014XR.mov"_s, frames(113336 - 24), -2 - 2.5}},
                     {{u"Тема_финал.wav"_s, 630}}});
    }
    // The wedding film: the waltz at its keyed level up to its fade out over the last 3 s (three
    // quarters of the amplitude at the middle of the eased fade), the two connected storylines'
    // crossfades at half of each side's amplitude at their middles, and nothing of the cameras'
    // sound the editor switched off under the vows, nor of camera B's second channel under the
    // guests.
    if (const EditorPlays *wedding = editorPlaysOf(u"wedding-1_14-vows-lavalier-25p.fcpxml"_s)) {
        const QList<PlayedStretch> apart = adjusted(wedding->heard, [&](PlayedStretch &stretch) {
            if (stretch.medium == u"Вальс_партитура.wav"_s)
                stretch.end = 57;
            if (stretch.medium == u"Аплодисменты_зал.wav"_s)
                stretch.end = 51;
            if (stretch.medium == u"Зал_атмосфера.wav"_s)
                startAt(stretch, 53);
            if (stretch.medium == u"C003_C021_0814WD.mov"_s && stretch.at == 48)
                stretch.end = 53;
            if (stretch.medium == u"C003_C024_0814WD.mov"_s)
                startAt(stretch, 55);
        });
        rows.append({wedding->fixture,
                     wedding->durationSeconds,
                     apart,
                     {{u"Вальс_партитура.wav"_s, 58.5, -6 - 2.5},
                      {u"Аплодисменты_зал.wav"_s, 52, -4 - 6.02},
                      {u"Зал_атмосфера.wav"_s, 52, -6.02},
                      {u"C003_C021_0814WD.mov"_s, 54, -12 - 6.02},
                      {u"C003_C024_0814WD.mov"_s, 54, -12 - 6.02},
                      {u"A001_C012_0814WD.mov"_s, 15, 0, true},
                      {u"B002_C007_0814WD.mov"_s, 33, 0, true, 1},
                      {u"B002_C007_0814WD.mov"_s, 33, 0, true, 2},
                      {u"B002_C007_0814WD.mov"_s, 43, 0, true, 2}},
                     {{u"Вальс_партитура.wav"_s, 63}, {u"C003_C021_0814WD.mov"_s, 38}}});
    }
    // The music promo: the song at its keyed level, and nothing of what the editor switched off or
    // left in the audition: the camera clip connected above the opening, the conformed camera's clip
    // on the spine, the audition's other takes, nor the cameras shown for their picture alone.
    withPoints(u"music-promo-24-ramps-freeze-audition.fcpxml"_s, {{u"A001_C007_0412XY.mov"_s, 1.5, 0, true},
                                                                  {u"A001_C007_0412XY.mov"_s, 6, 0, true},
                                                                  {u"A001_C007_0412XY.mov"_s, 14, 0, true},
                                                                  {u"B002_C015_0412QT.mov"_s, 11, 0, true},
                                                                  {u"B002_C015_0412QT.mov"_s, 15.5, 0, true},
                                                                  {u"C003_C042_0412HS.mov"_s, 18, 0, true},
                                                                  {u"C003_C042_0412HS.mov"_s, 26, 0, true}});
    // The sports feature: the crowd inside the replay compound at its keyed level away from its
    // linear fades, at whose middles it sounds at half its amplitude below that, in the episode's
    // first use (in over half a second, out over its last second) and in its use at half speed (in
    // over a second, its fade out cut off by the use's end); the interview crossfaded into the game
    // camera from 29.5 s to 30.5 s, both at half their amplitude at its middle.
    if (const EditorPlays *match = editorPlaysOf(u"match-60p-nested-compounds-bundle.fcpxmld"_s)) {
        const QList<PlayedStretch> awayFromFades = adjusted(match->heard, [&](PlayedStretch &stretch) {
            if (stretch.medium == u"Трибуны_гул.wav"_s && stretch.at == 14) {
                startAt(stretch, 14.5);
                stretch.end = 19;
            }
            if (stretch.medium == u"Трибуны_гул.wav"_s && stretch.at == 44)
                startAt(stretch, 45);
            if (stretch.medium == u"C003_C002_0301IV.mov"_s)
                stretch.end = 29.5;
            if (stretch.medium == u"A001_C007_0301GM.mov"_s && stretch.at == 29.5)
                startAt(stretch, 30.5);
        });
        rows.append({match->fixture,
                     match->durationSeconds,
                     awayFromFades,
                     {{u"Трибуны_гул.wav"_s, 14.25, -6 - 6.02},
                      {u"Трибуны_гул.wav"_s, 19.5, -6 - 6.02},
                      {u"Трибуны_гул.wav"_s, 44.5, -6 - 6.02},
                      {u"C003_C002_0301IV.mov"_s, 30, -6.02},
                      {u"A001_C007_0301GM.mov"_s, 30, -6.02},
                      {u"C003_C002_0301IV.mov"_s, 31, 0, true},
                      {u"A001_C007_0301GM.mov"_s, 29, 0, true}},
                     {{u"Трибуны_гул.wav"_s, 120}}});
    }
    // The radio documentary at 30 with no picture: each stretch at its level away from the two
    // crossfades between the interviews (14.5 s to 15.5 s keeping their power, 29.67 s to 30.33 s
    // adding their amplitudes), at whose middles each side of both sounds 3 dB and 6 dB below its
    // level (half of its file's). Neither the archive's take switched off at the end nor the
    // call's take on the track switched off is heard.
    if (const EditorPlays *radioDoc = editorPlaysOf(u"xmeml-radio-doc-30-sound-only.xml"_s)) {
        constexpr double frame = 1 / 30.0;
        const QList<PlayedStretch> apart = adjusted(radioDoc->heard, [&](PlayedStretch &stretch) {
            const qint64 at = std::llround(stretch.at / frame);
            if (stretch.medium == u"Интервью Ирина.wav"_s && at == 0)
                stretch.end = 435 * frame;
            if (stretch.medium == u"Интервью Пётр.wav"_s && at == 435) {
                startAt(stretch, 465 * frame);
                stretch.end = 890 * frame;
            }
            if (stretch.medium == u"Интервью Ирина.wav"_s && at == 890)
                startAt(stretch, 910 * frame);
        });
        const double side = -6.02, petr = 20 * std::log10(1.258925) + side;
        const double power = 20 * std::log10(std::sqrt(0.5));
        QList<Heard> crossfades;
        for (const int channel : {1, 2})
            crossfades << Heard{u"Интервью Ирина.wav"_s, 15, side + power, false, channel}
                       << Heard{u"Интервью Пётр.wav"_s, 15, petr + power, false, channel}
                       << Heard{u"Интервью Пётр.wav"_s, 30, petr - 6.02, false, channel}
                       << Heard{u"Интервью Ирина.wav"_s, 30, side - 6.02, false, channel};
        crossfades << Heard{u"Архив «Рыбаки» 1974.wav"_s, 57.5, 0, true}
                   << Heard{u"Звонок & рыбак.wav"_s, 5, 0, true};
        rows.append({radioDoc->fixture, radioDoc->durationSeconds, apart, crossfades});
    }
    // The documentary scene at 23.976: the cues at their keyed levels away from their crossfade
    // (frames 564 to 636), at whose middle each sounds at half its amplitude, as does the B-roll
    // dissolving into the drone shot (frames 588 to 612); nothing of the camera's sound in the sync
    // clips, of its second channel where it plays alone, nor of the B-roll switched off.
    if (const EditorPlays *pristan = editorPlaysOf(u"pristan-2398-storylines-jl-sync.fcpxml"_s)) {
        constexpr double frame = 1001 / 24000.0;
        const QList<PlayedStretch> apart = adjusted(pristan->heard, [&](PlayedStretch &stretch) {
            if (stretch.medium == u"Cue_03_Утро.wav"_s)
                stretch.end = 564 * frame;
            if (stretch.medium == u"Cue_07_Пристань.wav"_s)
                startAt(stretch, 636 * frame);
            if (stretch.medium == u"B007_C021_1112KL.mov"_s)
                stretch.end = 588 * frame;
        });
        rows.append({pristan->fixture,
                     pristan->durationSeconds,
                     apart,
                     {{u"Cue_03_Утро.wav"_s, 600 * frame, -6 - 6.02},
                      {u"Cue_07_Пристань.wav"_s, 600 * frame, -6 - 6.02},
                      {u"B007_C021_1112KL.mov"_s, 600 * frame, -18 - 6.02},
                      {u"A014_C003_1112AN.mov"_s, 240 * frame, 0, true},
                      {u"A014_C003_1112AN.mov"_s, 600 * frame, 0, true, 2},
                      {u"A014_C003_1112AN.mov"_s, 900 * frame, 0, true},
                      {u"B007_C021_1112KL.mov"_s, 750 * frame, 0, true}},
                     {{u"Cue_03_Утро.wav"_s, 40},
                      {u"B007_C021_1112KL.mov"_s, 60},
                      {u"A014_C003_1112AN.mov"_s, 240}}});
    }
    // The panel: the recorder at its angle's keyed level, 4 dB further down under the close camera,
    // and the music at its own level after its fade in, which eases in: a quarter of the amplitude
    // at its middle.
    if (const EditorPlays *panel = editorPlaysOf(u"panel-multicam-25p-three-angles.fcpxml"_s)) {
        const QList<PlayedStretch> afterFade = adjusted(panel->heard, [&](PlayedStretch &stretch) {
            if (stretch.medium == u"Город & ритм.aif"_s)
                startAt(stretch, 2);
        });
        rows.append({panel->fixture,
                     panel->durationSeconds,
                     afterFade,
                     {{u"Город & ритм.aif"_s, 1, -12.04}},
                     {{u"Город & ритм.aif"_s, 60}}});
    }
    // The drama scene at 48: the recorder's boom and lavalier away from the crossfade between the
    // sync clips (10.5 s to 11.5 s), the lavalier silent where the editor switched it off and 4 dB
    // down where they lowered it; the cue at its level before its fade out, which eases in: three
    // quarters of the amplitude at its middle.
    if (const EditorPlays *drama = editorPlaysOf(u"drama-48p-hfr-phone-96k-recorder.fcpxml"_s)) {
        const QList<PlayedStretch> apart = adjusted(drama->heard, [&](PlayedStretch &stretch) {
            if (stretch.medium == u"REC_0612_T02.WAV"_s && stretch.at == 1)
                stretch.end = 10.5;
            if (stretch.medium == u"REC_0612_T02.WAV"_s && stretch.at == 10.5)
                startAt(stretch, 11.5);
            if (stretch.medium == u"Тема_Дождь_44k.wav"_s)
                stretch.end = 35;
        });
        rows.append({drama->fixture,
                     drama->durationSeconds,
                     apart,
                     {{u"Тема_Дождь_44k.wav"_s, 36, -10 - 2.5}, {u"REC_0612_T02.WAV"_s, 15, 0, true, 2}},
                     {{u"Тема_Дождь_44k.wav"_s, 60}}});
    }
    // The promo at 29.97: the six-channel music folded whole, at its level after its fade in, which
    // eases in: a quarter of the amplitude at its middle; the recorder's channels 2 and 4 silent
    // wherever it plays, and both cameras' own sound where the editor switched it off.
    if (const EditorPlays *promo = editorPlaysOf(u"promo-2997ndf-hlg-surround-music.fcpxml"_s)) {
        constexpr double frame = 1001 / 30000.0;
        const QList<PlayedStretch> faded = adjusted(promo->heard, [&](PlayedStretch &stretch) {
            if (stretch.medium == u"Север_тема_5.1.wav"_s)
                startAt(stretch, 30 * frame);
        });
        rows.append({promo->fixture,
                     promo->durationSeconds,
                     faded,
                     {{u"Север_тема_5.1.wav"_s, 15 * frame, -14 - 12.04},
                      {u"Звук_Т05.WAV"_s, 5, 0, true, 2},
                      {u"Звук_Т05.WAV"_s, 5, 0, true, 4},
                      {u"Звук_Т05.WAV"_s, 12, 0, true, 2},
                      {u"Звук_Т05.WAV"_s, 12, 0, true, 4},
                      {u"A014_C007_0915HL.mov"_s, 5, 0, true},
                      {u"C0118.MP4"_s, 12, 0, true}}});
    }
    // The interview whose media hold their sound in several streams, each channel a tone of its own:
    // a clip of a camera that plays all of it (camera A's four tracks, camera B's two as a pair)
    // sounds an even downmix of its tracks.
    for (const QString &fixture :
         {u"freshstreams-1_12-interview-camera-tracks-recorder-isos-2997ndf.fcpxml"_s,
          u"freshstreams-xmeml5-interview-camera-tracks-recorder-isos-2997ndf.xml"_s}) {
        const EditorPlays *plays = editorPlaysOf(fixture);
        if (!plays)
            continue;
        QList<PlayedStretch> heard;
        for (const PlayedStretch &stretch : plays->heard) {
            const int tracks = stretch.medium == u"C0117.MXF"_s              ? 4
                               : stretch.medium == u"B007_C012_0317KD.mov"_s ? 2
                                                                             : 0;
            if (tracks == 0 || stretch.channel != 0) {
                heard.append(stretch);
                continue;
            }
            for (int channel = 1; channel <= tracks; ++channel) {
                PlayedStretch one = stretch;
                one.channel = channel;
                one.level = {{stretch.at, -20 * std::log10(double(tracks))}};
                heard.append(one);
            }
        }
        rows.append({fixture, plays->durationSeconds, heard});
    }
    // The interview cut with auditions: the picks at their levels, and nothing of what the editor
    // does not play: the other take and the other camera auditioned against the first two
    // answers, the music auditioned against the room tone, the alternate inside the compound (in
    // XMEML clip items switched off), the disabled B-roll (in XMEML on tracks switched off), the
    // cameras' own sound under the recorder, nor the listening shot's camera and recorder.
    for (const QString &fixture :
         {u"freshaudition-1_11-interview-auditions-multicam-compound-25p.fcpxml"_s,
          u"freshaudition-xmeml5-interview-alternates-locked-muted-tracks-25.xml"_s}) {
        const bool xmeml = fixture.endsWith(u".xml"_s);
        QList<Heard> silent{{u"A017_C006_0521KD.mov"_s, 3, 0, true}, {u"A017_C004_0521KD.mov"_s, 3, 0, true},
                            {u"A017_C004_0521KD.mov"_s, 9, 0, true}, {u"A017_C004_0521KD.mov"_s, 31, 0, true},
                            {u"Тема_завод_v2.wav"_s, 9, 0, true},    {u"Тема_завод_v2.wav"_s, 24, 0, true}};
        for (const int channel : xmeml ? QList<int>{1, 2} : QList<int>{0}) {
            silent.append({u"C0093.MP4"_s, 13.5, 0, true, channel});
            silent.append({u"C0101.MP4"_s, 21.5, 0, true, channel});
            silent.append({u"B008_C011_0521KD.mov"_s, 26.8, 0, true, channel});
            silent.append({u"T007_0521.WAV"_s, 26.8, 0, true, channel});
        }
        withPoints(fixture, silent);
    }
    return rows;
}

// The tone of a medium's channel: channels that a stretch plays on their own sound tones of their
// own, the channels of a medium played whole one tone together. Each medium has room for `room`
// channels, the most any of a row's media holds and no fewer than a recorder's four, so that no
// channel shares a tone with the next medium.
double toneOf(const QStringList &media, const QString &medium, int channel, int room)
{
    return 330.0 + 230.0 * (room * double(media.indexOf(medium)) + std::max(0, channel - 1));
}

// Copies a structure fixture into folder with its media locators pointing there, however the
// editor wrote them.
QString placedFixture(const QString &fixture, const QString &folder)
{
    QFile in(timelineDocumentPath(fixturePath(u"timelines/structures/"_s + fixture)));
    if (!in.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(in.readAll());
    // Every file URL, whatever host, drive or share it names.
    static const QRegularExpression locator(uR"(file://[^"<\s]+)"_s);
    QString placed;
    qsizetype from = 0;
    for (auto it = locator.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // The name read from the document's text (an ampersand escaped or percent-encoded), and the
        // new locator escaped for it.
        QString written = match.captured(0);
        for (const auto &[entity, character] :
             {std::pair{u"&lt;"_s, u"<"_s}, std::pair{u"&gt;"_s, u">"_s}, std::pair{u"&quot;"_s, u"\""_s},
              std::pair{u"&apos;"_s, u"'"_s}, std::pair{u"&amp;"_s, u"&"_s}})
            written.replace(entity, character);
        const QString name = mediumNameOfLocator(written);
        if (name.isEmpty())
            continue;
        placed += text.mid(from, match.capturedStart() - from) +
                  QString::fromLatin1(QUrl::fromLocalFile(folder + u'/' + name).toEncoded()).toHtmlEscaped();
        from = match.capturedEnd();
    }
    placed += text.mid(from);
    const QString path = folder + u'/' + fixture;
    if (path.endsWith(u".fcpxmld"_s) && !QDir().mkpath(path))
        return {};
    QFile out(timelineDocumentPath(path));
    if (!out.open(QIODevice::WriteOnly) || out.write(placed.toUtf8()) <= 0)
        return {};
    return path;
}

// The lavfi source that sounds each expression on a channel of its own. Where every channel sounds
// the same, it is worked out once and copied to each, which gives the very samples and layout of
// working it out for every channel at a fraction of the cost.
QString evaluatedChannels(const QStringList &expressions, int rate, double seconds)
{
    const bool alike =
        std::ranges::all_of(expressions, [&](const QString &e) { return e == expressions[0]; });
    if (expressions.size() < 2 || !alike)
        return u"aevalsrc=%1:s=%2:d=%3"_s.arg(expressions.join(u'|')).arg(rate).arg(seconds);
    QString channels;
    for (qsizetype channel = 0; channel < expressions.size(); ++channel)
        channels += u"[c%1]"_s.arg(channel);
    return u"aevalsrc=%1:s=%2:d=%3,asplit=%4%5;%5amerge=inputs=%4"_s.arg(expressions[0])
        .arg(rate)
        .arg(seconds)
        .arg(expressions.size())
        .arg(channels);
}

// A medium as its device writes it: each audio stream sounds the next of the channels' tone
// expressions, in stream order.
bool writeDeviceMedium(const QString &path, const DeviceMedium &device, const QStringList &tones, int rate,
                       double seconds)
{
    QStringList arguments{u"-v"_s, u"error"_s, u"-y"_s};
    QStringList maps;
    if (device.picture) {
        arguments << u"-f"_s << u"lavfi"_s << u"-i"_s
                  << u"testsrc2=s=160x90:r=30000/1001:d=%1"_s.arg(seconds);
        maps << u"-map"_s << u"0:v"_s;
    }
    qsizetype channel = 0;
    for (const int channels : device.streams) {
        arguments << u"-f"_s << u"lavfi"_s << u"-i"_s
                  << evaluatedChannels(tones.mid(channel, channels), rate, seconds);
        maps << u"-map"_s << u"%1:a"_s.arg(maps.size() / 2);
        channel += channels;
    }
    if (channel != tones.size())
        return false;
    if (!device.timecode.isEmpty())
        maps << u"-timecode"_s << device.timecode;
    if (device.timecodeBeforeSound) {
        // ffmpeg writes the timecode track last; the camera writes it before the sound.
        const QString first = path + u".first.mov"_s;
        if (!runBuiltFFmpeg(arguments + maps + device.format + QStringList{first}))
            return false;
        const bool remuxed =
            runBuiltFFmpeg({u"-v"_s, u"error"_s, u"-y"_s, u"-i"_s, first, u"-map"_s, u"0:v"_s, u"-map"_s,
                            u"0:d"_s, u"-map"_s, u"0:a"_s, u"-c"_s, u"copy"_s, u"-f"_s, u"mov"_s, path});
        QFile::remove(first);
        return remuxed;
    }
    return runBuiltFFmpeg(arguments + maps + device.format + QStringList{path});
}

// A medium of 30 s, silent but for espeak-ng's lines spoken from the given seconds.
bool writeSpokenMedium(const QString &path, const QString &voice,
                       const QList<std::pair<double, QString>> &lines)
{
    QStringList arguments;
    QString graph;
    for (qsizetype k = 0; k < lines.size(); ++k) {
        const QString wav = path + u".line-%1.wav"_s.arg(k);
        QProcess speak;
        speak.start(u"espeak-ng"_s, {u"-v"_s, voice, u"-w"_s, wav, lines[k].second});
        if (!speak.waitForFinished(60000) || speak.exitCode() != 0)
            return false;
        arguments << u"-i"_s << wav;
        const qint64 delay = std::llround(lines[k].first * 1000);
        graph +=
            u"[%1:a]aresample=48000,aformat=channel_layouts=mono,adelay=delays=%2:all=1[l%1];"_s.arg(k).arg(
                delay);
    }
    for (qsizetype k = 0; k < lines.size(); ++k)
        graph += u"[l%1]"_s.arg(k);
    graph += u"amix=inputs=%1:normalize=0,apad=whole_dur=30,atrim=end=30[out]"_s.arg(lines.size());
    return runBuiltFFmpeg(arguments << u"-filter_complex"_s << graph << u"-map"_s << u"[out]"_s << u"-c:a"_s
                                    << u"pcm_s16le"_s << u"-y"_s << path);
}

// A medium of the documentary whose sound does not start where its file does, as its camera,
// phone or recorder wrote it: its container (ffmpeg's options for its sound, and a picture where it
// has one), where its first sound sample stands in its own time (the container's dating of the
// sound against its first picture, or a codec's delay that nothing tells a player to skip), its
// sound's rate and its length.
struct LateMedium
{
    QString name;
    QStringList sound;
    bool picture = false;
    double soundStarts = 0;
    int rate = 48000;
    double seconds = 0;
};

const QList<LateMedium> &lateMedia()
{
    const QStringList pcm16{u"-c:a"_s, u"pcm_s16le"_s}, aac{u"-c:a"_s, u"aac"_s, u"-b:a"_s, u"128k"_s};
    const QStringList mp3{u"-c:a"_s, u"libmp3lame"_s, u"-q:a"_s, u"4"_s};
    static const QList<LateMedium> media{
        {u"00012.MTS"_s,
         {u"-bf"_s, u"2"_s, u"-c:a"_s, u"ac3"_s, u"-b:a"_s, u"192k"_s, u"-f"_s, u"mpegts"_s},
         true,
         0.03,
         48000,
         28},
        {u"A014_C022_0315NX.mov"_s, pcm16 + QStringList{u"-f"_s, u"mov"_s}, true, 0.08, 48000, 20},
        {u"B003_C008_0315NX.mov"_s,
         {u"-c:a"_s, u"pcm_s24le"_s, u"-timecode"_s, u"10:14:22:05"_s, u"-movie_timescale"_s, u"48000"_s,
          u"-f"_s, u"mov"_s},
         true,
         0.347208,
         48000,
         10},
        {u"IMG_5731.MP4"_s, aac + QStringList{u"-f"_s, u"mp4"_s}, true, 0, 44100, 12},
        // Without its VBR header the encoder's delay, 576 samples and the decoder's 529, is part of
        // the medium's time.
        {u"Утро_над_заливом_VBR.mp3"_s, mp3 + QStringList{u"-write_xing"_s, u"0"_s}, false, 1105 / 44100.0,
         44100, 25},
        {u"Отлив (VBR).mp3"_s, mp3, false, 0, 44100, 16},
        {u"Тема_порта.m4a"_s, aac, false, 0, 48000, 18},
        {u"Атмосфера_порт.wav"_s, pcm16, false, 0, 48000, 6.2},
        {u"ZOOM0041.WAV"_s, {u"-c:a"_s, u"pcm_s24le"_s}, false, 0, 96000, 16},
        {u"Гимн_44k.wav"_s, pcm16, false, 0, 44100, 13}};
    return media;
}

// The bursts of a medium's sound, from its first sample: 2 kHz under a Gaussian of 0.4 ms, at
// uneven times, each medium's its own.
QList<double> burstsOf(qsizetype medium, double seconds)
{
    QList<double> bursts;
    for (int k = 0;; ++k) {
        const double at = 0.31 + 0.07 * double(medium) + 0.61 * k + 0.13 * double((k * 7 + medium) % 5);
        if (at > seconds - 0.1)
            return bursts;
        bursts << at;
    }
}

// The bursts as raw mono float samples at a rate, written to a file ffmpeg reads as its input.
bool writeBursts(const QString &path, const QList<double> &bursts, int rate, double seconds)
{
    std::vector<float> samples(size_t(std::llround(seconds * rate)), 0.0F);
    for (const double at : bursts) {
        const qint64 centre = std::llround(at * rate), reach = rate / 200;
        for (qint64 index = std::max<qint64>(0, centre - reach);
             index < std::min<qint64>(qint64(samples.size()), centre + reach); ++index) {
            const double t = double(index) / rate - at;
            samples[size_t(index)] +=
                float(0.6 * std::exp(-std::pow(t / 0.0004, 2)) * std::cos(2 * std::numbers::pi * 2000 * t));
        }
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(reinterpret_cast<const char *>(samples.data()),
                      qint64(samples.size() * sizeof(float))) == qint64(samples.size() * sizeof(float));
}

} // namespace
} // namespace timeline_levels_mixdown_test

Q_DECLARE_METATYPE(timeline_levels_mixdown_test::LevelRow)

namespace timeline_levels_mixdown_test {

class TimelineLevelsMixdownTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevCloudProcess> cloud_;
    QByteArray token_;
    QTemporaryDir folder_;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(folder_.isValid());
        QVERIFY2(QFileInfo(builtFFmpegPath()).isExecutable(), "the build's ffmpeg is missing");
        DevCloudProcess::Options options;
        options.tls = true;
        cloud_ = std::make_unique<DevCloudProcess>(options);
        QVERIFY2(cloud_->start(), qPrintable(cloud_->errorString()));
        token_ = cloud_->accessToken();
        QVERIFY(!token_.isEmpty());
    }

    void mixesEachClipAtItsLevel_data()
    {
        QTest::addColumn<LevelRow>("row");
        for (const LevelRow &row : levelRows())
            QTest::newRow(qPrintable(row.fixture)) << row;
    }

    void mixesEachClipAtItsLevel()
    {
        QFETCH(LevelRow, row);
        QTemporaryDir work(folder_.filePath(u"row-XXXXXX"_s));
        QVERIFY(work.isValid());

        QStringList media;
        QSet<QString> splitMedia;
        for (const PlayedStretch &stretch : std::as_const(row.heard)) {
            if (!media.contains(stretch.medium))
                media.append(stretch.medium);
            if (stretch.channel > 0)
                splitMedia.insert(stretch.medium);
        }
        for (const Heard &point : std::as_const(row.points)) {
            if (!media.contains(point.medium))
                media.append(point.medium);
        }
        const auto channelsOf = [](const QString &medium) {
            return channelsOfMedia().value(medium, channelsOfCameras().value(medium, 1));
        };
        int room = 4;
        for (const QString &medium : std::as_const(media))
            room = std::max(room, channelsOf(medium));
        const auto toneOf = [&](const QStringList &all, const QString &medium, int channel) {
            return timeline_levels_mixdown_test::toneOf(all, medium, channel, room);
        };
        for (const QString &medium : std::as_const(media)) {
            const int channels = channelsOf(medium);
            // Long enough for every stretch of it and for what the row says plays on past them, and no
            // shorter than 30 s.
            double seconds = std::max(30.0, row.lengths.value(medium));
            for (const PlayedStretch &stretch : std::as_const(row.heard))
                if (stretch.medium == medium)
                    seconds = std::max(seconds, std::ceil(stretch.out()) + 1);
            QStringList expressions;
            for (int channel = 1; channel <= channels; ++channel)
                expressions << u"%1*sin(2*PI*t*%2)"_s.arg(toneAmplitudeInMedia)
                                   .arg(toneOf(media, medium, splitMedia.contains(medium) ? channel : 0));
            if (const auto device = deviceMedia().constFind(medium); device != deviceMedia().constEnd()) {
                QVERIFY(writeDeviceMedium(work.filePath(medium), *device, expressions, sampleRateOf(medium),
                                          seconds));
                continue;
            }
            // Neither the MPEG-4 muxer, MXF nor an MPEG transport stream takes PCM alone: a camera's
            // .mp4, .mxf or .mts is written as QuickTime, which every reader here probes by its content.
            const QString suffix = QFileInfo(medium).suffix().toLower();
            const QStringList container = suffix == u"mp4"_s || suffix == u"mxf"_s || suffix == u"mts"_s
                                              ? QStringList{u"-f"_s, u"mov"_s}
                                              : QStringList{};
            QVERIFY(runBuiltFFmpeg(QStringList{u"-v"_s, u"error"_s, u"-y"_s, u"-f"_s, u"lavfi"_s, u"-i"_s,
                                               evaluatedChannels(expressions, sampleRateOf(medium), seconds),
                                               u"-c:a"_s, u"pcm_s16le"_s} +
                                   container + QStringList{work.filePath(medium)}));
        }

        const QString timeline = placedFixture(row.fixture, work.path());
        QVERIFY(!timeline.isEmpty());

        const QString mixed = work.filePath(u"mix.m4a"_s);
        QString problem;
        QVERIFY2(mixTimelineFile(*cloud_, token_, timeline, mixed, &problem), qPrintable(problem));
        const std::vector<float> samples = decodeMono(mixed);
        QVERIFY(!samples.empty());
        // The encoder ends the mix on a whole frame after its priming: up to some 64 ms past the
        // timeline's end.
        QVERIFY(std::abs(double(samples.size()) / mixAnalysisRate - row.duration) < 0.07);

        // Each stretch's tone, in short windows away from its cuts, against the level the editor set.
        constexpr double half = 0.1;
        constexpr double margin = 0.08;
        const auto decibelsOf = [&](double frequency, double at) {
            const size_t from = size_t((at - half) * mixAnalysisRate);
            const size_t count = size_t(2 * half * mixAnalysisRate);
            return 20 * std::log10(std::max(1e-9, toneAmplitude(samples, from, count, frequency)) /
                                   toneAmplitudeInMedia);
        };
        for (const Heard &point : std::as_const(row.points)) {
            const double gain = decibelsOf(toneOf(media, point.medium, point.channel), point.at);
            QVERIFY2(point.silent ? gain < -30 : std::abs(gain - point.decibels) <= tolerance,
                     qPrintable(u"%1 at %2 s: %3 dB in the mix"_s.arg(point.medium).arg(point.at).arg(gain)));
        }
        // Copies of one sound that the editor stacks add up: a point is heard at the sum of the
        // gains of every stretch of that tone there, away from the edges of each of them. Two points
        // of one medium crossfaded into each other sound one tone out of phase: not measured there.
        const auto heardAt = [&](const PlayedStretch &stretch, double at) -> std::optional<double> {
            const double tone = toneOf(media, stretch.medium, stretch.channel);
            double gain = 0;
            for (const PlayedStretch &other : std::as_const(row.heard)) {
                if (toneOf(media, other.medium, other.channel) != tone || at + half + margin <= other.at ||
                    at - half - margin >= other.end)
                    continue;
                if (at - half - margin < other.at || at + half + margin > other.end)
                    return std::nullopt;
                if (std::abs((other.in - other.at * other.speed) -
                             (stretch.in - stretch.at * stretch.speed)) > 1e-6)
                    return std::nullopt;
                gain += std::pow(10.0, other.decibelsAt(at) / 20);
            }
            return 20 * std::log10(gain);
        };
        for (const PlayedStretch &stretch : std::as_const(row.heard)) {
            const double tone = toneOf(media, stretch.medium, stretch.channel);
            for (double at = stretch.at + half + margin; at + half + margin <= stretch.end; at += 0.25) {
                const std::optional<double> summed = heardAt(stretch, at);
                if (!summed)
                    continue;
                const double gain = decibelsOf(tone, at);
                const double expected = *summed;
                // Far below the rest (a camera's scratch sound silenced at -96 dB) the encoded mix
                // tells no level, only that it is not heard.
                if (expected < -60) {
                    QVERIFY2(gain < -40,
                             qPrintable(u"%1 channel %2 at %3 s: %4 dB in the mix, silenced in the editor"_s
                                            .arg(stretch.medium)
                                            .arg(stretch.channel)
                                            .arg(at)
                                            .arg(gain, 0, 'f', 2)));
                    continue;
                }
                QVERIFY2(std::abs(gain - expected) <= tolerance,
                         qPrintable(u"%1 channel %2 at %3 s: %4 dB in the mix, %5 dB in the editor"_s
                                        .arg(stretch.medium)
                                        .arg(stretch.channel)
                                        .arg(at)
                                        .arg(gain, 0, 'f', 2)
                                        .arg(expected, 0, 'f', 2)));
            }
        }
    }

    void mixesEachSoundOnTheFrameTheEditorHearsIt_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("FCPXML") << u"freshmediatime-1_11-documentary-late-streams-vbr-cues-25p.fcpxml"_s;
        QTest::newRow("XMEML") << u"freshmediatime-xmeml4-documentary-late-streams-vbr-cues-25.xml"_s;
    }

    // Media whose sound does not start where their file does (a transport stream's and cameras'
    // sound after their first picture, a first sample between frames), cues in VBR MP3 with and
    // without a seek table and in AAC, a 44.1 kHz AAC whose priming its container skips, a 96 kHz
    // and a 44.1 kHz WAV and one shorter than its clip, each cut from its start and its middle: every
    // burst of every medium lands in the mix where the editor hears it, within a millisecond, and
    // nothing sounds where the editor hears nothing.
    void mixesEachSoundOnTheFrameTheEditorHearsIt()
    {
        QFETCH(QString, fixture);
        const EditorPlays *plays = editorPlaysOf(fixture);
        QVERIFY(plays);
        QTemporaryDir work(folder_.filePath(u"late-XXXXXX"_s));
        QVERIFY(work.isValid());
        const QList<LateMedium> &media = lateMedia();
        for (qsizetype index = 0; index < media.size(); ++index) {
            const LateMedium &medium = media[index];
            const double length = medium.seconds - (medium.picture ? medium.soundStarts : 0);
            const QString raw = work.filePath(u"bursts-%1.f32"_s.arg(index));
            QVERIFY(writeBursts(raw, burstsOf(index, medium.seconds), medium.rate, length));
            QStringList arguments{u"-v"_s, u"error"_s, u"-y"_s};
            if (medium.picture)
                arguments << u"-f"_s << u"lavfi"_s << u"-i"_s
                          << u"testsrc=s=160x90:r=25:d=%1"_s.arg(medium.seconds) << u"-itsoffset"_s
                          << QString::number(medium.soundStarts, 'f', 6);
            arguments << u"-f"_s << u"f32le"_s << u"-ar"_s << QString::number(medium.rate) << u"-ac"_s
                      << u"1"_s << u"-i"_s << raw << u"-ac"_s << u"2"_s;
            if (medium.picture)
                arguments << u"-map"_s << u"0"_s << u"-map"_s << u"1"_s << u"-c:v"_s << u"libx264"_s
                          << u"-preset"_s << u"ultrafast"_s;
            QVERIFY2(runBuiltFFmpeg(arguments + medium.sound + QStringList{work.filePath(medium.name)}),
                     qPrintable(medium.name));
        }
        const QString timeline = placedFixture(fixture, work.path());
        QVERIFY(!timeline.isEmpty());
        const QString mixed = work.filePath(u"mix.m4a"_s);
        QString problem;
        QVERIFY2(mixTimelineFile(*cloud_, token_, timeline, mixed, &problem), qPrintable(problem));

        // Where the editor hears each burst: a stretch plays its medium from its in point, each
        // channel pair once.
        QList<double> expected;
        QSet<QString> stretches;
        for (const PlayedStretch &stretch : plays->heard) {
            const QString key = u"%1 %2 %3"_s.arg(stretch.medium).arg(stretch.at).arg(stretch.in);
            if (stretches.contains(key))
                continue;
            stretches.insert(key);
            const auto found = std::ranges::find(media, stretch.medium, &LateMedium::name);
            QVERIFY2(found != media.end(), qPrintable(stretch.medium));
            for (const double burst : burstsOf(found - media.begin(), found->seconds)) {
                const double at = stretch.at + found->soundStarts + burst - stretch.in;
                if (at > stretch.at && at < stretch.end)
                    expected << at;
            }
        }
        std::ranges::sort(expected);
        const QList<double> heard = burstPeaks(decodeMono(mixed));
        QVERIFY(!heard.isEmpty());
        const auto nearest = [](const QList<double> &times, double at) {
            double best = 1e9;
            for (const double time : times)
                best = std::abs(time - at) < std::abs(best - at) ? time : best;
            return best;
        };
        int placed = 0;
        for (qsizetype index = 0; index < expected.size(); ++index) {
            const double at = expected[index];
            // Two bursts of media that overlap there, or one at a cut, are not told apart.
            if ((index > 0 && at - expected[index - 1] < 0.03) ||
                (index + 1 < expected.size() && expected[index + 1] - at < 0.03))
                continue;
            const bool atCut = std::ranges::any_of(plays->heard, [&](const PlayedStretch &stretch) {
                return std::abs(at - stretch.at) < 0.03 || std::abs(at - stretch.end) < 0.03;
            });
            if (atCut)
                continue;
            const double found = nearest(heard, at);
            QVERIFY2(std::abs(found - at) < 0.001,
                     qPrintable(u"a burst the editor hears at %1 s sounds at %2 s"_s.arg(at, 0, 'f', 5)
                                    .arg(found, 0, 'f', 5)));
            ++placed;
        }
        QVERIFY2(placed > 60, qPrintable(QString::number(placed)));
        for (const double at : heard) {
            // A burst cut through by a cut peaks at it.
            if (std::ranges::any_of(plays->heard, [&](const PlayedStretch &stretch) {
                    return std::abs(at - stretch.at) < 0.01 || std::abs(at - stretch.end) < 0.01;
                }))
                continue;
            QVERIFY2(std::abs(nearest(expected, at) - at) < 0.03,
                     qPrintable(u"a burst at %1 s that the editor does not hear"_s.arg(at, 0, 'f', 5)));
        }
    }

    void transcriptFollowsTheVoicesOverTheBed_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("FCPXML") << u"levels-bed.fcpxml"_s;
        QTest::newRow("XMEML") << u"levels-bed.xml"_s;
    }

    // The bed under the voices is loud enough to hide every pause from a fixed silence level;
    // at the level the editor set, the service's transcript still takes the voices' turns: the
    // host until 4 s, the guest until 8 s, the host to the end.
    void transcriptFollowsTheVoicesOverTheBed()
    {
        if (!haveSpeechSynthesis())
            QSKIP("espeak-ng is not installed (scripts/setup installs it)");
        QFETCH(QString, fixture);
        QTemporaryDir work(folder_.filePath(u"spoken-XXXXXX"_s));
        QVERIFY(work.isValid());
        // Each clip's speech begins 0.3 s into it and ends well before its cut.
        QVERIFY(
            writeSpokenMedium(work.filePath(u"host.wav"_s), u"en-us"_s,
                              {{2.3, u"Where did you grow up?"_s}, {10.3, u"And then you came back."_s}}));
        QVERIFY(writeSpokenMedium(work.filePath(u"guest.wav"_s), u"en-gb+f3"_s,
                                  {{5.3, u"By the sea, in the north."_s}}));
        QVERIFY(runBuiltFFmpeg({u"-v"_s, u"error"_s, u"-y"_s, u"-f"_s, u"lavfi"_s, u"-i"_s,
                                u"anoisesrc=color=pink:amplitude=0.5:d=30:r=48000"_s, u"-c:a"_s,
                                u"pcm_s16le"_s, work.filePath(u"music.wav"_s)}));
        const QString timeline = placedFixture(fixture, work.path());
        QVERIFY(!timeline.isEmpty());
        const QString mixed = work.filePath(u"mix.m4a"_s);
        QString problem;
        QVERIFY2(mixTimelineFile(*cloud_, token_, timeline, mixed, &problem), qPrintable(problem));
        QFile mix(mixed);
        QVERIFY(mix.open(QIODevice::ReadOnly));

        const QString project = cloud_->createProject(token_, u"Bed"_s);
        const QString file = cloud_->uploadFile(token_, project, u"mix.m4a"_s, u"audio/mp4"_s, mix.readAll(),
                                                {{u"language"_s, u"en"_s}});
        QVERIFY(!file.isEmpty());
        QVERIFY(cloud_->waitForProcessing(token_, project, file));
        SyncHttpClient http(cloud_->sslConfiguration());
        http.setBearerToken(token_);
        const QJsonArray segments =
            http.get(cloud_->url(u"/projects/%1/files/%2/transcript"_s.arg(project, file)))
                .object()[u"segments"_s]
                .toArray();
        QVERIFY(!segments.isEmpty());
        // Where each speaker's turn lies on the timeline.
        const QList<std::tuple<QString, double, double>> turns{
            {u"SPEAKER_00"_s, 0, 4}, {u"SPEAKER_01"_s, 4, 8}, {u"SPEAKER_00"_s, 8, 12}};
        QStringList heard;
        for (const QJsonValue &value : segments) {
            const QJsonObject segment = value.toObject();
            const double start = segment[u"start_time"_s].toDouble();
            const double end = segment[u"end_time"_s].toDouble();
            const QString speaker = segment[u"speaker"_s].toString();
            heard << u"%1 %2..%3"_s.arg(speaker).arg(start).arg(end);
            const bool inTurn = std::ranges::any_of(turns, [&](const auto &turn) {
                return std::get<0>(turn) == speaker && start >= std::get<1>(turn) && end <= std::get<2>(turn);
            });
            QVERIFY2(inTurn, qPrintable(heard.join(u"; "_s)));
        }
        QStringList speakers;
        for (const QJsonValue &value : segments) {
            const QString speaker = value.toObject()[u"speaker"_s].toString();
            if (speakers.isEmpty() || speakers.last() != speaker)
                speakers << speaker;
        }
        QCOMPARE(speakers, (QStringList{u"SPEAKER_00"_s, u"SPEAKER_01"_s, u"SPEAKER_00"_s}));
    }
};

TAVLIN_TEST(TimelineLevelsMixdownTest)

} // namespace timeline_levels_mixdown_test

#include "TimelineLevelsMixdownTest.moc"
