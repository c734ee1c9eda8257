#include <algorithm>
#include <span>

#include "analysis/Normalise.h"
#include "analysis/PowerSpectrum.h"
#include "app/Program.h"
#include "machine/Pc.h"
#include "views/CentsMeter.h"
#include "views/FrequencyDisplay.h"
#include "views/NoteNameDisplay.h"
#include "views/NoteStaff.h"

namespace app {

void Program::frameCycle() {
    if (framesRun == 0 && hooks.listening) hooks.listening();
    const std::span<const std::int16_t> handed = fetchBlock();
    ++framesRun;
    const machine::Nanos handOver = machine.clock().now();
    const std::span<const std::int16_t> block(samples, kBlockLength);
    if (hooks.blockCaptured) hooks.blockCaptured(handed, values.EffectiveRate);
    if (viewWantsRawBlock()) std::copy(block.begin(), block.end(), scopeSamples.values.begin());

    analysis::Normalise(frame);
    savedResult = PitchResult;
    if (frame.peakMax > kSilencePeak) {
        // The harmonic estimator reads the block's period from the samples the transform is
        // about to overwrite.
        if (auto* harmonic = std::get_if<analysis::HarmonicEstimator>(&*estimator)) harmonic->keepBlock(block);
        analysis::Analyse(frame);
        std::visit(
            [this](auto& chosen) { chosen.EstimatePitch(frame, values.EffectiveRate, kSpectrumBins, PitchResult); },
            *estimator);
    } else {
        PitchResult.frequency = 0.0;
        PitchResult.note = -1;
        PitchResult.cents = 0;
        PitchResult.frequencyText.assign(analysis::kNoFrequencyText);
        PitchResult.outOfRange = true;
    }

    centsMeter->Update();
    frequencyDisplay->Update();
    noteStaff->Update();
    if (noteNameDisplay) noteNameDisplay->Update();
    if (!stopped) CurrentView->Update();
    if (hooks.inputUnavailable) showInputNotice(hooks.inputUnavailable());
    if (hooks.frameShown) {
        hooks.frameShown(FrameReport{framesRun, handOver, frame.peakMax, frame.gain, values.EffectiveRate, &PitchResult,
                                     heardBefore_});
    }

    // The next frame starts from the last result that was in range.
    if (PitchResult.outOfRange) PitchResult = savedResult;
}

std::span<const std::int16_t> Program::fetchBlock() {
    // The card captures the next block while this one is analysed.
    if (Settings.blockStep >= kBlockLength) {
        soundCard.SbGetBlock(samples, kBlockLength);
        return {samples, kBlockLength};
    }
    // The first frame hands over what start-up left in the buffer, which does not go on into the
    // input, and starts a whole block; the second takes that block whole; each later one slides
    // the block by a step and puts the step's transfer at its end. The analysis overwrites the
    // frame's samples, so the block is kept apart.
    const std::uint16_t n = transferLength_;
    const std::uint16_t next = framesRun == 0 ? kBlockLength : Settings.blockStep;
    std::copy(latestBlock_.begin() + n, latestBlock_.end(), latestBlock_.begin());
    std::int16_t* const handed = latestBlock_.data() + (kBlockLength - n);
    soundCard.SbGetBlock(handed, n, next);
    transferLength_ = next;
    std::copy(latestBlock_.begin(), latestBlock_.end(), samples);
    heardBefore_ = static_cast<double>(kBlockLength - n) / values.EffectiveRate;
    return {handed, n};
}

}  // namespace app
