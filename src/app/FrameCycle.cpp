#include <algorithm>
#include <span>

#include "analysis/Normalise.h"
#include "analysis/PowerSpectrum.h"
#include "app/Program.h"
#include "machine/Pc.h"
#include "views/CentsMeter.h"
#include "views/FrequencyDisplay.h"
#include "views/NoteStaff.h"

namespace app {

void Program::frameCycle() {
    if (framesRun == 0 && hooks.listening) hooks.listening();
    // The card captures the next block while this one is analysed.
    soundCard.SbGetBlock(samples, kBlockLength);
    ++framesRun;
    const machine::Nanos handOver = machine.clock().now();
    const std::span<const std::int16_t> block(samples, kBlockLength);
    if (hooks.blockCaptured) hooks.blockCaptured(block, values.EffectiveRate);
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
    if (!stopped) CurrentView->Update();
    if (hooks.frameShown) {
        hooks.frameShown(
            FrameReport{framesRun, handOver, frame.peakMax, frame.gain, values.EffectiveRate, &PitchResult});
    }

    // The next frame starts from the last result that was in range.
    if (PitchResult.outOfRange) PitchResult = savedResult;
}

}  // namespace app
