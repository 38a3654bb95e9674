// The voice mixer: one rendered source playing at a rate into a stereo block, with
// its gains ramped across the block so that changes never click.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/audio/Synth.h"

namespace trio {

struct LayerDesc;

// One source playing inside an event instance.
struct Voice {
    std::shared_ptr<Sound> sound;
    const LayerDesc* layer = nullptr;
    int gate = 0;           // which of the instance's layer gates it follows
    uint64_t position = 0;  // in frames, 32.32 fixed point
    int64_t delay = 0;      // frames still to wait before it sounds
    bool loop = false;
    bool done = false;
    bool started = false;  // has mixed at least once; before that the gains jump to their targets
    float gainLeft = 0;    // the gains reached at the end of the last block
    float gainRight = 0;
    float rate = 1;
};

// Adds `frames` frames of the voice into the interleaved stereo block, the gains moving
// linearly from the voice's last to the targets, and advances it by `rate`. A voice that
// does not loop is marked done when its source runs out. A source still rendering first
// renders what the block reaches.
void MixVoice(Voice& voice, float* block, int frames, float targetLeft, float targetRight, float rate);

}  // namespace trio
