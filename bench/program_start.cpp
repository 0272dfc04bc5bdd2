// The built program as a player starts it, one new process per iteration: the time from
// launch to the first frame (with its phases, from the program's GEMHOP_STARTUP_TRACE line),
// the peak memory (max RSS) of a level played for a while, and the intervals between the
// frames of a window. Runs that need a display (window, frame intervals) are only registered
// when DISPLAY is set: run this under `xvfb-run -a` for them. They play their sound on OpenAL's
// null device (ALSOFT_DRIVERS=null, unless the variable is set), which mixes like a sound card
// no one hears, so the sound's work is in them. Every figure is the median of the iteration's
// launches.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Run {
    int status = -1;
    double wallMs = 0;
    long maxRssKb = 0;
    std::string err;
};

int64_t monotonicNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

fs::path scratch(const char* name) {
    fs::path dir = fs::temp_directory_path() / ("gemhop-bench-" + std::to_string(getpid()));
    fs::create_directories(dir / name);
    return dir / name;
}

// A window's runs hear their sound on a device (see the top).
std::vector<std::string> windowEnv() {
    if (std::getenv("ALSOFT_DRIVERS")) return {};
    return {"ALSOFT_DRIVERS=null"};
}

// Runs the program with these arguments and extra environment, its standard error kept.
Run launch(const std::vector<std::string>& args, std::vector<std::string> env = {}) {
    std::vector<std::string> all{GEMHOP_PROGRAM};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envText = std::move(env);
    for (char** e = environ; *e; ++e) envText.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);

    const fs::path errFile = scratch("err") / "stderr.txt";
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    Run run;
    const int64_t start = monotonicNs();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        rusage use{};
        if (wait4(pid, &status, 0, &use) == pid) {
            run.wallMs = (monotonicNs() - start) / 1e6;
            run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            run.maxRssKb = use.ru_maxrss;
        }
    }
    posix_spawn_file_actions_destroy(&files);
    std::ifstream in(errFile);
    run.err.assign(std::istreambuf_iterator<char>(in), {});
    return run;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p / 100 * v.size()));
    return v[i];
}

// "gemhop: start-up: main 10.8 ms, settings 0.6 ms, ...; 23.9 ms from launch" as phases,
// with "total" the sum.
std::map<std::string, double> startupPhases(const std::string& err) {
    std::map<std::string, double> out;
    const std::string head = "gemhop: start-up: ";
    const size_t at = err.find(head);
    if (at == std::string::npos) return out;
    std::string line = err.substr(at + head.size(), err.find('\n', at) - at - head.size());
    std::istringstream items(line);
    std::string item;
    while (std::getline(items, item, ',')) {
        const size_t semi = item.find(';');
        if (semi != std::string::npos) {
            out["total"] = std::strtod(item.c_str() + semi + 1, nullptr);
            item.resize(semi);
        }
        const size_t ms = item.rfind(" ms");
        const size_t num = item.rfind(' ', ms - 1);
        if (ms == std::string::npos || num == std::string::npos) continue;
        std::string name = item.substr(0, num);
        name.erase(0, name.find_first_not_of(' '));
        std::replace(name.begin(), name.end(), ' ', '_');
        out[name] = std::strtod(item.c_str() + num + 1, nullptr);
    }
    return out;
}

// From launch to the end of the first frame. A kept store is the usual start; a fresh one is
// the first start on a machine (the store files are made and synced).
void BM_StartUp(benchmark::State& state, const char* scene, bool headless, bool freshStore) {
    const fs::path data = scratch("startup-data");
    std::map<std::string, std::vector<double>> phases;
    std::vector<double> toExit;
    for (auto _ : state) {
        if (freshStore) fs::remove_all(data);
        std::vector<std::string> args{"--scene", scene, "--frames", "1", "--data-dir", data};
        std::vector<std::string> env = windowEnv();
        if (headless) {
            args.insert(args.begin(), "--headless");
            env.clear();
        }
        env.push_back("GEMHOP_STARTUP_TRACE=" + std::to_string(monotonicNs()));
        const Run run = launch(args, env);
        const auto got = startupPhases(run.err);
        if (run.status != 0 || !got.count("total")) {
            state.SkipWithError(("the program failed: " + run.err).c_str());
            break;
        }
        state.SetIterationTime(got.at("total") / 1000);
        for (const auto& [name, ms] : got) phases[name].push_back(ms);
        toExit.push_back(run.wallMs);
    }
    for (const auto& [name, v] : phases) state.counters[name + "_ms"] = median(v);
    state.counters["to_exit_ms"] = median(toExit);
}

// Max RSS of a scene played for `frames` frames (no input: the player stands at the start).
void BM_PeakMemory(benchmark::State& state, const char* scene, bool headless) {
    const fs::path data = scratch("memory-data");
    std::vector<double> rss;
    for (auto _ : state) {
        std::vector<std::string> args{
            "--scene", scene, "--frames", std::to_string(state.range(0)), "--data-dir", data};
        if (headless) args.insert(args.begin(), "--headless");
        const Run run = launch(args, headless ? std::vector<std::string>{} : windowEnv());
        if (run.status != 0) {
            state.SkipWithError(("the program failed: " + run.err).c_str());
            break;
        }
        rss.push_back(run.maxRssKb / 1024.0);
    }
    state.counters["max_rss_MB"] = median(rss);
}

// The frame times of a windowed run, as its --record file holds them (what the loop measured
// between frames, before any clamping of long stalls: those are at most 0.1 s).
std::vector<double> recordedFrameMs(const fs::path& file) {
    std::vector<double> out;
    std::ifstream in(file);
    std::string word;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("frame ", 0) != 0) continue;
        std::istringstream fields(line.substr(6));
        double seconds = 0;
        long count = 1;
        fields >> seconds;
        if (!(fields >> count)) count = 1;
        out.insert(out.end(), static_cast<size_t>(count), seconds * 1000);
    }
    return out;
}

void BM_FrameIntervals(benchmark::State& state, const char* scene) {
    const fs::path data = scratch("frames-data");
    const fs::path rec = scratch("frames") / "run.rec";
    std::vector<double> p50, p99, worst, rate;
    for (auto _ : state) {
        const Run run = launch({"--scene", scene, "--frames", std::to_string(state.range(0)),
                                "--data-dir", data, "--record", rec},
                               windowEnv());
        std::vector<double> ms = recordedFrameMs(rec);
        if (run.status != 0 || ms.size() < 2) {
            state.SkipWithError(("the program failed: " + run.err).c_str());
            break;
        }
        // The first frame's time runs from just before it, not from a frame before.
        ms.erase(ms.begin());
        p50.push_back(percentile(ms, 50));
        p99.push_back(percentile(ms, 99));
        worst.push_back(*std::max_element(ms.begin(), ms.end()));
        double sum = 0;
        for (double m : ms) sum += m;
        rate.push_back(1000 * ms.size() / sum);
    }
    state.counters["p50_ms"] = median(p50);
    state.counters["p99_ms"] = median(p99);
    state.counters["max_ms"] = median(worst);
    state.counters["fps"] = median(rate);
}

const char* const kLevels[] = {"Level1", "Level2", "Level3", "Level4", "BossLevel", "Hub"};

}  // namespace

int main(int argc, char** argv) {
    using benchmark::RegisterBenchmark;
    const bool display = std::getenv("DISPLAY") && *std::getenv("DISPLAY");
    for (const char* scene : {"Title", "Level1"})
        for (bool fresh : {false, true})
            RegisterBenchmark(
                ("StartUp/headless/" + std::string(scene) + (fresh ? "/freshStore" : "/keptStore"))
                    .c_str(),
                BM_StartUp, scene, true, fresh)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(21);
    if (display)
        for (const char* scene : {"Title", "Level1"})
            RegisterBenchmark(("StartUp/window/" + std::string(scene) + "/keptStore").c_str(),
                              BM_StartUp, scene, false, false)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(11);
    for (const char* scene : kLevels)
        RegisterBenchmark(("PeakMemory/headless/" + std::string(scene)).c_str(), BM_PeakMemory,
                          scene, true)
            ->Arg(600)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    if (display) {
        for (const char* scene : kLevels)
            RegisterBenchmark(("PeakMemory/window/" + std::string(scene)).c_str(), BM_PeakMemory,
                              scene, false)
                ->Arg(600)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(3);
        for (const char* scene : {"Title", "Level1", "Level2"})
            RegisterBenchmark(("FrameIntervals/window/" + std::string(scene)).c_str(),
                              BM_FrameIntervals, scene)
                ->Arg(600)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(3);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(fs::temp_directory_path() / ("gemhop-bench-" + std::to_string(getpid())));
    return 0;
}
