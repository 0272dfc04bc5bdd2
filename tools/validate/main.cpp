// Loads every scene and template of a content folder through the real loader and reports every
// error; exits 1 when there is any.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ads/AdPanel.h"
#include "engine/app/GameRuntime.h"
#include "engine/core/SceneObject.h"
#include "engine/data/SceneLoader.h"
#include "game/GameTypes.h"

namespace fs = std::filesystem;

namespace {

// A folder that cannot be listed is counted as an error, never an abort.
std::vector<fs::path> jsonFiles(const fs::path& dir, int& errors) {
    std::vector<fs::path> out;
    std::error_code ec;
    // A missing folder gives an empty list and adds no error, so content without templates still
    // passes.
    if (!fs::is_directory(dir, ec)) return out;
    fs::recursive_directory_iterator it(dir, ec);
    // The error-code overloads keep a listing failure from throwing. It ends the loop, and files
    // found before it are still returned and checked.
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // A separate code per entry, so one whose status cannot be read is skipped without ending
        // the walk.
        std::error_code fileEc;
        if (it->is_regular_file(fileEc) && it->path().extension() == ".json")
            out.push_back(it->path());
    }
    if (ec) {
        std::fprintf(stderr, "%s: cannot be listed (%s)\n", dir.string().c_str(),
                     ec.message().c_str());
        ++errors;
    }
    // Directory iteration order is unspecified; sorting keeps the reports in the same order from
    // run to run.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path content = "content";
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--content" && i + 1 < argc) {
            content = argv[++i];
        } else {
            // A trailing --content with no value lands here too. Exit code 2 keeps bad usage apart
            // from content errors, which give 1.
            std::fprintf(stderr, "usage: gemhop-validate [--content DIR]\n");
            return 2;
        }
    }
    int errors = 0, scenes = 0, templates = 0;
    // Builds a new GameRuntime per item, runs the load, then counts the error entries in its log.
    // Construction sits inside the try, so a throw from it is counted as well.
    auto check = [&](const std::string& what, auto&& load) {
        gh::Runtime::Options o;
        o.content = content;
        o.headless = true;
        gh::GameRuntime::Setup setup;
        setup.quiet = true;
        try {
            gh::GameRuntime game(o, gemhop::gameHooks(), setup);
            gh::Runtime& rt = game.runtime();
            load(rt);
            for (auto& e : rt.log().entries())
                if (e.level == gh::LogLevel::Error) {
                    std::fprintf(stderr, "%s: %s\n", what.c_str(), e.text.c_str());
                    ++errors;
                }
        } catch (const std::exception& e) {
            // Printed without the item's name, so a thrown message has to name its own source, as
            // the adPanel one below does.
            std::fprintf(stderr, "%s\n", e.what());
            ++errors;
        }
    };
    for (const fs::path& f : jsonFiles(content / "scenes", errors)) {
        ++scenes;
        check(f.string(), [&](gh::Runtime& rt) {
            rt.replaceScene(gh::SceneLoader::loadScene(rt, f.stem().string()));
        });
    }
    for (const fs::path& f : jsonFiles(content / "templates", errors)) {
        ++templates;
        // Templates are named relative to the content folder with forward slashes on every
        // platform: content/templates/ui/a.json becomes templates/ui/a.json.
        const std::string path = fs::relative(f, content).generic_string();
        check(path, [&](gh::Runtime& rt) {
            auto scene = rt.newScene("TemplateCheck");
            gh::SceneLoader::instantiate(*scene, path, {}, {});
            rt.replaceScene(std::move(scene));
        });
    }
    // The stand-in advertisement's panel: only loaded when one shows, so checked here.
    check("project.json: adPanel", [&](gh::Runtime& rt) {
        const gh::Json& project = rt.project();
        const auto it = project.find("adPanel");
        // The key is optional; without it there is nothing to load.
        if (it == project.end()) return;
        auto scene = rt.newScene("AdPanelCheck");
        gh::SceneObject& panel =
            gh::SceneLoader::instantiate(*scene, it->get<std::string>(), {}, {});
        // Throwing hands the failure to check, which prints and counts it.
        if (!panel.getComponent<gh::AdPanel>())
            throw std::runtime_error("project.json: adPanel: " + it->get<std::string>() +
                                     " has no AdPanel on its root");
        rt.replaceScene(std::move(scene));
    });
    // Errors are counted per message, not per file: one scene logging three adds three.
    std::printf("checked %d scenes and %d templates in %s: %d error%s\n", scenes, templates,
                content.string().c_str(), errors, errors == 1 ? "" : "s");
    // The count itself is not returned, since exit statuses are often cut to 8 bits and 256 would
    // read as 0.
    return errors ? 1 : 0;
}
