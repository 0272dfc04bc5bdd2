#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/physics/Collider.h"
#include "tests/support/TestRuntime.h"

namespace gh::test {

// A content folder of the test's own files, removed afterwards.
class TempContent {
  public:
    TempContent() {
        static int counter = 0;
        dir_ = std::filesystem::temp_directory_path() /
               ("gemhop-physics-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    ~TempContent() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    TempContent(const TempContent&) = delete;
    TempContent& operator=(const TempContent&) = delete;

    void write(const std::string& rel, const std::string& text) const {
        auto path = dir_ / rel;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    std::string dir() const { return dir_.string(); }

  private:
    std::filesystem::path dir_;
};

// The layers and collision matrix the physics tests share: "Ghost" meets only "Ground".
inline const char* kTestProject = R"({
  "layers": ["Default", "Ground", "Player", "Enemy", "Ghost"],
  "collisionMatrix": { "Ghost": ["Ground"] },
  "gravity": [0, -10]
})";

// A tileset of 8 16-pixel tiles in 4 columns, with a margin and spacing.
inline const char* kTestTileset = R"({
  "type": "tileset", "name": "tiles", "image": "tiles.png",
  "imagewidth": 72, "imageheight": 36, "tilewidth": 16, "tileheight": 16,
  "columns": 4, "tilecount": 8, "margin": 1, "spacing": 2,
  "tiles": [ { "id": 1, "properties": [ { "name": "solid", "type": "bool", "value": true } ] } ]
})";

// A map of one tile layer from rows of text: '#' is tile 1, anything else is empty.
inline std::string mapFromRows(const std::vector<std::string>& rows,
                               const std::string& layer = "Ground") {
    std::string data;
    for (auto& r : rows)
        for (char c : r) data += std::string(data.empty() ? "" : ",") + (c == '#' ? "1" : "0");
    return R"({"type": "map", "orientation": "orthogonal", "infinite": false,
      "width": )" +
           std::to_string(rows[0].size()) + R"(, "height": )" + std::to_string(rows.size()) +
           R"(, "tilewidth": 16, "tileheight": 16,
      "tilesets": [ { "firstgid": 1, "source": "../art/tiles.tsj" } ],
      "layers": [ { "type": "tilelayer", "name": ")" +
           layer + R"(", "width": )" + std::to_string(rows[0].size()) + R"(, "height": )" +
           std::to_string(rows.size()) + R"(, "data": [)" + data + "] } ] }";
}

// Writes every contact hook it receives to the log as "ev <own id> <hook> <other id>", so a
// test can read the order of events across objects, also after one is destroyed.
class EventRecorder : public Component {
  public:
    void onTriggerEnter(const Contact& c) override { note("triggerEnter", c, true); }
    void onTriggerLeave(const Contact& c) override { note("triggerLeave", c, false); }
    void onCollisionEnter(const Contact& c) override { note("collisionEnter", c, true); }
    void onCollisionLeave(const Contact& c) override { note("collisionLeave", c, false); }
    std::function<void(const Contact&)> whenEntered;  // a test's reaction to an enter
    Contact last;

  private:
    void note(const char* hook, const Contact& c, bool enter) {
        last = c;
        log().info(std::string("ev ") + object().id() + " " + hook + " " + c.other->id());
        if (enter && whenEntered) whenEntered(c);
    }
};

inline void registerTestTypes(Registry& r) {
    r.component<EventRecorder>("EventRecorder");
}

// The contact events logged since the last call.
inline std::vector<std::string> takeEvents(Runtime& rt) {
    std::vector<std::string> out;
    for (auto& e : rt.log().entries())
        if (e.text.rfind("ev ", 0) == 0) out.push_back(e.text.substr(3));
    rt.log().clear();
    return out;
}

}  // namespace gh::test
