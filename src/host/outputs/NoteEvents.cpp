#include "host/outputs/NoteEvents.h"

#include <algorithm>
#include <map>

#include "host/outputs/PartialRise.h"
#include "host/outputs/ReAttack.h"

namespace host {

namespace {

constexpr double kCountedShare = 0.5;  // of its block inside a note, for a frame to count
constexpr double kMarkedChange = 0.5;  // of an attack's flux, for a change that parts a fast note
constexpr double kSteadyShare = 0.9;   // nearly the whole block
constexpr double kLegatoBack = 0.12;   // how far before its attack a legato note may begin
constexpr double kShortestNote = 0.04;
constexpr double kKeptBefore = 0.2;  // seconds of samples kept before the note sounding
constexpr std::size_t kBlocksKept = 80;
constexpr double kProbeBack = 0.16;  // seconds of samples a probe looks at before the peak
constexpr double kProbeAhead = 0.1;
constexpr double kAgainAfter = 0.15;  // seconds after the note's onset, the earliest it is played again
constexpr double kAttackOver = 0.04;  // the note's own attack has grown by then

bool soundsANote(const NoteFrame& frame) { return frame.inRange && frame.note >= 1 && frame.note <= 108; }

template <typename T>
double median(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? static_cast<double>(values[n / 2])
                      : (static_cast<double>(values[n / 2 - 1]) + static_cast<double>(values[n / 2])) / 2.0;
}

// Consecutive frames reading one note; `odd` frames of another note bridged inside.
struct Run {
    int note = 0;
    std::vector<NoteFrame> frames;
};

std::vector<Run> runsOf(const std::vector<NoteFrame>& frames) {
    std::vector<Run> runs;
    for (const NoteFrame& frame : frames) {
        if (runs.empty() || runs.back().note != frame.note) {
            runs.push_back({frame.note, {}});
        }
        runs.back().frames.push_back(frame);
    }
    // One odd frame between two runs of the same note does not part them.
    std::vector<Run> bridged;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (!bridged.empty() && runs[i].frames.size() == 1 && i + 1 < runs.size() &&
            runs[i + 1].note == bridged.back().note) {
            bridged.back().frames.insert(bridged.back().frames.end(), runs[i + 1].frames.begin(),
                                         runs[i + 1].frames.end());
            ++i;
            continue;
        }
        bridged.push_back(runs[i]);
    }
    return bridged;
}

NoteEvent eventOf(int note, double onset, double end, const std::vector<NoteFrame>& frames) {
    NoteEvent event;
    event.onset = onset;
    event.end = end;
    event.note = note;
    std::vector<double> frequencies;
    std::vector<int> cents;
    for (const NoteFrame& f : frames) {
        if (f.note != note) continue;
        frequencies.push_back(f.frequency);
        cents.push_back(f.cents);
    }
    event.frames = static_cast<int>(frequencies.size());
    event.frequency = median(frequencies);
    event.cents = median(cents);
    return event;
}

// A slur changes note after the last frame that read the old one began and before the first
// that reads the new one is half through: at the strongest flux peak in between, if any.
double slurTime(const std::vector<SoundEvent>& changes, const NoteFrame& before, const NoteFrame& first) {
    double time = first.time;
    double strongest = 0.0;
    for (const SoundEvent& change : changes) {
        if (change.time > before.time && change.time < first.time + first.blockSeconds / 2 &&
            change.strength > strongest) {
            strongest = change.strength;
            time = change.time;
        }
    }
    return time;
}

// Which runs are notes of their own: a run of another note is one when two frames or more read
// it, or when, in a fast run, the sound changed (a flux peak) where it begins and where it ends.
std::vector<bool> notesAmong(const std::vector<Run>& runs, const std::vector<SoundEvent>& changes) {
    const auto changedBetween = [&](double from, double to) {
        return std::any_of(changes.begin(), changes.end(), [&](const SoundEvent& c) {
            return c.time > from && c.time < to && c.strength >= kMarkedChange;
        });
    };
    const auto middleOf = [](const Run& run) { return run.frames.front().time + run.frames.front().blockSeconds / 2; };
    // A single frame an octave from the run beside it is more often a misreading than a note.
    const auto octaves = [&](std::size_t i, std::size_t j) { return (runs[i].note - runs[j].note) % 12 == 0; };
    std::vector<bool> isNote(runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const bool first = i == 0, last = i + 1 == runs.size();
        isNote[i] = runs[i].frames.size() >= NoteTracker::kSlurFrames ||
                    (runs.size() > 1 &&
                     (first || (changedBetween(middleOf(runs[i - 1]), middleOf(runs[i])) && !octaves(i, i - 1))) &&
                     (last || (changedBetween(middleOf(runs[i]), middleOf(runs[i + 1])) && !octaves(i, i + 1))));
    }
    return isNote;
}

// A note and the frames it was read from.
struct Part {
    NoteEvent event;
    std::vector<NoteFrame> frames;
};

// The notes the runs of one sounding make, from `onset` to `end`: the first run that is a note
// is the attack's note; a later one of another note is a slur.
std::vector<Part> partsOf(const std::vector<Run>& runs, const std::vector<bool>& isNote, double onset, double end,
                          const std::vector<SoundEvent>& changes) {
    std::vector<Part> parts;
    int note = 0;
    std::vector<NoteFrame> frames;
    const NoteFrame* lastOfNote = nullptr;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const Run& run = runs[i];
        if (isNote[i] && note != 0 && run.note != note) {
            const double slur = slurTime(changes, *lastOfNote, run.frames.front());
            parts.push_back({eventOf(note, onset, slur, frames), frames});
            onset = slur;
            frames.clear();
            note = 0;
        }
        if (isNote[i] && note == 0) note = run.note;
        frames.insert(frames.end(), run.frames.begin(), run.frames.end());
        for (const NoteFrame& f : run.frames)
            if (f.note == note) lastOfNote = &f;
    }
    parts.push_back({eventOf(note, onset, end, frames), frames});
    return parts;
}

}  // namespace

std::vector<NoteEvent> NoteTracker::add(const NoteFrame& frame, std::span<const std::int16_t> samples) {
    std::vector<NoteEvent> ended;
    if (!samples.empty() && frame.blockSeconds > 0.0) {
        detector_.add(samples, frame.time, static_cast<double>(samples.size()) / frame.blockSeconds);
        keep(frame, samples);
    }
    for (const SoundEvent& event : detector_.take()) {
        events_.push_back(event);
    }
    waiting_.push_back(frame);
    const double settled = detector_.settledUntil();
    while (!waiting_.empty() && waiting_.front().time + waiting_.front().blockSeconds <= settled) {
        process(waiting_.front(), ended);
        waiting_.pop_front();
    }
    return ended;
}

std::vector<NoteEvent> NoteTracker::finish() {
    std::vector<NoteEvent> ended;
    detector_.finish();
    for (const SoundEvent& event : detector_.take()) events_.push_back(event);
    double last = 0.0;
    for (; !waiting_.empty(); waiting_.pop_front()) {
        process(waiting_.front(), ended);
        last = waiting_.front().time + waiting_.front().blockSeconds;
    }
    for (; !events_.empty(); events_.pop_front()) apply(events_.front(), ended);
    close(std::max(last, sounding_ ? sounding_->onset : 0.0), ended);
    release(ended);
    return ended;
}

void NoteTracker::keep(const NoteFrame& frame, std::span<const std::int16_t> samples) {
    blocks_.push_back({frame.time, static_cast<double>(samples.size()) / frame.blockSeconds,
                       std::vector<std::int16_t>(samples.begin(), samples.end())});
    // A note yet to start begins no earlier than the first frame or event still waiting.
    double from = frame.time;
    if (sounding_) from = std::min(from, sounding_->onset);
    if (!waiting_.empty()) from = std::min(from, waiting_.front().time);
    if (!events_.empty()) from = std::min(from, events_.front().time);
    while (blocks_.size() > kBlocksKept ||
           (!blocks_.empty() &&
            blocks_.front().time + static_cast<double>(blocks_.front().samples.size()) / blocks_.front().rate <
                from - kKeptBefore))
        blocks_.pop_front();
}

bool NoteTracker::gather(double from, double to, Gathered& out) const {
    // The kept blocks' samples from `from` to `to`, if they hold them without a gap.
    out.samples.clear();
    double next = 0.0;
    for (const Block& block : blocks_) {
        const double blockEnd = block.time + static_cast<double>(block.samples.size()) / block.rate;
        if (blockEnd <= from) continue;
        if (block.time > to) break;
        if (out.samples.empty()) {
            out.start = block.time;
            out.rate = block.rate;
        } else if (block.rate != out.rate || std::abs(block.time - next) * out.rate > 0.5) {
            return false;
        }
        out.samples.insert(out.samples.end(), block.samples.begin(), block.samples.end());
        next = blockEnd;
    }
    return !out.samples.empty();
}

double NoteTracker::legatoOnset(const NoteEvent& note, const NoteEvent& before) const {
    // The samples from the earliest the note may begin to a little after its attack.
    const double earliest = std::max(before.onset + kShortestNote, note.onset - kLegatoBack);
    Gathered g;
    if (!gather(earliest - 0.03, note.onset + 0.1, g)) return note.onset;
    return partialsRise({g.samples, g.start, g.rate, note.frequency, before.frequency, earliest, note.onset});
}

void NoteTracker::emitParts(const NoteEvent& note, const std::vector<NoteFrame>& frames,
                            const std::vector<SoundEvent>& changes, std::vector<NoteEvent>& ended) {
    // Where a held note was played again without a gap: neither an attack's flux nor a dip
    // of the whole sound showed it, but its own partials and how periodic it is do.
    double onset = note.onset;
    for (const SoundEvent& change : changes) {
        if (change.time < onset + kAgainAfter || change.time > note.end - kShortestNote) continue;
        Gathered g;
        if (!gather(change.time - kProbeBack, change.time + kProbeAhead, g)) continue;
        if (!playedAgainAt({g.samples, g.start, g.rate, note.frequency, change.time, onset + kAttackOver})) continue;
        emit(partOf(note, onset, change.time, frames), ended);
        onset = change.time;
    }
    emit(partOf(note, onset, note.end, frames), ended);
}

NoteEvent NoteTracker::partOf(const NoteEvent& note, double onset, double end, const std::vector<NoteFrame>& frames) {
    if (onset == note.onset && end == note.end) return note;
    // The frames whose block lies at least half inside the part, else those of the whole note.
    std::vector<NoteFrame> inside;
    for (const NoteFrame& f : frames) {
        const double overlap = std::min(end, f.time + f.blockSeconds) - std::max(onset, f.time);
        if (f.note == note.note && overlap >= kCountedShare * f.blockSeconds) inside.push_back(f);
    }
    if (inside.empty()) {
        NoteEvent part = note;
        part.onset = onset;
        part.end = end;
        return part;
    }
    return eventOf(note.note, onset, end, inside);
}

void NoteTracker::emit(NoteEvent note, std::vector<NoteEvent>& ended) {
    if (held_) {
        // Played legato from another note, its sound not fallen away between them (an attack
        // found first, too early for any frame to read a note, may lie between): the new one
        // began where its own partials rose.
        if (held_->end >= note.onset - kLegatoBack) {
            note.onset = legatoOnset(note, *held_);
            held_->end = std::min(held_->end, note.onset);
        }
        ended.push_back(*held_);
    }
    held_ = note;
}

void NoteTracker::release(std::vector<NoteEvent>& ended) {
    if (held_) ended.push_back(*held_);
    held_.reset();
}

void NoteTracker::process(const NoteFrame& frame, std::vector<NoteEvent>& ended) {
    const double blockEnd = frame.time + frame.blockSeconds;
    double from = frame.time;
    const auto vote = [&](double to) {
        if (sounding_ && to > from && frame.blockSeconds > 0.0)
            sounding_->votes.push_back({frame, (to - from) / frame.blockSeconds});
    };
    for (; !events_.empty() && events_.front().time < blockEnd; events_.pop_front()) {
        const SoundEvent& event = events_.front();
        if (event.kind != SoundEvent::Kind::change) {
            vote(event.time);
            from = std::max(from, event.time);
        }
        apply(event, ended);
    }
    vote(blockEnd);
}

void NoteTracker::apply(const SoundEvent& event, std::vector<NoteEvent>& ended) {
    if (event.kind == SoundEvent::Kind::change) {
        if (sounding_) sounding_->changes.push_back(event);
        return;
    }
    close(event.time, ended);
    if (event.kind == SoundEvent::Kind::attack) {
        sounding_ = Sounding{event.time, {}, {}};
    } else {
        release(ended);
    }
}

std::vector<NoteFrame> NoteTracker::countedOf(const Sounding& sounding, std::map<int, double>& weight) {
    // Steady frames, whose block lies nearly all inside the note, hold neither its attack nor
    // the next: they say what the note is when there are any.
    std::vector<NoteFrame> counted;
    for (const double least : {kSteadyShare, kCountedShare}) {
        for (const Vote& vote : sounding.votes) {
            if (vote.share < least || !soundsANote(vote.frame)) continue;
            counted.push_back(vote.frame);
            weight[vote.frame.note] += vote.share;
        }
        if (!counted.empty()) break;
    }
    return counted;
}

void NoteTracker::close(double end, std::vector<NoteEvent>& ended) {
    if (!sounding_) return;
    Sounding sounding = std::move(*sounding_);
    sounding_.reset();
    std::map<int, double> weight;  // of each note: the shares of its frames' blocks inside the note
    const std::vector<NoteFrame> counted = countedOf(sounding, weight);
    if (counted.empty()) return;

    const std::vector<Run> runs = runsOf(counted);
    const std::vector<bool> isNote = notesAmong(runs, sounding.changes);
    if (std::none_of(isNote.begin(), isNote.end(), [](bool b) { return b; })) {
        // A short note: the note its frames read most, each by how much of its block lies
        // inside; of equals the later, since the note before still rings in a note's first
        // frame more than the next one sounds in its last.
        int best = counted.back().note;
        for (auto f = counted.rbegin(); f != counted.rend(); ++f)
            if (weight[f->note] > weight[best]) best = f->note;
        emitParts(eventOf(best, sounding.onset, end, counted), counted, sounding.changes, ended);
        return;
    }
    for (const Part& part : partsOf(runs, isNote, sounding.onset, end, sounding.changes))
        emitParts(part.event, part.frames, sounding.changes, ended);
}

}  // namespace host
