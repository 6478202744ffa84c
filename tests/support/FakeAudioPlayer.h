#pragma once

#include "engine/AudioTranscriptPlaying.h"

#include <utility>

namespace tavlin::test {

// A player that does what it is told and reports it, for the materials and the transcript playback
// alike: play() starts it unless startsPlaying is false, and the calls are counted. Its completion
// handler is the test's to call.
class FakeAudioPlayer final : public AudioTranscriptPlaying
{
public:
    explicit FakeAudioPlayer(double length, float rate = 1) : length(length), playerRate(rate) {}

    CompletionHandler completionHandler() const override { return handler; }
    void setCompletionHandler(CompletionHandler h) override { handler = std::move(h); }
    bool isPlaying() const override { return playing; }
    double duration() const override { return length; }
    double currentTime() const override { return time; }
    void setCurrentTime(double seconds) override { time = seconds; }
    float rate() const override { return playerRate; }
    void setRate(float value) override { playerRate = value; }
    bool play() override
    {
        ++playCalls;
        playing = startsPlaying;
        return startsPlaying;
    }
    void pause() override
    {
        ++pauseCalls;
        playing = false;
    }
    void stop() override
    {
        ++stopCalls;
        playing = false;
    }

    CompletionHandler handler;
    double length = 0;
    double time = 0;
    float playerRate = 1;
    bool playing = false;
    bool startsPlaying = true;
    int playCalls = 0;
    int pauseCalls = 0;
    int stopCalls = 0;
};

} // namespace tavlin::test
