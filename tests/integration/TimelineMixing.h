#pragma once

#include "media/LocalAudioMixdownCoordinator.h"
#include "media/TimelinePreviewMixdown.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace tavlin::test {

class DevCloudProcess;

// The rate mixes are decoded at for measuring.
inline constexpr int mixAnalysisRate = 16000;

// The stand-in service's reading of a timeline document, decoded the way the client decodes it. The
// reply comes uncompressed: a long edit's reading is timed by its callers, not the transport's.
std::optional<TimelinePreviewResponse> previewTimeline(DevCloudProcess &cloud, const QByteArray &token,
                                                       const QByteArray &xml, QString *problem);

// The real engine's mix of inputs into output, sent as the mixdown coordinator sends it; its reply,
// whatever it is, in `answer` when one is given.
bool mixWithEngine(const QList<LocalMixdownInput> &inputs, const QString &output, QString *problem,
                   QJsonObject *answer = nullptr);

// A timeline file taken to its mix the way the application takes it: cleaned of local locators,
// read by the service's preview, planned into mixdown clips, resolved back to the local media and
// mixed by the engine into output.
bool mixTimelineFile(DevCloudProcess &cloud, const QByteArray &token, const QString &timeline,
                     const QString &output, QString *problem);

// A timeline file's cuts as the service reads the cleaned timeline, in seconds from its first frame.
struct TimelineCuts
{
    // Where its clips start and end.
    QList<double> cuts;
    // Where the mix plays a clip, as the application plans its mix at the editor's levels: the
    // stretches of the mix that any clip sounds in, in time order, apart from one another.
    QList<std::pair<double, double>> played;
};

// A timeline file's cuts; none when it cannot be read or its mix cannot be planned.
std::optional<TimelineCuts> timelineCuts(DevCloudProcess &cloud, const QByteArray &token,
                                         const QString &timeline, QString *problem);

// A sound file decoded to mono samples at mixAnalysisRate; empty when it cannot be.
std::vector<float> decodeMono(const QString &path);

// The amplitude of one frequency in a Hann-windowed stretch (Goertzel).
double toneAmplitude(const std::vector<float> &samples, size_t from, size_t count, double frequency);
double rms(const std::vector<float> &samples, size_t from, size_t count);

// Where the 2 kHz bursts of a mix decoded at mixAnalysisRate peak, in seconds: the envelope over a
// period of their tone, each maximum refined between its neighbours.
QList<double> burstPeaks(const std::vector<float> &samples);

} // namespace tavlin::test
