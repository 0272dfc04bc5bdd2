"""scripts/place-in-map on a small content folder: what moves to the map, what stays."""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "place-in-map")


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(data if isinstance(data, str) else json.dumps(data, indent=2))


class PlaceInMap(unittest.TestCase):
    def run_on(self, objects):
        root = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, root)
        content = os.path.join(root, "content")
        write(os.path.join(content, "templates/level/gem.json"), {"components": []})
        write(os.path.join(content, "templates/level/killZone.json"),
              {"components": [{"type": "BoxCollider", "size": [1, 1]}]})
        write(os.path.join(content, "maps/m.tmj"), {
            "width": 2, "height": 2, "tilewidth": 16, "tileheight": 16, "nextobjectid": 1,
            "layers": [{"id": 1, "name": "Ground", "type": "tilelayer", "width": 2,
                        "height": 2, "data": [0, 0, 0, 0]}]})
        scene = os.path.join(content, "scenes/L.json")
        write(scene, json.dumps({"objects": objects}, indent=2))
        run = subprocess.run([sys.executable, SCRIPT, scene], capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stderr)
        with open(scene) as f:
            kept = json.load(f)["objects"]
        with open(os.path.join(content, "maps/m.tmj")) as f:
            layers = {layer["name"]: layer for layer in json.load(f)["layers"]}
        return kept, layers

    def test_moved_entries_leave_a_scene_that_still_reads(self):
        gem = {"id": "g1", "template": "templates/level/gem.json", "position": [1, 1]}
        zone = {"id": "pit", "template": "templates/level/killZone.json", "position": [1, -1],
                "components": [{"type": "BoxCollider", "size": [2, 1]}]}
        ground = {"id": "ground", "components": [{"type": "Tilemap", "map": "maps/m.tmj"}]}
        # Moved entries first, in the middle and last; the frame stays in its order.
        for objects in ([gem, zone, ground], [ground, gem, zone],
                        [dict(gem, id="a"), ground, dict(gem, id="b"), zone]):
            with self.subTest([o["id"] for o in objects]):
                kept, layers = self.run_on(objects)
                self.assertEqual([o["id"] for o in kept], ["ground"])
                names = [o["name"] for o in layers["Pickups"]["objects"]]
                self.assertEqual(names, [o["id"] for o in objects if o["id"] not in
                                         ("ground", "pit")])
                pit = layers["Hazards"]["objects"][0]
                self.assertEqual((pit["x"], pit["y"], pit["width"], pit["height"]),
                                 (0, 8, 32, 16), "a sized box becomes a rectangle")


if __name__ == "__main__":
    unittest.main()
