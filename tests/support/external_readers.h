// Readers that nobody here wrote, run as programs on files the writers produce: assimp for the
// .x solids and scenes, Python with ezdxf for DXF drawings. scripts/install-deps installs them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace turnsim::testing {

// Runs a shell command with stdout and stderr collected in `output`; returns its exit status,
// -1 when it did not exit.
int RunCommand(const std::string& command, std::string& output);

bool CommandExists(const std::string& name);

// The Python interpreter that has ezdxf: the one on the path, or the system's own (where the
// Debian package installs it) when the path leads to another Python.
std::optional<std::string> PythonWithEzdxf();

// The totals that `assimp info FILE -r` (no post-processing) prints. Its .x importer makes one
// mesh per material used and gives every face its own vertices.
struct AssimpCounts {
  int meshes = -1;
  int vertices = -1;
  int faces = -1;
};

// Loads a .x file with assimp; nothing when assimp refuses it (its words are in `output`).
// assimp cannot follow a reference to a mesh ("{Cylinder}") inside a frame, so the file is
// loaded from a copy beside it without those reference lines.
std::optional<AssimpCounts> LoadWithAssimp(const std::filesystem::path& file, std::string& output);

} // namespace turnsim::testing
