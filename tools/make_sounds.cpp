// Makes the game's short sounds: for every file that "sound.cfg" names under
// an event, a WAV file synthesised for that event (further files of the same
// event are variations).  Without a "sound.cfg" it makes "<event>.wav" for
// every event.
//
//   make_sounds SOUND_CFG OUTDIR

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/replace_file.h"

namespace {

// Durations, phase steps and the WAV header share this rate, so changing it keeps pitch and length
// and alters the file size.
constexpr int SAMPLE_RATE = 22050;

// The events in message-type order (type 0 has none).
// clang-format off
const char* const event_names[] = {
    "hit", "miss", "flee", "drop", "kill", "level", "death", "study", "teleport", "shoot",
    "quaff", "zap", "walk", "tpother", "hitwall", "eat", "store1", "store2", "store3",
    "store4", "dig", "opendoor", "shutdoor", "tplevel", "bell", "nothing_to_open",
    "lockpick_fail", "stairs", "hitpoint_warn",
};
// clang-format on

using samples = std::vector<double>;

// A small repeatable noise source.
struct noise_source {
    // The state fixes the whole sequence: the same seed gives the same noise. The multiplication
    // in next() wraps at 32 bits by the rules of unsigned arithmetic.
    std::uint32_t state;
    double next()
    {
        state = state * 1664525u + 1013904223u;
        // Skips the lowest eight bits, which repeat fastest in a generator of this kind, and maps
        // 0 to 65535 onto -1.0 up to just under 1.0.
        return ((state >> 8) & 0xFFFF) / 32768.0 - 1.0;
    }
};

// Rounds down: 0.25 seconds are 5512.5 samples and give 5512.
int count_of(double seconds)
{
    return static_cast<int>(seconds * SAMPLE_RATE);
}

// Adds a tone gliding from f1 to f2 Hz, starting at start seconds, with a
// quick attack and an exponential decay.
void add_tone(samples& s, double start, double length, double f1, double f2, double volume,
              double decay, int harmonics = 1)
{
    int from = count_of(start), n = count_of(length);
    // Grows the buffer but never shrinks it, and the loop below adds to what is there, so layers
    // may overlap and come in any order.
    if (static_cast<int>(s.size()) < from + n) s.resize(from + n, 0.0);
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / n;
        double f = f1 + (f2 - f1) * t;
        // The phase is summed step by step, so a gliding frequency bends the wave without jumps.
        phase += 2 * M_PI * f / SAMPLE_RATE;
        // The attack rises from 0 over about 110 samples to avoid a click. The decay uses t from 0
        // to 1, so it is relative to the tone's length: decay 4 ends at exp(-4), about 2 percent,
        // however long the tone is.
        double envelope = std::min(1.0, i / (0.005 * SAMPLE_RATE)) * std::exp(-decay * t);
        double v = 0;
        for (int h = 1; h <= harmonics; ++h) v += std::sin(phase * h) / h;
        s[from + i] += volume * envelope * v;
    }
}

// Adds noise through a one-pole low-pass (0 < smooth < 1, larger is darker).
void add_noise(samples& s, double start, double length, double volume, double decay, double smooth,
               std::uint32_t seed)
{
    int from = count_of(start), n = count_of(length);
    if (static_cast<int>(s.size()) < from + n) s.resize(from + n, 0.0);
    noise_source rng{seed};
    double low = 0;
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / n;
        // The filter keeps the share smooth of its last output and takes the rest from new noise.
        // That also lowers the level, so the sum below is raised by 1 + 3 * smooth, which is 3.55
        // for 0.85.
        low = low * smooth + rng.next() * (1 - smooth);
        double envelope = std::min(1.0, i / (0.003 * SAMPLE_RATE)) * std::exp(-decay * t);
        s[from + i] += volume * envelope * low * (1.0 + smooth * 3);
    }
}

// A plucked string (a delay line averaged as it goes round).
void add_pluck(samples& s, double start, double length, double frequency, double volume,
               std::uint32_t seed)
{
    int from = count_of(start), n = count_of(length);
    if (static_cast<int>(s.size()) < from + n) s.resize(from + n, 0.0);
    // The line holds one period of the note: 22050 / 180 gives 122 samples after rounding down,
    // which sounds at about 181 Hz. At least two are kept so that a sample has a neighbour to
    // average with.
    int period = std::max(2, static_cast<int>(SAMPLE_RATE / frequency));
    std::vector<double> line(period);
    noise_source rng{seed};
    for (double& v : line) v = rng.next();
    for (int i = 0; i < n; ++i) {
        int k = i % period;
        double v = line[k];
        // Averaging neighbours damps the high harmonics first, and 0.996 makes the whole string
        // die away. At the end of the line the neighbour is line[0], which this round has already
        // changed.
        line[k] = 0.5 * (v + line[(k + 1) % period]) * 0.996;
        s[from + i] += volume * v;
    }
}

// The recipe of each event; pitch shifts a variation.
samples make_event_sound(const std::string& event, double pitch)
{
    // Layers are summed first and the peak is dealt with at the end, so the volumes below matter
    // relative to each other. The pitch scales the tones; the noise layers do not depend on it.
    samples s;
    double p = pitch;
    if (event == "hit") {
        add_noise(s, 0, 0.12, 0.7, 9, 0.85, 11);
        add_tone(s, 0, 0.14, 140 * p, 70 * p, 0.6, 7);
    } else if (event == "miss") {
        add_noise(s, 0, 0.22, 0.5, 2, 0.6, 12);
    } else if (event == "flee") {
        add_tone(s, 0, 0.18, 700 * p, 300 * p, 0.35, 3, 2);
        add_tone(s, 0.12, 0.18, 600 * p, 250 * p, 0.3, 3, 2);
    } else if (event == "drop") {
        add_tone(s, 0, 0.12, 320 * p, 180 * p, 0.5, 8);
        add_noise(s, 0, 0.03, 0.4, 10, 0.3, 13);
    } else if (event == "kill") {
        add_noise(s, 0, 0.15, 0.6, 6, 0.9, 14);
        add_tone(s, 0.02, 0.45, 300 * p, 90 * p, 0.45, 4, 3);
    } else if (event == "level") {
        const double notes[] = {523.3, 659.3, 784.0, 1046.5};
        // The notes start 0.11 s apart but last 0.3 s, so up to three sound together, and the
        // whole takes 0.33 + 0.3 = 0.63 s.
        for (int i = 0; i < 4; ++i)
            add_tone(s, 0.11 * i, 0.3, notes[i] * p, notes[i] * p, 0.35, 4, 3);
    } else if (event == "death") {
        const double notes[] = {392.0, 370.0, 311.1, 196.0};
        for (int i = 0; i < 4; ++i)
            add_tone(s, 0.28 * i, 0.5, notes[i] * p, notes[i] * p * 0.98, 0.35, 3, 4);
    } else if (event == "study") {
        add_tone(s, 0, 0.35, 880 * p, 880 * p, 0.3, 5, 2);
        add_tone(s, 0.12, 0.4, 1318.5 * p, 1318.5 * p, 0.25, 5, 2);
    } else if (event == "teleport") {
        // Written out because the frequency follows a curve with a vibrato, while add_tone glides
        // in a straight line. As t runs from 0 to 1, 30 is the number of wobbles in the whole
        // sound, and sin(pi * t) fades it in and out.
        int n = count_of(0.4);
        s.resize(n);
        double phase = 0;
        for (int i = 0; i < n; ++i) {
            double t = static_cast<double>(i) / n;
            double f = (300 + 1500 * t * t) * p * (1 + 0.08 * std::sin(2 * M_PI * 30 * t));
            phase += 2 * M_PI * f / SAMPLE_RATE;
            s[i] = 0.3 * std::sin(phase) * std::sin(M_PI * t);
        }
    } else if (event == "shoot") {
        add_pluck(s, 0, 0.3, 180 * p, 0.5, 15);
        add_noise(s, 0.02, 0.12, 0.2, 4, 0.5, 16);
    } else if (event == "quaff") {
        add_tone(s, 0, 0.12, 200 * p, 420 * p, 0.4, 3);
        add_tone(s, 0.16, 0.12, 180 * p, 380 * p, 0.4, 3);
    } else if (event == "zap") {
        add_tone(s, 0, 0.25, 1200 * p, 400 * p, 0.25, 2, 6);
        add_noise(s, 0, 0.25, 0.15, 2, 0.2, 17);
    } else if (event == "walk") {
        add_noise(s, 0, 0.06, 0.35, 8, 0.92, 18);
    } else if (event == "tpother") {
        add_tone(s, 0, 0.3, 1400 * p, 300 * p, 0.3, 2, 2);
    } else if (event == "hitwall") {
        add_noise(s, 0, 0.08, 0.6, 10, 0.8, 19);
        add_tone(s, 0, 0.1, 95 * p, 80 * p, 0.6, 8);
    } else if (event == "eat") {
        for (int i = 0; i < 3; ++i) add_noise(s, 0.1 * i, 0.07, 0.45, 7, 0.55, 20 + i);
    } else if (event.rfind("store", 0) == 0) {
        // "store1" to "store4" give 0 to 3, hence bases of 1200, 1350, 1500 and 1650 Hz before the
        // pitch. A bare "store" counts as 0. The odd values, "store2" and "store4", get a third
        // tone.
        int which = event.size() > 5 ? event[5] - '1' : 0;
        double base = (1200 + 150 * which) * p;
        add_tone(s, 0, 0.25, base, base, 0.25, 6, 2);
        add_tone(s, 0.07, 0.25, base * 1.26, base * 1.26, 0.2, 6, 2);
        if (which % 2) add_tone(s, 0.14, 0.3, base * 1.5, base * 1.5, 0.2, 6, 2);
    } else if (event == "dig") {
        add_noise(s, 0, 0.1, 0.5, 6, 0.6, 24);
        add_noise(s, 0.15, 0.1, 0.5, 6, 0.6, 25);
        add_tone(s, 0, 0.05, 1800 * p, 1700 * p, 0.15, 12);
    } else if (event == "opendoor") {
        int n = count_of(0.35);
        s.resize(n);
        double phase = 0;
        for (int i = 0; i < n; ++i) {
            double t = static_cast<double>(i) / n;
            double f = (260 + 160 * t + 40 * std::sin(2 * M_PI * 9 * t)) * p;
            phase += 2 * M_PI * f / SAMPLE_RATE;
            s[i] = 0.25 * (std::sin(phase) + 0.5 * std::sin(3 * phase)) * std::sin(M_PI * t);
        }
    } else if (event == "shutdoor") {
        add_noise(s, 0, 0.1, 0.6, 8, 0.9, 26);
        add_tone(s, 0, 0.16, 110 * p, 70 * p, 0.6, 6);
    } else if (event == "tplevel") {
        add_tone(s, 0, 0.35, 200 * p, 1200 * p, 0.25, 0.5, 3);
        add_tone(s, 0.35, 0.35, 1200 * p, 200 * p, 0.25, 2, 3);
    } else if (event == "bell") {
        add_tone(s, 0, 0.5, 880 * p, 880 * p, 0.3, 5);
        add_tone(s, 0, 0.4, 2217 * p, 2217 * p, 0.1, 7);
    } else if (event == "nothing_to_open") {
        add_tone(s, 0, 0.18, 150 * p, 140 * p, 0.3, 1, 5);
    } else if (event == "lockpick_fail") {
        add_tone(s, 0, 0.04, 2500 * p, 2400 * p, 0.3, 10);
        add_tone(s, 0.08, 0.05, 1800 * p, 1700 * p, 0.3, 10);
        add_noise(s, 0.08, 0.03, 0.2, 10, 0.2, 27);
    } else if (event == "stairs") {
        for (int i = 0; i < 4; ++i) {
            add_noise(s, 0.14 * i, 0.07, 0.4, 8, 0.9, 28 + i);
            add_tone(s, 0.14 * i, 0.08, (160 - 18 * i) * p, (120 - 15 * i) * p, 0.35, 8);
        }
    } else if (event == "hitpoint_warn") {
        for (int i = 0; i < 2; ++i) add_tone(s, 0.2 * i, 0.14, 1000 * p, 1000 * p, 0.3, 1, 3);
    } else {
        add_tone(s, 0, 0.15, 660 * p, 660 * p, 0.3, 4);
    }
    // A short fade out and a limit on the peak.
    double peak = 0;
    for (double v : s) peak = std::max(peak, std::fabs(v));
    // Loud sounds are scaled down to a peak of 0.9 and quieter ones are left alone: a peak of 1.2
    // gives a gain of 0.75.
    double gain = peak > 0.9 ? 0.9 / peak : 1.0;
    // The fade covers the last 220 samples, or the whole sound if that is shorter. The final
    // sample keeps 1/220 of its level, so the end does not click.
    int fade = std::min<int>(count_of(0.01), static_cast<int>(s.size()));
    for (std::size_t i = 0; i < s.size(); ++i) {
        s[i] *= gain;
        std::size_t left = s.size() - i;
        if (left <= static_cast<std::size_t>(fade)) s[i] *= static_cast<double>(left) / fade;
    }
    return s;
}

// Writes the low byte first by shifting, so the file does not depend on the byte order of the
// machine.
void put16(std::vector<unsigned char>& out, unsigned v)
{
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}

void put32(std::vector<unsigned char>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back((v >> (8 * i)) & 0xFF);
}

bool write_wav(const std::string& path, const samples& s)
{
    std::vector<unsigned char> out;
    // One channel of two bytes per sample. The size after "RIFF" counts what follows it: 36 more
    // header bytes and the data.
    std::uint32_t data = static_cast<std::uint32_t>(s.size() * 2);
    for (const char* c = "RIFF"; *c; ++c) out.push_back(*c);
    put32(out, 36 + data);
    for (const char* c = "WAVEfmt "; *c; ++c) out.push_back(*c);
    put32(out, 16);
    put16(out, 1);
    put16(out, 1);
    put32(out, SAMPLE_RATE);
    put32(out, SAMPLE_RATE * 2);
    put16(out, 2);
    put16(out, 16);
    for (const char* c = "data"; *c; ++c) out.push_back(*c);
    put32(out, data);
    for (double v : s) {
        // Scaling by 32000 leaves room below the 16-bit limit of 32767; the peak of 0.9 set in
        // make_event_sound becomes 28800.
        auto sample = static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32000));
        put16(out, static_cast<std::uint16_t>(sample));
    }
    return replace_file(path, mode_for_new_file(0666), out.data(), out.size()) == 0;
}

std::string lower(std::string text)
{
    // The cast is needed because tolower is undefined for negative values, which bytes outside
    // ASCII have where char is signed.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string trim(const std::string& text)
{
    // Counting '\r' as blank lets a file with CRLF line ends read the same as one without.
    std::size_t a = text.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return "";
    std::size_t b = text.find_last_not_of(" \t\r\n");
    return text.substr(a, b - a + 1);
}

// A name the generator may write: a plain ".wav" file name inside OUTDIR.
bool is_safe_wav_name(const std::string& name)
{
    // Refusing a leading dot also rules out "..", and refusing both separators keeps the file
    // directly in the output directory. The extension may be in either case.
    if (name.empty() || name[0] == '.' || name.find('/') != std::string::npos ||
        name.find('\\') != std::string::npos)
        return false;
    return name.size() > 4 && lower(name.substr(name.size() - 4)) == ".wav";
}

struct wanted_sound {
    std::string file;
    std::string event;
    int variation;
};

// The files "sound.cfg" names, by event; empty when it cannot be read.
std::vector<wanted_sound> read_sound_config(const std::string& path, bool* found)
{
    // Under [sound], "hit = a.wav b.wav" gives a.wav as variation 0 and b.wav as variation 1 of
    // "hit". Section and event names ignore case, while file names keep theirs. Unknown events and
    // lines outside the section are skipped.
    std::vector<wanted_sound> out;
    std::ifstream in(path);
    *found = static_cast<bool>(in);
    std::string line;
    bool in_section = false;
    while (std::getline(in, line)) {
        std::string t = trim(line);
        if (t.empty() || t[0] == ';') continue;
        if (t[0] == '[') {
            in_section = lower(t) == "[sound]";
            continue;
        }
        std::size_t eq = t.find('=');
        if (!in_section || eq == std::string::npos) continue;
        std::string key = lower(trim(t.substr(0, eq)));
        bool known = false;
        for (const char* e : event_names) known = known || key == e;
        if (!known) continue;
        std::string value = t.substr(eq + 1);
        std::size_t at = 0;
        int variation = 0;
        // Takes at most eight names from a line and ignores the rest. An empty value adds nothing.
        while (variation < 8) {
            std::size_t a = value.find_first_not_of(" \t", at);
            if (a == std::string::npos) break;
            std::size_t b = value.find_first_of(" \t", a);
            std::string name = value.substr(a, b == std::string::npos ? std::string::npos : b - a);
            at = b == std::string::npos ? value.size() : b;
            out.push_back({name, key, variation++});
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_sounds SOUND_CFG OUTDIR\n");
        return 2;
    }
    bool found = false;
    std::vector<wanted_sound> wanted = read_sound_config(argv[1], &found);
    // The default list is for a "sound.cfg" that cannot be opened; one that opens but names
    // nothing makes no files.
    if (!found)
        for (const char* e : event_names) wanted.push_back({std::string(e) + ".wav", e, 0});
    std::string out_dir = argv[2];
    int status = 0;
    // A refused name is reported without changing the exit status, while a failed write sets it to
    // 1; the loop goes on in both cases. A file named twice ends with the sound of its last
    // mention.
    for (const wanted_sound& w : wanted) {
        if (!is_safe_wav_name(w.file)) {
            std::fprintf(stderr, "make_sounds: not making '%s' (only plain .wav names)\n",
                         w.file.c_str());
            continue;
        }
        // Variation 0 keeps the pitch at 1.0. Odd ones go up by 0.08 per step and even ones down
        // by 0.048 per step: 1 gives 1.08, 2 gives 0.904 and 3 gives 1.24.
        double pitch = 1.0 + 0.08 * w.variation * (w.variation % 2 ? 1 : -0.6);
        if (!write_wav(out_dir + "/" + w.file, make_event_sound(w.event, pitch))) {
            std::fprintf(stderr, "make_sounds: cannot write %s\n", w.file.c_str());
            status = 1;
        }
    }
    return status;
}
