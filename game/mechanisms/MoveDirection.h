#pragma once

namespace gemhop {

// The four directions of a scripted move, stored in level data as their int.
enum class MoveDirection : int { up = 0, down = 1, left = 2, right = 3 };

}  // namespace gemhop
