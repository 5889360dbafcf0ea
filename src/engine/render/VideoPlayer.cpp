/*
 * Moves a clip's clock on at each update, through a pending start, a running state and an end that
 * wraps or stops.
 */
#include "engine/render/VideoPlayer.h"

#include "engine/core/Time.h"

namespace Engine {

void VideoPlayer::OnEnable() {
    if (playOnAwake) {
        Play();
    }
}

void VideoPlayer::OnDisable() { Stop(); }

void VideoPlayer::SetClip(std::shared_ptr<const VideoClip> value) {
    if (value != clip) {
        Stop();
        clip = std::move(value);
    }
}

void VideoPlayer::Play() {
    if (!clip || playing) {
        return;
    }
    playing = true;
    startPending = true;
    time = 0.0;
}

void VideoPlayer::Stop() {
    playing = false;
    startPending = false;
    time = 0.0;
}

void VideoPlayer::Update() {
    if (!playing) {
        return;
    }
    if (startPending) {
        startPending = false;
        Started.Raise(*this);  // a handler may stop the player or take its clip away
        return;
    }
    if (!clip) {
        Stop();
        return;
    }
    time += useRealTime ? Time::UnscaledDelta() : Time::Delta();
    if (time < clip->length) {
        return;
    }
    if (isLooping && clip->length > 0.0) {
        // Keeps the overshoot: at 9 s into a 4 s clip, two whole lengths come off and 1 s is left.
        // The event below is raised once even then.
        time -= clip->length * static_cast<int>(time / clip->length);
    } else {
        // Cleared before the event, so that a handler can call `Play` again.
        playing = false;
        time = clip->length;
    }
    LoopPointReached.Raise(*this);
}

}  // namespace Engine
