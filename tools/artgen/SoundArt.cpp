// The 18 sound clips, one per `AudioKey`: "Audio/<AudioKey>.wav".
//
// Everything is built from three voices: tones (additive partials or two-operator FM, with a pitch glide),
// filtered noise bursts, and struck-wood modes (damped inharmonic sines plus a click). Every clip is
// normalized below full scale, so no sample clips. Background is a loop: each note that rings past the
// end is wrapped onto the start, so the last sample leads straight into the first.
//
// Sections: voices; the short clips; the background loop.

#include "tools/artgen/Art.h"
#include "tools/artgen/Noise.h"

#include <cmath>
#include <vector>

namespace carrom::artgen {

namespace {

constexpr double Sr = Wave::SampleRate;
constexpr double TwoPi = 2 * Pi;

// ---------------------------------------------------------------------------------------------------------
// Voices

struct Partial {
    double ratio = 1;
    double amp = 1;
};

struct Tone {
    double start = 0;     // seconds
    double length = 0.5;  // seconds, including the release
    double freq = 440;    // Hz at the start
    double amp = 1;
    double attack = 0.005;   // seconds to full level
    double decay = 0.3;      // time constant of the exponential fall after the attack
    double release = 0.006;  // linear fade at the very end, so a cut note never clicks
    double glide = 0;        // octaves per second
    double vibrato = 0;      // depth in semitones, at 5.5 Hz
    double brightDamp = 0;   // extra decay per unit of ratio above 1: higher partials die first
    double fmRatio = 0;      // modulator frequency / carrier frequency; 0 = additive only
    double fmIndex = 0;      // modulation index at the start, falling with the envelope
    std::vector<Partial> partials{{1, 1}};
    bool wrap = false;
};

void AddTone(Wave& w, const Tone& n) {
    const int first = int(std::lround(n.start * Sr));
    const int count = int(n.length * Sr);
    double phase = 0;
    for (int i = 0; i < count; ++i) {
        const double t = i / Sr;
        double env = t < n.attack ? t / n.attack : std::exp(-(t - n.attack) / n.decay);
        const double left = n.length - t;
        if (left < n.release) env *= left / n.release;
        double f = n.freq * std::exp2(n.glide * t);
        if (n.vibrato > 0) f *= std::exp2(n.vibrato / 12 * std::sin(TwoPi * 5.5 * t) * std::min(1.0, t * 4));
        phase += TwoPi * f / Sr;
        double v = 0;
        for (const Partial& p : n.partials) {
            const double damp = n.brightDamp > 0 ? std::exp(-t * (p.ratio - 1) * n.brightDamp) : 1.0;
            const double arg = p.ratio * phase;
            const double mod = n.fmRatio > 0 ? n.fmIndex * env * std::sin(n.fmRatio * arg) : 0.0;
            v += p.amp * damp * std::sin(arg + mod);
        }
        w.Add(first + i, n.amp * env * v, n.wrap);
    }
}

// Two-pole band-pass (constant peak gain), for noise that should sound like a body rather than hiss.
class BandPass {
public:
    BandPass(double centreHz, double q) {
        const double w0 = TwoPi * centreHz / Sr, alpha = std::sin(w0) / (2 * q), a0 = 1 + alpha;
        b0 = alpha / a0, b2 = -alpha / a0, a1 = -2 * std::cos(w0) / a0, a2 = (1 - alpha) / a0;
    }
    double operator()(double x) {
        const double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }

private:
    double b0, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

struct Burst {
    double start = 0, length = 0.1, amp = 1;
    double attack = 0.001, decay = 0.02;
    double centreHz = 2000, q = 1.0;
    bool wrap = false;
};

void AddNoise(Wave& w, const Burst& b, Random& rnd) {
    BandPass filter(b.centreHz, b.q);
    const int first = int(std::lround(b.start * Sr));
    const int count = int(b.length * Sr);
    for (int i = 0; i < count; ++i) {
        const double t = i / Sr;
        double env = t < b.attack ? t / b.attack : std::exp(-(t - b.attack) / b.decay);
        const double left = b.length - t;
        if (left < 0.004) env *= left / 0.004;
        w.Add(first + i, b.amp * env * filter(rnd.Signed()), b.wrap);
    }
}

// A struck piece of hard wood: a few inharmonic modes, the higher ones shorter, and the contact click.
void AddKnock(Wave& w, double start, double freq, double amp, double decay, Random& rnd,
              std::initializer_list<Partial> modes = {{1, 1}, {2.57, 0.5}, {4.9, 0.25}}) {
    for (const Partial& m : modes) {
        AddTone(w, {.start = start,
                    .length = decay * 7,
                    .freq = freq * m.ratio,
                    .amp = amp * m.amp,
                    .attack = 0.0005,
                    .decay = decay / std::sqrt(m.ratio)});
    }
    AddNoise(w,
             {.start = start,
              .length = 0.02,
              .amp = amp * 0.6,
              .attack = 0.0003,
              .decay = 0.0025,
              .centreHz = freq * 2.5,
              .q = 0.8},
             rnd);
}

// Ends a short clip: level set below full scale, and a few samples of fade at each end.
void Publish(ArtContext& ctx, const char* key, Wave& w, double peak = 0.85) {
    w.Normalize(peak);
    w.FadeEdges(0.001, 0.004);
    ctx.out.Sound(key, w);
}

double Note(int semitonesFromA4) {
    return 440.0 * std::exp2(semitonesFromA4 / 12.0);
}

// ---------------------------------------------------------------------------------------------------------
// Short clips

void Interface(ArtContext& ctx) {
    Random rnd(0x51c0u);
    {
        Wave w(0.8);
        const std::vector<Partial> bell{{1, 1}, {2, 0.3}, {3, 0.12}};
        AddTone(w, {.length = 0.75,
                    .freq = Note(12),
                    .amp = 0.8,
                    .attack = 0.004,
                    .decay = 0.22,
                    .fmRatio = 2,
                    .fmIndex = 1.2,
                    .partials = bell});
        AddTone(w, {.start = 0.13,
                    .length = 0.65,
                    .freq = Note(19),
                    .amp = 0.8,
                    .attack = 0.004,
                    .decay = 0.28,
                    .fmRatio = 2,
                    .fmIndex = 1.2,
                    .partials = bell});
        Publish(ctx, "Notification", w);
    }
    {
        Wave w(0.09);
        AddTone(w, {.length = 0.08, .freq = 1500, .amp = 0.8, .attack = 0.0008, .decay = 0.014, .glide = -3});
        AddNoise(w, {.length = 0.02, .amp = 0.5, .decay = 0.003, .centreHz = 3500, .q = 1.2}, rnd);
        Publish(ctx, "ButtonClick", w, 0.8);
    }
    {
        Wave w(0.07);
        AddTone(w, {.length = 0.06, .freq = 2400, .amp = 0.7, .attack = 0.0006, .decay = 0.009, .glide = -1});
        AddNoise(w, {.length = 0.015, .amp = 0.3, .decay = 0.002, .centreHz = 5000, .q = 1.5}, rnd);
        Publish(ctx, "SelectionClick", w, 0.7);
    }
    {
        // The wheel slows: ticks spread out, each a little softer.
        Wave w(2.6);
        double t = 0.0, gap = 0.045;
        int k = 0;
        while (t < 2.4) {
            AddKnock(w, t, 1800 + 60 * (k % 2), 0.8 - 0.25 * t / 2.4, 0.008, rnd, {{1, 1}, {2.3, 0.4}});
            t += gap;
            gap *= 1.045;
            ++k;
        }
        Publish(ctx, "Spinner", w, 0.8);
    }
    {
        Wave w(0.55);
        const std::vector<Partial> marimba{{1, 1}, {4, 0.25}, {9.2, 0.05}};
        AddTone(w, {.length = 0.4,
                    .freq = Note(10),
                    .amp = 0.8,
                    .attack = 0.002,
                    .decay = 0.16,
                    .brightDamp = 6,
                    .partials = marimba});
        AddTone(w, {.start = 0.11,
                    .length = 0.44,
                    .freq = Note(15),
                    .amp = 0.9,
                    .attack = 0.002,
                    .decay = 0.2,
                    .brightDamp = 6,
                    .partials = marimba});
        Publish(ctx, "OnTurn", w);
    }
    {
        // Counting seconds on the turn clock: a short, dry tick.
        Wave w(0.12);
        AddTone(w, {.length = 0.1,
                    .freq = 1000,
                    .amp = 0.7,
                    .attack = 0.001,
                    .decay = 0.02,
                    .partials = {{1, 1}, {3, 0.35}}});
        AddNoise(w, {.length = 0.01, .amp = 0.3, .decay = 0.0015, .centreHz = 4000}, rnd);
        Publish(ctx, "Timer", w, 0.75);
    }
}

void Coins(ArtContext& ctx) {
    Random rnd(0xc017u);
    {
        Wave w(0.95);
        const int steps[] = {14, 19, 23, 26, 31};
        for (int i = 0; i < 5; ++i) {
            AddTone(w, {.start = 0.07 * i,
                        .length = 0.55,
                        .freq = Note(steps[i]),
                        .amp = 0.55,
                        .attack = 0.002,
                        .decay = 0.14 + 0.03 * i,
                        .fmRatio = 3.01,
                        .fmIndex = 1.6});
        }
        Publish(ctx, "CoinCollection", w);
    }
    {
        // Coins dropped onto a stack: metallic clinks at uneven times.
        Wave w(0.85);
        double t = 0.0;
        for (int i = 0; i < 7; ++i) {
            const double base = rnd.Range(2600, 3600);
            AddTone(w, {.start = t,
                        .length = 0.3,
                        .freq = base,
                        .amp = rnd.Range(0.4, 0.7),
                        .attack = 0.0005,
                        .decay = 0.07,
                        .brightDamp = 3,
                        .partials = {{1, 1}, {2.32, 0.6}, {4.25, 0.4}, {6.63, 0.2}}});
            AddNoise(w, {.start = t, .length = 0.015, .amp = 0.3, .decay = 0.002, .centreHz = 6000}, rnd);
            t += rnd.Range(0.05, 0.11);
        }
        Publish(ctx, "CoinBettings", w);
    }
    {
        Wave w(0.65);
        const int steps[] = {3, 7, 10, 15};
        for (int i = 0; i < 4; ++i) {
            AddTone(w, {.start = 0.06 * i,
                        .length = 0.4,
                        .freq = Note(steps[i] + 12),
                        .amp = 0.6,
                        .attack = 0.002,
                        .decay = 0.15,
                        .fmRatio = 2,
                        .fmIndex = 0.9,
                        .partials = {{1, 1}, {2, 0.25}}});
        }
        AddTone(w, {.start = 0.22,
                    .length = 0.4,
                    .freq = Note(34),
                    .amp = 0.2,
                    .attack = 0.002,
                    .decay = 0.1,
                    .fmRatio = 3.5,
                    .fmIndex = 1.5});
        Publish(ctx, "Collect", w);
    }
}

void Board(ArtContext& ctx) {
    Random rnd(0xb0a2u);
    {
        Wave w(0.2);
        AddKnock(w, 0, 900, 0.9, 0.035, rnd);
        Publish(ctx, "OnStrike", w);
    }
    {
        Wave w(0.12);
        AddKnock(w, 0, 1900, 0.9, 0.016, rnd, {{1, 1}, {2.3, 0.5}, {3.9, 0.3}});
        Publish(ctx, "OnCollideWithMens", w, 0.8);
    }
    {
        // The striker against the frame: a low, short thud.
        Wave w(0.32);
        AddTone(w, {.length = 0.3,
                    .freq = 120,
                    .amp = 1,
                    .attack = 0.001,
                    .decay = 0.07,
                    .glide = -1,
                    .partials = {{1, 1}, {2, 0.35}, {3.1, 0.12}}});
        AddNoise(w, {.length = 0.08, .amp = 0.8, .decay = 0.02, .centreHz = 350, .q = 0.7}, rnd);
        Publish(ctx, "OnCollideWithBoard", w);
    }
    {
        // Into the pocket: a hollow knock, then the softer drop into the net.
        Wave w(0.48);
        AddTone(w, {.length = 0.3,
                    .freq = 170,
                    .amp = 1,
                    .attack = 0.001,
                    .decay = 0.08,
                    .glide = -1.5,
                    .partials = {{1, 1}, {2.4, 0.3}}});
        AddNoise(w, {.length = 0.2, .amp = 0.6, .attack = 0.002, .decay = 0.05, .centreHz = 430, .q = 4},
                 rnd);
        AddTone(w, {.start = 0.09,
                    .length = 0.3,
                    .freq = 120,
                    .amp = 0.5,
                    .attack = 0.002,
                    .decay = 0.07,
                    .glide = -1});
        AddNoise(w,
                 {.start = 0.09,
                  .length = 0.25,
                  .amp = 0.25,
                  .attack = 0.01,
                  .decay = 0.06,
                  .centreHz = 2500,
                  .q = 0.6},
                 rnd);
        Publish(ctx, "OnPocket", w);
    }
    {
        // The striker sliding along its baseline while it is placed.
        Wave w(0.28);
        AddNoise(w, {.length = 0.27, .amp = 1, .attack = 0.05, .decay = 0.09, .centreHz = 1300, .q = 0.6},
                 rnd);
        Publish(ctx, "StrikeMove", w, 0.5);
    }
    {
        // A full shot: a sharp crack over the body of the striker.
        Wave w(0.28);
        AddKnock(w, 0, 700, 1, 0.045, rnd, {{1, 1}, {2.6, 0.6}, {4.7, 0.35}, {7.1, 0.2}});
        AddTone(w, {.length = 0.2, .freq = 180, .amp = 0.6, .attack = 0.0008, .decay = 0.045, .glide = -0.8});
        AddNoise(w, {.length = 0.03, .amp = 1, .attack = 0.0002, .decay = 0.005, .centreHz = 3000, .q = 0.5},
                 rnd);
        Publish(ctx, "StrikeHit", w);
    }
}

void Faults(ArtContext& ctx) {
    const std::vector<Partial> reedy{{1, 1}, {3, 0.33}, {5, 0.2}, {7, 0.14}, {9, 0.1}};
    {
        Wave w(0.66);
        AddTone(w, {.length = 0.28,
                    .freq = 330,
                    .amp = 0.8,
                    .attack = 0.01,
                    .decay = 1.0,
                    .release = 0.03,
                    .partials = reedy});
        AddTone(w, {.start = 0.32,
                    .length = 0.32,
                    .freq = 247,
                    .amp = 0.8,
                    .attack = 0.01,
                    .decay = 1.0,
                    .release = 0.06,
                    .partials = reedy});
        Publish(ctx, "OnFoul", w, 0.75);
    }
    {
        // A falling "wah, wah, wah, waaah".
        Wave w(1.25);
        const std::vector<Partial> brass{{1, 1}, {2, 0.55}, {3, 0.35}, {4, 0.22}, {5, 0.12}, {6, 0.07}};
        const int steps[] = {-2, -3, -4, -5};
        for (int i = 0; i < 4; ++i) {
            const bool last = i == 3;
            AddTone(w, {.start = 0.22 * i,
                        .length = last ? 0.55 : 0.2,
                        .freq = Note(steps[i]),
                        .amp = 0.8,
                        .attack = 0.03,
                        .decay = last ? 0.8 : 0.5,
                        .release = last ? 0.2 : 0.05,
                        .glide = last ? -0.35 : -0.15,
                        .vibrato = last ? 0.35 : 0,
                        .brightDamp = 1.5,
                        .partials = brass});
        }
        Publish(ctx, "Penalty", w, 0.8);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Background loop

void Background(ArtContext& ctx) {
    // 8 s: four bars of 4/4 at 120 beats a minute, one chord a bar, in D major (I - vi - IV - V).
    constexpr double Beat = 0.5;
    Wave w(16 * Beat);
    Random rnd(0xbac9u);
    // Chords as semitones from A4; the melody walks the D major pentatonic over them.
    const int chords[4][3] = {{-7, -3, 0}, {-10, -7, -3}, {-14, -10, -7}, {-12, -8, -5}};
    const int bass[4] = {-31, -24, -28, -26};
    const int scale[] = {-7, -5, -3, 0, 2, 5, 7, 9, 12};
    const int tune[32] = {3, 4, 5, 4, 3, 2, 3, 1, 2, 3, 2, 1, 0, 1, 2, 0,
                          1, 2, 3, 5, 4, 3, 2, 1, 4, 5, 6, 5, 4, 3, 4, 3};
    const std::vector<Partial> pad{{1, 1}, {2, 0.18}, {3, 0.06}};
    const std::vector<Partial> pluck{{1, 1}, {2, 0.45}, {3, 0.2}, {4, 0.1}, {5, 0.05}};
    for (int bar = 0; bar < 4; ++bar) {
        const double t0 = bar * 4 * Beat;
        for (int n : chords[bar]) {
            AddTone(w, {.start = t0,
                        .length = 4 * Beat + 0.8,
                        .freq = Note(n),
                        .amp = 0.13,
                        .attack = 0.35,
                        .decay = 3.0,
                        .release = 0.8,
                        .vibrato = 0.04,
                        .partials = pad,
                        .wrap = true});
        }
        for (int beat : {0, 2}) {
            AddTone(w, {.start = t0 + beat * Beat,
                        .length = 1.1,
                        .freq = Note(bass[bar]),
                        .amp = 0.32,
                        .attack = 0.01,
                        .decay = 0.35,
                        .release = 0.1,
                        .brightDamp = 2,
                        .partials = {{1, 1}, {2, 0.3}, {3, 0.1}},
                        .wrap = true});
        }
        for (int e = 0; e < 8; ++e) {
            const double t = t0 + e * Beat / 2;
            const int step = tune[bar * 8 + e];
            // Every other eighth is a little softer, which is what makes the line swing.
            AddTone(w, {.start = t,
                        .length = 0.9,
                        .freq = Note(scale[step] + 12),
                        .amp = e % 2 ? 0.16 : 0.22,
                        .attack = 0.004,
                        .decay = 0.22,
                        .release = 0.05,
                        .brightDamp = 4,
                        .partials = pluck,
                        .wrap = true});
            // A soft shaker on the off-beats.
            if (e % 2 == 1) {
                AddNoise(w,
                         {.start = t,
                          .length = 0.08,
                          .amp = 0.07,
                          .attack = 0.004,
                          .decay = 0.02,
                          .centreHz = 7000,
                          .q = 0.8,
                          .wrap = true},
                         rnd);
            }
        }
        // A wooden tap on beats 1 and 3, like a hand drum.
        for (int beat : {0, 2}) AddKnock(w, t0 + beat * Beat, 320, 0.18, 0.05, rnd, {{1, 1}, {1.5, 0.4}});
    }
    w.Normalize(0.7);
    ctx.out.Sound("Background", w, /*loop=*/true);
}

}  // namespace

void MakeSounds(ArtContext& ctx) {
    Background(ctx);
    Interface(ctx);
    Coins(ctx);
    Board(ctx);
    Faults(ctx);
}

}  // namespace carrom::artgen
