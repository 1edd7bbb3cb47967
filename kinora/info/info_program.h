// kinora-info: loads a .x scene headless, exactly as the viewer's scene loader does, into a fresh
// frame and prints its structure as one JSON object (scene_report.h).
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace kinora::info {

// Runs the program on its arguments (without the program name): "[--time] FILE.x". Exit status 0
// when the scene loaded, 1 when the load failed (the JSON is printed all the same), 64 for bad
// arguments (the usage goes to `err`). --time adds load_ms: reading the file and both passes.
// Textures that could not be loaded and own records that the passes did not apply are told on
// `err`, one line each.
int RunKinoraInfo(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

} // namespace kinora::info
