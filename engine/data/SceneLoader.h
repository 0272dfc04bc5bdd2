#pragma once
#include <memory>
#include <string>

#include "engine/core/Runtime.h"

namespace gh {

// Builds scenes and object trees from the JSON scene format:
//
//   { "objects": [ { "id": "player", "name": "Player", "tag": "Player", "layer": "Player",
//                    "active": true, "position": [2, 3, 0], "rotation": [0, 0, 0], "scale": [1, 1,
//                    1], "components": [ { "type": "PlayerController", "_jumpSpeed": 12,
//                                      "stompBox": "#player/stompBox" } ],
//                    "children": [ { "id": "stompBox", "position": [0, -0.55] } ] },
//                  { "template": "templates/gem.json", "id": "gem1", "position": [5, 2],
//                    "components": [ { "type": "Pickup", "amount": 2 } ] } ] }
//
// References "#a/b" name objects by id path: from the scene's top level in a scene file, from
// the template's root in a template file ("#" alone is the root). A placement of a template
// overrides the root's keys; its components merge into the root's component of the same
// type (or are added), and its children are added, except that an entry with the id of one
// of the template's children (and no "template") does the same to that child, and so on down:
//   { "template": "templates/ui/offer.json",
//     "children": [ { "id": "panel", "children": [ { "id": "cancel", "components": [
//         { "type": "Button", "OnClick": [ { "target": "#level", "call": "Level.Lose" } ] } ] } ] }
//         ] }
// Everything a placement adds is read in the placing file's scope. Every error names the
// file, the object's id path, the component and the field; nothing of a failed load is kept.
class SceneLoader {
  public:
    // Installs the loader on a runtime: scenes by name from "scenes/<name>.json", templates,
    // shared value assets of every registered asset type, and the project settings.
    static void install(Runtime& runtime);

    static std::unique_ptr<Scene> loadScene(Runtime& runtime, const std::string& name);
    // From JSON text; `file` names it in messages.
    static std::unique_ptr<Scene> loadSceneText(Runtime& runtime, const std::string& json,
                                                const std::string& file, const std::string& name);
    // Creates a template's object tree in a scene at a world position and rotation. Throws
    // DataError; the scene is left as it was.
    static SceneObject& instantiate(Scene& scene, const std::string& templatePath, Vec3 position,
                                    Vec3 rotation);
    // Builds a template in a scene and discards it again, once per scene and template; throws
    // DataError when it does not load. Template fields are checked this way at load.
    static void checkTemplate(Scene& scene, const std::string& path);
};

}  // namespace gh
